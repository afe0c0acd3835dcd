/*
 * Checks the screen controls pixel by pixel, and the pointer and key handling by what is left in
 * the device's input script. Drawing tests usually take a fresh TestScreen, fill it with a neutral
 * colour, call one control through t.s(), then compare palette indices and the bounding box of
 * changed pixels. The highlight tests share a scene whose hot zones are added in a fixed order,
 * because zones are addressed by number. Input tests queue clicks and keys first, then check which
 * of them a call used up.
 */
#include "screen/panels.h"

#include <gtest/gtest.h>

#include "common/keys.h"
#include "screen/text_writer.h"
#include "screen_support.h"

namespace zyn::test {
namespace {

// Changed() sees only pixels that differ, so the fill must not equal a colour the controls draw
// here (16-20 label, 21-30 bar, 32-34 panel). Otherwise a drawn pixel would go unnoticed.
constexpr uint8_t kBack = 99;

// Both ends are included, so x to x + 10 yields 11 values.
std::vector<uint8_t> RowOf(TestScreen& t, int y, int x1, int x2) {
  std::vector<uint8_t> v;
  for (int x = x1; x <= x2; ++x) v.push_back(t.Px(x, y));
  return v;
}

TEST(DrawPanel, TenByFourRowByRow) {
  TestScreen t;
  t.Fill(kBack);
  const auto before = t.Frame();
  const int x = 100, y = 40;
  // The size comes before the position. A size of 10 by 4 covers 11 by 5 pixels, since the far
  // edges at x + 10 and y + 4 are drawn too.
  DrawPanel(t.s(), 10, 4, x, y);
  using V = std::vector<uint8_t>;
  EXPECT_EQ(RowOf(t, y, x, x + 10), V(11, 32));
  EXPECT_EQ(RowOf(t, y + 1, x, x + 10), (V{32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 34}));
  EXPECT_EQ(RowOf(t, y + 2, x, x + 10), (V{32, 32, 33, 33, 33, 33, 33, 33, 33, 34, 34}));
  EXPECT_EQ(RowOf(t, y + 3, x, x + 10), (V{32, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34}));
  EXPECT_EQ(RowOf(t, y + 4, x, x + 10), V(11, 34));
  EXPECT_EQ(t.Px(x + 10, y + 1), 34);
  EXPECT_EQ(t.Px(x, y + 3), 32);
  EXPECT_EQ(Changed(before, t.device.Frame()), (Box{x, y, x + 10, y + 4}));
}

TEST(DrawPanel, TallerPanelsRepeatTheMiddleRowAndClipAtTheEdge) {
  TestScreen t;
  DrawPanel(t.s(), 20, 30, 10, 10);
  // The panel spans rows 10 to 40. Its two bevel rows at the top (10, 11) and bottom (39, 40)
  // differ, leaving 12 to 38 as identical middle rows.
  for (int r = 12; r <= 38; ++r) {
    EXPECT_EQ(t.Px(10, r), 32);
    EXPECT_EQ(t.Px(11, r), 32);
    EXPECT_EQ(t.Px(12, r), 33);
    EXPECT_EQ(t.Px(28, r), 33);
    EXPECT_EQ(t.Px(29, r), 34);
    EXPECT_EQ(t.Px(30, r), 34);
  }
  // Half off the bottom-right corner: the visible part is drawn, nothing wraps.
  TestScreen u;
  u.Fill(kBack);
  const auto before = u.Frame();
  DrawPanel(u.s(), 40, 40, 300, 180);
  // Unclipped, the panel would reach (340, 220). A pixel wrapped into the next row would land at
  // the left edge and pull x1 below 300.
  EXPECT_EQ(Changed(before, u.device.Frame()), (Box{300, 180, 319, 199}));
  EXPECT_EQ(u.Px(300, 180), 32);
  EXPECT_EQ(u.Px(305, 190), 33);
}

TEST(DrawButton, QuitAtTenBy190) {
  TestScreen t;
  t.Fill(kBack);
  const auto before = t.Frame();
  DrawButton(t.s(), 10, 190, "Quit");
  // Four letters of 6 pixels make 24. The box starts 2 pixels left of the given x and ends at 10 +
  // 24 + 2 = 36.
  EXPECT_EQ(Changed(before, t.device.Frame()), (Box{8, 189, 36, 197}));
  // Left edge light, bottom-left corner dark; right edge dark below its top pixel.
  for (int y = 189; y <= 196; ++y) EXPECT_EQ(t.Px(8, y), 32) << y;
  EXPECT_EQ(t.Px(8, 197), 34);
  EXPECT_EQ(t.Px(36, 189), 32);
  for (int y = 190; y <= 197; ++y) EXPECT_EQ(t.Px(36, y), 34) << y;
  for (int x = 9; x <= 35; ++x) {
    EXPECT_EQ(t.Px(x, 189), 32);
    EXPECT_EQ(t.Px(x, 197), 34);
    EXPECT_EQ(t.Px(x, 190), 33);  // the row above the label
  }
  // The label in colour 4, as DrawText (10, 190) places it; the colour stays 4.
  for (int j = 0; j < 4; ++j)
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 6; ++k) {
        // Column 5 is the gap between letters and must show the panel face, so the glyph's bits
        // are consulted for columns 0 to 4 only.
        const bool set = k < 5 && GlyphBit(t.fonts, 1, UpperCase(uint8_t("Quit"[j])), r, k);
        EXPECT_EQ(t.Px(11 + j * 6 + k, 191 + r), set ? 16 + r : 33);
      }
  EXPECT_EQ(t.s().writer.fontColour, 4);
}

TEST(DrawRatingBar, FillByValue) {
  struct Case {
    // Values 1 to 10 fill 7 * value - 1 columns, for example 3 gives 20. Values outside that range
    // leave the bar empty, but its frame is still drawn.
    int value, filled;
  } cases[] = {{0, 0}, {1, 6}, {3, 20}, {10, 69}, {11, 0}, {-1, 0}, {255, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TestScreen t;
    t.Fill(kBack);
    const int x = 80, y = 172;
    DrawRatingBar(t.s(), x, y, c.value);
    for (int i = 0; i <= 70; ++i) {
      EXPECT_EQ(t.Px(x + i, y), 21);
      EXPECT_EQ(t.Px(x + i, y + 5), 21);
    }
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(t.Px(x, y + r), 21);
      EXPECT_EQ(t.Px(x + 70, y + r), 21);
      // The colour drops by one every 7 columns: i = 6 gives 30, i = 7 gives 29, i = 69 gives 21.
      // Columns past the fill keep the background, because the bar does not clear its inside.
      for (int i = 1; i <= 69; ++i)
        ASSERT_EQ(t.Px(x + i, y + r), i <= c.filled ? 30 - i / 7 : kBack) << "column " << i;
    }
    EXPECT_EQ(Changed(std::vector<uint8_t>(kFrameBytes, kBack), t.device.Frame()), (Box{x, y, x + 70, y + 5}));
  }
  // Value 10 runs from 30 at x + 1 down to 21 at x + 69.
  TestScreen t;
  DrawRatingBar(t.s(), 0, 0, 10);
  EXPECT_EQ(t.Px(1, 1), 30);
  EXPECT_EQ(t.Px(69, 4), 21);
}

// A menu-like panel: a face with a title cut out, one zone around the title.
struct MenuScene {
  TestScreen t;
  MenuScene() {
    DrawPanel(t.s(), 120, 40, 60, 60);
    // The mode stays set in the writer until changed, so it is put back after both titles. Erase
    // writes index 0 into the letter pixels, which the highlight later tints.
    t.s().writer.titleMode = TitleMode::Erase;
    DrawTitle(t.s(), 75, 65, 1, "Reviews", 2);
    DrawTitle(t.s(), 75, 72, 1, "Articles", 2);
    t.s().writer.titleMode = TitleMode::Transparent;
    t.s().zones.Clear();
    // Zone 1 has item 0 in its seventh value; the two titles become zones 2 and 3 with items 1 and
    // 2.
    t.s().zones.Add({8, 191, 36, 199, 0, 0, 0, 27});
    t.s().zones.Add({75, 65, 180, 71, 65, 66, 1, 0});
    t.s().zones.Add({75, 72, 180, 78, 65, 73, 2, 0});
  }
};

TEST(DrawHighlight, TintsTheCutOutTitleAndTurnsExactlyItsPixelsBack) {
  MenuScene m;
  TestScreen& t = m.t;
  const auto plain = t.Frame();
  DrawHighlight(t.s(), 0, 0);
  EXPECT_EQ(t.Frame(), plain);

  DrawHighlight(t.s(), 0, 2);
  const HotZone& z = t.s().zones[2];
  int tinted = 0;
  for (int y = z.y1; y <= z.y2; ++y)
    for (int x = z.x1; x <= z.x2; ++x) {
      const uint8_t was = plain[y * 320 + x];
      // The tint depends on the row. Zone 2 spans rows 65 to 71, so its letters in rows 66 to 70
      // take the values 5 down to 1, and other pixels keep their colour.
      ASSERT_EQ(t.Px(x, y), was == 0 ? z.y2 - y : was) << x << "," << y;
      tinted += was == 0 && y != z.y2;
    }
  // Guards against passing with no letter pixels in the zone at all.
  EXPECT_GT(tinted, 30);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(t.Px(z.markerX + k, z.markerY + r), kSelectionMarker[r][k] ? kSelectionMarker[r][k] : 33);
  // Only the zone and its marker changed.
  Box b = Changed(plain, t.device.Frame());
  EXPECT_GE(b.x1, z.markerX);
  EXPECT_GE(b.y1, z.y1);
  EXPECT_LE(b.y2, z.y2 - 1);

  // Moving to zone 3 and away again restores the panel exactly.
  DrawHighlight(t.s(), 2, 3);
  DrawHighlight(t.s(), 3, 0);
  EXPECT_EQ(t.Frame(), plain);
}

TEST(DrawHighlight, AZoneWithoutAnItemGetsNoHighlight) {
  MenuScene m;
  const auto plain = m.t.Frame();
  DrawHighlight(m.t.s(), 0, 1);   // the button's zone: item 0
  DrawHighlight(m.t.s(), 0, 31);  // not a zone
  DrawHighlight(m.t.s(), 31, 0);
  EXPECT_EQ(m.t.Frame(), plain);
}

TEST(HitZone, LaterZoneWinsAndThePointIsOffsetByFive) {
  struct Case {
    const char* name;
    // The tested point is (px / 2 + 5, py + 5). A pointer at (40, 20) becomes (25, 25), which lies
    // in zones 2 and 3, so 3 wins.
    int px, py;  // pointer as the device reports it (x 0-639)
    int want;
  } cases[] = {
      {"inside both: the higher number", 2 * 20, 20, 3},
      {"inside the first only", 2 * 8, 8, 2},
      {"(0, 0) tests (5, 5)", 0, 0, 1},
      {"between zones", 2 * 100, 100, 0},
      {"right edge: x div 2", 639, 150, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen t(/*pointer=*/true);
    auto& zones = t.s().zones;
    zones.Add({5, 5, 5, 5, 0, 0, 0, 1});        // 1: the point (5, 5) alone
    zones.Add({10, 10, 30, 30, 0, 0, 0, 2});    // 2
    zones.Add({20, 20, 40, 40, 0, 0, 0, 3});    // 3 overlaps 2
    zones.Add({320, 150, 330, 160, 0, 0, 0, 4});  // 4: px 319 + 5 = 324
    zones.Add({0, 0, 319, 199, 0, 0, 0, 5});    // 5 would win but is not in force
    // Lowering the count leaves entry 5 in the table but out of the search. Without this, the
    // "between zones" point (105, 105) would return 5.
    zones.count = 4;
    t.device.Click(c.px, c.py);
    EXPECT_EQ(HitZone(t.s()), c.want);
    EXPECT_EQ(HitZone(t.s()), 0);  // the press is used up
    EXPECT_TRUE(t.device.PointerShown());
  }
}

TEST(HitZone, NothingWithoutPointerSupport) {
  TestScreen t(/*pointer=*/false);
  EXPECT_FALSE(t.s().MouseEnabled);
  t.s().zones.Add({0, 0, 319, 199, 0, 0, 0, 27});
  t.device.Click(10, 10);
  // The result is 0 although the zone covers the whole screen, and the click stays queued.
  EXPECT_EQ(HitZone(t.s()), 0);
  EXPECT_FALSE(t.device.PointerShown());
  // The press is still there for WaitKeyOrClick, which does not ask for pointer support.
  WaitKeyOrClick(t.s());
  EXPECT_TRUE(t.device.ScriptDone());
}

TEST(Mouse, ShownAndHiddenOnlyWithPointerSupportAndNeverTwice) {
  TestScreen with(true), without(false);
  for (TestScreen* t : {&with, &without}) {
    ShowMouse(t->s());
    // Showing and hiding are not counted: one hide undoes two shows, and below one show undoes two
    // hides.
    ShowMouse(t->s());
    EXPECT_EQ(t->device.PointerShown(), t->s().MouseEnabled);
    HideMouse(t->s());
    EXPECT_FALSE(t->device.PointerShown());
    HideMouse(t->s());
    ShowMouse(t->s());
    EXPECT_EQ(t->device.PointerShown(), t->s().MouseEnabled);
  }
  // Every control leaves the pointer shown.
  HideMouse(with.s());
  // The pointer is hidden before each control, so finding it shown afterwards proves that the
  // control itself did it.
  DrawPanel(with.s(), 10, 10, 0, 0);
  EXPECT_TRUE(with.device.PointerShown());
  HideMouse(with.s());
  DrawRatingBar(with.s(), 0, 0, 5);
  EXPECT_TRUE(with.device.PointerShown());
  HideMouse(with.s());
  DrawHighlight(with.s(), 0, 0);
  EXPECT_TRUE(with.device.PointerShown());
}

TEST(WaitKeyOrClick, ConsumesAKeyWithBothBytesOfAnExtendedOne) {
  {
    TestScreen t;
    t.device.Wait(500).Extended(scan::kDown).Key('x');
    WaitKeyOrClick(t.s());
    // If only the first byte of the extended key were consumed, its scan code would be read here
    // instead of 'x'.
    ASSERT_TRUE(t.device.KeyAvailable());
    EXPECT_EQ(t.device.ReadKey(), 'x');
    EXPECT_GE(t.device.NowMs(), 500u);
  }
  {
    TestScreen t;
    t.device.Keys("ab");
    WaitKeyOrClick(t.s());
    EXPECT_EQ(t.device.ReadKey(), 'b');
  }
  {
    TestScreen t;
    t.device.Wait(100).Click(300, 100).Key('k');
    WaitKeyOrClick(t.s());
    EXPECT_EQ(t.device.ReadKey(), 'k');
  }
}

TEST(ZoneTable, NumberedFromOneAndFullAtThirty) {
  ZoneTable z;
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(z.Add({uint16_t(i), 0, 0, 0, 0, 0, 0, 0}), i);
  // A full table refuses the zone with 0, the same number HitZone gives for no hit, and keeps
  // entry 30 intact.
  EXPECT_EQ(z.Add({}), 0);
  EXPECT_EQ(z.count, 30);
  EXPECT_EQ(z[30].x1, 30);
  z.Clear();
  EXPECT_EQ(z.count, 0);
  // Clear also zeroes the entries, not just the count, so old coordinates cannot be read back.
  EXPECT_EQ(z[30].x1, 0);
}

}  // namespace
}  // namespace zyn::test
