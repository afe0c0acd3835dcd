/*
 * Follows release figures from the moment they are added to a group, through its sums, to the
 * ranked tables and their totals. Each test builds a table issue, in some cases edits its carried
 * figures, constructs GroupStats from it, feeds in releases with AddRelease and reads the results
 * back. A cumulative figure is this issue's sum plus the carried one, so ties and negative totals
 * are set up by choosing both parts. A ranking is a list of group numbers with the largest figure
 * first, and where figures are equal its result depends on the order it started from.
 */
#include "stats/group_stats.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/table_issue.h"

namespace zyn {
namespace {

ReleaseFigures Release(uint8_t p, uint8_t g, uint8_t o, uint8_t s, uint8_t bonus, uint8_t penalty, int32_t zip) {
  ReleaseFigures r;
  // The ratings count only through their sum, which the score halves: 6, 6, 3 and 5 give 20 and so
  // 10 points.
  r.ratingSum = p + g + o + s;
  r.bonus = bonus;
  r.penalty = penalty;
  r.zipSize = zip;
  return r;
}

// A release worth exactly `score` points and no bytes (bonus or penalty only).
ReleaseFigures Worth(int score) {
  // With no ratings and no bytes the score is just bonus minus penalty. The casts limit this to
  // scores from -255 to 255; 300 would wrap to a bonus of 44.
  return score >= 0 ? Release(0, 0, 0, 0, uint8_t(score), 0, 0) : Release(0, 0, 0, 0, 0, uint8_t(-score), 0);
}

// Copies into a vector so that EXPECT_EQ can compare with a plain list. n must not exceed the
// number of ranked groups, as it is not checked here.
std::vector<uint8_t> Top(const Ranking& r, size_t n) { return {r.groups.begin(), r.groups.begin() + n}; }
std::vector<uint8_t> All(const Ranking& r) { return {r.groups.begin(), r.groups.end()}; }

TEST(GroupStats, AddReleaseCountsRankedGroupsOnly) {
  const Issue issue = test::MakeTableIssue();
  const ReleaseFigures r = Release(6, 6, 3, 5, 0, 0, 5801099);
  // The last three fields are what group 5 must hold after the release went to `group`. Only the
  // first case reaches it, with 20 / 2 + 5801099 / 500000 = 21.602198; groups 0, 12 and 200 lie
  // outside the ranked 1 to 11 and must change no entry.
  struct Case { uint8_t group; uint8_t releases5; int32_t bytes5; double score5; };
  for (const Case c : {Case{5, 1, 5801099, 21.602198}, Case{0, 0, 0, 0.0}, Case{12, 0, 0, 0.0},
                       Case{200, 0, 0, 0.0}}) {
    // The cast makes the trace print a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(int(c.group));
    GroupStats stats(issue);
    stats.AddRelease(c.group, r);
    EXPECT_EQ(stats.Releases(5), c.releases5);
    EXPECT_EQ(stats.Bytes(5), c.bytes5);
    EXPECT_DOUBLE_EQ(stats.Score(5), c.score5);
    for (uint8_t g = 1; g <= GroupStats::kEntries; ++g) {
      if (g != 5) {
        EXPECT_EQ(stats.Entry(g), GroupEntry{}) << int(g);
      }
    }
  }
}

// The running total takes the terms one by one; adding a finished review score
// rounds differently for these two releases.
TEST(GroupStats, ScoreAddsTermByTermOntoTheRunningTotal) {
  const Issue issue = test::MakeTableIssue();
  const ReleaseFigures a = Release(6, 6, 6, 6, 0, 0, 475591);
  const ReleaseFigures b = Release(10, 10, 9, 9, 0, 0, 7260626);
  GroupStats stats(issue);
  stats.AddRelease(2, a);
  stats.AddRelease(2, b);

  double expected = 0.0;
  expected = expected + 24 / 2.0;
  expected = expected + 0;
  expected = expected - 0;
  expected = expected + 475591 / 500000.0;
  expected = expected + 38 / 2.0;
  expected = expected + 0;
  expected = expected - 0;
  expected = expected + 7260626 / 500000.0;
  // This has to be an exact comparison: EXPECT_DOUBLE_EQ accepts values a few rounding steps apart
  // and could let the other order of addition pass.
  EXPECT_EQ(stats.Score(2), expected);
  EXPECT_NE(stats.Score(2), AddReleaseScore(0.0, a) + AddReleaseScore(0.0, b));
  EXPECT_EQ(stats.Releases(2), 2);
  EXPECT_EQ(stats.Bytes(2), 475591 + 7260626);
}

TEST(GroupStats, ResetAndCumulativeFigures) {
  const Issue issue = test::MakeTableIssue();
  GroupStats stats(issue);
  stats.AddRelease(1, Release(5, 5, 5, 5, 1, 0, 1000000));
  stats.AddRelease(9, Worth(7));
  EXPECT_EQ(stats.CumulativeBytes(1), 40000000 + 1000000);
  // Group 1 earns 20 / 2 + 1 + 1000000 / 500000 = 13.0 on top of its carried 120.5. Group 9's 7
  // points meet a carried -3.0 and leave 4.0.
  EXPECT_DOUBLE_EQ(stats.CumulativeScore(1), 13.0 + 120.5);
  EXPECT_DOUBLE_EQ(stats.CumulativeScore(9), 4.0);

  // Reset clears this issue's entries but must leave the carried figures alone, or group 9's score
  // and group 3's bytes would read 0 below.
  stats.Reset();
  for (uint8_t g = 1; g <= GroupStats::kEntries; ++g) EXPECT_EQ(stats.Entry(g), GroupEntry{}) << int(g);
  // Without releases the cumulative figures are the carried ones.
  EXPECT_EQ(stats.CumulativeBytes(9), 0);
  EXPECT_DOUBLE_EQ(stats.CumulativeScore(9), -3.0);
  EXPECT_EQ(stats.CumulativeBytes(10), 0);
  EXPECT_EQ(stats.CumulativeScore(11), 0.0);
  EXPECT_EQ(stats.CumulativeBytes(3), 9500000);
}

struct RankCase {
  const char* name;
  std::vector<int> scores;  // this issue's score of groups 1, 2, ... (the rest 0)
  // Compared from the top for as many positions as are listed, so a short list leaves the order of
  // the remaining groups unchecked.
  std::vector<uint8_t> expected;
};

// The exchange ranking, followed exactly, including how equal keys move.
TEST(GroupStats, RankGroupsIsTheExchangeRanking) {
  const Issue issue = test::MakeTableIssue();
  // The orders fit a pass that compares each position with every later one and exchanges them when
  // the later key is strictly larger. For 5,7,7 group 2 changes places with 1, giving 2,1,3; group
  // 3 only equals group 2 and stays; then it changes places with 1, giving 2,3,1. A stable sort
  // would give 4,2,3,1 in the second case, so it cannot stand in for this ranking.
  const std::vector<RankCase> cases = {
      {"5,7,7 gives 2,3,1 at the top", {5, 7, 7}, {2, 3, 1}},
      // Group 3 passes its equal 2 through exchanges with group 1.
      {"1,2,2,3 gives 4,3,2,1", {1, 2, 2, 3, -1, -1, -1, -1, -1, -1, -1}, {4, 3, 2, 1, 5, 6, 7, 8, 9, 10, 11}},
      {"all equal keep table order", {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"ascending keys", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      // Groups 1 and 3 share key 2; the exchanges with 4 and 2 leave 3 first.
      {"equal keys carried past each other", {2, 1, 2, 3}, {4, 3, 1, 2, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.name);
    GroupStats stats(issue);
    // Index 0 holds group 1's score, since group 0 is not counted. A negative score goes in as a
    // penalty.
    for (size_t g = 0; g < c.scores.size(); ++g) stats.AddRelease(uint8_t(g + 1), Worth(c.scores[g]));
    Ranking r = Ranking::TableOrder();
    RankGroups(r, GroupFigure::Score, stats);
    EXPECT_EQ(Top(r, c.expected.size()), c.expected);
  }
}

TEST(GroupStats, CumulativeTableRanksFromTheFirstTable) {
  Issue issue = test::MakeTableIssue();
  // Carried scores of at most 5.5 keep groups 3 to 11 clear of the tie at 10.0, which is made of
  // 9.0 + 1 for group 1 and 8.0 + 2 for group 2.
  for (uint8_t g = 1; g <= 11; ++g) issue.carried[g].carriedScore = g / 2.0;  // all below 10
  issue.carried[1].carriedScore = 9.0;
  issue.carried[2].carriedScore = 8.0;
  GroupStats stats(issue);
  stats.AddRelease(1, Worth(1));
  stats.AddRelease(2, Worth(2));
  ASSERT_EQ(stats.CumulativeScore(1), 10.0);
  ASSERT_EQ(stats.CumulativeScore(2), 10.0);

  const RankingPage page = RankPage(stats, RankingPageKind::ByScore);
  // Two points beat one, so group 2 leads the first table. The cumulative ranking starts from that
  // order, and as equal keys are not exchanged, group 2 stays ahead.
  EXPECT_EQ(All(page.thisIssue), (std::vector<uint8_t>{2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(Top(page.cumulative, 2), (std::vector<uint8_t>{2, 1}));

  // The same keys ranked from table order put group 1 first, so the starting order alone settles
  // the tie.
  Ranking fromTableOrder = Ranking::TableOrder();
  RankGroups(fromTableOrder, GroupFigure::CumulativeScore, stats);
  EXPECT_EQ(Top(fromTableOrder, 2), (std::vector<uint8_t>{1, 2}));
}

TEST(GroupStats, NegativeCumulativeScoreRanksBelowEveryOtherScore) {
  Issue issue = test::MakeTableIssue();
  for (auto& row : issue.carried) row.carriedScore = 0.0;
  issue.carried[9].carriedScore = -3.0;
  issue.carried[4].carriedScore = -10.0;
  GroupStats stats(issue);
  stats.AddRelease(9, Worth(2));  // this issue +2, cumulative -1
  stats.AddRelease(4, Worth(15));  // cumulative +5
  const RankingPage page = RankPage(stats, RankingPageKind::ByScore);
  // This issue's table leaves the carried scores out, so 15 stands before 2. In the cumulative
  // table group 9 has 2 - 3 = -1 and drops below the groups at 0, to the last position.
  EXPECT_EQ(page.thisIssue.At(1), 4);
  EXPECT_EQ(page.thisIssue.At(2), 9);
  EXPECT_EQ(page.cumulative.At(1), 4);
  EXPECT_EQ(page.cumulative.At(11), 9);
}

TEST(GroupStats, ByteRankingsAndTotals) {
  Issue issue = test::MakeTableIssue();
  GroupStats stats(issue);
  stats.AddRelease(3, Release(0, 0, 0, 0, 0, 0, 31000000));
  stats.AddRelease(7, Release(0, 0, 0, 0, 0, 0, 500000));
  stats.AddRelease(7, Release(0, 0, 0, 0, 0, 0, 700000));
  const RankingPage page = RankPage(stats, RankingPageKind::BySize);
  // Group 1 has no bytes this issue. It is third because group 3, on moving to the top, sent it to
  // the position group 3 had held.
  EXPECT_EQ(Top(page.thisIssue, 3), (std::vector<uint8_t>{3, 7, 1}));
  // Cumulative: 1 (40.0M), 3 (40.5M), 5 (29.0M), ...: ranked from the first table.
  EXPECT_EQ(Top(page.cumulative, 3), (std::vector<uint8_t>{3, 1, 5}));
  EXPECT_EQ(TotalBytes(stats, page.thisIssue, false), 31000000 + 1200000);
  int32_t carried = 0;
  for (uint8_t g = 1; g <= 11; ++g) carried += issue.carried[g].carriedBytes;
  EXPECT_EQ(TotalBytes(stats, page.cumulative, true), carried + 32200000);
}

TEST(GroupStats, ScoreTotalsAddPositionByPosition) {
  const Issue issue = test::MakeTableIssue();
  GroupStats stats(issue);
  stats.AddRelease(1, Release(6, 6, 6, 6, 0, 0, 475591));
  stats.AddRelease(2, Release(10, 10, 9, 9, 0, 0, 7260626));
  // Scores 10 / 2 - 9 + 123457 / 500000 = -3.753086, which puts a negative term at the end of this
  // issue's total.
  stats.AddRelease(5, Release(1, 2, 3, 4, 0, 9, 123457));
  const RankingPage page = RankPage(stats, RankingPageKind::ByScore);

  double total = 0.0, cumulative = 0.0;
  for (uint8_t g : page.thisIssue.groups) total = total + stats.Score(g);
  for (uint8_t g : page.cumulative.groups) {
    // The issue's score and the carried score are added in two steps. Adding their finished sum as
    // one term could round differently and fail the exact comparison below.
    cumulative = cumulative + stats.Score(g);
    cumulative = cumulative + issue.carried[g].carriedScore;
  }
  EXPECT_EQ(TotalScore(stats, page.thisIssue, false), total);
  EXPECT_EQ(TotalScore(stats, page.cumulative, true), cumulative);
}

// Sizes from a tampered index can be anything: sums wrap as 32-bit figures
// and compare as signed ones, with no undefined arithmetic.
TEST(GroupStats, ByteSumsWrapAndCompareSigned) {
  Issue issue = test::MakeTableIssue();
  issue.carried[1].carriedBytes = INT32_MAX;
  GroupStats stats(issue);
  stats.AddRelease(1, Release(0, 0, 0, 0, 0, 0, 1));
  stats.AddRelease(2, Release(0, 0, 0, 0, 0, 0, INT32_MAX));
  stats.AddRelease(2, Release(0, 0, 0, 0, 0, 0, 2));
  EXPECT_EQ(stats.CumulativeBytes(1), INT32_MIN);
  // INT32_MAX + 2 wraps to the second lowest value, so group 2's large sum becomes a negative
  // figure.
  EXPECT_EQ(stats.Bytes(2), INT32_MIN + 1);
  Ranking r = Ranking::TableOrder();
  // Carried bytes play no part in this figure: group 1 leads with its single byte, and group 2's
  // negative sum falls below the groups at 0.
  RankGroups(r, GroupFigure::Bytes, stats);
  EXPECT_EQ(r.At(1), 1);
  EXPECT_EQ(r.At(11), 2);
}

}  // namespace
}  // namespace zyn
