/*
 * Turns the league's figures into text: two ranking pages written into a PageBuffer, and a
 * five-line panel drawn straight onto the screen. Both page fillers rank the groups with RankPage
 * first, then hand FillRankings a column width, a callback that formats one group's figure, and
 * the two totals as finished text, so bytes and scores share one layout. Nothing is cached: the
 * figures are read from GroupStats on each call, so a release added later shows only after the
 * page is filled or the panel drawn again.
 */
#include "stats/group_pages.h"

#include <algorithm>

#include "common/number_text.h"
#include "screen/panels.h"
#include "screen/text_writer.h"

namespace zyn {

namespace {

// Colour codes inside the lines: 0xFA and the colour's digit.
constexpr std::string_view kC1 = "\xFA" "1";
// The literal is split because a hex escape takes in every hex digit after it: written as one
// piece, the colour's digit would become part of the escape.
constexpr std::string_view kC3 = "\xFA" "3";
constexpr std::string_view kC4 = "\xFA" "4";

constexpr int kNameColumns = 32;  // the name and its padding; the colon stands in column 33
constexpr int kBytesField = 11;   // up to 999,999,999
constexpr int kScoreField = 5;    // up to 999.9

constexpr int kPanelHeight = 45;  // five rows of 7 pixels and the frame
constexpr int kPanelRowPitch = 7;
constexpr int kFont1Advance = 6;

// The text right-aligned in `width` columns; a longer text runs on to the right.
std::string RightAligned(const std::string& text, int width) {
  // Signed on purpose: a 13-character text in an 11-column field gives -2, which becomes no
  // padding, where an unsigned difference would wrap to a huge count.
  const int pad = width - int(text.size());
  return std::string(size_t(std::max(pad, 0)), ' ') + text;
}

std::string Row(std::string_view name, const std::string& value, int width) {
  std::string line(kC4);
  line += name;
  // Display names can have up to 35 characters; one longer than 32 gets no padding and pushes its
  // row's colon and figure to the right.
  line.append(size_t(std::max(kNameColumns - int(name.size()), 0)), ' ');
  line += ": ";
  line += kC1;
  line += RightAligned(value, width);
  return line;
}

std::string Separator(int width) {
  std::string line(33, ' ');
  line += kC4;
  // The field starts in column 35, after the colon and a space; the extra dash covers that space.
  // For bytes this makes 12 dashes, columns 34 to 45.
  line.append(size_t(width + 1), '-');  // from column 34 to the end of the field
  return line;
}

std::string TotalLine(const std::string& total, int width) {
  std::string line(34, ' ');
  line += kC1;
  line += RightAligned(total, width);
  return line;
}

// The two tables of a ranking page: headings at lines 1 and 27, rows from 3
// and 29, separators at 14 and 40, totals at 15 and 41.
template <typename FigureText>
void FillRankings(PageBuffer& page, const Issue& issue, const RankingPage& ranks, std::string_view heading,
                  std::string_view cumulativeHeading, int width, FigureText figure, const std::string& total,
                  const std::string& cumulativeTotal) {
  const GroupTable groups(issue);
  page.Clear();
  page.SetLine(1, std::string(kC1) + std::string(heading));
  for (int k = 1; k <= Ranking::kPositions; ++k) {
    const uint8_t g = ranks.thisIssue.At(k);
    page.SetLine(k + 2, Row(groups.DisplayName(g), figure(g, false), width));
  }
  page.SetLine(14, Separator(width));
  page.SetLine(15, TotalLine(total, width));
  page.SetLine(27, std::string(kC1) + std::string(cumulativeHeading));
  for (int k = 1; k <= Ranking::kPositions; ++k) {
    // A group may stand in another row here than in the table above, so its name and figure are
    // looked up by g, not by k.
    const uint8_t g = ranks.cumulative.At(k);
    page.SetLine(k + 28, Row(groups.DisplayName(g), figure(g, true), width));
  }
  page.SetLine(40, Separator(width));
  page.SetLine(41, TotalLine(cumulativeTotal, width));
  page.lineCount = kRankingPageLines;
  page.pageLength = kReviewPageLength;
}

}  // namespace

void FillRankingsBySize(PageBuffer& page, const GroupStats& stats, const Issue& issue) {
  const RankingPage ranks = RankPage(stats, RankingPageKind::BySize);
  FillRankings(
      page, issue, ranks, "Total Meggage per Group this Issue", "Cumulative Meggage per Group", kBytesField,
      [&](uint8_t g, bool cumulative) { return GroupedText(cumulative ? stats.CumulativeBytes(g) : stats.Bytes(g)); },
      GroupedText(TotalBytes(stats, ranks.thisIssue, false)), GroupedText(TotalBytes(stats, ranks.cumulative, true)));
}

void FillRankingsByScore(PageBuffer& page, const GroupStats& stats, const Issue& issue) {
  const RankingPage ranks = RankPage(stats, RankingPageKind::ByScore);
  FillRankings(
      page, issue, ranks, "Group Score for this Issue", "Cumulative Group Score", kScoreField,
      [&](uint8_t g, bool cumulative) { return RealText(cumulative ? stats.CumulativeScore(g) : stats.Score(g), 1); },
      RealText(TotalScore(stats, ranks.thisIssue, false), 1), RealText(TotalScore(stats, ranks.cumulative, true), 1));
}

std::array<std::string, 5> GroupPanelLines(const GroupStats& stats, uint8_t group) {
  const std::array<std::pair<std::string_view, std::string>, 5> rows = {{
      {"# of Releases               : ", GroupedText(stats.Releases(group))},
      {"Total Meggage for this Issue: ", GroupedText(stats.Bytes(group))},
      {"Cumulative Meggage          : ", GroupedText(stats.CumulativeBytes(group))},
      {"Group Score for this Issue  : ", RealText(stats.Score(group), 1)},
      {"Cumulative Group Score      : ", RealText(stats.CumulativeScore(group), 1)},
  }};
  std::array<std::string, 5> lines;
  for (size_t k = 0; k < rows.size(); ++k)
    lines[k] = std::string(kC4) + std::string(rows[k].first) + std::string(kC3) + rows[k].second;
  return lines;
}

void DrawGroupPanel(ScreenLayer& s, const GroupStats& stats, uint8_t group, int menuTop, int menuHeight) {
  const std::array<std::string, 5> lines = GroupPanelLines(stats, group);
  // The width counts the code bytes as characters, though they take no room.
  int w = 0;
  // Each line has four code bytes, which add 24 pixels. With a 9-character value as the longest, a
  // line is 2 + 30 + 2 + 9 = 43 bytes, so w is 268 and x is 26.
  for (const std::string& line : lines) w = std::max(w, kFont1Advance * int(line.size()) + 10);
  const int x = (kScreenWidth - w) / 2;
  const int y = menuTop + menuHeight + 5;
  DrawPanel(s, w, kPanelHeight, x, y);
  for (size_t k = 0; k < lines.size(); ++k) DrawText(s, x + 15, y + 5 + kPanelRowPitch * int(k), lines[k]);
}

}  // namespace zyn
