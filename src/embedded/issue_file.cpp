/*
 * Turns an issue into one sectioned file and back. Reading settles the header, the checksum and
 * the section table first, then gives each section to a parser of its own, which checks values as
 * it takes them. The resulting Issue mostly holds spans and views into the file's bytes, so bytes,
 * helper vectors and Issue live together in one LoadedIssue. Writing appends the sections in the
 * order the parsers expect and fills in the header, table and checksum last, since these depend on
 * all that follows. A change to a section's layout must be made in its parser and in
 * WriteIssueFile alike.
 */
#include "embedded/issue_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/issue_format.h"
#include "common/review_record.h"
#include "embedded/explode.h"

namespace zyn {

namespace fmt = issue_format;

namespace {

[[noreturn]] void Fail(const std::string& why) { throw IssueFileError(why); }

// What a data file of the issue must be called: the magazine writes, reads
// and deletes these names and no others.
constexpr const char* kFileNames[fmt::kFileCount] = {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"};
constexpr const char* kFileRoles[fmt::kFileCount] = {"music file", "review index", "review text"};

// Backing for the Issue's fixed-extent spans, which cannot be empty and so need real bytes before
// a file is read. Its size is that of the largest of them, a 64000-byte background, and static
// storage keeps it valid for the whole run.
const uint8_t kZeros[64000] = {};

// Reads one section front to back; every read is checked against what is left.
class Cursor {
 public:
  // The cursor borrows the bytes and copies nothing; what it hands out stays good as long as the
  // file's buffer does. The section number serves only to name the section in error messages.
  Cursor(std::span<const uint8_t> bytes, uint32_t section) : bytes_(bytes), section_(section) {}

  [[noreturn]] void Fail(const std::string& what) const {
    // Qualified because the plain name would find this member function first and call it without
    // end.
    zyn::Fail(std::string(fmt::SectionName(section_)) + ": " + what);
  }
  std::span<const uint8_t> Bytes(size_t n, const std::string& what) {
    // Compares with what is left instead of adding n to at_, so a huge n cannot wrap round. at_
    // grows only after this test and so never passes the section's size, which keeps the
    // subtraction from wrapping too.
    if (n > bytes_.size() - at_)
      Fail(what + " needs " + std::to_string(n) + " bytes; the section has " + std::to_string(bytes_.size() - at_) +
           " left");
    const auto s = bytes_.subspan(at_, n);
    at_ += n;
    return s;
  }
  uint8_t U8(const std::string& what) { return Bytes(1, what)[0]; }
  uint16_t U16(const std::string& what) { return fmt::Get16(Bytes(2, what).data()); }
  uint32_t U32(const std::string& what) { return fmt::Get32(Bytes(4, what).data()); }
  // A count that must lie in [low, high].
  uint32_t Count(const std::string& what, uint32_t low, uint32_t high) {
    const uint32_t n = U32(what);
    // With low equal to high this demands one fixed value, as the text, file and screen counts do.
    // A count is thus bounded before a caller loops over it or sizes anything by it.
    if (n < low || n > high)
      Fail(what + " is " + std::to_string(n) + "; it must be " +
           (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)));
    return n;
  }
  // A text is a length of one or two bytes, then that many bytes with no terminator. The view
  // returned points into the file, so it must not be used as a C string.
  std::string_view Text(const std::string& what, size_t lengthBytes, size_t most) {
    const size_t n = lengthBytes == 1 ? U8(what + "'s length") : U16(what + "'s length");
    if (n > most) Fail(what + " is " + std::to_string(n) + " bytes; at most " + std::to_string(most));
    const auto s = Bytes(n, what);
    return {reinterpret_cast<const char*>(s.data()), s.size()};
  }
  // Called last by the section parsers: a section must be used up exactly, so an entry too many is
  // an error and not silently skipped.
  void End() const {
    if (at_ != bytes_.size())
      Fail(std::to_string(bytes_.size() - at_) + " bytes after its last entry");
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  uint32_t section_;
};

// A blob that decodes to exactly its plain size, checked once here so that
// the magazine never meets one that does not.
ImplodedBlob Blob(Cursor& c, const std::string& what, uint32_t plainSize, std::vector<uint8_t>& scratch) {
  const uint32_t size = c.U32(what + "'s blob size");
  // The size counts the two flag bytes as well as the stream. Below 2 there would be no flags to
  // read, and Flags() and Stream() would fall back to their defaults.
  if (size < 2) c.Fail(what + "'s blob is " + std::to_string(size) + " bytes; a blob has its flags word at least");
  const ImplodedBlob blob{c.Bytes(size, what + "'s blob"), plainSize};
  // The buffer is shared by all blobs of a file and only grows, so it is allocated few times. The
  // extra byte gives the decoder a real address even for a plain size of 0; it is not part of the
  // room passed on.
  scratch.resize(std::max<size_t>(scratch.size(), plainSize + 1));
  const auto s = blob.Stream();
  // No stopAt is given, so the stream must end by its own end rule, just as when ExplodeBlob
  // decodes it later. Too long a stream comes back as OutputFull. One that ends early is still Ok,
  // say with 600 bytes written of 640, which is why written is compared as well.
  const ExplodeResult r = Explode(blob.Flags(), s.data(), s.size(), scratch.data(), plainSize);
  if (r.status != ExplodeStatus::Ok || r.written != plainSize)
    c.Fail(what + " does not decode (" + ExplodeStatusText(r.status) + ", " + std::to_string(r.written) + " of " +
           std::to_string(plainSize) + " bytes)");
  return blob;
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. The
  // casts are needed since tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Texts shown as one line: control bytes spelt out.
std::string Shown(std::string_view s) {
  std::string out;
  for (unsigned char ch : s.substr(0, 24)) {
    // Quote and backslash are spelt out too, so a quoted name in a message has a clear end and an
    // escape cannot be mistaken for text. A line feed shows as \x0A, which with its terminator
    // fits the 8-byte buffer.
    if (ch >= 0x20 && ch < 0x7F && ch != '"' && ch != '\\') {
      out += char(ch);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", ch);
      out += buf;
    }
  }
  return s.size() > 24 ? out + "..." : out;
}

void Texts(Cursor c, Issue& is) {
  // The reads below take 3 + 3 + 2 + 24 + 18 = 50 texts, told apart by position alone. Their order
  // must match the writer's.
  c.Count("the text count", fmt::kTextCount, fmt::kTextCount);
  auto text = [&](const std::string& what) { return c.Text(what, 2, fmt::kMaxTextBytes); };
  is.magazineName = text("the magazine's name");
  is.issueLabel = text("the issue's label");
  is.otherEntryTitle = text("the \"Other\" entries' title");
  for (int i = 0; i < 3; ++i) is.closingLines[i] = text("closing line " + std::to_string(i + 1));
  // Entry 0 has no text in the file, as sort orders are numbered from 1; the writer leaves it out
  // as well.
  is.sortOrderNames[0] = {};
  for (int i = 1; i <= 2; ++i) is.sortOrderNames[i] = text("sort order name " + std::to_string(i));
  for (int g = 0; g < 12; ++g) {
    is.groups[g].code = text("group " + std::to_string(g) + "'s code");
    is.groups[g].displayName = text("group " + std::to_string(g) + "'s name");
  }
  for (int t = 0; t < 18; ++t) is.gameTypes[t] = text("game type " + std::to_string(t));
  c.End();
}

void Numbers(Cursor c, Issue& is) {
  is.reviewCount = c.U16("the review count");
  is.textLineCount = c.U32("the text line count");
  for (auto& m : is.reviewMenuBySortOrder) m = c.U8("a menu by sort order");
  for (int g = 0; g < 12; ++g) {
    // Stored as the unsigned 32-bit pattern of a signed number: FF FF FF FF reads back as -1.
    is.carried[g].carriedBytes = int32_t(c.U32("group " + std::to_string(g) + "'s carried bytes"));
    const auto raw = c.Bytes(8, "group " + std::to_string(g) + "'s carried score");
    uint64_t bits = 0;
    // The score's eight bytes are stored lowest first, so going from byte 7 down to 0 shifts the
    // highest in first. This gives the same bits on a host of either byte order; memcpy then
    // reinterprets them as a double without a numeric conversion.
    for (int i = 7; i >= 0; --i) bits = bits << 8 | raw[i];
    double score;
    std::memcpy(&score, &bits, sizeof score);
    if (!std::isfinite(score)) c.Fail("group " + std::to_string(g) + "'s carried score is not a finite number");
    is.carried[g].carriedScore = score;
  }
  c.End();
}

void Menus(Cursor c, std::vector<MenuDef>& menus, std::vector<std::vector<MenuItemDef>>& items) {
  const uint32_t n = c.Count("the menu count", 0, fmt::kMaxMenus);
  // Sized once, before the loop, so the inner vectors stay where they are while the menu
  // definitions take spans of them.
  items.resize(n);
  for (uint32_t m = 0; m < n; ++m) {
    const std::string menu = "menu entry " + std::to_string(m + 1);
    const uint8_t number = c.U8(menu + "'s number");
    if (number < 1 || number > fmt::kMaxMenus) c.Fail(menu + " is menu " + std::to_string(number) + "; built-in menus are 1 to 6");
    // Only the menus accepted so far are searched, which is enough: the second of two equal
    // numbers finds the first. The menus may come in any order.
    for (const MenuDef& d : menus)
      if (d.number == number) c.Fail("menu " + std::to_string(number) + " is there twice");
    const uint32_t count = c.Count("menu " + std::to_string(number) + "'s item count", 1, fmt::kMaxMenuItems);
    for (uint32_t i = 0; i < count; ++i) {
      const std::string item = "menu " + std::to_string(number) + " item " + std::to_string(i + 1);
      MenuItemDef d;
      d.kind = c.U8(item + "'s kind");
      d.argument = c.U8(item + "'s argument");
      d.title = c.Text(item + "'s title", 2, fmt::kMaxTitleBytes);
      items[m].push_back(d);
    }
    // The span is taken only after the menu's last item is in, because push_back may move the
    // items to a new buffer and leave an earlier span dangling.
    menus.push_back({number, items[m]});
  }
  c.End();
}

void Articles(Cursor c, std::vector<Article>& articles) {
  const uint32_t n = c.Count("the article count", 0, fmt::kMaxArticles);
  for (uint32_t a = 0; a < n; ++a) {
    const std::string what = "article entry " + std::to_string(a + 1);
    const uint8_t id = c.U8(what + "'s id");
    if (id < fmt::kFirstArticlePage)
      c.Fail(what + " is page " + std::to_string(id) + "; articles are pages " +
             std::to_string(fmt::kFirstArticlePage) + " to 255");
    // Comparing with the last page alone ensures both order and uniqueness: after pages 5 and 7,
    // another 7 or a 6 is refused.
    if (!articles.empty() && id <= articles.back().id)
      c.Fail(what + " is page " + std::to_string(id) + ", after page " + std::to_string(articles.back().id) +
             ": articles go in ascending pages, each once");
    const uint32_t size = c.U32("article " + std::to_string(id) + "'s length");
    if (size > fmt::kMaxArticleBytes)
      c.Fail("article " + std::to_string(id) + " is " + std::to_string(size) + " bytes; at most " +
             std::to_string(fmt::kMaxArticleBytes));
    articles.push_back({id, c.Bytes(size, "article " + std::to_string(id))});
  }
  c.End();
}

void Files(Cursor c, Issue& is, std::array<std::vector<ImplodedBlob>, 3>& parts, std::vector<uint8_t>& scratch) {
  c.Count("the data file count", fmt::kFileCount, fmt::kFileCount);
  // The index f ties together this array, the expected names, the roles and the part lists; all
  // follow the order music, index, text.
  EmbeddedFile* files[fmt::kFileCount] = {&is.musicFile, &is.indexFile, &is.textFile};
  for (uint32_t f = 0; f < fmt::kFileCount; ++f) {
    const std::string what = "data file " + std::to_string(f + 1);
    const std::string_view name = c.Text(what + "'s name", 1, fmt::kMaxNameBytes);
    if (!IsDosFileName(name)) c.Fail(what + "'s name \"" + Shown(name) + "\" is not a DOS 8.3 file name");
    // Case does not matter here, but the Issue keeps the file's own spelling, and that is the name
    // the data file is created under.
    if (!SameName(name, kFileNames[f]))
 c.Fail(what + " is named " + Shown(name) + "; the " + kFileRoles[f] + " is " + kFileNames[f]);
    const uint32_t count = c.Count(std::string(name) + "'s part count", 0, fmt::kMaxParts);
    for (uint32_t p = 0; p < count; ++p) {
      const std::string part = std::string(name) + " part " + std::to_string(p + 1);
      const uint32_t plain = c.U32(part + "'s plain size");
      if (plain > fmt::kMaxPartPlain)
        c.Fail(part + " is " + std::to_string(plain) + " plain bytes; a part has at most " +
               std::to_string(fmt::kMaxPartPlain));
      // The blob is decoded on the spot and the result thrown away; only the compressed bytes are
      // kept. The list may still move as it grows, so the EmbeddedFile gets its span after the
      // loop. A count of 0 leaves a file without parts, which is allowed.
      parts[f].push_back(Blob(c, part, plain, scratch));
    }
    *files[f] = {name, parts[f]};
  }
  c.End();
}

void Pictures(Cursor c, Issue& is, std::vector<uint8_t>& scratch) {
  static constexpr const char* kNames[fmt::kPictureCount] = {"the title picture", "advert picture 2",
                                                              "advert picture 4", "the scroller's picture"};
  Picture* pictures[fmt::kPictureCount] = {&is.title, &is.advert2, &is.advert4, &is.scroller};
  for (size_t i = 0; i < fmt::kPictureCount; ++i) {
    const std::string what = kNames[i];
    const uint16_t rows = c.U16(what + "'s rows");
    if (rows < 1 || rows > fmt::kMaxPictureRows) c.Fail(what + " has " + std::to_string(rows) + " rows; 1 to 200");
    const auto palette = c.Bytes(768, what + "'s palette");
    // Components lie three to an entry, so k / 3 names the entry in the message: k = 767 is the
    // last component of entry 255.
    for (size_t k = 0; k < 768; ++k)
      if (palette[k] > 63)
        c.Fail(what + "'s palette entry " + std::to_string(k / 3) + " has a component of " +
               std::to_string(palette[k]) + "; at most 63");
    const uint32_t plain = c.U32(what + "'s plain size");
    // The same condition ExplodePicture insists on: 199 rows, for example, need 63680 bytes. The
    // rows were limited above, so the product cannot overflow.
    if (plain != uint32_t(rows) * 320)
      c.Fail(what + " is " + std::to_string(plain) + " plain bytes; its " + std::to_string(rows) + " rows are " +
             std::to_string(rows * 320));
    *pictures[i] = {Blob(c, what, plain, scratch), rows, palette.first<768>()};
  }
  c.End();
}

void Screens(Cursor c, Issue& is) {
  c.Count("the screen count", fmt::kScreenCount, fmt::kScreenCount);
  std::span<const uint8_t> piece[fmt::kScreenCount];
  for (size_t i = 0; i < fmt::kScreenCount; ++i) {
    const auto& s = fmt::kScreens[i];
    const uint32_t size = c.U32(std::string("the ") + s.name + "'s size");
    // A screen marked exact must have its very size; for the others the size is an upper limit, so
    // they may be shorter or empty.
    if (s.exact ? size != s.size : size > s.size)
      c.Fail(std::string("the ") + s.name + " is " + std::to_string(size) + " bytes; it must be " +
             (s.exact ? "" : "at most ") + std::to_string(s.size));
    piece[i] = c.Bytes(size, std::string("the ") + s.name);
  }
  c.End();
  // first<N>() does not check that N bytes are there, so kScreens must demand at least that size
  // for these entries. The indices follow the order of the pieces array in WriteIssueFile.
  is.startupScreen = piece[0].first<4000>();
  is.staffImage = piece[1];
  is.staffHeader = piece[2].first<160>();
  is.staffFooter = piece[3].first<160>();
  is.scrollerText = piece[4];
  is.menuBackground = piece[5].first<64000>();
  is.pageBackground = piece[6].first<64000>();
  is.fontTable = piece[7].first<1056>();
}

void Shots(Cursor c, Issue& is) {
  const uint32_t n = c.Count("the screen-shot count", 0, fmt::kMaxShots);
  // The count was limited just above and is widened before the multiplication. With 0 shots the
  // span is empty, which stands for reading the separate screen-shot file.
  is.shots = c.Bytes(size_t(n) * fmt::kShotBytes, std::to_string(n) + " screen shots");
  c.End();
}

// The plain size of a data file, added without overflow.
uint64_t PlainSize(const EmbeddedFile& f) {
  // EmbeddedFile::PlainSize adds in 32 bits and would wrap at 4 GiB; a wrapped sum could match the
  // counts in the numbers section by chance.
  uint64_t n = 0;
  for (const auto& p : f.parts) n += p.plainSize;
  return n;
}

}  // namespace

bool IsDosFileName(std::string_view name) {
  const size_t dot = name.find('.');
  // Split at the first dot; without one, the whole name is the base. A second dot ends up in the
  // extension and is refused there, as a dot is not among the allowed characters: "A.B.C" has the
  // extension "B.C".
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // An extension may be missing but not empty: "README" passes, "README." does not.
  if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string_view::npos && ext.empty()))
    return false;
  auto ok = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char ch) {
      const unsigned char u = static_cast<unsigned char>(ch);
      return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
             (u != 0 && std::strchr("!#$%&'()-@^_`{}~", u) != nullptr);  // strchr finds the terminator too
    });
  };
  return ok(base) && ok(ext);
}

