#include "menu/menu_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keys.h"
#include "menu/menu_support.h"
#include "screen/panels.h"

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
