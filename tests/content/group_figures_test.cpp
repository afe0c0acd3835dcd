// The league of the issue this program carries: the index written as start-up
// writes it, loaded both ways, and the rows and totals of the two ranking
// pages held against sources of their own: the release list of article 201
// (which states the releases per group) and the review source files (archive
// sizes and ratings). The tables are printed too, for a person to read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "content/article_pages.h"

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

// What the sources say per group code: reviewed rows of article 201, the
// counts stated under its table, and the sizes and scores of the review files.
struct Independent {
  std::map<std::string, int> listed;  // reviewed rows (* or +) per code
  std::map<std::string, int> stated;  // "Reviewed by group: CODE n, ..."
  std::map<std::string, int> sources;
  std::map<std::string, int64_t> bytes;
  std::map<std::string, double> score;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

Independent ReadIndependent(const Issue& issue) {
  Independent in;
  const std::vector<std::string> lines = content::PageLines(content::ArticleText(201));
  const std::regex row(R"(^[\t ]([*+x>-]) (.{26}) (.{12}) \d\d-\d\d-93$)");
  std::string all;
  for (const std::string& line : lines) {
    all += line + " ";
    std::smatch m;
    if (std::regex_match(line, m, row) && (m[1] == "*" || m[1] == "+")) ++in.listed[Trimmed(m[3])];
  }
  std::smatch m;
  if (std::regex_search(all, m, std::regex(R"(Reviewed by group: ([^.]*)\.)"))) {
    const std::string counts = m[1];
    const std::regex pair(R"(\s*([^,]+?) (\d+)\s*(,|$))");
    for (std::sregex_iterator it(counts.begin(), counts.end(), pair), end; it != end; ++it)
      in.stated[(*it)[1].str()] = std::stoi((*it)[2]);
  }
  // key = value lines of the review sources; only whole numbers and strings are needed.
  const std::regex field(R"re(^(\w+) = (?:"([^"]*)"|(-?\d+))\s*$)re");
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ZYN_SOURCE_DIR) / "data" / "reviews")) {
    if (e.path().extension() != ".toml") continue;
    std::ifstream file(e.path());
    std::map<std::string, std::string> v;
    for (std::string line; std::getline(file, line);) {
      std::smatch f;
      if (std::regex_match(line, f, field) && !v.count(f[1])) v[f[1]] = f[2].matched ? f[2].str() : f[3].str();
    }
    auto num = [&](const char* k) { return v.count(k) ? std::stoll(v[k]) : 0LL; };
    // A league group by its number, any other by the code the review gives.
    const long long group = num("group");
    const std::string code = group >= 1 && group <= 11 ? std::string(issue.groups[size_t(group)].code) : v["groupCode"];
    ++in.sources[code];
    in.bytes[code] += num("zipSize");
    in.score[code] += (num("playability") + num("graphics") + num("originality") + num("soundRating")) / 2.0 +
                      double(num("bonus")) - double(num("penalty")) + double(num("zipSize")) / 500000.0;
  }
  return in;
}

// A table's rows: the eleven groups once each, figures from largest to smallest.
void ExpectRanked(const Ranking& r, const std::function<double(uint8_t)>& figure, const char* table) {
  SCOPED_TRACE(table);
  std::set<uint8_t> seen(r.groups.begin(), r.groups.end());
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 11);
  for (int k = 2; k <= Ranking::kPositions; ++k) EXPECT_GE(figure(r.At(k - 1)), figure(r.At(k))) << "position " << k;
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

  // The pages against the release list and the review sources.
  const Independent in = ReadIndependent(issue);
  ASSERT_FALSE(in.stated.empty()) << "article 201 states no counts per group";
  int64_t bytesTotal = 0, carriedBytes = 0;
  double scoreTotal = 0, carriedScore = 0;
  for (uint8_t g = 1; g <= 11; ++g) {
    const std::string code(issue.groups[g].code);
    SCOPED_TRACE(code);
    const int listed = in.listed.count(code) ? in.listed.at(code) : 0;
    ASSERT_TRUE(in.stated.count(code)) << "article 201 gives no count for the group";
    EXPECT_EQ(in.stated.at(code), listed) << "the stated count and the rows of the list";
    EXPECT_EQ(int(stats.Releases(g)), listed) << "releases against article 201";
    EXPECT_EQ(in.sources.count(code) ? in.sources.at(code) : 0, listed) << "review files against article 201";
    const int64_t b = in.bytes.count(code) ? in.bytes.at(code) : 0;
    const double sc = in.score.count(code) ? in.score.at(code) : 0.0;
    EXPECT_EQ(stats.Bytes(g), b);
    EXPECT_NEAR(stats.Score(g), sc, 1e-9);
    EXPECT_EQ(stats.CumulativeBytes(g), b + issue.carried[g].carriedBytes);
    EXPECT_NEAR(stats.CumulativeScore(g), sc + issue.carried[g].carriedScore, 1e-9);
    bytesTotal += b;
    scoreTotal += sc;
    carriedBytes += issue.carried[g].carriedBytes;
    carriedScore += issue.carried[g].carriedScore;
  }
  ExpectRanked(size.thisIssue, [&](uint8_t g) { return double(stats.Bytes(g)); }, "meggage this issue");
  ExpectRanked(size.cumulative, [&](uint8_t g) { return double(stats.CumulativeBytes(g)); }, "cumulative meggage");
  ExpectRanked(score.thisIssue, [&](uint8_t g) { return stats.Score(g); }, "score this issue");
  ExpectRanked(score.cumulative, [&](uint8_t g) { return stats.CumulativeScore(g); }, "cumulative score");
  EXPECT_EQ(TotalBytes(stats, size.thisIssue, false), bytesTotal);
  EXPECT_EQ(TotalBytes(stats, size.cumulative, true), bytesTotal + carriedBytes);
  EXPECT_NEAR(TotalScore(stats, score.thisIssue, false), scoreTotal, 1e-6);
  EXPECT_NEAR(TotalScore(stats, score.cumulative, true), scoreTotal + carriedScore, 1e-6);

  // The sort order toggled and back rebuilds the same league.
  const GroupStats first = stats;
  LoadReviewIndex(files, 2, issue, tree, stats);
  EXPECT_EQ(stats, first);
  LoadReviewIndex(files, 1, issue, tree, stats);
  EXPECT_EQ(stats, first);
}

}  // namespace
}  // namespace zyn