// Gives every fixed-extent span zeros to point at, as these types have no default constructor.
// ReadIssueFile replaces them all before it returns the object.
LoadedIssue::LoadedIssue()
    : issue_{.startupScreen = std::span<const uint8_t, 4000>(kZeros, 4000),
             .staffHeader = std::span<const uint8_t, 160>(kZeros, 160),
             .staffFooter = std::span<const uint8_t, 160>(kZeros, 160),
             .title = {{}, 200, std::span<const uint8_t, 768>(kZeros, 768)},
             .advert2 = {{}, 200, std::span<const uint8_t, 768>(kZeros, 768)},
             .advert4 = {{}, 200, std::span<const uint8_t, 768>(kZeros, 768)},
             .scroller = {{}, 200, std::span<const uint8_t, 768>(kZeros, 768)},
             .menuBackground = std::span<const uint8_t, 64000>(kZeros, 64000),
             .pageBackground = std::span<const uint8_t, 64000>(kZeros, 64000),
             .fontTable = std::span<const uint8_t, 1056>(kZeros, 1056)} {}

std::unique_ptr<LoadedIssue> ReadIssueFile(std::vector<uint8_t> bytes) {
  const size_t size = bytes.size();
  if (size > fmt::kMaxFileSize)
    Fail("the file is " + std::to_string(size) + " bytes; an issue file is at most " +
         std::to_string(fmt::kMaxFileSize));
  // Tested before the minimum size, so a short file of another kind is called that and not a
  // cut-off issue. A file shorter than the magic itself falls through to the next test.
  if (size >= fmt::kMagic.size() && !std::equal(fmt::kMagic.begin(), fmt::kMagic.end(), bytes.begin()))
    Fail("not an issue file (no ZYNISSUE at its start)");
  if (size < fmt::kHeaderSize) Fail("too short for an issue file (" + std::to_string(size) + " bytes)");
  const uint8_t* h = bytes.data();
  if (const uint16_t v = fmt::Get16(h + fmt::kVersionAt); v != fmt::kVersion)
    Fail("issue file version " + std::to_string(v) + "; this program reads version " + std::to_string(fmt::kVersion));
  // Comes before the checksum so that an incomplete or extended file is reported as such, with its
  // sizes, and not as a mere CRC mismatch.
  if (const uint32_t said = fmt::Get32(h + fmt::kFileSizeAt); said != size)
    Fail(said > size ? "truncated: " + std::to_string(size) + " of its " + std::to_string(said) + " bytes"
                     : std::to_string(size - said) + " bytes past the issue's end (its header says " +
                           std::to_string(said) + ")");
  if (const uint16_t n = fmt::Get16(h + fmt::kSectionCountAt); n != fmt::kSectionCount)
    Fail("the header says " + std::to_string(n) + " sections; version 1 has " + std::to_string(fmt::kSectionCount));
  if (size < fmt::kFirstSectionAt) Fail("truncated inside the section table");
  const std::span<const uint8_t> all(bytes);
  // Covers everything after the CRC field, the section table included. The field itself and what
  // stands before it are left out, which is why the header fields are compared one by one.
  if (const uint32_t crc = fmt::Crc32(all.subspan(fmt::kCrcAt + 4)); crc != fmt::Get32(h + fmt::kCrcAt)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "CRC-32 mismatch (the header says %08X, the contents give %08X)",
                  fmt::Get32(h + fmt::kCrcAt), crc);
    Fail(buf);
  }

  // The sections, back to back from the table's end to the file's end.
  std::span<const uint8_t> section[fmt::kSectionCount + 1];
  // Where the next section has to start. It never passes the file's size: the size was checked
  // against the table's end, and each length is checked before it is added.
  size_t next = fmt::kFirstSectionAt;
  for (uint32_t i = 1; i <= fmt::kSectionCount; ++i) {
    const uint8_t* e = h + fmt::kTableAt + (i - 1) * fmt::kTableEntrySize;
    const uint32_t id = fmt::Get32(e), offset = fmt::Get32(e + 4), length = fmt::Get32(e + 8);
    const std::string entry = "section table entry " + std::to_string(i);
    if (id != i) Fail(entry + " is section " + std::to_string(id) + "; it must be " + std::to_string(i) + " (" + fmt::SectionName(i) + ")");
    if (offset != next)
      Fail(entry + " (" + fmt::SectionName(i) + ") starts at " + std::to_string(offset) + "; it must start at " +
           std::to_string(next) + ", where the one before ends");
    // Since offset equals next, the subtraction cannot wrap. In a file of 1000 bytes, a section at
    // 900 may have at most 100.
    if (length > size - offset)
      Fail(entry + " (" + fmt::SectionName(i) + ") is " + std::to_string(length) + " bytes from " +
           std::to_string(offset) + "; the file ends at " + std::to_string(size));
    section[i] = all.subspan(offset, length);
    next = size_t(offset) + length;
  }
  if (next != size) Fail(std::to_string(size - next) + " bytes after the last section");

  // The Issue's spans point into this object's own vectors, so the object lives on the heap and is
  // handed over by pointer. A plain copy of it would have spans into the original. If a parser
  // throws, the pointer releases everything.
  std::unique_ptr<LoadedIssue> out(new LoadedIssue);
  // The vector's buffer moves with it: the spans taken above stay good.
  out->bytes_ = std::move(bytes);
  Issue& is = out->issue_;
  std::vector<uint8_t> scratch;
  using S = fmt::Section;
  // Section numbers start at 1, so element 0 of the array stays unused. Each parser receives its
  // cursor by value and starts at its section's first byte.
  auto at = [&](S s) { return Cursor(section[uint32_t(s)], uint32_t(s)); };
  Texts(at(S::Texts), is);
  Numbers(at(S::Numbers), is);
  Menus(at(S::Menus), out->menus_, out->items_);
  // Set only once the parser is done, since the vector may move while menus are added. The
  // articles are handled the same way.
  is.menus = out->menus_;
  Articles(at(S::Articles), out->articles_);
  is.articles = out->articles_;
  Files(at(S::Files), is, out->parts_, scratch);
  Pictures(at(S::Pictures), is, scratch);
  Screens(at(S::Screens), is);
  Shots(at(S::Shots), is);

  // Checked here because it ties two sections together and needs both parsed. With records of 440
  // bytes, 3 reviews call for exactly 1320 plain bytes over all parts. The product is taken in 64
  // bits so that it cannot wrap.
  if (PlainSize(is.indexFile) != uint64_t(is.reviewCount) * kReviewRecordSize)
    Fail("numbers: " + std::to_string(is.reviewCount) + " reviews, but the review index holds " +
         std::to_string(PlainSize(is.indexFile)) + " bytes (records of 440)");
  if (PlainSize(is.textFile) != uint64_t(is.textLineCount) * kReviewLineSize)
    Fail("numbers: " + std::to_string(is.textLineCount) + " text lines, but the review text holds " +
         std::to_string(PlainSize(is.textFile)) + " bytes (lines of 60)");
  return out;
}

