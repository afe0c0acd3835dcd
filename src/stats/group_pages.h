#pragma once
// The league as the reader sees it: the two ranking pages (page ids 160 and
// 161) written into the page buffer, and the five-line group panel under one
// group's review list.
#include <array>
#include <cstdint>
#include <string>

#include "common/page_buffer.h"
#include "embedded/issue.h"
#include "screen/screen_layer.h"
#include "stats/group_stats.h"

namespace zyn {

inline constexpr uint8_t kRankingsBySizePage = 160;
inline constexpr uint8_t kRankingsByScorePage = 161;
inline constexpr uint8_t kRankingPageLines = 41;

// Fill the buffer (emptied first) with the 41 lines of page 160 or 161 and set
// the line count. Neither page has a current review; the caller knows that.
void FillRankingsBySize(PageBuffer& page, const GroupStats& stats, const Issue& issue);
void FillRankingsByScore(PageBuffer& page, const GroupStats& stats, const Issue& issue);

// The panel's five lines for ranked group g (1..11), with their colour codes.
std::array<std::string, 5> GroupPanelLines(const GroupStats& stats, uint8_t group);

// Draws the panel for group g 5 pixels below a menu panel whose top is
// `menuTop` and height `menuHeight`, centred across the screen.
void DrawGroupPanel(ScreenLayer& s, const GroupStats& stats, uint8_t group, int menuTop, int menuHeight);

}  // namespace zyn
