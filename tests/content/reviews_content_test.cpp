// What the issue's reviews promise the reader, held against the compiled
// index and text: the spread over groups and game types that every menu path
// relies on, text lengths, lines the small fonts can show, the screen shots,
// and the agreement of the release list (article 201) and the review policy
// (article 213) with the records they talk about.
#include <gtest/gtest.h>

#include "content/article_pages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "embedded/explode.h"
#include "embedded/issue.h"

namespace zyn {
namespace {

using content::ArticleText;
using content::FindArticle;
using content::PageLines;

constexpr size_t kRecordBytes = 440;
constexpr size_t kLineBytes = 60;
constexpr size_t kShownBytes = 50;
constexpr uint8_t kColourCode = 0xFA;

// The plain bytes of a data file, part by part.
std::vector<uint8_t> Plain(const EmbeddedFile& file) {
  std::vector<uint8_t> out;
  for (const ImplodedBlob& part : file.parts) {
    std::vector<uint8_t> plain(part.plainSize);
    const auto stream = part.Stream();
    const ExplodeResult r =
        Explode(part.Flags(), stream.data(), stream.size(), plain.data(), plain.size(), plain.size());
    EXPECT_TRUE(r.ok()) << file.name << ": " << ExplodeStatusText(r.status);
    EXPECT_EQ(r.written, plain.size()) << file.name;
    out.insert(out.end(), plain.begin(), plain.end());
  }
  return out;
}

// A record's fields, read by their offsets in the 440-byte layout.
struct Record {
  int number = 0;
  unsigned releaseKind = 0;
  int32_t firstTextLine = 0;
  int firstShot = 0, shotCount = 0;
  std::string gameName, fileName, groupCode, distributor, releaseDate, gameTypeText, soundText, videoText,
      formatText, installNote1, installNote2, reviewTime, docsText, cheatsText, reviewer;
  int diskCount = 0;
  int32_t installedSize = 0, zipSize = 0;
  int megabits = 0, gameType = 0, group = 0, textLineCount = 0;
  int playability = 0, graphics = 0, originality = 0, soundRating = 0, bonus = 0, penalty = 0;

  double Score() const {
    double s = (playability + graphics + originality + soundRating) / 2.0;
    s = s + bonus;
    s = s - penalty;
    return s + zipSize / 500000.0;
  }
};

int32_t Int32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

std::string Str(const uint8_t* p, size_t capacity) {
  EXPECT_LE(size_t(p[0]), capacity);
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], capacity));
}

Record Decode(const uint8_t* p, int number) {
  Record r;
  r.number = number;
  r.releaseKind = unsigned(p[0] | p[1] << 8);
  r.firstTextLine = Int32(p + 2);
  r.firstShot = p[6];
  r.shotCount = p[7];
  r.gameName = Str(p + 8, 35);
  r.fileName = Str(p + 44, 29);
  r.diskCount = p[74];
  r.groupCode = Str(p + 75, 10);
  r.distributor = Str(p + 86, 30);
  r.releaseDate = Str(p + 117, 8);
  r.installedSize = Int32(p + 126);
  r.zipSize = Int32(p + 130);
  r.megabits = p[134];
  r.gameTypeText = Str(p + 135, 35);
  r.soundText = Str(p + 171, 40);
  r.videoText = Str(p + 212, 40);
  r.formatText = Str(p + 253, 3);
  r.gameType = p[257];
  r.group = p[258];
  r.textLineCount = p[259];
  r.installNote1 = Str(p + 260, 29);
  r.installNote2 = Str(p + 290, 29);
  r.reviewTime = Str(p + 320, 10);
  r.docsText = Str(p + 331, 40);
  r.cheatsText = Str(p + 372, 40);
  r.reviewer = Str(p + 413, 20);
  r.playability = p[434];
  r.graphics = p[435];
  r.originality = p[436];
  r.soundRating = p[437];
  r.bonus = p[438];
  r.penalty = p[439];
  return r;
}

