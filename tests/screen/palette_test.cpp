/*
 * Checks the colours, backgrounds, theme changes and fades of a screen layer on a headless device.
 * Two palettes are in play: the layer's own copy, which ShowBackground loads into the device when
 * asked to, and the device's, which is what the screen shows. A theme change or page background
 * switch has to alter both, while the fades are checked on the device alone. Hooks on the device
 * run during a call and record its state at that moment, and its clock gives the timing, so order
 * and pace are tested as well as the final state.
 */
#include "screen/palette.h"

#include <gtest/gtest.h>

#include "screen/panels.h"
#include "screen_support.h"
#include "support/fixture_issue.h"

namespace zyn::test {
namespace {

TEST(InterfacePalette, InitialContents) {
  const InterfacePalette p = InterfacePalette::Initial();
  struct Case {
    int entry;
    Rgb rgb;
  } cases[] = {
      {0, {0, 0, 0}},       {1, {0, 63, 0}},      {5, {0, 31, 0}},      {6, {0, 0, 63}},
      {10, {0, 0, 31}},     {11, {63, 0, 0}},     {15, {31, 0, 0}},     {16, {35, 35, 35}},
      {20, {19, 19, 19}},   {21, {63, 0, 0}},     {25, {43, 0, 0}},     {30, {18, 0, 0}},
      {31, {40, 40, 40}},   {32, {63, 63, 63}},   {33, {48, 48, 48}},   {34, {33, 33, 33}},
      {35, {21, 42, 42}},   {42, {21, 42, 21}},   {49, {21, 21, 42}},   {50, {0, 0, 10}},
      {75, {0, 0, 35}},     {100, {0, 0, 60}},    {101, {0, 0, 0}},     {129, {0, 0, 0}},
      {130, {63, 0, 0}},    {131, {63, 0, 0}},    {132, {0, 0, 0}},     {133, {0, 0, 0}},
      {134, {1, 0, 0}},     {200, {34, 0, 0}},    {254, {61, 0, 0}},    {255, {61, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(p.Entry(c.entry), c.rgb) << "entry " << c.entry;
  // The greens fall by 8 an entry from 63 at entry 1: entry 3 is 63 - 16 = 47 and entry 4 is 39,
  // which leads on to the 31 of entry 5.
  for (int e = 3; e <= 4; ++e) EXPECT_EQ(p.Entry(e), (Rgb{0, uint8_t(63 - 8 * (e - 1)), 0}));
  for (int e = 101; e <= 129; ++e) EXPECT_EQ(p.Entry(e), Rgb{}) << e;
}

TEST(ShowBackground, EachKindWithAndWithoutThePalette) {
  struct Case {
    Background what;
    bool withPalette;
  } cases[] = {{Background::Menu, true},  {Background::Menu, false}, {Background::Page, true},
               {Background::Page, false}, {Background::Black, true}, {Background::Black, false},
               {Background::Nothing, true}, {Background::Nothing, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.what) * 2 + c.withPalette);
    TestScreen t;
    t.Fill(7);
    const auto paletteBefore = t.device.Palette();
    ShowBackground(t.s(), c.what, c.withPalette);
    // Starts as the fill colour, so Background::Nothing is expected to leave the whole of the old
    // picture in place.
    std::vector<uint8_t> want(kFrameBytes, 7);
    if (c.what == Background::Menu) want.assign(t.menuBg.begin(), t.menuBg.end());
    if (c.what == Background::Page) want.assign(t.pageBg.begin(), t.pageBg.end());
    if (c.what == Background::Black) want.assign(kFrameBytes, 0);
    EXPECT_EQ(t.Frame(), want);
    for (int e = 0; e < 256; ++e)
      ASSERT_EQ(t.device.Palette()[e], c.withPalette ? t.s().palette.Entry(e) : paletteBefore[e]) << e;
  }
}

TEST(ShowBackground, PicturesCopiedWithThePointerHidden) {
  TestScreen t(true);
  ShowMouse(t.s());
  // Goes up by 1 for each frame access made while the pointer is visible, so 0 means it was hidden
  // at every access the hook saw.
  int shownWhileCopying = 0;
  t.device.onFrameAccess = [&] { shownWhileCopying += t.device.PointerShown(); };
  ShowBackground(t.s(), Background::Menu, false);
  ShowBackground(t.s(), Background::Page, false);
  EXPECT_EQ(shownWhileCopying, 0);
  EXPECT_TRUE(t.device.PointerShown());
  // Black leaves a hidden pointer hidden: adverts hide it before blacking the screen.
  HideMouse(t.s());
  ShowBackground(t.s(), Background::Black, false);
  EXPECT_FALSE(t.device.PointerShown());
}

TEST(SetTheme, GreenRedrawsInTheOldColoursThenSweeps) {
  TestScreen t;
  ShowBackground(t.s(), Background::Menu, true);
  t.Fill(0);
  // What the screen palette held when the background was redrawn.
  Rgb atRedraw200{};
  // Each whole-palette write overwrites this, so it ends with the last one. Entry 200 must still
  // be the red {34, 0, 0} there, because the sweep to green comes after the redraw.
  t.device.onWritePalette = [&] { atRedraw200 = t.device.Palette()[200]; };
  const uint64_t delayed = t.device.DelayedMs();
  SetTheme(t.s(), 2);
  EXPECT_EQ(atRedraw200, (Rgb{34, 0, 0}));
  EXPECT_EQ(t.Frame(), std::vector<uint8_t>(t.menuBg.begin(), t.menuBg.end()));
  EXPECT_EQ(t.s().theme, 2);
  // Entries 130 to 255 are 126 entries at 20 ms each, 2520 ms in all.
  EXPECT_EQ(t.device.DelayedMs() - delayed, 126u * 20);
  for (const auto* pal : {&t.s().palette}) {
    // The level moves unchanged from red to green: {34, 0, 0} becomes {0, 34, 0}, and a black
    // entry such as 133 stays black.
    EXPECT_EQ(pal->Entry(200), (Rgb{0, 34, 0}));
    EXPECT_EQ(pal->Entry(133), (Rgb{0, 0, 0}));
    EXPECT_EQ(pal->Entry(131), (Rgb{0, 63, 0}));
    EXPECT_EQ(pal->Entry(130), (Rgb{0, 63, 0}));
    EXPECT_EQ(pal->Entry(255), (Rgb{0, 61, 0}));
  }
  EXPECT_EQ(t.device.Palette()[200], (Rgb{0, 34, 0}));
  EXPECT_EQ(t.device.Palette()[133], (Rgb{0, 0, 0}));
  EXPECT_EQ(t.device.Palette()[131], (Rgb{0, 63, 0}));
  // The rest of the palette is untouched.
  const InterfacePalette initial = InterfacePalette::Initial();
  for (int e = 0; e < 130; ++e) ASSERT_EQ(t.s().palette.Entry(e), initial.Entry(e)) << e;
  // A later reload of the interface palette shows the new theme at once.
  t.device.onWritePalette = nullptr;
  // Puts the old red back on the device alone, so green at entry 200 can come only from the
  // layer's own palette.
  t.device.WritePalette(initial.rgb.data());
  ShowBackground(t.s(), Background::Menu, true);
  EXPECT_EQ(t.device.Palette()[200], (Rgb{0, 34, 0}));
}

TEST(SetTheme, SweepsOneEntryEvery20Ms) {
  TestScreen t;
  std::vector<std::pair<uint64_t, Rgb>> steps;  // time (us) and entry 255 after each entry written
  t.device.onSetEntry = [&] { steps.push_back({t.device.NowUs(), t.device.Palette()[255]}); };
  SetTheme(t.s(), 3);
  ASSERT_EQ(steps.size(), 126u);
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GE(steps[i].first - steps[i - 1].first, 20000u);
    EXPECT_LT(steps[i].first - steps[i - 1].first, 20100u);  // the palette write itself is quick
  }
  EXPECT_EQ(steps[124].second, (Rgb{61, 0, 0}));  // the last entry changes last
  EXPECT_EQ(steps[125].second, (Rgb{0, 0, 61}));
}

TEST(SetTheme, TheThemeInForceChangesNothing) {
  TestScreen t;
  t.Fill(5);
  const auto frame = t.Frame();
  const uint64_t writes = t.device.PaletteWrites(), delayed = t.device.DelayedMs();
  SetTheme(t.s(), 1);
  EXPECT_EQ(t.Frame(), frame);
  EXPECT_EQ(t.device.PaletteWrites(), writes);
  SetTheme(t.s(), 2);
  // The real change redrew the menu background, so the frame is filled again to match the snapshot
  // taken at the start.
  t.Fill(5);
  const uint64_t writes2 = t.device.PaletteWrites(), delayed2 = t.device.DelayedMs();
  // Shows that a real change does move the delay counter, so the equal counts after the repeated
  // call mean something.
  EXPECT_GT(delayed2, delayed);
  SetTheme(t.s(), 2);
  EXPECT_EQ(t.Frame(), frame);
  EXPECT_EQ(t.device.PaletteWrites(), writes2);
  EXPECT_EQ(t.device.DelayedMs(), delayed2);
  // Themes outside 1-3 do nothing either.
  SetTheme(t.s(), 0);
  SetTheme(t.s(), 4);
  EXPECT_EQ(t.s().theme, 2);
  EXPECT_EQ(t.device.PaletteWrites(), writes2);
}

TEST(SetPageBackgroundShown, OffAndOnRestoresEntries50To100Exactly) {
  TestScreen t;
  ShowBackground(t.s(), Background::Page, true);
  const auto frame = t.Frame();
  const auto screenBefore = t.device.Palette();
  // A copy, because switching the background off overwrites entries 50 to 100 in the layer's
  // palette.
  const InterfacePalette before = t.s().palette;
  uint64_t start = t.device.DelayedMs();
  SetPageBackgroundShown(t.s(), false);
  // Both ends count: 100 - 50 + 1 = 51 entries at 20 ms, 1020 ms in all.
  EXPECT_EQ(t.device.DelayedMs() - start, 51u * 20);
  for (int e = 0; e < 256; ++e) {
    const Rgb want = (e >= 50 && e <= 100) ? Rgb{} : before.Entry(e);
    ASSERT_EQ(t.s().palette.Entry(e), want) << e;
    ASSERT_EQ(t.device.Palette()[e], want) << e;
  }
  SetPageBackgroundShown(t.s(), true);
  EXPECT_EQ(t.s().palette.rgb, before.rgb);
  EXPECT_EQ(t.device.Palette(), screenBefore);
  EXPECT_EQ(t.Frame(), frame);  // only colours change
}

TEST(FadeToBlack, SixtyFourPassesOfOneStepAndBlackStaysBlack) {
  TestScreen t;
  t.device.SetPaletteEntry(1, 63, 0, 0);
  t.device.SetPaletteEntry(2, 1, 30, 63);
  t.device.SetPaletteEntry(3, 0, 0, 0);
  t.Fill(1);
  std::vector<std::array<Rgb, 4>> afterPass;
  int writes = 0;
  bool blackWrittenNonBlack = false;
  // Set after the three entries above, so that the count covers the fade's own writes and every
  // 256th one ends a pass.
  t.device.onSetEntry = [&] {
    // Tested after every single write, because a 0 that wrapped round below zero might be gone
    // again by the end of a pass.
    blackWrittenNonBlack |= !(t.device.Palette()[3] == Rgb{});
    if (++writes % 256 == 0) {
      const auto& p = t.device.Palette();
      afterPass.push_back({p[0], p[1], p[2], p[3]});
    }
  };
  FadeToBlack(t.s());
  ASSERT_EQ(afterPass.size(), 64u);
  // afterPass[n] is the state after n + 1 passes. Each component drops by 1 a pass and stops at 0,
  // so {1, 30, 63} is {0, 29, 62} after one pass and {0, 0, 33} after thirty.
  EXPECT_EQ(afterPass[0][1], (Rgb{62, 0, 0}));
  EXPECT_EQ(afterPass[0][2], (Rgb{0, 29, 62}));
  EXPECT_EQ(afterPass[29][2], (Rgb{0, 0, 33}));
  // A component of 63 is still lit after 62 passes and goes out only in the 63rd
  // of the 64; the last pass finds every entry black.
  EXPECT_EQ(afterPass[61][1], (Rgb{1, 0, 0}));
  EXPECT_EQ(afterPass[62][1], (Rgb{0, 0, 0}));
  EXPECT_EQ(afterPass[63][1], (Rgb{0, 0, 0}));
  EXPECT_EQ(afterPass[63][2], (Rgb{0, 0, 0}));
  for (const auto& p : afterPass) EXPECT_EQ(p[3], Rgb{});
  EXPECT_FALSE(blackWrittenNonBlack);
  for (int e = 0; e < 256; ++e) EXPECT_EQ(t.device.Palette()[e], Rgb{}) << e;
  EXPECT_EQ(t.Frame(), std::vector<uint8_t>(kFrameBytes, 1));
  EXPECT_EQ(t.device.DelayedMs(), 0u);
  EXPECT_EQ(t.device.Retraces(), 0u);
}

TEST(FadeIn, RisesOneLevelA8MsStepAndArrivesAtTheLastStep) {
  TestScreen t;
  // Three bytes an entry: red, green, blue. Entry 7 has three different targets and entry 255 a
  // target of 1, so components that stop early are seen as well as one that climbs to 63.
  std::array<uint8_t, 768> target{};
  target[3 * 7 + 0] = 63;
  target[3 * 7 + 1] = 30;
  target[3 * 7 + 2] = 0;
  target[3 * 255 + 2] = 1;
  for (int e = 0; e < 256; ++e) t.device.SetPaletteEntry(uint8_t(e), 0, 0, 0);
  t.Fill(7);
  struct Step {
    uint64_t ms;
    Rgb e7, e255;
  };
  std::vector<Step> steps;
  // Recorded as the palette is written, before that step's wait, so step 0 is at 0 ms and step 63
  // at 504 ms.
  t.device.onWritePalette = [&] { steps.push_back({t.device.NowMs(), t.device.Palette()[7], t.device.Palette()[255]}); };
  const uint64_t start = t.device.NowMs();
  FadeIn(t.s(), target);
  ASSERT_EQ(steps.size(), 64u);
  for (int level = 0; level < 64; ++level) {
    SCOPED_TRACE(level);
    // Each component follows the level until it meets its target: at level 40 entry 7 is {40, 30,
    // 0}.
    EXPECT_EQ(steps[level].e7, (Rgb{uint8_t(level), uint8_t(std::min(level, 30)), 0}));
    EXPECT_EQ(steps[level].e255, (Rgb{0, 0, uint8_t(std::min(level, 1))}));
    EXPECT_EQ(steps[level].ms - start, uint64_t(8 * level));  // each step waits 8 ms after its write
  }
  EXPECT_NE(steps[62].e7.r, 63);
  // The last write is followed by a wait too, so the fade ends at 512 ms and not at 504.
  EXPECT_EQ(t.device.NowMs() - start, 64u * 8);
  EXPECT_EQ(t.device.DelayedMs(), 64u * 8);
  for (int e = 0; e < 256; ++e) EXPECT_EQ(t.device.Palette()[e], (Rgb{target[3 * e], target[3 * e + 1], target[3 * e + 2]}));
  EXPECT_EQ(t.Frame(), std::vector<uint8_t>(kFrameBytes, 7));  // the picture is already there
}

TEST(ScreenLayer, PointerSupportFollowsTheDevice) {
  HeadlessDevice with(true), without(false);
  // Zeroed fonts and backgrounds are enough, since nothing is drawn here.
  std::array<uint8_t, kFontTableBytes> fonts{};
  std::array<uint8_t, kFrameBytes> bg{};
  EXPECT_TRUE(ScreenLayer(with, fonts, bg, bg).MouseEnabled);
  EXPECT_FALSE(ScreenLayer(without, fonts, bg, bg).MouseEnabled);
  ScreenLayer fresh(without, fonts, bg, bg);
  EXPECT_EQ(fresh.theme, 1);
  EXPECT_EQ(fresh.writer.fontColour, 1);
  EXPECT_EQ(fresh.writer.titleMode, TitleMode::Transparent);
  EXPECT_EQ(fresh.zones.count, 0);
  EXPECT_FALSE(fresh.pointerShown);
}

TEST(ScreenLayer, TakesItsFontsAndBackgroundsFromTheIssue) {
  HeadlessDevice d;
  const Issue& issue = FixtureIssue();
  ScreenLayer s(d, issue);
  EXPECT_TRUE(std::equal(issue.fontTable.begin(), issue.fontTable.end(), s.fonts.table.begin()));
  d.SetGraphicsMode();
  ShowBackground(s, Background::Page, true);
  EXPECT_TRUE(std::equal(issue.pageBackground.begin(), issue.pageBackground.end(), d.Frame()));
  // Drawn over the page picture, so a menu background that failed to replace it would show.
  ShowBackground(s, Background::Menu, true);
  EXPECT_TRUE(std::equal(issue.menuBackground.begin(), issue.menuBackground.end(), d.Frame()));
}

}  // namespace
}  // namespace zyn::test
