// The rest of an issue's sources: articles, text screens, fonts, pictures,
// music and the screen-shot list; and the checks across them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "common/source_files.h"
#include "reviews/page_geometry.h"
#include "zynpack/ansi.h"
#include "zynpack/build_issue.h"
#include "zynpack/png_read.h"

namespace zynpack {

namespace fs = std::filesystem;

namespace {
// The page viewer cuts a line at the screen's edge.
constexpr size_t kArticleLineLimit = zyn::kPageShownChars;
// The page's line count is a byte: the viewer holds 255 lines of one page.
constexpr size_t kArticlePageLines = 255;

// A folder that cannot be listed counts as empty. The extension is compared exactly, so "a.TXT" is
// not found under ".txt".
std::vector<fs::path> FilesWithExtension(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (const fs::path& p : zyn::ListSourceFiles(dir).value_or(std::vector<fs::path>{}))
    if (p.extension() == ext) out.push_back(p);
  return out;
}

// The empty string is refused explicitly because all_of is true for it, and the callers pass
// accepted strings to stoi, which throws on one without digits. The unsigned char parameter keeps
// bytes above 0x7F from reaching isdigit as negative values.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

// ---- Articles ---------------------------------------------------------------

std::string ArticleText(const std::string& bytes, const fs::path& file, Diag& diag) {
  // Lines may end in LF or CR LF. They are joined again with CR LF between them and none after the
  // last, so "a\nb\n" becomes "a\r\nb". A final line end adds no empty line, which matters for the
  // page's line count.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    if (nl == std::string::npos) nl = bytes.size();
    std::string line = bytes.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = nl + 1;
  }
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const int lineNo = int(i) + 1;
    // Only the first bad byte of a line is reported. The text is returned whole even with errors;
    // the entry in `diag` is what stops the build.
    for (unsigned char c : l)
      if (c != '\t' && (c < 0x20 || c > 0x7E)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "byte 0x%02X is not printable 7-bit text", c);
        diag.Error(file, lineNo, buf);
        break;
      }
    if (l.size() > kArticleLineLimit)
      diag.Error(file, lineNo, "line is " + std::to_string(l.size()) + " characters; the page shows " +
                                   std::to_string(kArticleLineLimit) + " (the rest would be cut off)");
    if (i) text += "\r\n";
    text += l;
  }
  if (lines.size() > kArticlePageLines)
    diag.Error(file, int(kArticlePageLines) + 1, "the article makes " + std::to_string(lines.size()) +
                                                   " page lines; a page holds at most " +
                                                   std::to_string(kArticlePageLines));
  return text;
}

void LoadArticles(const fs::path& dir, IssueData& issue, Diag& diag) {
  std::map<int, fs::path> byId;
  for (const fs::path& p : FilesWithExtension(dir, ".txt")) {
    const std::string stem = p.stem().string();
    // The length limit also keeps stoi in range. The id must fit the byte in ArticleData, and 171
    // is the lowest id that LoadIssue looks up among the articles.
    if (!AllDigits(stem) || stem.size() > 3) {
      diag.Error(p, 0, "an article file is named by its page id, NNN.txt");
      continue;
    }
    const int id = std::stoi(stem);
    if (id < 171 || id > 255) {
      diag.Error(p, 0, "article page id " + std::to_string(id) + " is outside 171 to 255");
      continue;
    }
    if (byId.count(id)) {
      diag.Error(p, 0, "a second article with page id " + std::to_string(id) + " (" + byId[id].string() + ")");
      continue;
    }
    // Recorded before the read, so an id counts as taken even when its file turns out to be
    // unreadable.
    byId[id] = p;
    std::string bytes;
    if (!ReadSource(p, bytes, diag)) continue;
    ArticleData a;
    a.id = uint8_t(id);
    a.text = ArticleText(bytes, p, diag);
    if (a.text.size() > 65533) diag.Error(p, 0, "the article is longer than 65,533 bytes");
    issue.articles.push_back(std::move(a));
  }
}

// ---- Fonts ------------------------------------------------------------------

