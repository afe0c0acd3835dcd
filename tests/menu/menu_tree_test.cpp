/*
 * Pins down how the menu tree is filled, changed, walked and emptied. BuildIssueMenus turns an
 * issue into menus of numbered items, PrepareReviewLists and FinishReviewLists add the review
 * lists on top, and ReleaseMenuItems gives every record back. The tests share no state: each
 * builds its own tree, mostly from the same table issue, and a record counter attached to the tree
 * shows when records are created or released. Menus run from 0 to 31 and items from 1 to 31, and
 * the limits are tested on both sides.
 */
#include "menu/menu_tree.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "reviews/review_lists.h"
#include "support/menu_record_counter.h"
#include "support/table_issue.h"

namespace zyn {
namespace {

struct Expected { uint8_t menu, item; std::string title; ActionKind kind; uint8_t argument; };

TEST(MenuTree, BuildIssueMenusFromTheIssueAndItsTables) {
  const Issue issue = test::MakeTableIssue();
  MenuTree tree;
  BuildIssueMenus(tree, issue);

  // Menus 0, 9 and 31 must come out empty; the others add up to 42 items, the number the release
  // test relies on.
  const std::vector<std::pair<uint8_t, uint8_t>> counts = {{0, 0}, {1, 4}, {2, 2}, {3, 1}, {4, 2}, {5, 1},
                                                           {6, 2}, {7, 12}, {8, 18}, {9, 0}, {31, 0}};
  for (auto [menu, n] : counts) EXPECT_EQ(tree.Count(menu), n) << int(menu);

  // In the two long menus the argument is the item number plus 9, so consecutive items open
  // consecutive lists: 7/1 opens 10, 7/12 opens 21 and 8/18 opens 27.
  const std::vector<Expected> items = {
      {1, 1, "Reviews", ActionKind::Submenu, 7},  {1, 4, "Setup", ActionKind::Options, 1},
      {2, 2, "Crew", ActionKind::StaffList, 0},   {3, 1, "Board One", ActionKind::AdvertPicture, 1},
      {4, 1, "Show Report", ActionKind::TextPage, 214}, {5, 1, "Shot A", ActionKind::ScreenShot, 12},
      {6, 1, "By Size", ActionKind::RankingsBySize, 0}, {6, 2, "By Score", ActionKind::RankingsByScore, 0},
      {7, 1, "Acme Crew", ActionKind::Submenu, 10},  {7, 11, "Kiln", ActionKind::Submenu, 20},
      {7, 12, "Misc", ActionKind::Submenu, 21},      {8, 1, "Arcade", ActionKind::Submenu, 10},
      {8, 17, "Abroad", ActionKind::Submenu, 26},    {8, 18, "Misc", ActionKind::Submenu, 27},
  };
  for (const Expected& e : items) {
    SCOPED_TRACE(std::to_string(e.menu) + "/" + std::to_string(e.item));
    const MenuItem* it = tree.Item(e.menu, e.item);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->title.View(), e.title);
    EXPECT_EQ(it->kind, e.kind);
    EXPECT_EQ(it->argument, e.argument);
  }
  EXPECT_EQ(tree.Current(), 1);
  EXPECT_EQ(tree.Depth(), 0);
  // Even the entries above the current depth must hold the start value, so the whole stack is
  // checked and not just its bottom.
  for (uint8_t d = 0; d <= MenuTree::kMaxDepth; ++d) EXPECT_EQ(tree.BackEntry(d), (BackStackEntry{0, 1}));
}

TEST(MenuTree, ReviewEntryFollowsTheSortOrder) {
  const Issue issue = test::MakeTableIssue();
  struct Case { uint8_t order; uint8_t target; };
  for (const Case c : {Case{1, 7}, Case{2, 8}}) {
    MenuTree tree;
    BuildIssueMenus(tree, issue, c.order);
    EXPECT_EQ(tree.Item(1, kReviewEntry)->argument, c.target);
    EXPECT_EQ(ReviewMenuBySortOrder(issue, c.order), c.target);
    // The list preparation retargets it on every load.
    PrepareReviewLists(tree, issue, uint8_t(3 - c.order));
    EXPECT_EQ(tree.Item(1, kReviewEntry)->argument, c.order == 1 ? 8 : 7);
  }
  // An order that is neither 1 nor 2 yields 0, which is no menu that can be entered.
  EXPECT_EQ(ReviewMenuBySortOrder(issue, 0), 0);
  EXPECT_EQ(ReviewMenuBySortOrder(issue, 9), 0);
}

// Menus the issue should not carry are skipped, long menus and titles cut.
TEST(MenuTree, IssueMenusAreKeptInsideTheTree) {
  static const std::vector<MenuItemDef> many(40, MenuItemDef{"Item", 4, 200});
  static const MenuItemDef longTitle[] = {{"A title of well over forty characters, cut at forty", 4, 201}};
  static const MenuItemDef stray[] = {{"Stray", 4, 202}};
  // Menu 2 has 40 items for 31 slots. Menu 7 is filled from the issue's tables, so a stray
  // definition must not replace its first item; menus 0 and 9 must stay empty, and 200 lies
  // outside the tree.
  static const MenuDef menus[] = {{2, many}, {3, longTitle}, {0, stray}, {7, stray}, {9, stray}, {200, stray}};
  Issue issue = test::MakeTableIssue();
  issue.menus = menus;
  MenuTree tree;
  BuildIssueMenus(tree, issue);
  EXPECT_EQ(tree.Count(2), 31);
  EXPECT_TRUE(tree.Allocated(2, 31));
  EXPECT_EQ(tree.Item(3, 1)->title.View(), "A title of well over forty characters, c");
  EXPECT_EQ(tree.Count(0), 0);
  EXPECT_FALSE(tree.Allocated(0, 1));
  EXPECT_EQ(tree.Item(7, 1)->title.View(), "Acme Crew");
  EXPECT_EQ(tree.Count(9), 0);
  EXPECT_EQ(tree.Count(1), 0);  // no menu 1 in this issue: nothing to aim
}

TEST(MenuTree, EnsureMenuItemCreatesOneRecordPerSlot) {
  MenuTree tree;
  test::MenuRecordCounter records(tree);
  MenuItem& first = tree.EnsureMenuItem(12, 3);
  // Every field gets a value other than its default, so that a reset by the next call shows.
  first.title.Assign("kept?");
  first.kind = ActionKind::TextPage;
  first.argument = 9;
  MenuItem& again = tree.EnsureMenuItem(12, 3);
  // Asking for a taken slot again returns the same record, but cleared. Callers have to fill it in
  // after each call, and an earlier reference sees the cleared contents.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again, MenuItem{});
  EXPECT_EQ(records.created, 1u);
  tree.EnsureMenuItem(12, 4);
  tree.EnsureMenuItem(31, 31);
  // Menu 0 is a valid place for a record here, although an issue's own menu 0 is skipped and
  // EnterSubmenu refuses it.
  tree.EnsureMenuItem(0, 1);
  EXPECT_EQ(records.created, 4u);
  EXPECT_TRUE(tree.Allocated(31, 31));
  EXPECT_FALSE(tree.Allocated(12, 5));
  EXPECT_EQ(tree.Item(32, 1), nullptr);
  EXPECT_EQ(tree.Item(12, 0), nullptr);

  struct Slot { uint8_t menu, item; };
  // One past the last menu, items just below and above the range, and both numbers far out. Each
  // must raise error 201 and create no record.
  for (const Slot s : {Slot{32, 1}, Slot{12, 0}, Slot{12, 32}, Slot{255, 255}}) {
    try {
      tree.EnsureMenuItem(s.menu, s.item);
      ADD_FAILURE() << int(s.menu) << "/" << int(s.item);
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), 201);
      EXPECT_EQ(e.segment(), kModMenu);
    }
  }
  EXPECT_EQ(records.created, 4u);
}