struct Reviews {
  std::vector<Record> records;
  std::vector<std::array<uint8_t, kLineBytes>> lines;
  size_t indexBytes = 0, textBytes = 0;
};

const Reviews& TheReviews() {
  static const Reviews reviews = [] {
    Reviews r;
    const std::vector<uint8_t> index = Plain(TheIssue().indexFile);
    const std::vector<uint8_t> text = Plain(TheIssue().textFile);
    r.indexBytes = index.size();
    r.textBytes = text.size();
    for (size_t at = 0; at + kRecordBytes <= index.size(); at += kRecordBytes)
      r.records.push_back(Decode(index.data() + at, int(r.records.size())));
    for (size_t at = 0; at + kLineBytes <= text.size(); at += kLineBytes) {
      std::array<uint8_t, kLineBytes> line;
      std::copy_n(text.begin() + std::ptrdiff_t(at), kLineBytes, line.begin());
      r.lines.push_back(line);
    }
    return r;
  }();
  return reviews;
}

// The characters the small fonts have glyphs for: space to the backquote, and
// lower-case letters, which are drawn as capitals.
bool Shows(unsigned char c) { return (c >= 0x20 && c <= 0x60) || (c >= 'a' && c <= 'z'); }

std::string GroupCodeOf(const Record& r) {
  return r.group == 0 ? r.groupCode : std::string(TheIssue().groups[size_t(r.group)].code);
}

// A review line as text, colour codes written as {N}, without its zero tail.
std::string LineText(const std::array<uint8_t, kLineBytes>& line) {
  std::string s;
  for (size_t i = 0; i < kLineBytes && line[i] != 0; ++i) {
    if (line[i] == kColourCode && i + 1 < kLineBytes) {
      s += '{';
      s += char(line[++i]);
      s += '}';
    } else {
      s += char(line[i]);
    }
  }
  return s;
}

std::string RecordLines(const Record& r) {
  std::string s;
  for (int i = 0; i < r.textLineCount; ++i) s += LineText(TheReviews().lines[size_t(r.firstTextLine + i)]) + "\n";
  return s;
}

// The heading titles of a review's text, in order.
std::vector<std::string> Headings(const Record& r) {
  std::vector<std::string> out;
  const std::regex heading(R"(^\{1\}(.+)\{4\}:$)");
  for (int i = 0; i < r.textLineCount; ++i) {
    std::smatch m;
    const std::string text = LineText(TheReviews().lines[size_t(r.firstTextLine + i)]);
    if (std::regex_match(text, m, heading)) out.push_back(m[1]);
  }
  return out;
}