void LoadFont(const fs::path& file, int font, IssueData& issue, Diag& diag) {
  // Glyphs are square: 5 by 5 in font 1, 6 by 6 in font 2.
  const int size = font == 1 ? 5 : 6;
  std::string bytes;
  if (!ReadSource(file, bytes, diag)) {
    return;
  }
  std::array<int, 66> definedAt{};
  // The two fonts lie one after the other, each 66 slots of 8 bytes, so font 2 starts at byte 528.
  // Slot 0 stands for no character here, which lets `slot` == 0 mean that no glyph is open.
  uint8_t* table = issue.fontTable.data() + (font - 1) * 66 * 8;
  int slot = 0, row = 0, headerLine = 0, lineNo = 0;
  // Runs at each header and once more after the loop, as nothing else marks the end of a glyph. It
  // must run before `slot` and `row` are cleared.
  auto finishGlyph = [&] {
    if (slot && row < size)
      diag.Error(file, headerLine, "glyph has " + std::to_string(row) + " rows; font " + std::to_string(font) +
                                       " glyphs have " + std::to_string(size));
  };
  size_t start = 0;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    if (nl == std::string::npos) nl = bytes.size();
    std::string line = bytes.substr(start, nl - start);
    start = nl + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // No glyph row can start this way, since rows hold only '#' and '.'. The slot is closed first,
    // so after a refused header the rows below are not written into the previous glyph.
    if (line.rfind("==", 0) == 0) {
      finishGlyph();
      slot = 0;
      row = 0;
      headerLine = lineNo;
      std::string hex = line.substr(2);
      hex.erase(0, hex.find_first_not_of(' '));
      unsigned code = 0;
      char extra = 0;
      // The %c catches trailing text: "41" converts one field and passes, "4G" converts two and is
      // refused. The length test also refuses forms such as "0x41", which %x would accept. A
      // header with no number converts nothing.
      if (std::sscanf(hex.c_str(), "%x%c", &code, &extra) != 1 || hex.size() > 2) {
        diag.Error(file, lineNo, "glyph header must be '== XX', XX the character in hex");
        continue;
      }
      if (code < 0x20 || code > 0x60) {
        diag.Error(file, lineNo, "character 0x" + hex + " is outside 0x20 to 0x60");
        continue;
      }
      // 0x20 goes to slot 1 and 0x60 to slot 65. 'A' is 0x41, so slot 34, whose rows start at byte
      // 272 of its font.
      slot = int(code) - 0x1F;
      if (definedAt[slot]) {
        diag.Error(file, lineNo, "character 0x" + hex + " is already defined at line " +
                                     std::to_string(definedAt[slot]));
        slot = 0;
        continue;
      }
      definedAt[slot] = lineNo;
      continue;
    }
    if (!slot) {
      diag.Error(file, lineNo, "glyph row outside a glyph (start one with '== XX')");
      continue;
    }
    if (row >= size) {
      diag.Error(file, lineNo, "glyph has more than " + std::to_string(size) + " rows");
      continue;
    }
    // A row that is too wide still counts as a row, so the glyph is not reported as too short as
    // well. Its byte in the table is left alone.
    if (line.size() > size_t(size)) {
      diag.Error(file, lineNo, "glyph row is " + std::to_string(line.size()) + " wide; font " +
                                   std::to_string(font) + " glyphs are " + std::to_string(size));
      ++row;
      continue;
    }
    // The leftmost pixel is the top bit: "#..#." gives 0x80 | 0x10 = 0x90. A row shorter than the
    // glyph is accepted, and its missing pixels stay clear.
    uint8_t bits = 0;
    for (size_t c = 0; c < line.size(); ++c) {
      if (line[c] == '#') bits |= uint8_t(0x80 >> c);
      else if (line[c] != '.') {
        diag.Error(file, lineNo, "glyph rows use '#' (set) and '.' (clear) only");
        break;
      }
    }
    table[slot * 8 + row] = bits;
    ++row;
  }
  finishGlyph();
  // Slots 1 to 65 must all have had a header. The gaps belong to no line of their own, so they are
  // reported at the last line read.
  for (int g = 1; g <= 65; ++g)
    if (!definedAt[g]) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "glyph for character 0x%02X is missing", g + 0x1F);
      diag.Error(file, lineNo, buf);
    }
}

// ---- Music ------------------------------------------------------------------

