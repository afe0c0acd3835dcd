#include "menu/menu_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keys.h"
#include "menu/menu_support.h"
#include "common/number_text.h"
#include "screen/panels.h"
#include "stats/group_pages.h"

namespace zyn {
namespace {

using test::MenuHarness;

// Every menu the reader can reach in one sort order, lists included.
std::vector<uint8_t> ReachableMenus(const MenuTree& tree) {
  std::vector<uint8_t> out, todo = {MenuTree::kMainMenu};
  while (!todo.empty()) {
    const uint8_t m = todo.back();
    todo.pop_back();
    if (std::find(out.begin(), out.end(), m) != out.end()) continue;
    out.push_back(m);
    for (uint8_t i = 1; i <= tree.Count(m); ++i)
      if (const MenuItem* it = tree.Item(m, i); it && it->kind == ActionKind::Submenu) todo.push_back(it->argument);
  }
  return out;
}

// What the fake pages record for an item, by its kind.
std::string Expected(const MenuItem& it) {
  switch (it.kind) {
    case ActionKind::StaffList: return "staff";
    case ActionKind::AdvertPicture: return "advert " + std::to_string(it.argument);
    case ActionKind::TextPage: return "page " + std::to_string(it.argument);
    case ActionKind::ScreenShot: return "shot " + std::to_string(it.argument);
    case ActionKind::Options: return "options";
    case ActionKind::RankingsBySize: return "page 160";
    case ActionKind::RankingsByScore: return "page 161";
    default: return "";
  }
}

TEST(MenuLoop, HighlightWrapsBothWaysAndSkipsLinesThatCannotBeChosen) {
  for (uint8_t order : {1, 2}) {
    MenuHarness h(false, order);
    for (uint8_t m : ReachableMenus(h.tree)) {
      SCOPED_TRACE("order " + std::to_string(order) + " menu " + std::to_string(m));
      h.Show(m);
      const std::vector<int> items = h.Selectable(m);
      if (items.empty()) {
        EXPECT_EQ(h.loop.highlighted, 0);
        for (KeyCode k : {kKeyDown, kKeyUp, kKeyEnter}) EXPECT_EQ(MoveHighlight(h.loop, k, false), 0);
        EXPECT_EQ(h.loop.highlighted, 0);
        continue;
      }
      ASSERT_EQ(h.HighlightedItem(), items.front());
      const size_t n = items.size();
      for (KeyCode down : {kKeyDown, kKeyTab}) {
        h.Show(m);
        for (size_t step = 1; step <= n + 1; ++step) {
          EXPECT_EQ(MoveHighlight(h.loop, down, false), 0);
          EXPECT_EQ(h.HighlightedItem(), items[step % n]) << "down step " << step;
        }
      }
      // Up from the first goes to the last.
      for (KeyCode up : {kKeyUp, kKeyShiftTab}) {
        h.Show(m);
        for (size_t step = 1; step <= n + 1; ++step) {
          MoveHighlight(h.loop, up, false);
          EXPECT_EQ(h.HighlightedItem(), items[(n - step % n) % n]) << "up step " << step;
        }
      }
      // Keys without a meaning here move nothing; Enter chooses the highlighted item.
      h.Show(m);
      MoveHighlight(h.loop, kKeyDown, false);
      for (KeyCode k : {KeyCode('A'), kKeyPgDn, kKeyLeft, kKeyNone, KeyCode(' ')})
        EXPECT_EQ(MoveHighlight(h.loop, k, false), 0);
      EXPECT_EQ(h.HighlightedItem(), items[1 % n]);
      EXPECT_EQ(MoveHighlight(h.loop, kKeyEnter, false), items[1 % n]);
      // With nothing highlighted, up or down takes the last item.
      // Enter then chooses nothing.
      for (KeyCode k : {kKeyDown, kKeyUp, kKeyEnter}) {
        DrawHighlight(h.screen, h.loop.highlighted, 0);
        h.loop.highlighted = 0;
        EXPECT_EQ(MoveHighlight(h.loop, k, false), 0);
        EXPECT_EQ(h.HighlightedItem(), items.back());
      }
    }
  }
}

// Walks every item of every menu with the keys, from the main menu: Down to
// the item, Enter, and Esc out of each submenu. Each page opened is the one
// its item names; each return finds the menu redrawn with its first item
// highlighted and the button reading Quit or Back by the depth.
TEST(MenuLoop, EnterOpensEveryItemByItsKindAndEscWalksBack) {
  for (uint8_t order : {1, 2}) {
    SCOPED_TRACE("order " + std::to_string(order));
    MenuHarness h(false, order);
    MenuHarness quit(false, order), back(false, order);  // references for the button
    quit.Show(1);
    back.tree.EnterSubmenu(2, 1);
    back.Show(2);
    std::vector<std::string> expected, problems;
    auto checkScreen = [&](uint8_t menu, uint8_t depth) {
      h.device.Do([&, menu, depth] {
        if (h.tree.Current() != menu || h.tree.Depth() != depth) {
          problems.push_back("expected menu " + std::to_string(menu) + " got " + std::to_string(h.tree.Current()));
          return;
        }
        const auto items = h.Selectable(menu);
        if (h.HighlightedItem() != (items.empty() ? 0 : items.front()))
          problems.push_back("menu " + std::to_string(menu) + " highlight on item " +
                             std::to_string(h.HighlightedItem()));
        const MenuHarness& ref = depth == 0 ? quit : back;
        for (int y = 189; y <= 197; ++y)
          for (int x = 8; x <= 36; ++x)
            if (h.device.Pixel(x, y) != ref.device.Pixel(x, y)) {
              problems.push_back("menu " + std::to_string(menu) + " button pixel " + std::to_string(x) + "," +
                                 std::to_string(y));
              return;
            }
      });
    };
    std::function<void(uint8_t, uint8_t)> walk = [&](uint8_t m, uint8_t depth) {
      const auto items = h.Selectable(m);
      checkScreen(m, depth);
      for (size_t k = 0; k < items.size(); ++k) {
        for (size_t d = 0; d < k; ++d) h.device.Extended(scan::kDown);
        h.device.Key(13);
        const MenuItem& it = *h.tree.Item(m, uint8_t(items[k]));
        if (it.kind == ActionKind::Submenu) {
          walk(it.argument, uint8_t(depth + 1));
          h.device.Key(27);
        } else {
          expected.push_back(Expected(it));
        }
        checkScreen(m, depth);
      }
    };
    walk(1, 0);
    h.device.Key(27);
    RunMenuLoop(h.loop);
    EXPECT_EQ(h.pages.calls, expected);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_TRUE(h.device.ScriptDone());
    EXPECT_EQ(h.tree.Depth(), 0);
    EXPECT_GT(expected.size(), 40u);
  }
}

TEST(MenuLoop, EscAtTheMainMenuQuitsAtOnce) {
  MenuHarness h;
  h.device.Keys("\x1B");
  RunMenuLoop(h.loop);
  EXPECT_TRUE(h.pages.calls.empty());
  EXPECT_TRUE(h.device.ScriptDone());
  // A submenu needs one Esc per level.
  MenuHarness deep;
  deep.device.Key(13).Key(13).Key(27).Key(27);  // IBM Reviews, first group, back twice
  deep.device.Do([&] { EXPECT_EQ(deep.tree.Current(), 1); }).Key(27);
  RunMenuLoop(deep.loop);
  EXPECT_TRUE(deep.device.ScriptDone());
  EXPECT_EQ(deep.tree.Current(), 1);
}

TEST(MenuLoop, ThemeKeys) {
  MenuHarness h;
  // "1" is the theme in force: nothing is drawn and no colour changes.
  std::vector<uint8_t> before;
  uint64_t writes = 0;
  h.device.Do([&] {
    before = h.Frame();
    writes = h.device.PaletteWrites();
  });
  h.device.Keys("1");
  h.device.Do([&] {
    EXPECT_EQ(h.Frame(), before);
    EXPECT_EQ(h.device.PaletteWrites(), writes);
    EXPECT_EQ(h.screen.theme, 1);
  });
  // "2" sweeps to green over about 2.5 seconds and redraws the menu.
  uint64_t start = 0;
  h.device.Do([&] { start = h.device.NowMs(); }).Keys("2");
  h.device.Do([&] {
    EXPECT_EQ(h.screen.theme, 2);
    EXPECT_GE(h.device.NowMs() - start, 126u * 20);
    EXPECT_EQ(h.device.Palette()[200], (Rgb{0, 34, 0}));
    EXPECT_EQ(h.device.Palette()[131], (Rgb{0, 63, 0}));
    EXPECT_EQ(h.device.Palette()[133], (Rgb{0, 0, 0}));
    EXPECT_EQ(h.Frame(), before) << "the menu is drawn again as it was";
  });
  // A page reloads the interface palette: still green afterwards.
  for (int i = 0; i < 5; ++i) h.device.Extended(scan::kDown);
  h.device.Keys("\r");
  h.device.Do([&] {
    EXPECT_EQ(h.pages.calls, std::vector<std::string>{"options"});
    EXPECT_EQ(h.device.Palette()[200], (Rgb{0, 34, 0}));
    EXPECT_EQ(h.screen.palette.Entry(200), (Rgb{0, 34, 0}));
  });
  h.device.Keys("\x1B");
  RunMenuLoop(h.loop);
  EXPECT_TRUE(h.device.ScriptDone());
}

// Moving the highlight changes pixels only inside the rectangles and marker
// squares of the zone left and the zone reached, and some in each.
TEST(MenuLoop, MovingTheHighlightRepaintsOnlyTheTwoZones) {
  MenuHarness h;
  auto inZone = [&](int z, int x, int y) {
    const HotZone& r = h.Zone(z);
    return (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) ||
           (x >= r.markerX && x < r.markerX + kMarkerSize && y >= r.markerY && y < r.markerY + kMarkerSize);
  };
  for (uint8_t m : ReachableMenus(h.tree)) {
    SCOPED_TRACE("menu " + std::to_string(m));
    h.Show(m);
    if (h.Selectable(m).size() < 2) continue;
    for (KeyCode k : {kKeyDown, kKeyDown, kKeyUp, kKeyUp, kKeyUp}) {
      const std::vector<uint8_t> before = h.Frame();
      const int from = h.loop.highlighted;
      MoveHighlight(h.loop, k, false);
      const int to = h.loop.highlighted;
      int changedFrom = 0, changedTo = 0, outside = 0;
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          if (before[y * 320 + x] == h.device.Pixel(x, y)) continue;
          const bool a = inZone(from, x, y), b = inZone(to, x, y);
          changedFrom += a;
          changedTo += b;
          outside += !a && !b;
        }
      EXPECT_EQ(outside, 0);
      EXPECT_GT(changedFrom, 0);
      EXPECT_GT(changedTo, 0);
    }
  }
}

}  // namespace
}  // namespace zyn