// A release date as the issue writes it, MM-DD-93 (the release list's
// form), as month * 100 + day; 0 if written any other way.
int DateKey(const std::string& date) {
  std::smatch m;
  if (!std::regex_match(date, m, std::regex(R"((\d\d)-(\d\d)-93)"))) return 0;
  const int month = std::stoi(m[1]), day = std::stoi(m[2]);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return 0;
  return month * 100 + day;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

class IssueReviews : public ::testing::Test {
 protected:
  void SetUp() override {
    // An issue that lost its reviews is a broken build, not a reason to skip.
    ASSERT_GT(TheIssue().reviewCount, 0) << "the issue carries no reviews";
  }
  const std::vector<Record>& records() const { return TheReviews().records; }
};

TEST_F(IssueReviews, IndexAndTextHoldEachOtherExactly) {
  const Reviews& rv = TheReviews();
  EXPECT_EQ(rv.indexBytes, 77 * kRecordBytes);
  ASSERT_EQ(records().size(), 77u);
  EXPECT_EQ(TheIssue().reviewCount, 77);
  EXPECT_EQ(rv.textBytes % kLineBytes, 0u);
  int32_t next = 0;
  for (const Record& r : records()) {
    SCOPED_TRACE(r.gameName);
    EXPECT_EQ(r.firstTextLine, next) << "texts follow one another in record order";
    next += r.textLineCount;
    EXPECT_EQ(r.releaseKind, 0u);
    EXPECT_EQ(r.megabits, 0);
    EXPECT_EQ(r.formatText, "");
  }
  EXPECT_EQ(size_t(next), rv.lines.size());
  EXPECT_EQ(uint32_t(next), TheIssue().textLineCount);
}

TEST_F(IssueReviews, EveryMenuPathHasRealContent) {
  std::map<int, int> perGroup, perType;
  for (const Record& r : records()) {
    ASSERT_LE(r.group, 11) << r.gameName;
    ASSERT_LE(r.gameType, 17) << r.gameName;
    ++perGroup[r.group];
    ++perType[r.gameType];
    if (r.group == 0) {
      EXPECT_FALSE(r.groupCode.empty()) << r.gameName;
    }
    if (r.gameType == 0) {
      EXPECT_FALSE(r.gameTypeText.empty()) << r.gameName;
    }
  }
  // Ten of the eleven ranked groups have reviews, one shows its placeholder,
  // and the largest list is the largest menu without passing the panel.
  int ranked = 0, empty = 0, largest = 0;
  for (int g = 1; g <= 11; ++g) {
    (perGroup[g] > 0 ? ranked : empty) += 1;
    largest = std::max(largest, perGroup[g]);
    EXPECT_LE(perGroup[g], 18) << "group " << g;
  }
  EXPECT_EQ(ranked, 10);
  EXPECT_EQ(empty, 1);
  EXPECT_GE(largest, 16);
  EXPECT_LE(largest, 18);
  EXPECT_GE(perGroup[0], 2);
  EXPECT_LE(perGroup[0], 3);
  // Sixteen of the seventeen named types, and two of type 0 with their own text.
  int types = 0;
  for (int t = 1; t <= 17; ++t) {
    types += perType[t] > 0;
    EXPECT_LE(perType[t], 21) << "type " << t;
  }
  EXPECT_EQ(types, 16);
  EXPECT_EQ(perType[0], 2);
}

TEST_F(IssueReviews, TextLengths) {
  int longest = 0, atMost = 0, total = 0;
  for (const Record& r : records()) {
    SCOPED_TRACE(r.gameName);
    EXPECT_GE(r.textLineCount, 10);
    EXPECT_LE(r.textLineCount, 105);
    longest = std::max(longest, r.textLineCount);
    atMost += r.textLineCount == 105;
    total += r.textLineCount;
  }
  EXPECT_EQ(longest, 105);
  EXPECT_EQ(atMost, 1) << "exactly one review fills the page buffer";
  EXPECT_GE(total, 2000);
  EXPECT_LE(total, 2500);
}

TEST_F(IssueReviews, EveryLineShowsInTheSmallFont) {
  const Reviews& rv = TheReviews();
  for (size_t n = 0; n < rv.lines.size(); ++n) {
    const auto& line = rv.lines[n];
    SCOPED_TRACE("text line " + std::to_string(n) + ": " + LineText(line));
    size_t end = 0, visible = 0;
    while (end < kLineBytes && line[end] != 0) ++end;
    for (size_t i = end; i < kLineBytes; ++i) EXPECT_EQ(line[i], 0) << "after the text, at " << i;
    EXPECT_LE(end, kShownBytes) << "only positions 1 to 50 are shown";
    for (size_t i = 0; i < end; ++i) {
      if (line[i] == kColourCode) {
        ASSERT_LT(i + 1, end);
        EXPECT_TRUE(line[i + 1] == '1' || line[i + 1] == '4') << "colour " << line[i + 1];
        ++i;
        continue;
      }
      ++visible;
      EXPECT_TRUE(Shows(line[i])) << "byte " << int(line[i]) << " at " << i;
    }
    EXPECT_LE(visible, kShownBytes);
    if (end > 0) {
      EXPECT_NE(line[end - 1], ' ');
    }
    // A heading is the title in colour 1 and its colon in colour 4, nothing else coloured.
    const std::string text = LineText(line);
    if (text.find('{') != std::string::npos) {
      EXPECT_TRUE(std::regex_match(text, std::regex(R"(\{1\}[^{]+\{4\}:)"))) << "a coloured line that is no heading";
    }
  }
}

TEST_F(IssueReviews, EachReviewOpensWithAHeadingAndEndsWithItsVerdict) {
  const std::set<std::string> verdicts = {"Verdict", "Bottom Line", "Conclusion", "Final Whistle"};
  std::set<std::string> texts;
  for (const Record& r : records()) {
    SCOPED_TRACE(r.gameName);
    const std::vector<std::string> h = Headings(r);
    ASSERT_GE(h.size(), 2u);
    EXPECT_EQ(LineText(TheReviews().lines[size_t(r.firstTextLine)]).rfind("{1}", 0), 0u) << "first line";
    EXPECT_TRUE(verdicts.count(h.back())) << "last heading " << h.back();
    EXPECT_NE(LineText(TheReviews().lines[size_t(r.firstTextLine + r.textLineCount - 1)]), "") << "last line";
    EXPECT_TRUE(texts.insert(RecordLines(r)).second) << "two reviews alike";
  }
}

TEST_F(IssueReviews, EveryFieldIsFilledWithPlausibleValues) {
  std::set<std::string> names, files, reviewers;
  int bonuses = 0, penalties = 0;
  for (const Record& r : records()) {
    SCOPED_TRACE(r.gameName);
    for (const std::string* s : {&r.gameName, &r.fileName, &r.distributor, &r.releaseDate, &r.soundText,
                                 &r.videoText, &r.installNote1, &r.reviewTime, &r.docsText, &r.cheatsText,
                                 &r.reviewer}) {
      EXPECT_FALSE(s->empty());
      EXPECT_NE(s->back(), ' ');
    }
    for (const std::string* s : {&r.gameName, &r.fileName, &r.groupCode, &r.distributor, &r.releaseDate,
                                 &r.gameTypeText, &r.soundText, &r.videoText, &r.installNote1, &r.installNote2,
                                 &r.reviewTime, &r.docsText, &r.cheatsText, &r.reviewer})
      for (char c : *s) EXPECT_TRUE(Shows(static_cast<unsigned char>(c))) << *s;
    EXPECT_TRUE(names.insert(r.gameName).second) << "name twice";
    EXPECT_TRUE(files.insert(r.fileName).second) << "file name twice";
    reviewers.insert(r.reviewer);
    EXPECT_NE(DateKey(r.releaseDate), 0) << r.releaseDate;
    // A few hundred KB to about 15 MB zipped; installed is larger; disks hold the zip.
    EXPECT_GE(r.zipSize, 200000);
    EXPECT_LE(r.zipSize, 15500000);
    EXPECT_GT(r.installedSize, r.zipSize);
    EXPECT_GE(r.diskCount, 1);
    EXPECT_GE(int64_t(r.diskCount) * 1457664, r.zipSize) << r.diskCount << " disks";
    for (int rating : {r.playability, r.graphics, r.originality, r.soundRating}) EXPECT_LE(rating, 10);
    EXPECT_LE(r.bonus, 3);
    EXPECT_LE(r.penalty, 20);
    bonuses += r.bonus > 0;
    penalties += r.penalty > 0;
    // The page's group line (label and codes take 22 of its 60 bytes) is never cut.
    EXPECT_LE(22 + GroupCodeOf(r).size() + 1 + r.releaseDate.size() + 1 + r.distributor.size(), 60u);
    // The game name in font 2 after the label fits the screen.
    EXPECT_LE(r.gameName.size(), 34u);
  }
  EXPECT_GE(reviewers.size(), 5u);
  EXPECT_LE(reviewers.size(), 8u);
  EXPECT_GE(bonuses, 1);
  EXPECT_LE(bonuses, 8) << "bonus points are used sparingly";
  EXPECT_GE(penalties, 1);
  EXPECT_LE(penalties, 8) << "penalty points are used sparingly";
}

// Every review gives its release date in the one form of the release list,
// a real day within the weeks the issue covers.
TEST_F(IssueReviews, ReleaseDatesAreWrittenOneWay) {
  for (const Record& r : records()) {
    SCOPED_TRACE(r.gameName);
    const int key = DateKey(r.releaseDate);
    EXPECT_NE(key, 0) << "\"" << r.releaseDate << "\" is not a date written MM-DD-93";
    EXPECT_GE(key, 402) << r.releaseDate;  // April 2 to June 11, as article 201 says
    EXPECT_LE(key, 611) << r.releaseDate;
  }
}

TEST_F(IssueReviews, ScreenShotsUsePicturesZeroToElevenOnce) {
  std::vector<int> used(12, 0);
  int withShots = 0;
  for (const Record& r : records()) {
    if (r.shotCount == 0) continue;
    SCOPED_TRACE(r.gameName);
    ++withShots;
    EXPECT_LE(r.shotCount, 4);
    for (int k = r.firstShot; k < r.firstShot + r.shotCount; ++k) {
      ASSERT_LT(k, 12);
      ++used[size_t(k)];
    }
  }
  EXPECT_EQ(withShots, 6);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(used[size_t(k)], 1) << "picture " << k;
}

// Article 201 lists every reviewed release under its name, group code and
// date, marks those with screen shots, and counts what it lists.
TEST_F(IssueReviews, ReleaseListAgreesWithTheIndex) {
  const std::vector<std::string> lines = PageLines(ArticleText(201));
  ASSERT_GT(lines.size(), 1u);
  // A row: one blank column (space or tab), the mark, the name in 26 columns,
  // the group code in 12, the date.
  const std::regex row(R"(^[\t ]([*+x>-]) (.{26}) (.{12}) (\d\d)-(\d\d)-93$)");
  std::map<std::string, const Record*> byName;
  for (const Record& r : records()) byName[r.gameName] = &r;
  std::set<std::string> listed;
  std::map<std::string, int> reviewedPerCode;
  int others = 0, shots = 0, lastDate = 0;
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    SCOPED_TRACE(line);
    const char mark = m[1].str()[0];
    const std::string name = Trim(m[2]), code = Trim(m[3]);
    const int date = std::stoi(m[4]) * 100 + std::stoi(m[5]);
    EXPECT_GE(date, lastDate) << "rows in order of release";
    lastDate = date;
    if (mark == '*' || mark == '+') {
      auto it = byName.find(name);
      ASSERT_NE(it, byName.end()) << "a reviewed row without a review";
      const Record& r = *it->second;
      EXPECT_TRUE(listed.insert(name).second) << "listed twice";
      EXPECT_EQ(code, GroupCodeOf(r));
      EXPECT_EQ(date, DateKey(r.releaseDate)) << r.releaseDate;
      EXPECT_EQ(mark == '+', r.shotCount > 0);
      shots += mark == '+';
      ++reviewedPerCode[code];
    } else {
      EXPECT_EQ(byName.count(name), 0u) << "a reviewed game marked as not reviewed";
      ++others;
      // Releases outside the review list still come from groups of the league.
      bool ranked = false;
      for (int g = 1; g <= 11; ++g) ranked |= code == TheIssue().groups[size_t(g)].code;
      EXPECT_TRUE(ranked) << code;
    }
  }
  EXPECT_EQ(listed.size(), records().size()) << "every review is listed";
  // No row names a ranked group whose list says it released nothing.
  for (int g = 1; g <= 11; ++g) {
    const std::string code(TheIssue().groups[size_t(g)].code);
    bool reviewed = false;
    for (const Record& r : records()) reviewed |= r.group == g;
    if (!reviewed)
      for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
          EXPECT_NE(Trim(m[3]), code) << line;
        }
      }
  }

  // The counts under the table.
  std::string all;
  for (const std::string& line : lines) all += line + " ";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(all, m, std::regex(R"(Reviewed: (\d+), (\d+) of them with screen shots)")));
  EXPECT_EQ(std::stoi(m[1]), int(records().size()));
  EXPECT_EQ(std::stoi(m[2]), shots);
  ASSERT_TRUE(std::regex_search(all, m, std::regex(R"(Not reviewed: (\d+)\. Listed in all: (\d+))")));
  EXPECT_EQ(std::stoi(m[1]), others);
  EXPECT_EQ(std::stoi(m[2]), int(records().size()) + others);
  ASSERT_TRUE(std::regex_search(all, m, std::regex(R"(Reviewed by group: ([^.]*)\.)")));
  const std::string counts = m[1];
  std::map<std::string, int> written;
  const std::regex pair(R"(\s*([^,]+?) (\d+)\s*(,|$))");
  for (std::sregex_iterator it(counts.begin(), counts.end(), pair), end; it != end; ++it)
    written[(*it)[1].str()] = std::stoi((*it)[2]);
  for (int g = 1; g <= 11; ++g) {
    const std::string code(TheIssue().groups[size_t(g)].code);
    EXPECT_EQ(written[code], reviewedPerCode[code]) << code;
  }
  int groupZero = 0;
  for (const Record& r : records()) groupZero += r.group == 0;
  EXPECT_EQ(written["others"], groupZero);
}

