/*
 * Builds an Issue by value from constants and one shared block of zeros. The fixed-size spans all
 * view the start of that block, and the menu tables are namespace-level constants, so both outlive
 * every issue made here. Group names and carried figures are filled in afterwards and belong
 * together by index.
 */
#pragma once
// A small issue for the engine's table, statistics, menu and list tests: its
// own group and type names, carried figures the tests may change, and menus
// 1 to 6 of a few items. Pictures and files are left empty.
#include <array>
#include <cstdint>
#include <span>

#include "embedded/issue.h"

namespace zyn::test {

// Sized for the largest spans below, the two 64000-byte backgrounds; shorter ones view its first
// bytes. It is const because a change would show in all of them.
inline const std::array<uint8_t, 64000>& ZeroBytes() {
  static const std::array<uint8_t, 64000> zeros{};
  return zeros;
}

// The palette span has a fixed extent of 768 and so no default constructor, hence the zeros; the
// blob stays empty although rows says 200.
inline Picture EmptyPicture() {
  return Picture{.blob = {}, .rows = 200, .palette = std::span<const uint8_t, 768>(ZeroBytes().data(), 768)};
}

// Where the middle number is 1, the last one matches a menu number: Notes 2, League 6, Shots 5.
// The 7 of Reviews is absent from kTestMenus and appears in reviewMenuBySortOrder.
inline constexpr MenuItemDef kMainItems[] = {
    {"Reviews", 1, 7}, {"Notes", 1, 2}, {"League", 1, 6}, {"Setup", 6, 1},
};
inline constexpr MenuItemDef kNotesItems[] = {
    {"First Words", 4, 200}, {"Crew", 2, 0},
};
inline constexpr MenuItemDef kAdvertItems[] = {{"Board One", 3, 1}};
inline constexpr MenuItemDef kNewsItems[] = {{"Show Report", 4, 214}, {"Shots", 1, 5}};
inline constexpr MenuItemDef kShotItems[] = {{"Shot A", 5, 12}};
inline constexpr MenuItemDef kLeagueItems[] = {{"By Size", 9, 0}, {"By Score", 10, 0}};
inline constexpr MenuDef kTestMenus[] = {
    {1, kMainItems}, {2, kNotesItems}, {3, kAdvertItems}, {4, kNewsItems}, {5, kShotItems}, {6, kLeagueItems},
};

inline Issue MakeTableIssue() {
  const auto& z = ZeroBytes();
  // Only the spans of fixed extent need a value; the rest start empty, and
  // fields added to Issue later start as their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
  Issue issue{
      .magazineName = "Test Mag",
      .issueLabel = "test",
      .startupScreen = std::span<const uint8_t, 4000>(z.data(), 4000),
      .staffHeader = std::span<const uint8_t, 160>(z.data(), 160),
      .staffFooter = std::span<const uint8_t, 160>(z.data(), 160),
      .title = EmptyPicture(),
      .advert2 = EmptyPicture(),
      .advert4 = EmptyPicture(),
      .scroller = EmptyPicture(),
      .menuBackground = std::span<const uint8_t, 64000>(z.data(), 64000),
      .pageBackground = std::span<const uint8_t, 64000>(z.data(), 64000),
      .fontTable = std::span<const uint8_t, 1056>(z.data(), 1056),
  };
#pragma GCC diagnostic pop
  issue.groups = {{{"MISC", "Misc"},
                   {"ACME", "Acme Crew"},
                   {"BB", "Byte Barons"},
                   {"CoRaL", "Coral"},
                   {"DSK", "Disk Knights"},
                   {"ECHO", "Echo Five"},
                   {"FLUX", "Flux"},
                   {"GRID", "Grid Runners"},
                   {"HALO", "Halo"},
                   {"IRON", "Iron Cartel"},
                   {"JADE", "Jade"},
                   {"KILN", "Kiln"}}};
  // Order by bytes and order by score differ: index 5 is second with 29000000 bytes but third with
  // 98.2, behind index 4 with 101.9. Ties at zero, a negative score (index 9) and bytes with a
  // zero score (index 3) are covered too.
  issue.carried = {{{0, 0.0},
                    {40000000, 120.5},
                    {9000000, 13.5},
                    {9500000, 0.0},
                    {15000000, 101.9},
                    {29000000, 98.2},
                    {8500000, 77.6},
                    {6200000, 7.7},
                    {9600000, 56.2},
                    {0, -3.0},
                    {0, 0.0},
                    {0, 0.0}}};
  issue.gameTypes = {"Misc",   "Arcade",  "Learning", "Board", "Cards",  "Puzzle",
                     "Combat", "Role",    "Sports",   "Planes", "Casino", "War",
                     "Cars",   "Pictures", "Words",   "Unreleased", "Patches", "Abroad"};
  issue.sortOrderNames = {"", "Group", "Game Type"};
  // Runs parallel to sortOrderNames: "Group" at 1 gives 7, "Game Type" at 2 gives 8, and the
  // unnamed entry 0 gives 0.
  issue.reviewMenuBySortOrder = {0, 7, 8};
  issue.menus = kTestMenus;
  issue.otherEntryTitle = "Misc";
  return issue;
}

}  // namespace zyn::test
