// The league of the issue this program carries: the index written as start-up
// writes it, loaded both ways, and the rows and totals of the two ranking
// pages, as their lines read on the screen, held against sources of their
// own: the release list of article 201 (which states the releases per group)
// and the review source files (archive sizes and ratings). The tables are
// printed too, for a person to read.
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
#include "stats/group_pages.h"
#include "stats/group_stats.h"
#include "stats/group_tables.h"
#include "support/review_files.h"
#include "support/temp_dir.h"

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

// What a page line shows: its two-byte colour and font codes take no column.
std::string Visible(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\xFA' || s[i] == '\xFB')
      ++i;
    else
      out += s[i];
  }
  return out;
}

std::string RightAligned(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// One table of a ranking page, from its first row line: eleven rows naming the
// eleven groups once each, figures from largest to smallest, each row the name
// in columns 1-32, the colon in 33 and the figure right-aligned in its field
// from column 35; then the dashes from column 34 to the field's end, and the
// total from column 35, running past the field when wider.
void ExpectTable(const PageBuffer& page, int firstRow, const GroupTable& groups, size_t width,
                 const std::function<double(uint8_t)>& figure, const std::function<std::string(uint8_t)>& text,
                 const std::string& total, const char* table) {
  SCOPED_TRACE(table);
  std::set<uint8_t> seen;
  double previous = 0;
  for (int k = 1; k <= Ranking::kPositions; ++k) {
    const int n = firstRow + k - 1;
    const std::string line = Visible(page.Line(n));
    SCOPED_TRACE("line " + std::to_string(n) + ": " + line);
    const std::string name = Trimmed(line.substr(0, 32));
    uint8_t g = 0;
    for (uint8_t c = 1; c <= 11; ++c)
      if (groups.DisplayName(c) == name) g = c;
    ASSERT_NE(g, 0) << "no ranked group is named so";
    seen.insert(g);
    std::string row = name;
    row.resize(32, ' ');
    EXPECT_EQ(line, row + ": " + RightAligned(text(g), width));
    if (k > 1) {
      EXPECT_GE(previous, figure(g)) << "position " << k;
    }
    previous = figure(g);
  }
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(Visible(page.Line(firstRow + 11)), std::string(33, ' ') + std::string(width + 1, '-'));
  EXPECT_EQ(Visible(page.Line(firstRow + 12)), std::string(34, ' ') + RightAligned(total, width));
}

TEST(IssueLeague, FiguresAndRankingsOfTheIssue) {
  const Issue& issue = TheIssue();
  ASSERT_GT(issue.reviewCount, 0) << "the issue carries no reviews";
  test::TempDir dir;
  const DosDir files(dir.path);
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
    EXPECT_NEAR(stats.Score(g), sc, 1e-9);
    EXPECT_NEAR(stats.CumulativeScore(g), sc + issue.carried[g].carriedScore, 1e-9);
    bytesTotal += b;
    scoreTotal += sc;
    carriedBytes += issue.carried[g].carriedBytes;
    carriedScore += issue.carried[g].carriedScore;
  }
  EXPECT_NEAR(TotalScore(stats, score.thisIssue, false), scoreTotal, 1e-6);
  EXPECT_NEAR(TotalScore(stats, score.cumulative, true), scoreTotal + carriedScore, 1e-6);

  // The two ranking pages, line by line, against the same sources.
  const auto bytesOf = [&](uint8_t g) {
    const auto it = in.bytes.find(std::string(issue.groups[g].code));
    return it == in.bytes.end() ? int64_t(0) : it->second;
  };
  const auto cumBytesOf = [&](uint8_t g) { return bytesOf(g) + issue.carried[g].carriedBytes; };
  const auto scoreOf = [&](uint8_t g) {
    const auto it = in.score.find(std::string(issue.groups[g].code));
    return it == in.score.end() ? 0.0 : it->second;
  };
  const auto cumScoreOf = [&](uint8_t g) { return scoreOf(g) + issue.carried[g].carriedScore; };
  PageBuffer page;
  FillRankingsBySize(page, stats, issue);
  EXPECT_EQ(page.lineCount, kRankingPageLines);
  ExpectTable(
      page, 3, groups, 11, [&](uint8_t g) { return double(bytesOf(g)); },
      [&](uint8_t g) { return Grouped(bytesOf(g)); }, Grouped(bytesTotal), "page 160, this issue");
  ExpectTable(
      page, 29, groups, 11, [&](uint8_t g) { return double(cumBytesOf(g)); },
      [&](uint8_t g) { return Grouped(cumBytesOf(g)); }, Grouped(bytesTotal + carriedBytes), "page 160, cumulative");
  FillRankingsByScore(page, stats, issue);
  EXPECT_EQ(page.lineCount, kRankingPageLines);
  ExpectTable(
      page, 3, groups, 5, scoreOf, [&](uint8_t g) { return OneDecimal(scoreOf(g)); }, OneDecimal(scoreTotal),
      "page 161, this issue");
  ExpectTable(
      page, 29, groups, 5, cumScoreOf, [&](uint8_t g) { return OneDecimal(cumScoreOf(g)); },
      OneDecimal(scoreTotal + carriedScore), "page 161, cumulative");

  // The sort order toggled and back rebuilds the same league.
  const GroupStats first = stats;
  LoadReviewIndex(files, 2, issue, tree, stats);
  EXPECT_EQ(stats, first);
  LoadReviewIndex(files, 1, issue, tree, stats);
  EXPECT_EQ(stats, first);
}

}  // namespace
}  // namespace zyn