// ---- writing ----

namespace {

class Out {
 public:
  // Appends to the caller's vector by reference, so the vector's size is at all times the offset
  // of the next byte; WriteIssueFile relies on this to note where sections start.
  explicit Out(std::vector<uint8_t>& v) : v_(v) {}
  void U8(uint8_t x) { v_.push_back(x); }
  void U16(uint16_t x) {
    uint8_t b[2];
    fmt::Put16(b, x);
    v_.insert(v_.end(), b, b + 2);
  }
  void U32(uint32_t x) {
    uint8_t b[4];
    fmt::Put32(b, x);
    v_.insert(v_.end(), b, b + 4);
  }
  void Bytes(std::span<const uint8_t> s) { v_.insert(v_.end(), s.begin(), s.end()); }
  void Text(std::string_view s, size_t lengthBytes, size_t most, const std::string& what) {
    // The limit is tested before the length is narrowed to one or two bytes. Callers must pass a
    // limit that fits the chosen width, or the stored length would be cut.
    if (s.size() > most) Fail(what + " is " + std::to_string(s.size()) + " bytes; at most " + std::to_string(most));
    if (lengthBytes == 1) U8(uint8_t(s.size()));
    else U16(uint16_t(s.size()));
    v_.insert(v_.end(), s.begin(), s.end());
  }