// Every record, those of the built-in menus and those of the lists, is
// released once and the slots are left empty; a second release finds nothing;
// a rebuild after a release gives the same menus again. AddressSanitizer sees
// any second release or leak.
TEST(MenuTree, ReleaseMenuItemsReleasesEachRecordOnce) {
  const Issue issue = test::MakeTableIssue();
  MenuTree tree;
  test::MenuRecordCounter records(tree);
  BuildIssueMenus(tree, issue);
  // Holds copies, not pointers, because the records are released before the comparison. It is
  // taken before the lists are prepared, while the review entry still opens menu 7.
  std::map<std::pair<int, int>, MenuItem> builtIn;
  for (uint8_t m = 0; m < MenuTree::kMenus; ++m)
    for (uint8_t i = 1; i <= MenuTree::kSlots; ++i)
      if (const MenuItem* item = tree.Item(m, i)) builtIn[{m, i}] = *item;
  PrepareReviewLists(tree, issue, 1);
  FinishReviewLists(tree, 1);
  PrepareReviewLists(tree, issue, 2);
  FinishReviewLists(tree, 2);
  size_t allocated = 0;
  for (uint8_t m = 0; m < MenuTree::kMenus; ++m) {
    for (uint8_t i = 1; i <= MenuTree::kSlots; ++i) allocated += tree.Allocated(m, i);
  }
  // Menus 1 to 8, then heading, gap and placeholder of lists 10 to 20 and of 21 to 26.
  EXPECT_EQ(builtIn.size(), 42u);
  // Eleven and six lists with three records each: 42 + 33 + 18 = 93. A slot used under both sort
  // orders counts once.
  EXPECT_EQ(allocated, 42u + 11 * 3 + 6 * 3);

  // Only the difference from here on counts, whatever was released while the lists were being
  // prepared.
  const size_t before = records.released;
  tree.ReleaseMenuItems();
  EXPECT_EQ(records.released - before, allocated) << "one release per record that was there";
  for (uint8_t m = 0; m < MenuTree::kMenus; ++m) {
    for (uint8_t i = 1; i <= MenuTree::kSlots; ++i) EXPECT_FALSE(tree.Allocated(m, i));
  }
  const size_t afterFirst = records.released;
  tree.ReleaseMenuItems();
  EXPECT_EQ(records.released, afterFirst) << "a second release found records";

  // A rebuild after a release starts afresh and gives the same built-in menus.
  BuildIssueMenus(tree, issue);
  std::map<std::pair<int, int>, MenuItem> rebuilt;
  for (uint8_t m = 0; m < MenuTree::kMenus; ++m)
    for (uint8_t i = 1; i <= MenuTree::kSlots; ++i)
      if (const MenuItem* item = tree.Item(m, i)) rebuilt[{m, i}] = *item;
  // Also proves that the review entry is back at menu 7, since preparing order 2 had pointed it at
  // 8.
  EXPECT_EQ(rebuilt, builtIn);
}