void LoadMusic(const fs::path& file, IssueData& issue, Diag& diag) {
  std::string bytes;
  if (!ReadSource(file, bytes, diag)) {
    return;
  }
  // Goes through uint8_t because char may be signed, and a byte such as 0x80 would then spoil the
  // sums below.
  auto u8 = [&](size_t i) { return uint8_t(bytes[i]); };
  // 1084 bytes is the fixed part of a module: title, 31 sample headers, song length, order table
  // and signature. With that much present, the reads below stay inside the file.
  if (bytes.size() < 1084) {
    diag.Error(file, 0, "too short for a MOD module (" + std::to_string(bytes.size()) + " bytes)");
    return;
  }
  const std::string sig = bytes.substr(1080, 4);
  if (sig != "M.K." && sig != "M!K!" && sig != "4CHN" && sig != "FLT4") {
    diag.Error(file, 0, "not a four-channel MOD (no M.K., M!K!, 4CHN or FLT4 at byte 1080)");
    return;
  }
  const int songLength = u8(950);
  if (songLength < 1 || songLength > 128)
    diag.Error(file, 0, "song length " + std::to_string(songLength) + " is outside 1 to 128");
  int patterns = 0;
  // The pattern count is not stored, so it is the highest number in the order table plus one. All
  // 128 entries are searched, not just the first `songLength`.
  for (int i = 0; i < 128; ++i) patterns = std::max(patterns, u8(952 + i) + 1);
  // A pattern is 64 rows of 4 channels with 4 bytes each, 1024 in all. Sample lengths are
  // big-endian counts of 16-bit words, hence the doubling: bytes 0x01 0x10 mean 272 words, 544
  // bytes.
  size_t need = 1084 + size_t(patterns) * 1024;
  for (int s = 0; s < 31; ++s) need += size_t(u8(20 + 30 * s + 22) << 8 | u8(20 + 30 * s + 23)) * 2;
  // Only a shortage is an error; bytes beyond `need` are kept with the module.
  if (bytes.size() < need)
    diag.Error(file, 0, "module is cut short: its patterns and samples need " + std::to_string(need) +
                            " bytes, the file has " + std::to_string(bytes.size()));
  issue.music.assign(bytes.begin(), bytes.end());
}

// ---- Pictures -----------------------------------------------------------------

namespace {
bool LoadPicture(const fs::path& file, uint32_t rows, IndexedImage& img, Diag& diag) {
  std::string err;
  if (!ReadIndexedPng(file, img, err)) {
    diag.Error(file, 0, err);
    return false;
  }
  if (img.width != 320 || img.height != rows) {
    diag.Error(file, 0, "picture is " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                            "; it must be 320x" + std::to_string(rows));
    return false;
  }
  return true;
}

// After a failure the picture is all zero pixels but still has the right size and row count, so
// later code can rely on both.
void LoadFullScreen(const fs::path& file, uint16_t rows, PictureData& pic, Diag& diag) {
  IndexedImage img;
  pic.rows = rows;
  if (!LoadPicture(file, rows, img, diag)) {
    pic.pixels.assign(size_t(rows) * 320, 0);
    return;
  }
  pic.pixels = std::move(img.pixels);
  pic.palette = img.palette;
}

// Checks that every pixel uses a palette entry from `lo` to `hi`, or 0 if `zeroToo` is set. `out`
// holds 64000 zeros until the whole picture has passed, so a refused picture leaves none of its
// pixels behind.
void LoadBackground(const fs::path& file, std::vector<uint8_t>& out, int lo, int hi, bool zeroToo,
                    const char* what, Diag& diag) {
  IndexedImage img;
  out.assign(64000, 0);
  if (!LoadPicture(file, 200, img, diag)) return;
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const int v = img.pixels[i];
    if ((v < lo || v > hi) && !(zeroToo && v == 0)) {
      // The index is turned back into a position: 6500 is column 100 of row 20. The first bad
      // pixel ends the check, as a wrong palette could otherwise give thousands of messages.
      diag.Error(file, 0, "pixel (" + std::to_string(i % 320) + ", " + std::to_string(i / 320) +
                              ") uses palette entry " + std::to_string(v) + "; " + what);
      return;
    }
  }
  out = std::move(img.pixels);
}
}  // namespace

