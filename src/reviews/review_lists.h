#pragma once
// The review lists: menus 9 to 31 of the tree, rebuilt from the index by every
// loading pass for the sort order (1 by group, 2 by game type). A group's or
// type's list is whatever menu its entry in menu 7 or 8 opens.
#include <cstdint>
#include <string_view>

#include "embedded/issue.h"

namespace zyn {

class MenuTree;
struct ReviewRecord;

inline constexpr std::string_view kNoGroupReleasesText = "This group has not released any warez.";
inline constexpr std::string_view kNoTypeReleasesText = "No releases of this type.";
inline constexpr char kHeadingFontCode[] = "\xFB" "2";  // headings are set in font 2

// Aims the main menu's review entry, empties every list menu and writes the
// heading and gap of each group's (order 1) or type's (order 2) list. Any
// order other than 2 builds by group.
void PrepareReviewLists(MenuTree& tree, const Issue& issue, uint8_t sortOrder);

// Appends the review to its list, in index order: menu 9 for a release kind
// other than 0, else the list of its group (0 and any number above 11: the
// "Other" list) or of its game type (0 and above 17: "Other"). A list that
// already fills its menu takes nothing more.
void AddToReviewLists(MenuTree& tree, const ReviewRecord& r, uint8_t reviewNumber, uint8_t sortOrder);

// Placeholders for empty lists, and the "Other" entries: the entry of the
// current order's "Other" list is shown exactly when that list holds a
// review; the other order's "Other" entry is hidden (its list is not built).
void FinishReviewLists(MenuTree& tree, uint8_t sortOrder);

// The list menu entry `entry` of menu `menu` opens, or 0 when it opens none.
uint8_t ListMenuOf(const MenuTree& tree, uint8_t menu, uint8_t entry);

}  // namespace zyn
