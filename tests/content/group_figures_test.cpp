// The league of the issue this program carries: the index written as start-up
// writes it, loaded both ways, and the figures and rankings of the two ranking
// pages printed for comparison with what the issue's articles say.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "embedded/data_files.h"
#include "embedded/issue.h"
#include "menu/menu_tree.h"
#include "reviews/review_index.h"
#include "stats/group_stats.h"
#include "stats/group_tables.h"
#include "stats/review_files.h"

namespace zyn {
namespace {

std::string Grouped(int64_t v) {
  std::string d = std::to_string(v), out;
  for (size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0 && d[i - 1] != '-') out += ',';
    out += d[i];
  }
  return out;
}

void PrintTable(const char* heading, const GroupTable& groups, const GroupStats& stats, const Ranking& r,
                GroupFigure figure) {
  std::printf("%s\n", heading);
  for (int k = 1; k <= Ranking::kPositions; ++k) {
    const uint8_t g = r.At(k);
    std::string name(groups.DisplayName(g));
    switch (figure) {
      case GroupFigure::Bytes: std::printf("  %-32s: %11s\n", name.c_str(), Grouped(stats.Bytes(g)).c_str()); break;
      case GroupFigure::CumulativeBytes:
        std::printf("  %-32s: %11s\n", name.c_str(), Grouped(stats.CumulativeBytes(g)).c_str());
        break;
      case GroupFigure::Score: std::printf("  %-32s: %5.1f\n", name.c_str(), stats.Score(g)); break;
      case GroupFigure::CumulativeScore: std::printf("  %-32s: %5.1f\n", name.c_str(), stats.CumulativeScore(g)); break;
    }
  }
}

TEST(IssueLeague, FiguresAndRankingsOfTheIssue) {
  const Issue& issue = TheIssue();
  ASSERT_GT(issue.reviewCount, 0) << "the issue carries no reviews";
  test::ScratchDir dir;
  const DosDir files(dir.path());
  WriteIndexFile(issue, files);
  WriteTextFile(issue, files);

  MenuTree tree;
  BuildIssueMenus(tree, issue);
  GroupStats stats(issue);
  ASSERT_EQ(LoadReviewIndex(files, 1, issue, tree, stats), issue.reviewCount);

  // Every record is whole, in the tables, and its text follows the one before.
  int releases[12] = {};
  int64_t bytes[12] = {};
  int32_t nextLine = 0;
  for (uint8_t n = 0; n < issue.reviewCount; ++n) {
    const ReviewRecord r = FetchReview(files, n);
    SCOPED_TRACE(r.gameName.Str());
    EXPECT_LE(r.textLineCount, kMaxReviewTextLines);
    EXPECT_EQ(r.firstTextLine, nextLine);
    nextLine += r.textLineCount;
    EXPECT_EQ(ReadReviewText(files, r.firstTextLine, r.textLineCount).count, r.textLineCount);
    ++releases[r.group];
    bytes[r.group] += r.zipSize;
  }
  EXPECT_EQ(uint32_t(nextLine), issue.textLineCount);

  const GroupTable groups(issue);
  std::printf("%s %s: %u reviews, %u text lines\n", std::string(issue.magazineName).c_str(),
              std::string(issue.issueLabel).c_str(), unsigned(issue.reviewCount), unsigned(issue.textLineCount));
  std::printf("%-24s %8s %12s %12s %8s %8s\n", "group", "releases", "bytes", "cum. bytes", "score", "cum.");
  for (uint8_t g = 1; g <= 11; ++g) {
    EXPECT_EQ(stats.Releases(g), releases[g]) << int(g);
    EXPECT_EQ(stats.Bytes(g), bytes[g]) << int(g);
    std::printf("%-24s %8d %12s %12s %8.1f %8.1f\n", std::string(groups.DisplayName(g)).c_str(), stats.Releases(g),
                Grouped(stats.Bytes(g)).c_str(), Grouped(stats.CumulativeBytes(g)).c_str(), stats.Score(g),
                stats.CumulativeScore(g));
  }
  std::printf("%-24s %8d (not ranked)\n", "records of group 0", releases[0]);

  const RankingPage size = RankPage(stats, RankingPageKind::BySize);
  const RankingPage score = RankPage(stats, RankingPageKind::ByScore);
  PrintTable("Meggage this issue", groups, stats, size.thisIssue, GroupFigure::Bytes);
  std::printf("  total %s\n", Grouped(TotalBytes(stats, size.thisIssue, false)).c_str());
  PrintTable("Cumulative meggage", groups, stats, size.cumulative, GroupFigure::CumulativeBytes);
  std::printf("  total %s\n", Grouped(TotalBytes(stats, size.cumulative, true)).c_str());
  PrintTable("Score this issue", groups, stats, score.thisIssue, GroupFigure::Score);
  std::printf("  total %.1f\n", TotalScore(stats, score.thisIssue, false));
  PrintTable("Cumulative score", groups, stats, score.cumulative, GroupFigure::CumulativeScore);
  std::printf("  total %.1f\n", TotalScore(stats, score.cumulative, true));

  // The sort order toggled and back rebuilds the same league.
  const GroupStats first = stats;
  LoadReviewIndex(files, 2, issue, tree, stats);
  EXPECT_EQ(stats, first);
  LoadReviewIndex(files, 1, issue, tree, stats);
  EXPECT_EQ(stats, first);
}

}  // namespace
}  // namespace zyn
