/*
 * Rebuilds the review lists in three steps that must run in order with the same sort order:
 * prepare, add once per review, finish. Preparing leaves two items, heading and gap, in each
 * ranked list, and finishing recognises an empty list by exactly that count. The target menus are
 * looked up through the entries of the group or game type menu each time, so those entries decide
 * where a review lands. An entry that opens no list menu yields 0, and appending to menu 0 does
 * nothing.
 */
#include "reviews/review_lists.h"

#include <string>

#include "menu/menu_tree.h"
#include "reviews/review_index.h"
#include "stats/group_tables.h"

namespace zyn {

namespace {

// Each of the three steps passes its order through here, so an odd value such as 0 or 7 builds by
// group throughout.
uint8_t Normalised(uint8_t sortOrder) { return sortOrder == 2 ? 2 : 1; }

// Raises the menu's count and fills the new item; a full menu takes nothing.
void Append(MenuTree& tree, uint8_t menu, std::string_view title, ActionKind kind, uint8_t argument) {
  // Menu 0 stands for "no list", which lets callers pass on a failed lookup unchecked.
  if (menu == 0) return;
  const uint8_t n = tree.Count(menu);
  if (n >= MenuTree::kSlots) return;
  tree.SetCount(menu, uint8_t(n + 1));
  MenuItem& it = tree.EnsureMenuItem(menu, uint8_t(n + 1));
  it.title.Assign(title);
  it.kind = kind;
  it.argument = argument;
}

// Hides the menu's last entry by lowering the count by one; the item itself stays allocated, so a
// later pass can show it again. This works only while the entry is the last one.
void ShowOtherEntry(MenuTree& tree, uint8_t menu, uint8_t fullCount, bool shown) {
  if (!tree.Allocated(menu, fullCount)) return;
  tree.SetCount(menu, shown ? fullCount : uint8_t(fullCount - 1));
}

}  // namespace

// A missing entry, one that is not a submenu and one aimed outside the list menus all give 0.
uint8_t ListMenuOf(const MenuTree& tree, uint8_t menu, uint8_t entry) {
  const MenuItem* it = tree.Item(menu, entry);
  if (!it || it->kind != ActionKind::Submenu) return 0;
  // Only the list menus are ever written here, whatever an entry says.
  if (it->argument < kFirstListMenu || it->argument > kLastListMenu) return 0;
  return it->argument;
}

void PrepareReviewLists(MenuTree& tree, const Issue& issue, uint8_t sortOrder) {
  const uint8_t s = Normalised(sortOrder);
  if (MenuItem* review = tree.MutableItem(MenuTree::kMainMenu, kReviewEntry)) {
    review->argument = ReviewMenuBySortOrder(issue, s);
  }
  // The lists of both orders are emptied, so nothing from an earlier pass in the other order
  // remains.
  for (uint8_t m = kFirstListMenu; m <= kLastListMenu; ++m) tree.SetCount(m, 0);

  // Title and gap are two separate items without an action. A change in their number must be
  // matched by the count of 2 in FinishReviewLists.
  auto heading = [&](uint8_t menu, std::string_view name) {
    Append(tree, menu, std::string(kHeadingFontCode) + std::string(name), ActionKind::None, 0);
    Append(tree, menu, {}, ActionKind::None, 0);
  };
  if (s == 1) {
    const GroupTable groups(issue);
    for (uint8_t g = GroupTable::kFirstRanked; g <= GroupTable::kLastRanked; ++g) {
      heading(ListMenuOf(tree, kGroupMenu, g), groups.DisplayName(g));
    }
  } else {
    const GameTypeTable types(issue);
    for (uint8_t t = 1; t <= GameTypeTable::kLastType; ++t) {
      heading(ListMenuOf(tree, kGameTypeMenu, t), types.Name(t));
    }
  }
}

void AddToReviewLists(MenuTree& tree, const ReviewRecord& r, uint8_t reviewNumber, uint8_t sortOrder) {
  const uint8_t s = Normalised(sortOrder);
  uint8_t target;
  // The release kind is tested before the sort order, so such a review is in the same menu under
  // both orders and never in a group or type list.
  if (r.releaseKind != 0) {
    target = kReleaseKindMenu;
  } else if (s == 1) {
    // An out-of-range group is sent to the "Other" entry here as well, so the lookup does not
    // depend on the record having been mended.
    const bool other = r.group == 0 || r.group > GroupTable::kLastRanked;
    target = ListMenuOf(tree, kGroupMenu, other ? kGroupMenuItems : r.group);
  } else {
    const bool other = r.gameType == 0 || r.gameType > GameTypeTable::kLastType;
    target = ListMenuOf(tree, kGameTypeMenu, other ? kGameTypeMenuItems : r.gameType);
  }
  Append(tree, target, r.gameName.View(), ActionKind::TextPage, reviewNumber);
}

void FinishReviewLists(MenuTree& tree, uint8_t sortOrder) {
  const uint8_t s = Normalised(sortOrder);
  if (s == 1) {
    for (uint8_t g = GroupTable::kFirstRanked; g <= GroupTable::kLastRanked; ++g) {
      const uint8_t m = ListMenuOf(tree, kGroupMenu, g);
      // Adding the line raises the count to 3, so calling this again would not add a second one.
      if (m != 0 && tree.Count(m) == 2) Append(tree, m, kNoGroupReleasesText, ActionKind::None, 0);
    }
  } else {
    for (uint8_t t = 1; t <= GameTypeTable::kLastType; ++t) {
      const uint8_t m = ListMenuOf(tree, kGameTypeMenu, t);
      if (m != 0 && tree.Count(m) == 2) Append(tree, m, kNoTypeReleasesText, ActionKind::None, 0);
    }
  }
  // The "Other" lists have no heading, so any entry in one is a review.
  const uint8_t groupOther = ListMenuOf(tree, kGroupMenu, kGroupMenuItems);
  // Both lookups may give 0, hence the tests before each count is read.
  const uint8_t typeOther = ListMenuOf(tree, kGameTypeMenu, kGameTypeMenuItems);
  ShowOtherEntry(tree, kGroupMenu, kGroupMenuItems, s == 1 && groupOther != 0 && tree.Count(groupOther) > 0);
  ShowOtherEntry(tree, kGameTypeMenu, kGameTypeMenuItems, s == 2 && typeOther != 0 && tree.Count(typeOther) > 0);
}

}  // namespace zyn