TEST(MenuTree, BackStack) {
  const Issue issue = test::MakeTableIssue();
  MenuTree tree;
  BuildIssueMenus(tree, issue);
  EXPECT_FALSE(tree.GoBack());
  EXPECT_TRUE(tree.EnterSubmenu(7, 2));
  EXPECT_EQ(tree.Current(), 7);
  EXPECT_EQ(tree.Depth(), 1);
  // An entry keeps the menu being left and the item passed to EnterSubmenu, here menu 1 and item
  // 2.
  EXPECT_EQ(tree.BackEntry(1), (BackStackEntry{1, 2}));
  // Menu 12 has no items at this point; entering checks the menu number, not whether there is
  // anything in it.
  EXPECT_TRUE(tree.EnterSubmenu(12, 4));
  EXPECT_EQ(tree.BackEntry(2), (BackStackEntry{7, 4}));
  EXPECT_TRUE(tree.GoBack());
  EXPECT_EQ(tree.Current(), 7);
  EXPECT_TRUE(tree.GoBack());
  EXPECT_EQ(tree.Current(), 1);
  EXPECT_EQ(tree.Depth(), 0);

  // Five levels deep at most; a sixth, or a menu outside the tree, is refused.
  for (uint8_t m = 2; m <= 6; ++m) EXPECT_TRUE(tree.EnterSubmenu(m, 1));
  EXPECT_FALSE(tree.EnterSubmenu(7, 1));
  // A refused entry must change neither the current menu nor the depth, or the five steps back
  // below would not end at menu 1.
  EXPECT_EQ(tree.Current(), 6);
  EXPECT_EQ(tree.Depth(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(tree.GoBack());
  EXPECT_EQ(tree.Current(), 1);
  for (uint8_t bad : {0, 32, 200}) EXPECT_FALSE(tree.EnterSubmenu(bad, 1)) << int(bad);
  EXPECT_EQ(tree.Depth(), 0);
  EXPECT_EQ(tree.Current(), 1);
}

}  // namespace
}  // namespace zyn
