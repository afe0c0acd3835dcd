// The issue-file reader against damaged files made from a packed fixture
// issue: cut short everywhere, every count, size, offset and id set to its
// extremes, data-file names that could leave the folder, single bits flipped
// past the CRC. Each is refused with its reason and nothing else happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/issue_format.h"
#include "embedded/issue_file.h"
#include "support/fixture_issue.h"
#include "support/same_issue.h"

namespace {

namespace fmt = zyn::issue_format;
using Bytes = std::vector<uint8_t>;

// The fixture issue with a screen shot of its own, packed.
struct Packed {
  Bytes shots;
  Bytes file;
  Packed() {
    for (uint32_t i = 0; i < fmt::kShotBytes; ++i) shots.push_back(uint8_t(i < 768 ? i % 64 : i * 7));
    zyn::Issue issue = FixtureIssue();
    issue.shots = shots;
    file = zyn::WriteIssueFile(issue);
  }
};
const Packed& ThePacked() {
  static const Packed p;
  return p;
}

uint32_t Le(const Bytes& b, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return v;
}
void SetLe(Bytes& b, size_t at, size_t width, uint32_t v) {
  for (size_t i = 0; i < width; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
// The CRC made right again, so that what is tested is the damage, not the CRC.
void Reseal(Bytes& b) {
  if (b.size() >= fmt::kHeaderSize) {
    SetLe(b, fmt::kFileSizeAt, 4, uint32_t(b.size()));
    SetLe(b, fmt::kCrcAt, 4, fmt::Crc32(std::span<const uint8_t>(b).subspan(fmt::kCrcAt + 4)));
  }
}

// A number the file holds that says how many or how big, or where or which
// (docs/issue-format.md): its place, width, and what the reason must name.
struct Field {
  size_t at, width;
  std::string what;   // for the case's name
  std::string where;  // the reason starts with this
  size_t room;        // bytes from the field's end to its section's end
  std::vector<uint32_t> bad = {};  // for an id: the values it may not take (else the extremes)
  bool sized = false;              // the size of what follows it, with no other limit
};

// Walks the packed file by its documented layout and lists its fields.
std::vector<Field> Fields(const Bytes& b) {
  std::vector<Field> out;
  out.push_back({fmt::kVersionAt, 2, "version", "issue file version", 0});
  out.push_back({fmt::kSectionCountAt, 2, "section count", "the header says", 0});
  for (uint32_t i = 0; i < fmt::kSectionCount; ++i) {
    const size_t e = fmt::kTableAt + i * fmt::kTableEntrySize;
    for (const char* part : {"id", "offset", "size"}) {
      const size_t at = e + 4 * (part == std::string("id") ? 0 : part == std::string("offset") ? 1 : 2);
      out.push_back({at, 4, "table entry " + std::to_string(i + 1) + " " + part, "section", b.size()});
    }
  }
  auto section = [&](fmt::Section s) {
    const size_t e = fmt::kTableAt + (uint32_t(s) - 1) * fmt::kTableEntrySize;
    return std::pair<size_t, size_t>(Le(b, e + 4, 4), Le(b, e + 4, 4) + Le(b, e + 8, 4));
  };
  for (uint32_t s = 1; s <= fmt::kSectionCount; ++s) {
    const auto [begin, end] = section(fmt::Section(s));
    const std::string where = std::string(fmt::SectionName(s)) + ":";
    size_t at = begin;
    auto field = [&](size_t width, const std::string& what, std::vector<uint32_t> bad = {}) {
      out.push_back({at, width, what, where, end - at - width, std::move(bad)});
      const uint32_t v = Le(b, at, width);
      at += width;
      return v;
    };
    auto skip = [&](size_t n) { at += n; };
    switch (fmt::Section(s)) {
      case fmt::Section::Texts:
        for (uint32_t n = field(4, "text count"), i = 0; i < n; ++i) skip(field(2, "text " + std::to_string(i)));
        break;
      case fmt::Section::Numbers:
        field(2, "review count");
        field(4, "text line count");
        break;
      case fmt::Section::Menus:
        for (uint32_t n = field(4, "menu count"), m = 0, last = 0; m < n; ++m) {
          // Built-in menus are 1 to 6, each once.
          std::vector<uint32_t> bad = {0, 7, 255};
          if (m) bad.push_back(last);
          last = field(1, "menu number", bad);
          for (uint32_t k = field(4, "item count"), i = 0; i < k; ++i) {
            skip(2);
            skip(field(2, "item title length"));
          }
        }
        break;
      case fmt::Section::Articles:
        for (uint32_t n = field(4, "article count"), a = 0, last = 0; a < n; ++a) {
          // Articles are pages 171 to 255, in ascending order.
          std::vector<uint32_t> bad = {0, 150, 170};
          if (a) bad.push_back(last);
          last = field(1, "article id", bad);
          skip(field(4, "article length"));
        }
        break;
      case fmt::Section::Files:
        for (uint32_t n = field(4, "file count"), f = 0; f < n; ++f) {
          skip(field(1, "name length"));
          for (uint32_t k = field(4, "part count"), p = 0; p < k; ++p) {
            field(4, "part plain size");
            skip(field(4, "part blob size"));
            out.back().sized = true;
          }
        }
        break;
      case fmt::Section::Pictures:
        for (size_t p = 0; p < fmt::kPictureCount; ++p) {
          field(2, "picture rows");
          skip(768);
          field(4, "picture plain size");
          skip(field(4, "picture blob size"));
          out.back().sized = true;
        }
        break;
      case fmt::Section::Screens:
        for (uint32_t n = field(4, "screen count"), i = 0; i < n; ++i) skip(field(4, "screen piece size"));
        break;
      case fmt::Section::Shots:
        field(4, "shot count");
        break;
    }
  }
  return out;
}

// A damaged file, made when its case runs (thousands of copies would not fit).
struct Case {
  std::string name;
  std::function<Bytes()> make;
  std::string reason;  // the reason holds this
};

std::vector<Case> Cases() {
  const Bytes& base = ThePacked().file;
  std::vector<Case> cases;
  const std::vector<Field> fields = Fields(base);

  // Cut short: at every field and section boundary and in between, the header
  // left saying the whole size; and the same cuts with the header mended to
  // the cut size, so that the sections themselves run past the end.
  std::vector<size_t> cuts = {0, 1, 7, 8, 12, 19, fmt::kHeaderSize, fmt::kFirstSectionAt - 1, fmt::kFirstSectionAt,
                              base.size() - 1};
  for (const Field& f : fields) cuts.insert(cuts.end(), {f.at + 1, f.at + f.width});
  for (size_t k = 1; k < 50; ++k) cuts.push_back(base.size() * k / 50);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (size_t cut : cuts) {
    if (cut >= base.size()) continue;
    auto cutShort = [&base, cut] { return Bytes(base.begin(), base.begin() + long(cut)); };
    cases.push_back({"cut at " + std::to_string(cut), cutShort, cut < fmt::kHeaderSize ? "too short" : "truncated"});
    if (cut >= fmt::kFirstSectionAt)
      cases.push_back({"cut at " + std::to_string(cut) + ", header mended", [cutShort] {
                         Bytes b = cutShort();
                         Reseal(b);
                         return b;
                       }, ""});
  }

  // Every number at its extremes and one off, the CRC made right again.
  for (const Field& f : fields) {
    const uint32_t max = f.width == 4 ? 0xFFFFFFFFu : (1u << (8 * f.width)) - 1;
    const uint32_t old = Le(base, f.at, f.width);
    // 0, the largest, one off either way, just past the section's end; a
    // section's place also at the file's end and just past it.
    std::vector<uint64_t> values = {0, max, uint64_t(old) + 1, uint64_t(old) - 1, uint64_t(old) + f.room + 1};
    if (f.where == "section") values.insert(values.end(), {uint64_t(max) - 1, base.size(), base.size() + 1});
    if (!f.bad.empty()) values.assign(f.bad.begin(), f.bad.end());
    for (uint64_t v : values) {
      if (v > max || v == old) continue;
      // A blob said to run past its section's end is refused as such.
      const std::string reason = f.sized && v == uint64_t(old) + f.room + 1 ? "the section has" : f.where;
      cases.push_back({f.what + " at " + std::to_string(f.at) + " = " + std::to_string(v), [&base, f, v] {
                         Bytes b = base;
                         SetLe(b, f.at, f.width, uint32_t(v));
                         Reseal(b);
                         return b;
                       }, reason});
    }
  }

  // The header itself.
  auto changed = [&base](std::function<void(Bytes&)> change) {
    return [&base, change] {
      Bytes b = base;
      change(b);
      return b;
    };
  };
  cases.push_back({"another magic", changed([](Bytes& b) { b[0] = 'X'; }), "not an issue file"});
  cases.push_back({"file size one short",
                   changed([](Bytes& b) { SetLe(b, fmt::kFileSizeAt, 4, uint32_t(b.size() - 1)); }),
                   "past the issue's end"});
  cases.push_back({"a byte after the end", changed([](Bytes& b) { b.push_back(0); }), "past the issue's end"});
  cases.push_back({"bytes after the last section", changed([](Bytes& b) {
                     b.insert(b.end(), {0, 0});
                     Reseal(b);
                   }),
                   "after the last section"});

  // One bit off anywhere past the CRC field, or in it.
  for (size_t k = 0; k < 32; ++k)
    cases.push_back({"CRC bit " + std::to_string(k),
                     changed([k](Bytes& b) { b[fmt::kCrcAt + k / 8] ^= uint8_t(1u << (k % 8)); }), "CRC-32 mismatch"});
  for (size_t k = 0; k < 200; ++k) {
    const size_t at = fmt::kCrcAt + 4 + (base.size() - fmt::kCrcAt - 4) * k / 200;
    cases.push_back({"bit " + std::to_string(k % 8) + " of byte " + std::to_string(at),
                     changed([k, at](Bytes& b) { b[at] ^= uint8_t(1u << (k % 8)); }), "CRC-32 mismatch"});
  }

  // Data-file names: only the magazine's own, and never one that leaves the folder.
  struct Name {
    std::string name;
    std::string reason;
  };
  const std::vector<Name> names = {
      {"../ZYN.MUS", "not a DOS 8.3 file name"},    {"..", "not a DOS 8.3 file name"},
      {"/ETC/PASSWD", "not a DOS 8.3 file name"},   {"A/B.MUS", "not a DOS 8.3 file name"},
      {"A\\B.MUS", "not a DOS 8.3 file name"},       {"C:ZYN.MUS", "not a DOS 8.3 file name"},
      {"ZYN\n.MUS", "not a DOS 8.3 file name"},      {std::string("ZYN\0.MUS", 8), "not a DOS 8.3 file name"},
      {"ZYN\x1B.MUS", "not a DOS 8.3 file name"},    {"ZYN\x7F.MUS", "not a DOS 8.3 file name"},
      {"", "not a DOS 8.3 file name"},               {".MUS", "not a DOS 8.3 file name"},
      {"ZYNISSUE.", "not a DOS 8.3 file name"},      {"ZYNISSUES.MU", "not a DOS 8.3 file name"},
      {"ZYN.MUSI", "not a DOS 8.3 file name"},       {"A.B.C", "not a DOS 8.3 file name"},
      {"ZYN ISS.MUS", "not a DOS 8.3 file name"},    {"ZYN*.MUS", "not a DOS 8.3 file name"},
      {"\xC3\xA9T\xC3\xA9.MUS", "not a DOS 8.3 file name"}, {"COMMAND.COM", "the music file is ZYNISSUE.MUS"},
      {"zynissue.idx", "the music file is ZYNISSUE.MUS"},
  };
  for (const Name& n : names)
    cases.push_back({"music file named \"" + n.name + "\"", [name = n.name] {
                       zyn::Issue issue = FixtureIssue();
                       issue.musicFile.name = name;
                       return zyn::WriteIssueFile(issue);
                     }, n.reason});
  for (const char* other : {"../ZYN.IDX", "zynissue.txt"})
    cases.push_back({std::string("index named ") + other, [other] {
                       zyn::Issue issue = FixtureIssue();
                       issue.indexFile.name = other;
                       return zyn::WriteIssueFile(issue);
                     }, "data file 2"});
  // A name longer than the 12 bytes an 8.3 name can have, in place of the music file's.
  const size_t lengthAt = std::find_if(fields.begin(), fields.end(), [](const Field& f) {
                            return f.what == "name length";
                          })->at;
  cases.push_back({"a music file named like a path", changed([lengthAt](Bytes& b) {
    const std::string longName = "../../../../tmp/x";
    b.erase(b.begin() + long(lengthAt + 1), b.begin() + long(lengthAt + 1 + b[lengthAt]));
    b[lengthAt] = uint8_t(longName.size());
    b.insert(b.begin() + long(lengthAt + 1), longName.begin(), longName.end());
    // The sections after it start later now.
    const long shift = long(longName.size()) - long(std::string("ZYNISSUE.MUS").size());
    const size_t files = fmt::kTableAt + (uint32_t(fmt::Section::Files) - 1) * fmt::kTableEntrySize;
    SetLe(b, files + 8, 4, uint32_t(long(Le(b, files + 8, 4)) + shift));
    for (uint32_t s = uint32_t(fmt::Section::Files) + 1; s <= fmt::kSectionCount; ++s) {
      const size_t e = fmt::kTableAt + (s - 1) * fmt::kTableEntrySize;
      SetLe(b, e + 4, 4, uint32_t(long(Le(b, e + 4, 4)) + shift));
    }
    Reseal(b);
  }),
                   "bytes; at most 12"});
  return cases;
}

TEST(IssueFile, EveryDamagedFileIsRefusedWithItsReason) {
  // The undamaged file is read, so every refusal below is the damage's.
  ASSERT_NO_THROW(zyn::ReadIssueFile(ThePacked().file));
  const std::vector<Case> cases = Cases();
  ASSERT_GE(cases.size(), 1000u);
  RecordProperty("cases", int(cases.size()));
  size_t refused = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      zyn::ReadIssueFile(c.make());
      ADD_FAILURE() << "read as an issue";
    } catch (const zyn::IssueFileError& e) {
      const std::string why = e.what();
      EXPECT_FALSE(why.empty());
      EXPECT_EQ(why.find('\n'), std::string::npos) << why;
      if (!c.reason.empty()) {
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      }
      ++refused;
    }
  }
  EXPECT_EQ(refused, cases.size());
}

TEST(IssueFile, ReadsBackWhatWasWrittenFieldByField) {
  const Packed& p = ThePacked();
  const auto loaded = zyn::ReadIssueFile(p.file);
  zyn::test::ExpectSameIssue(loaded->issue(), FixtureIssue());
  auto same = [](std::span<const uint8_t> x, std::span<const uint8_t> y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  };
  EXPECT_TRUE(same(loaded->issue().shots, p.shots));
  EXPECT_TRUE(same(loaded->shots(), p.shots));
  // The fixture's own accessor read the same bytes, without shots.
  EXPECT_TRUE(FixtureIssue().shots.empty());
}

// The header as documented, byte by byte: the layout itself is pinned here.
TEST(IssueFile, HeaderAndTableSitAtTheirDocumentedPlaces) {
  const Bytes& b = ThePacked().file;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "ZYNISSUE");
  EXPECT_EQ(Le(b, 8, 2), 1u);
  EXPECT_EQ(Le(b, 10, 2), 8u);
  EXPECT_EQ(Le(b, 12, 4), b.size());
  EXPECT_EQ(Le(b, 16, 4), fmt::Crc32(std::span<const uint8_t>(b).subspan(20)));
  size_t next = 20 + 8 * 12;
  for (uint32_t s = 1; s <= 8; ++s) {
    EXPECT_EQ(Le(b, 20 + (s - 1) * 12, 4), s);
    EXPECT_EQ(Le(b, 24 + (s - 1) * 12, 4), next);
    next += Le(b, 28 + (s - 1) * 12, 4);
  }
  EXPECT_EQ(next, b.size());
  // The last section: the count, then the pictures.
  EXPECT_EQ(Le(b, b.size() - 64768 - 4, 4), 1u);
  // CRC-32 of "123456789", the polynomial's check value.
  const std::string check = "123456789";
  EXPECT_EQ(fmt::Crc32(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0xCBF43926u);
}

TEST(IssueFile, DosFileNames) {
  const struct {
    const char* name;
    bool dos;
  } cases[] = {{"ZYNISSUE.MUS", true}, {"zynissue.idx", true}, {"A", true},         {"A.B", true},
               {"12345678.123", true}, {"~$!#%&'(.)-@", true}, {"123456789", false}, {"A.1234", false},
               {"A.", false},          {".A", false},          {"", false},          {"A B", false},
               {"A/B", false},         {"A\\B", false},        {"..", false},        {"A:B", false},
               {"A\tB", false},        {"A.B.C", false}};
  for (const auto& c : cases) EXPECT_EQ(zyn::IsDosFileName(c.name), c.dos) << c.name;
}

}  // namespace