 private:
  std::vector<uint8_t>& v_;
};

// Writes what the reading Blob takes, size first and then flags and stream. The plain size is not
// included: callers write it just before.
void Blob(Out& o, const ImplodedBlob& b) {
  o.U32(uint32_t(b.bytes.size()));
  o.Bytes(b.bytes);
}

}  // namespace

// Checks only the limits on counts and sizes. File names, article order, palettes and whether
// blobs decode are left to ReadIssueFile, so reading the result back is the full test.
std::vector<uint8_t> WriteIssueFile(const Issue& is) {
  // Reserves the header and table as zeros, so that section offsets are already final while the
  // sections are appended.
  std::vector<uint8_t> v(fmt::kFirstSectionAt);
  Out o(v);
  size_t starts[fmt::kSectionCount + 1] = {};
  // Records only the start; a section's end is taken from the next one's start. The calls must
  // therefore follow the section numbers, with nothing written in between.
  auto begin = [&](fmt::Section s) { starts[uint32_t(s)] = v.size(); };
  auto text = [&](std::string_view s, const char* what) { o.Text(s, 2, fmt::kMaxTextBytes, what); };

  begin(fmt::Section::Texts);
  o.U32(fmt::kTextCount);
  text(is.magazineName, "the magazine's name");
  text(is.issueLabel, "the issue's label");
  text(is.otherEntryTitle, "the \"Other\" entries' title");
  for (auto l : is.closingLines) text(l, "a closing line");
  for (int i = 1; i <= 2; ++i) text(is.sortOrderNames[i], "a sort order name");
  for (const auto& g : is.groups) {
    text(g.code, "a group's code");
    text(g.displayName, "a group's name");
  }
  for (auto t : is.gameTypes) text(t, "a game type");

  begin(fmt::Section::Numbers);
  o.U16(is.reviewCount);
  o.U32(is.textLineCount);
  for (uint8_t m : is.reviewMenuBySortOrder) o.U8(m);
  for (const auto& c : is.carried) {
    o.U32(uint32_t(c.carriedBytes));
    uint64_t bits;
    std::memcpy(&bits, &c.carriedScore, sizeof bits);
    // Lowest byte first, taken by shifting, so the file does not depend on the host's byte order.
    for (int i = 0; i < 8; ++i) o.U8(uint8_t(bits >> (8 * i)));
  }

  begin(fmt::Section::Menus);
  if (is.menus.size() > fmt::kMaxMenus) Fail("more than 6 built-in menus");
  o.U32(uint32_t(is.menus.size()));
  for (const MenuDef& m : is.menus) {
    if (m.items.size() > fmt::kMaxMenuItems) Fail("a menu of more than 31 items");
    o.U8(m.number);
    o.U32(uint32_t(m.items.size()));
    for (const MenuItemDef& it : m.items) {
      o.U8(it.kind);
      o.U8(it.argument);
      o.Text(it.title, 2, fmt::kMaxTitleBytes, "a menu item's title");
    }
  }

  begin(fmt::Section::Articles);
  if (is.articles.size() > fmt::kMaxArticles) Fail("more than 255 articles");
  o.U32(uint32_t(is.articles.size()));
  for (const Article& a : is.articles) {
    if (a.text.size() > fmt::kMaxArticleBytes) Fail("article " + std::to_string(a.id) + " is too long");
    o.U8(a.id);
    o.U32(uint32_t(a.text.size()));
    o.Bytes(a.text);
  }

  begin(fmt::Section::Files);
  o.U32(fmt::kFileCount);
  for (const EmbeddedFile* f : {&is.musicFile, &is.indexFile, &is.textFile}) {
    o.Text(f->name, 1, fmt::kMaxNameBytes, "a data file's name");
    if (f->parts.size() > fmt::kMaxParts) Fail(std::string(f->name) + " has too many parts");
    o.U32(uint32_t(f->parts.size()));
    for (const ImplodedBlob& p : f->parts) {
      o.U32(p.plainSize);
      Blob(o, p);
    }
  }

  begin(fmt::Section::Pictures);
  for (const Picture* p : {&is.title, &is.advert2, &is.advert4, &is.scroller}) {
    o.U16(p->rows);
    o.Bytes(p->palette);
    o.U32(p->blob.plainSize);
    Blob(o, p->blob);
  }

  begin(fmt::Section::Screens);
  o.U32(fmt::kScreenCount);
  const std::span<const uint8_t> pieces[fmt::kScreenCount] = {
      is.startupScreen, is.staffImage,     is.staffHeader,    is.staffFooter,
      is.scrollerText,  is.menuBackground, is.pageBackground, is.fontTable};
  for (const auto& p : pieces) {
    o.U32(uint32_t(p.size()));
    o.Bytes(p);
  }

  begin(fmt::Section::Shots);
  // The span must divide evenly because only the count is stored: 129,536 bytes are 2 pictures,
  // while one byte more would be refused.
  if (is.shots.size() % fmt::kShotBytes || is.shots.size() / fmt::kShotBytes > fmt::kMaxShots)
    Fail("the screen shots are not whole pictures of 64,768 bytes, at most 255 of them");
  o.U32(uint32_t(is.shots.size() / fmt::kShotBytes));
  o.Bytes(is.shots);

  // Tested before the header is filled in, so the casts of sizes and offsets to 32 bits below lose
  // nothing.
  if (v.size() > fmt::kMaxFileSize) Fail("the issue is larger than an issue file may be (64 MiB)");
  std::copy(fmt::kMagic.begin(), fmt::kMagic.end(), v.begin());
  fmt::Put16(&v[fmt::kVersionAt], fmt::kVersion);
  fmt::Put16(&v[fmt::kSectionCountAt], fmt::kSectionCount);
  fmt::Put32(&v[fmt::kFileSizeAt], uint32_t(v.size()));
  for (uint32_t i = 1; i <= fmt::kSectionCount; ++i) {
    uint8_t* e = &v[fmt::kTableAt + (i - 1) * fmt::kTableEntrySize];
    // Sections lie back to back, so each ends where the next starts and the last ends with the
    // file. This gives the gapless table the reader demands.
    const size_t end = i < fmt::kSectionCount ? starts[i + 1] : v.size();
    fmt::Put32(e, i);
    fmt::Put32(e + 4, uint32_t(starts[i]));
    fmt::Put32(e + 8, uint32_t(end - starts[i]));
  }
  // Has to be the last write, since it covers the table filled in just above; a later change to
  // any byte after this field would make the reader refuse the file.
  fmt::Put32(&v[fmt::kCrcAt], fmt::Crc32(std::span<const uint8_t>(v).subspan(fmt::kCrcAt + 4)));
  return v;
}

}  // namespace zyn