// The advert pictures are one row shorter than the other full screens. The two backgrounds keep to
// separate palette ranges, apart from entry 0, which only the menu's may use.
void LoadPictures(const fs::path& dir, IssueData& issue, Diag& diag) {
  LoadFullScreen(dir / "title.png", 200, issue.title, diag);
  LoadFullScreen(dir / "advert2.png", 199, issue.advert2, diag);
  LoadFullScreen(dir / "advert4.png", 199, issue.advert4, diag);
  LoadFullScreen(dir / "scroller.png", 200, issue.scroller, diag);
  LoadBackground(dir / "menu-bg.png", issue.menuBackground, 132, 255, true,
                 "the menu background may use only entries 0 and 132 to 255", diag);
  LoadBackground(dir / "page-bg.png", issue.pageBackground, 50, 100, false,
                 "the page background may use only entries 50 to 100", diag);
}

// ---- Text screens -------------------------------------------------------------

void LoadScreens(const fs::path& dir, IssueData& issue, Diag& diag) {
  // The results are ignored because `diag` keeps the problems. The row counts fix the buffer
  // sizes, 4000 bytes for 25 rows and 160 for one, and PackIssue takes spans of just those
  // lengths.
  ReadAnsiScreen(dir / "startup.ans", 25, issue.startupScreen, diag);
  ReadAnsiScreen(dir / "staff.ans", 66, issue.staffImage, diag);
  ReadAnsiScreen(dir / "staff-header.ans", 1, issue.staffHeader, diag);
  ReadAnsiScreen(dir / "staff-footer.ans", 1, issue.staffFooter, diag);
}

// ---- Screen shots -------------------------------------------------------------

std::vector<fs::path> ListShots(const fs::path& dir, Diag& diag) {
  // The map sorts by number and not by name, so "10-b.png" comes after "9-a.png". It also shows
  // that "1-a.png" and "01-b.png" claim the same picture.
  std::map<int, fs::path> byNumber;
  for (const fs::path& p : FilesWithExtension(dir, ".png")) {
    const std::string stem = p.stem().string();
    const size_t dash = stem.find('-');
    // Without a dash `dash` is npos and the whole stem is taken, so "07.png" is picture 7.
    const std::string digits = stem.substr(0, dash);
    if (!AllDigits(digits) || digits.size() > 5) {
      diag.Error(p, 0, "a screen shot is named by its picture number, NN-name.png");
      continue;
    }
    const int n = std::stoi(digits);
    if (byNumber.count(n)) {
      diag.Error(p, 0, "a second screen shot numbered " + std::to_string(n) + " (" + byNumber[n].string() + ")");
      continue;
    }
    byNumber[n] = p;
  }
  std::vector<fs::path> out;
  for (auto& [n, p] : byNumber) {
    // A picture's place in the result is its number. With 0, 1 and 3 present, 3 arrives when `out`
    // holds two, so 2 is reported missing and the list ends there.
    if (n != int(out.size())) {
      diag.Error(p, 0, "screen shot " + std::to_string(int(out.size())) + " is missing before picture " +
                           std::to_string(n) + " (numbers run from 0 without gaps)");
      break;
    }
    out.push_back(p);
  }
  return out;
}

std::vector<uint8_t> LoadShots(const fs::path& dir, Diag& diag) {
  if (!zyn::IsSourceFolder(dir)) {
    diag.Error(dir, 0, "no screen-shot folder");
    return {};
  }
  std::vector<uint8_t> dat;
  const std::vector<fs::path> shots = ListShots(dir, diag);
  for (const fs::path& p : shots) {
    IndexedImage img;
    std::string err;
    if (!ReadIndexedPng(p, img, err)) {
      diag.Error(p, 0, err);
      // Skipping a picture moves the later ones forward in `dat`, but the error just noted makes
      // BuildIssueFile drop the result.
      continue;
    }
    if (img.width != 320 || img.height != 200) {
      diag.Error(p, 0, "picture is " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                           "; a screen shot is 320x200");
      continue;
    }
    // Each shot is its 768 palette bytes followed by 64000 pixels, 64768 bytes with no header, so
    // its number alone gives its offset.
    dat.insert(dat.end(), img.palette.begin(), img.palette.end());
    dat.insert(dat.end(), img.pixels.begin(), img.pixels.end());
  }
  // An empty folder is mentioned only if nothing else went wrong, including problems that the
  // caller had already put in `diag`.
  if (!diag.Failed() && shots.empty()) diag.Error(dir, 0, "no screen shots (NN-name.png) in the folder");
  return dat;
}