namespace zyn {
namespace {

using test::MenuHarness;

bool IsMenuBackground(const MenuHarness& h, int x, int y) {
  return h.device.Pixel(x, y) == h.issue.menuBackground[y * kScreenWidth + x];
}

// The panel of every menu in both sort orders: its size and place, the zones
// of its selectable items, and the group panel under a group's list in order 1
// only (menus 10 to 20; not "Other").
TEST(MenuLoop, PanelGeometryAndTheGroupPanel) {
  for (uint8_t order : {1, 2}) {
    MenuHarness h(false, order);
    int groupPanels = 0;
    for (uint8_t m : ReachableMenus(h.tree)) {
      SCOPED_TRACE("order " + std::to_string(order) + " menu " + std::to_string(m));
      h.Show(m);
      const int n = h.tree.Count(m);
      size_t longest = 0;
      for (uint8_t i = 1; i <= n; ++i) longest = std::max(longest, h.tree.Item(m, i)->title.View().size());
      const bool grouped = order == 1 && m >= 10 && m <= 20;
      const int H = 7 * n + 10, w = 7 * int(longest) + 22;
      const int x = (320 - w) / 2, y = ((grouped ? 150 : 175) - H) / 2;
      ASSERT_GE(y, 1);
      EXPECT_EQ(h.device.Pixel(x, y), kBevelLight);
      EXPECT_EQ(h.device.Pixel(x, y + H - 1), kBevelLight);
      EXPECT_EQ(h.device.Pixel(x + w, y + 1), kBevelDark);
      EXPECT_EQ(h.device.Pixel(x + w, y + H), kBevelDark);
      EXPECT_EQ(h.device.Pixel(x + 2, y + 2), kPanelFace);
      EXPECT_TRUE(IsMenuBackground(h, x - 1, y));
      EXPECT_TRUE(IsMenuBackground(h, x, y - 1));
      EXPECT_TRUE(IsMenuBackground(h, x + w + 1, y + H));
      EXPECT_TRUE(IsMenuBackground(h, x + w, y + H + 1));

      // Zone 1 is the button; then one zone per selectable item, in order.
      const std::vector<int> items = h.Selectable(m);
      ASSERT_EQ(h.screen.zones.count, 1 + items.size());
      const HotZone& b = h.Zone(1);
      EXPECT_EQ(std::vector<int>({b.x1, b.y1, b.x2, b.y2, b.item, b.key}), std::vector<int>({8, 191, 36, 199, 0, 27}));
      for (size_t k = 0; k < items.size(); ++k) {
        const int i = items[k];
        const HotZone& z = h.Zone(int(k) + 2);
        EXPECT_EQ(std::vector<int>({z.x1, z.y1, z.x2, z.y2, z.markerX, z.markerY, z.item, z.key}),
                  std::vector<int>({x + 15, y + 7 * (i - 1) + 5, x + w, y + 7 * i + 4, x + 5, y + 7 * (i - 1) + 6, i, 0}))
            << "item " << i;
      }

      // Below the menu panel: the group panel, or the background down to the button.
      const int top = y + H + 5;
      if (grouped) {
        ++groupPanels;
        int gw = 0;
        for (const std::string& line : GroupPanelLines(h.stats, uint8_t(m - 9))) gw = std::max(gw, 6 * int(line.size()) + 10);
        const int gx = (320 - gw) / 2;
        EXPECT_EQ(h.device.Pixel(gx, top), kBevelLight);
        EXPECT_EQ(h.device.Pixel(gx + gw, top + 45), kBevelDark);
        EXPECT_EQ(h.device.Pixel(gx + gw, top + 1), kBevelDark);
        EXPECT_TRUE(IsMenuBackground(h, gx - 1, top));
        EXPECT_TRUE(IsMenuBackground(h, gx, top - 1));
        EXPECT_TRUE(IsMenuBackground(h, gx + gw + 1, top + 45));
        EXPECT_TRUE(IsMenuBackground(h, gx, top + 46));
      } else {
        int drawn = 0;
        for (int yy = y + H + 1; yy < 189; ++yy)
          for (int xx = 0; xx < 320; ++xx) drawn += !IsMenuBackground(h, xx, yy);
        EXPECT_EQ(drawn, 0);
      }
    }
    EXPECT_EQ(groupPanels, order == 1 ? 11 : 0);
  }
}

// A menu taller than the screen (the tree allows 31 items) starts at the top
// row instead of above the screen, and its zones keep on-screen coordinates.
TEST(MenuLoop, MenuTallerThanTheScreenStartsAtTheTop) {
  MenuHarness h;
  for (uint8_t i = 1; i <= MenuTree::kSlots; ++i) {
    MenuItem& it = h.tree.EnsureMenuItem(9, i);
    it.title.Assign("Item " + std::to_string(i));
    it.kind = ActionKind::TextPage;
    it.argument = i;
  }
  h.tree.SetCount(9, MenuTree::kSlots);
  h.Show(9);
  EXPECT_EQ(h.device.Pixel(h.Zone(2).x1 - 15, 0), kBevelLight);
  ASSERT_EQ(h.screen.zones.count, kZoneCount);  // the button and the first 29 items
  EXPECT_EQ(h.Zone(2).y1, 5);
  EXPECT_EQ(h.Zone(kZoneCount).item, 29);
  for (int step = 0; step < 29; ++step) MoveHighlight(h.loop, kKeyDown, false);
  EXPECT_EQ(h.HighlightedItem(), 1);
}

// Group 1 of the fixture carries 44,096,035 bytes, so its cumulative bytes
// take 10 characters: the widest of the five lines has 30 + 4 + 10.
TEST(MenuLoop, GroupPanelWidthAndPlace) {
  MenuHarness h;
  ASSERT_EQ(GroupedText(h.stats.CumulativeBytes(1)).size(), 10u);
  h.Show(10);
  const int H = 7 * h.tree.Count(10) + 10, y = (150 - H) / 2;
  const int top = y + H + 5;
  EXPECT_EQ(h.device.Pixel(23, top), kBevelLight);
  EXPECT_EQ(h.device.Pixel(23 + 274, top + 45), kBevelDark);
  EXPECT_TRUE(IsMenuBackground(h, 22, top));
  EXPECT_TRUE(IsMenuBackground(h, 23 + 275, top + 45));
  // The labels are drawn in colour 4 (entries 16-20), the values in colour 3 (11-15).
  int labels = 0, values = 0;
  for (int yy = top + 5; yy < top + 40; ++yy)
    for (int xx = 23; xx <= 23 + 274; ++xx) {
      const uint8_t p = h.device.Pixel(xx, yy);
      labels += p >= 16 && p <= 20;
      values += p >= 11 && p <= 15;
    }
  EXPECT_GT(labels, 0);
  EXPECT_GT(values, 0);
}

// Clicks, with the pointer on: an item is highlighted where it was clicked and
// opened; the button acts as Esc; a key of the same pass wins over the click.
TEST(MenuLoop, ClicksOnZones) {
  enum class Target { Item2, Item3, Button, Nothing };
  struct Case {
    const char* name;
    Target click;
    std::vector<uint8_t> keysAfter;  // in the same pass as the click (0: extended follows)
    std::vector<std::string> opened;
    uint8_t menuAfter;
  };
  const std::vector<Case> cases = {
      {"click an item", Target::Item3, {}, {"page 201"}, 2},
      {"click the button", Target::Button, {}, {}, 1},
      {"click outside every zone", Target::Nothing, {}, {}, 2},
      {"Enter wins over the click", Target::Item3, {13}, {"page 200"}, 2},
      {"Esc wins over the click", Target::Item3, {27}, {}, 1},
      {"Enter wins over the button", Target::Button, {13}, {"page 200"}, 2},
      {"a cursor key chooses nothing, the click acts", Target::Item3, {0, scan::kDown}, {"page 201"}, 2},
      {"a theme key wins over the click", Target::Item2, {'3'}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuHarness h(true);
    h.tree.EnterSubmenu(2, 1);  // general notes, pages only
    h.Show(2);
    const int z2 = h.ZoneOfItem(2), z3 = h.ZoneOfItem(3);
    const HotZone clicked = h.Zone(c.click == Target::Item2 ? z2 : z3);
    switch (c.click) {
      case Target::Item2: h.ClickZone(z2); break;
      case Target::Item3: h.ClickZone(z3); break;
      case Target::Button: h.ClickZone(1); break;
      case Target::Nothing: h.ClickAt(2, 100); break;
    }
    for (uint8_t k : c.keysAfter) h.device.Key(k);
    // The page sees the highlight moved to the clicked item, off the first.
    std::vector<int> marker;
    h.pages.onShow = [&] {
      marker = {h.device.Pixel(clicked.markerX + 1, clicked.markerY), h.device.Pixel(h.Zone(2).markerX + 1, h.Zone(2).markerY)};
    };
    uint8_t menuAfter = 0;
    h.device.Wait(5).Do([&] { menuAfter = h.tree.Current(); });
    for (int i = 0; i <= h.tree.Depth() + 1; ++i) h.device.Key(27);
    RunMenuLoop(h.loop);
    EXPECT_TRUE(h.device.PointerShown());
    EXPECT_EQ(h.pages.calls, c.opened);
    EXPECT_EQ(menuAfter, c.menuAfter);
    if (c.opened == std::vector<std::string>{"page 201"}) {
      EXPECT_EQ(marker, (std::vector<int>{kSelectionMarker[0][1], kPanelFace}));
    }
  }
}

// The Quit button at the main menu ends the loop as Esc does.
TEST(MenuLoop, ClickOnQuitEndsTheMagazine) {
  MenuHarness h(true);
  h.Show(1);
  h.ClickZone(1);
  h.loop.firstPass = true;
  RunMenuLoop(h.loop);
  EXPECT_TRUE(h.device.ScriptDone());
  EXPECT_TRUE(h.pages.calls.empty());
}

}  // namespace
}  // namespace zyn
