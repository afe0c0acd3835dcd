/*
 * Holds the menus as a table of separately allocated items, and a stack of the menus passed
 * through on the way to the current one. BuildIssueMenus empties the tree, copies the issue's own
 * menus in, then generates the group and game type menus from the issue's tables. EnterSubmenu and
 * GoBack afterwards move only the current menu and the stack, leaving the items alone.
 */
#include "menu/menu_tree.h"

#include <algorithm>
#include <new>

#include "common/run_error.h"
#include "stats/group_tables.h"

namespace zyn {

// An existing item is reset to defaults in place, so the watcher hears only of new allocations and
// earlier pointers to the slot stay valid.
MenuItem& MenuTree::EnsureMenuItem(uint8_t menu, uint8_t item) {
  if (!InTree(menu, item)) ZYN_FAIL(kErrRangeCheck, kModMenu);
  std::unique_ptr<MenuItem>& slot = items_[menu][item];
  if (!slot) {
    slot.reset(new (std::nothrow) MenuItem);
    if (!slot) ZYN_FAIL(kErrHeapOverflow, kModMenu);
    if (watcher_) watcher_->RecordCreated();
  }
  *slot = MenuItem{};
  return *slot;
}

void MenuTree::ReleaseMenuItems() {
  for (auto& menu : items_) {
    for (auto& slot : menu) {
      if (slot) {
        slot.reset();
        if (watcher_) watcher_->RecordReleased();
      }
    }
  }
}

// Pointers obtained from Item or MutableItem dangle after this.
void MenuTree::Clear() {
  ReleaseMenuItems();
  counts_.fill(0);
  back_.fill(BackStackEntry{});
  depth_ = 0;
  current_ = kMainMenu;
}

const MenuItem* MenuTree::Item(uint8_t menu, uint8_t item) const {
  return InTree(menu, item) ? items_[menu][item].get() : nullptr;
}

MenuItem* MenuTree::MutableItem(uint8_t menu, uint8_t item) {
  return InTree(menu, item) ? items_[menu][item].get() : nullptr;
}

void MenuTree::SetCount(uint8_t menu, uint8_t count) {
  if (menu < kMenus) counts_[menu] = std::min(count, kSlots);
}

void MenuTree::SetCurrent(uint8_t menu) {
  if (menu >= 1 && menu < kMenus) current_ = menu;
}

// Depth rises before the store, so the first descent fills back_[1], and GoBack reads that entry
// before lowering the depth to 0. A refused call changes nothing.
bool MenuTree::EnterSubmenu(uint8_t menu, uint8_t highlightedZone) {
  if (depth_ >= kMaxDepth || menu < 1 || menu >= kMenus) return false;
  ++depth_;
  back_[depth_] = BackStackEntry{current_, highlightedZone};
  current_ = menu;
  return true;
}

bool MenuTree::GoBack() {
  if (depth_ == 0) return false;
  current_ = back_[depth_].menu;
  --depth_;
  return true;
}

// An order outside the table gives 0, a menu number EnterSubmenu refuses.
uint8_t ReviewMenuBySortOrder(const Issue& issue, uint8_t sortOrder) {
  return sortOrder < issue.reviewMenuBySortOrder.size() ? issue.reviewMenuBySortOrder[sortOrder] : 0;
}

namespace {
void SetItem(MenuTree& tree, uint8_t menu, uint8_t item, std::string_view title, ActionKind kind,
             uint8_t argument) {
  MenuItem& it = tree.EnsureMenuItem(menu, item);
  it.title.Assign(title);
  it.kind = kind;
  it.argument = argument;
}
}  // namespace

void BuildIssueMenus(MenuTree& tree, const Issue& issue, uint8_t sortOrder) {
  tree.Clear();

  for (const MenuDef& def : issue.menus) {
    if (def.number < 1 || def.number >= kGroupMenu) continue;
    // The minimum is taken before narrowing; otherwise 300 items would wrap to 44.
    const uint8_t n = static_cast<uint8_t>(std::min<size_t>(def.items.size(), MenuTree::kSlots));
    for (uint8_t i = 1; i <= n; ++i) {
      const MenuItemDef& d = def.items[i - 1];
      SetItem(tree, def.number, i, d.title, static_cast<ActionKind>(d.kind), d.argument);
    }
    tree.SetCount(def.number, n);
  }
  // Must follow the copying above, which would overwrite the argument. Null if the issue defines
  // no such entry.
  if (MenuItem* review = tree.MutableItem(MenuTree::kMainMenu, kReviewEntry)) {
    review->argument = ReviewMenuBySortOrder(issue, sortOrder);
  }

  const GroupTable groups(issue);
  for (uint8_t g = 1; g < kGroupMenuItems; ++g) {
    SetItem(tree, kGroupMenu, g, groups.DisplayName(g), ActionKind::Submenu, uint8_t(g + kListMenuOffset));
  }
  SetItem(tree, kGroupMenu, kGroupMenuItems, issue.otherEntryTitle, ActionKind::Submenu,
          uint8_t(kGroupMenuItems + kListMenuOffset));
  tree.SetCount(kGroupMenu, kGroupMenuItems);

  // Both generated menus add the same offset, so entry 3 of either leads to the same list menu.
  const GameTypeTable types(issue);
  for (uint8_t t = 1; t < kGameTypeMenuItems; ++t) {
    SetItem(tree, kGameTypeMenu, t, types.Name(t), ActionKind::Submenu, uint8_t(t + kListMenuOffset));
  }
  SetItem(tree, kGameTypeMenu, kGameTypeMenuItems, issue.otherEntryTitle, ActionKind::Submenu,
          uint8_t(kGameTypeMenuItems + kListMenuOffset));
  tree.SetCount(kGameTypeMenu, kGameTypeMenuItems);
}

}  // namespace zyn
