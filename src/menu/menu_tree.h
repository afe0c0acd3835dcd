#pragma once
// The menus of the issue: 31 numbered menus of up to 31 items each, and the
// back stack of the way down. Menus 1 to 8 are built from the issue's content;
// 9 to 31 hold the review lists. Item records live on the heap, created the
// first time a slot is written and kept (and reused) until they are released.
#include <array>
#include <cstdint>
#include <memory>

#include "common/action_kind.h"
#include "common/pstring.h"
#include "embedded/issue.h"

namespace zyn {

struct MenuItem {
  static constexpr size_t kTitleCapacity = 40;
  PString<kTitleCapacity> title;  // may carry colour or font codes
  ActionKind kind = ActionKind::None;
  uint8_t argument = 0;
  bool operator==(const MenuItem&) const = default;
};

// Told of every item record a tree makes and releases; the tests count them
// to see each record made once and released once.
class MenuRecordWatcher {
 public:
  virtual void RecordCreated() = 0;
  virtual void RecordReleased() = 0;

 protected:
  ~MenuRecordWatcher() = default;
};

struct BackStackEntry {
  uint8_t menu = 0;
  uint8_t zone = 1;  // the highlight when the submenu was entered
  bool operator==(const BackStackEntry&) const = default;
};

class MenuTree {
 public:
  static constexpr uint8_t kMenus = 32;    // numbers 0..31; 0 is never used
  static constexpr uint8_t kSlots = 31;    // items 1..31
  static constexpr uint8_t kMaxDepth = 5;  // nested submenus
  static constexpr uint8_t kMainMenu = 1;

  MenuTree() = default;
  MenuTree(const MenuTree&) = delete;
  MenuTree& operator=(const MenuTree&) = delete;

  // Gives slot `item` of `menu` a record (creating it on first use) and clears
  // it to an empty title, kind None, argument 0. Running out of memory is
  // error 203; a menu or item number outside the tree is error 201.
  MenuItem& EnsureMenuItem(uint8_t menu, uint8_t item);
  // Releases the record of every allocated slot of every menu.
  void ReleaseMenuItems();
  // Drops every record and the back stack: the state before the first build.
  void Clear();

  // The slot's record, or null when it has none (or lies outside the tree).
  const MenuItem* Item(uint8_t menu, uint8_t item) const;
  MenuItem* MutableItem(uint8_t menu, uint8_t item);
  bool Allocated(uint8_t menu, uint8_t item) const { return Item(menu, item) != nullptr; }

  // Items 1..Count(menu) are shown. A count is held to the slots of a menu.
  uint8_t Count(uint8_t menu) const { return menu < kMenus ? counts_[menu] : 0; }
  void SetCount(uint8_t menu, uint8_t count);

  uint8_t Current() const { return current_; }
  void SetCurrent(uint8_t menu);

  // Back stack: entries 1..Depth() are in use, the top at Depth().
  uint8_t Depth() const { return depth_; }
  const BackStackEntry& BackEntry(uint8_t index) const { return back_[index < back_.size() ? index : 0]; }
  // Pushes (current menu, zone) and makes `menu` current. Refused, changing
  // nothing, when the stack is full or `menu` lies outside 1..31.
  bool EnterSubmenu(uint8_t menu, uint8_t highlightedZone);
  // Returns to the menu on top of the stack; false at the main menu.
  bool GoBack();

  // The one watcher of the records from now on, or none.
  void WatchRecords(MenuRecordWatcher* watcher) { watcher_ = watcher; }

 private:
  static bool InTree(uint8_t menu, uint8_t item) { return menu < kMenus && item >= 1 && item <= kSlots; }

  std::array<std::array<std::unique_ptr<MenuItem>, kSlots + 1>, kMenus> items_{};  // [m][0] unused
  std::array<uint8_t, kMenus> counts_{};
  uint8_t current_ = kMainMenu;
  std::array<BackStackEntry, kMaxDepth + 1> back_{};
  uint8_t depth_ = 0;
  MenuRecordWatcher* watcher_ = nullptr;
};

// The tree's operations as free procedures, for callers that hold the tree.
inline MenuItem& EnsureMenuItem(MenuTree& tree, uint8_t menu, uint8_t item) { return tree.EnsureMenuItem(menu, item); }
inline void ReleaseMenuItems(MenuTree& tree) { tree.ReleaseMenuItems(); }

// Menus of the issue that the engine knows by number.
inline constexpr uint8_t kGroupMenu = 7;
inline constexpr uint8_t kGameTypeMenu = 8;
inline constexpr uint8_t kReleaseKindMenu = 9;  // releases other than PC ones
inline constexpr uint8_t kFirstListMenu = 9;
inline constexpr uint8_t kLastListMenu = 31;
inline constexpr uint8_t kReviewEntry = 1;       // menu 1's review entry
inline constexpr uint8_t kGroupMenuItems = 12;   // 11 groups and "Other"
inline constexpr uint8_t kGameTypeMenuItems = 18;  // 17 types and "Other"
inline constexpr uint8_t kListMenuOffset = 9;    // entry k of menus 7 and 8 opens menu k + 9

// The menu the main menu's review entry opens for a sort order (issue table;
// 0 for an order without an entry).
uint8_t ReviewMenuBySortOrder(const Issue& issue, uint8_t sortOrder);

// Builds the tree afresh: the issue's menus 1 to 6, the group menu 7 and the
// game-type menu 8 from the tables, menu 1's review entry aimed by the sort
// order. Menu numbers other than 1..6 among the issue's menus are skipped and
// items beyond 31 are not written.
void BuildIssueMenus(MenuTree& tree, const Issue& issue, uint8_t sortOrder = 1);

}  // namespace zyn