// ---- The whole issue ----------------------------------------------------------

void LoadIssue(const fs::path& srcdir, IssueData& issue, Diag& diag) {
  // Stops here so that one wrong path does not also give an error for each file expected below it.
  if (!zyn::IsSourceFolder(srcdir)) {
    diag.Error(srcdir, 0, "not a folder");
    return;
  }
  if (zyn::IsSourceFolder(srcdir / "shots")) {
    Diag quiet;  // `zynpack shots` reports naming problems; here only the count matters
    // The count ends at the first gap in the numbers. Without the folder `shotPictures` keeps its
    // initial value; a negative one turns off the ScreenShot check below.
    issue.shotPictures = int(ListShots(srcdir / "shots", quiet).size());
  }
  LoadIssueToml(srcdir / "issue.toml", issue, diag);
  LoadLinesToml(srcdir / "screens" / "lines.toml", issue, diag);
  if (zyn::IsSourceFolder(srcdir / "reviews")) LoadReviews(srcdir / "reviews", issue, diag);
  else diag.Error(srcdir / "reviews", 0, "missing folder of reviews");
  // Unlike reviews, articles are optional. Without them any menu item that asks for page 171 or
  // above is reported below.
  if (zyn::IsSourceFolder(srcdir / "articles")) LoadArticles(srcdir / "articles", issue, diag);
  LoadScreens(srcdir / "screens", issue, diag);
  LoadFont(srcdir / "fonts" / "font1.txt", 1, issue, diag);
  LoadFont(srcdir / "fonts" / "font2.txt", 2, issue, diag);
  LoadPictures(srcdir / "pictures", issue, diag);
  LoadMusic(srcdir / "music" / "zynissue.mod", issue, diag);

  // Every menu item leads somewhere that exists.
  const fs::path toml = srcdir / "issue.toml";
  auto hasArticle = [&](int id) {
    return std::any_of(issue.articles.begin(), issue.articles.end(), [&](const ArticleData& a) { return a.id == id; });
  };
  // Runs last because it compares the menus with the counts and articles gathered above.
  for (const MenuData& m : issue.menus)
    for (const MenuItemData& it : m.items) {
      const int a = it.argument;
      switch (it.kind) {
        case zyn::ActionKind::Submenu:
          if (a < 2 || a > 31) diag.Error(toml, it.line, "Submenu argument " + std::to_string(a) + " is not a menu 2 to 31");
          break;
        case zyn::ActionKind::AdvertPicture:
          if (a != 1 && a != 2 && a != 4)
            diag.Error(toml, it.line, "AdvertPicture argument " + std::to_string(a) + " has no picture (1, 2 or 4)");
          break;
        case zyn::ActionKind::TextPage:
          // Ids up to 150 are review indexes from 0: with 40 reviews 39 passes and 40 does not.
          // 160 and 161 need no source file, the other ids up to 170 are refused, and the rest
          // need an article.
          if (a <= 150) {
            if (a >= issue.reviewCount)
              diag.Error(toml, it.line, "TextPage " + std::to_string(a) + ": there are only " +
                                            std::to_string(issue.reviewCount) + " reviews");
          } else if (a == 160 || a == 161) {
          } else if (a <= 170) {
            diag.Error(toml, it.line, "TextPage " + std::to_string(a) + " is no page id");
          } else if (!hasArticle(a)) {
            diag.Error(toml, it.line, "TextPage " + std::to_string(a) + ": there is no articles/" + std::to_string(a) + ".txt");
          }
          break;
        case zyn::ActionKind::ScreenShot:
          if (issue.shotPictures >= 0 && a >= issue.shotPictures)
            diag.Error(toml, it.line, "ScreenShot " + std::to_string(a) + ": shots/ holds " +
                                          std::to_string(issue.shotPictures) + " pictures");
          break;
        default:
          break;
      }
    }
}

}  // namespace zynpack
