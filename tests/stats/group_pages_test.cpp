#include "support/text_markup.h"
#include "stats/group_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "stats/group_tables.h"
#include "support/fixture_issue.h"

namespace zyn {
namespace {

const std::string kC1 = "\xFA" "1", kC3 = "\xFA" "3", kC4 = "\xFA" "4";

// A release worth `bonus` points plus zip / 500000, of `zip` bytes.
ReleaseFigures Release(uint8_t bonus, int32_t zip) {
  ReleaseFigures r;
  r.bonus = bonus;
  r.zipSize = zip;
  return r;
}

// The page line without its two-byte 0xFA and 0xFB codes.
std::string Visible(std::string_view s) { return test::VisibleText(s); }

std::string Spaces(int n) { return std::string(size_t(std::max(n, 0)), ' '); }

struct PageKind {
  const char* name;
  void (*fill)(PageBuffer&, const GroupStats&, const Issue&);
  const char* heading;
  const char* cumulativeHeading;
  int field;
  // The figure's text for group g, this issue's or cumulative.
  std::string (*figure)(const GroupStats&, uint8_t, bool);
  double (*value)(const GroupStats&, uint8_t, bool);
};

const PageKind kBySize{"by size", FillRankingsBySize, "Total Meggage per Group this Issue", "Cumulative Meggage per Group",
                       11,
                       [](const GroupStats& s, uint8_t g, bool cum) {
                         return GroupedText(cum ? s.CumulativeBytes(g) : s.Bytes(g));
                       },
                       [](const GroupStats& s, uint8_t g, bool cum) {
                         return double(cum ? s.CumulativeBytes(g) : s.Bytes(g));
                       }};
const PageKind kByScore{"by score", FillRankingsByScore, "Group Score for this Issue", "Cumulative Group Score", 5,
                        [](const GroupStats& s, uint8_t g, bool cum) {
                          return RealText(cum ? s.CumulativeScore(g) : s.Score(g), 1);
                        },
                        [](const GroupStats& s, uint8_t g, bool cum) {
                          return cum ? s.CumulativeScore(g) : s.Score(g);
                        }};

// The fixture issue's league with a few releases: ties, a group without
// releases and group 9's negative carried score among them.
GroupStats SomeReleases() {
  GroupStats stats(FixtureIssue());
  stats.AddRelease(1, Release(20, 5801099));
  stats.AddRelease(1, Release(3, 475591));
  stats.AddRelease(4, Release(12, 1200000));
  stats.AddRelease(5, Release(12, 1200000));
  stats.AddRelease(7, Release(0, 7260626));
  stats.AddRelease(11, Release(8, 3000));
  return stats;
}

// Every line of both pages: headings, rows in league order with the names
// padded to 32 columns and the value right-aligned in its field, the
// separators from column 34 to the field's end, the totals, empty lines.
TEST(GroupPages, RowsSeparatorsAndTotals) {
  const GroupStats stats = SomeReleases();
  const GroupTable groups(FixtureIssue());
  for (const PageKind& k : {kBySize, kByScore}) {
    SCOPED_TRACE(k.name);
    PageBuffer page;
    page.SetLine(100, "left over from the page before");
    k.fill(page, stats, FixtureIssue());
    EXPECT_EQ(page.lineCount, 41);
    EXPECT_EQ(page.Line(1), kC1 + k.heading);
    EXPECT_EQ(page.Line(27), kC1 + k.cumulativeHeading);
    for (int n : {2, 16, 20, 26, 28, 42, 100}) EXPECT_EQ(page.Line(n), "") << "line " << n;

    for (bool cum : {false, true}) {
      const int first = cum ? 29 : 3;
      double previous = 1e18, total = 0;
      std::vector<uint8_t> seen;
      for (int pos = 1; pos <= 11; ++pos) {
        const std::string line(page.Line(first + pos - 1));
        SCOPED_TRACE(line);
        // Which group: the name before the padding.
        uint8_t g = 0;
        for (uint8_t c = 1; c <= 11; ++c)
          if (line.rfind(kC4 + std::string(groups.DisplayName(c)) + " ", 0) == 0) g = c;
        ASSERT_NE(g, 0);
        seen.push_back(g);
        const std::string name(groups.DisplayName(g)), value = k.figure(stats, g, cum);
        EXPECT_EQ(line, kC4 + name + Spaces(32 - int(name.size())) + ": " + kC1 + Spaces(k.field - int(value.size())) + value);
        EXPECT_EQ(Visible(line).size(), size_t(34 + k.field));
        EXPECT_LE(k.value(stats, g, cum), previous) << "largest first";
        previous = k.value(stats, g, cum);
        total += previous;
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(seen, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
      EXPECT_EQ(page.Line(first + 11), Spaces(33) + kC4 + std::string(size_t(k.field + 1), '-'));
      const std::string totalText = k.field == 11 ? GroupedText(int32_t(total)) : RealText(total, 1);
      EXPECT_EQ(page.Line(first + 12), Spaces(34) + kC1 + Spaces(k.field - int(totalText.size())) + totalText);
    }
  }
}

TEST(GroupPages, ValuesStandInTheirFields) {
  GroupStats stats(FixtureIssue());
  stats.AddRelease(1, Release(218, 248760));  // 218.49752
  stats.AddRelease(2, Release(4, 364200));    // 4.7284
  PageBuffer page;
  FillRankingsByScore(page, stats, FixtureIssue());
  EXPECT_EQ(Visible(page.Line(3)), "Razor" + Spaces(27) + ": 218.5");
  EXPECT_EQ(Visible(page.Line(4)), "Int. Net. of Crackers" + Spaces(11) + ":   4.7");
  // Public Enemy's carried -3.0 puts it last of the cumulative table.
  EXPECT_EQ(Visible(page.Line(39)), "Public Enemy" + Spaces(20) + ":  -3.0");
}

// A total longer than its field runs on to the right of it, past the dashes.
TEST(GroupPages, TotalsWiderThanTheirField) {
  GroupStats stats(FixtureIssue());
  for (uint8_t g : {1, 2, 3}) stats.AddRelease(g, Release(200, 0));
  PageBuffer score;
  FillRankingsByScore(score, stats, FixtureIssue());
  // 600.0 this issue fills the field; with the carried 474.9 the total is 1074.9.
  EXPECT_EQ(Visible(score.Line(15)), Spaces(34) + "600.0");
  EXPECT_EQ(Visible(score.Line(40)), Spaces(33) + "------");
  EXPECT_EQ(Visible(score.Line(41)), Spaces(34) + "1074.9");
  EXPECT_EQ(Visible(score.Line(41)).size(), 40u);

  stats.AddRelease(4, Release(0, 900000000));
  PageBuffer size;
  FillRankingsBySize(size, stats, FixtureIssue());
  EXPECT_EQ(Visible(size.Line(3)), "The Humble Guys" + Spaces(17) + ": 900,000,000");
  EXPECT_EQ(Visible(size.Line(15)), Spaces(34) + "900,000,000");
  const int32_t carried = 44096035 + 9265169 + 9579797 + 14934814 + 28957280 + 8557369 + 6198256 + 9616532;
  EXPECT_EQ(Visible(size.Line(41)), Spaces(34) + GroupedText(900000000 + carried));
  EXPECT_EQ(Visible(size.Line(41)).size(), 34u + 13u);
}

TEST(GroupPages, GroupPanelLines) {
  GroupStats stats(FixtureIssue());
  stats.AddRelease(5, Release(15, 5801099));
  stats.AddRelease(5, Release(1, 1000));
  auto line = [](const char* label, const std::string& v) { return kC4 + label + kC3 + v; };
  EXPECT_EQ(GroupPanelLines(stats, 5), (std::array<std::string, 5>{
                                           line("# of Releases               : ", "2"),
                                           line("Total Meggage for this Issue: ", "5,802,099"),
                                           line("Cumulative Meggage          : ", "34,759,379"),
                                           line("Group Score for this Issue  : ", "27.6"),
                                           line("Cumulative Group Score      : ", "125.8"),
                                       }));
  // Without releases: zeros, and the carried figures as the cumulative ones.
  EXPECT_EQ(GroupPanelLines(stats, 9), (std::array<std::string, 5>{
                                           line("# of Releases               : ", "0"),
                                           line("Total Meggage for this Issue: ", "0"),
                                           line("Cumulative Meggage          : ", "0"),
                                           line("Group Score for this Issue  : ", "0.0"),
                                           line("Cumulative Group Score      : ", "-3.0"),
                                       }));
}

}  // namespace
}  // namespace zyn