// The worked examples of the review policy (article 213) are real reviews,
// scored by the formula the pages use.
TEST_F(IssueReviews, PolicyExamplesAreScoredAsTheirPages) {
  const std::vector<std::string> lines = PageLines(ArticleText(213));
  const std::regex example(R"(^\s+(.+), (\d+)\+(\d+)\+(\d+)\+(\d+), ([\d,]+) bytes = (-?\d+\.\d)$)");
  int examples = 0;
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, example)) continue;
    SCOPED_TRACE(line);
    ++examples;
    const Record* r = nullptr;
    for (const Record& x : records())
      if (x.gameName == m[1].str()) r = &x;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->playability, std::stoi(m[2]));
    EXPECT_EQ(r->graphics, std::stoi(m[3]));
    EXPECT_EQ(r->originality, std::stoi(m[4]));
    EXPECT_EQ(r->soundRating, std::stoi(m[5]));
    std::string digits = m[6];
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    EXPECT_EQ(r->zipSize, std::stoi(digits));
    EXPECT_EQ(OneDecimal(r->Score()), m[7].str());
  }
  EXPECT_GE(examples, 1);
  EXPECT_NE(std::string(ArticleText(213)).find("500,000"), std::string::npos);
}

// The league as this issue's reviews make it, printed for comparison with the
// release list and the ranking pages.
TEST_F(IssueReviews, GroupFigures) {
  struct Figures {
    int releases = 0;
    int64_t bytes = 0;
    double score = 0;
  };
  std::vector<Figures> f(12);
  for (const Record& r : records()) {
    Figures& g = f[size_t(r.group)];
    ++g.releases;
    g.bytes += r.zipSize;
    g.score += r.Score();
  }
  std::printf("%-4s %-14s %8s %12s %8s %12s %8s\n", "row", "code", "reviews", "bytes", "score", "cum. bytes",
              "cum.");
  int total = 0;
  for (int g = 0; g <= 11; ++g) {
    const CarriedRow carried = g > 0 ? TheIssue().carried[size_t(g)] : CarriedRow{};
    std::printf("%-4d %-14s %8d %12lld %8.1f %12lld %8.1f\n", g, std::string(TheIssue().groups[size_t(g)].code).c_str(),
                f[size_t(g)].releases, static_cast<long long>(f[size_t(g)].bytes), f[size_t(g)].score,
                static_cast<long long>(f[size_t(g)].bytes + carried.carriedBytes),
                f[size_t(g)].score + carried.carriedScore);
    total += f[size_t(g)].releases;
    // Meggage stays well inside the signed 32-bit sums of the league.
    EXPECT_LT(f[size_t(g)].bytes + carried.carriedBytes, int64_t(INT32_MAX));
  }
  EXPECT_EQ(total, int(records().size()));
}

}  // namespace
}  // namespace zyn
