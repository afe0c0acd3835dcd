// The staff list on the text screen under the headless device with the
// fixture issue: what it shows, its scrolling limits, the keys that do
// nothing, the cursor, and the graphics screen it leaves behind.
#include "articles/staff_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keys.h"
#include "screen/palette.h"
#include "screen/panels.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"

namespace zyn {
namespace {

using test::HeadlessDevice;

TextCell ImageCell(std::span<const uint8_t> rows, int row, int col) {
  return {rows[(row * kTextCols + col) * 2], rows[(row * kTextCols + col) * 2 + 1]};
}

bool RowShows(const HeadlessDevice& d, int screenRow, std::span<const uint8_t> rows, int row) {
  for (int c = 0; c < kTextCols; ++c)
    if (!(d.Text().At(c, screenRow) == ImageCell(rows, row, c))) return false;
  return true;
}

// The image row on screen row 1 when rows 1 to 23 show 23 image rows in
// order, -1 when they show anything else.
int ShownTop(const HeadlessDevice& d) {
  const auto image = FixtureIssue().staffImage;
  for (int top = 0; top <= kStaffLastTop; ++top) {
    bool all = true;
    for (int r = 0; r < kStaffRowsShown && all; ++r) all = RowShows(d, 1 + r, image, top + r);
    if (all) return top;
  }
  return -1;
}

bool HeaderAndFooterShown(const HeadlessDevice& d) {
  return RowShows(d, 0, FixtureIssue().staffHeader, 0) && RowShows(d, 24, FixtureIssue().staffFooter, 0);
}

struct StaffRig {
  explicit StaffRig(bool pointer = false) : device(pointer), screen(device, FixtureIssue()) {
    device.SetGraphicsMode();
    ShowBackground(screen, Background::Menu, true);
  }
  // Records the view as it stands when the list next waits for a key.
  void Look() {
    device.Do([this] {
      tops.push_back(ShownTop(device));
      EXPECT_EQ(device.Mode(), ScreenMode::Text);
      EXPECT_TRUE(HeaderAndFooterShown(device));
      EXPECT_EQ(device.Text().CursorStart(), 14);
      EXPECT_EQ(device.Text().CursorEnd(), 0);
      EXPECT_FALSE(device.Text().CursorVisible());
    });
  }
  void Run() {
    device.Key(kKeyEsc);
    ShowStaffList(screen, FixtureIssue());
    EXPECT_TRUE(device.ScriptDone());
  }
  HeadlessDevice device;
  ScreenLayer screen;
  std::vector<int> tops;
};

TEST(StaffList, TheFixtureImageHasRowsToScroll) {
  const auto image = FixtureIssue().staffImage;
  ASSERT_EQ(image.size(), size_t(kStaffRows * kTextCols * 2));
  // Every row differs from the next, so a wrong scroll position cannot pass for a right one.
  for (int r = 0; r + 1 < kStaffRows; ++r)
    EXPECT_FALSE(std::equal(image.begin() + r * 160, image.begin() + r * 160 + 160, image.begin() + (r + 1) * 160))
        << r;
}

TEST(StaffList, ScrollingAndItsLimits) {
  using Step = std::pair<uint8_t, int>;  // scan code, scroll position after it
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"End, then down at the end", {{scan::kEnd, 43}, {scan::kDown, 43}}},
      {"PgUp from 43, then from 20", {{scan::kEnd, 43}, {scan::kPgUp, 20}, {scan::kPgUp, 0}}},
      {"up and Home at 0", {{scan::kUp, 0}, {scan::kHome, 0}, {scan::kPgUp, 0}}},
      {"down one at a time", {{scan::kDown, 1}, {scan::kDown, 2}, {scan::kUp, 1}, {scan::kUp, 0}}},
      {"PgDn to 23, down to 30, PgDn stops at 43",
       {{scan::kPgDn, 23}, {scan::kDown, 24}, {scan::kDown, 25}, {scan::kDown, 26}, {scan::kDown, 27},
        {scan::kDown, 28}, {scan::kDown, 29}, {scan::kDown, 30}, {scan::kPgDn, 43}, {scan::kPgDn, 43}}},
      {"Home from the middle", {{scan::kPgDn, 23}, {scan::kHome, 0}}},
      {"up from the end", {{scan::kEnd, 43}, {scan::kUp, 42}, {scan::kEnd, 43}}},
      {"other extended keys", {{scan::kPgDn, 23}, {scan::kLeft, 23}, {scan::kRight, 23}, {scan::kF1, 23},
                               {scan::kIns, 23}, {scan::kDel, 23}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StaffRig r;
    r.Look();  // on entering
    std::vector<int> want = {0};
    for (const auto& [scanCode, top] : c.steps) {
      r.device.Extended(scanCode);
      r.Look();
      want.push_back(top);
    }
    r.Run();
    EXPECT_EQ(r.tops, want);
  }
}

TEST(StaffList, OnlyEscLeaves) {
  StaffRig r;
  r.device.Extended(scan::kPgDn);
  r.device.Keys("aQqxX \r\t1");
  r.device.Key(8).Key(0x7F).Key(0xE0);
  r.Look();
  // Esc as the scan code of an extended key is not Esc.
  r.device.Extended(1);
  r.Look();
  r.Run();
  EXPECT_EQ(r.tops, (std::vector<int>{23, 23}));
}

TEST(StaffList, LeavesTheGraphicsScreenBlackWithTheInterfacePaletteAndTheThemeKept) {
  for (bool pointer : {false, true}) {
    StaffRig r(pointer);
    SetTheme(r.screen, 2);
    HideMouse(r.screen);
    r.device.Extended(scan::kEnd);
    r.Run();
    EXPECT_EQ(r.device.Mode(), ScreenMode::Graphics);
    EXPECT_TRUE(std::all_of(r.device.Frame(), r.device.Frame() + kFrameBytes, [](uint8_t p) { return p == 0; }));
    for (int e = 0; e < 256; ++e) EXPECT_EQ(r.device.Palette()[e], r.screen.palette.Entry(e)) << e;
    EXPECT_EQ(r.device.Palette()[200], (Rgb{0, 34, 0}));
    EXPECT_EQ(r.device.Palette()[131], (Rgb{0, 63, 0}));
    EXPECT_EQ(r.device.Text().CursorStart(), 13);
    EXPECT_EQ(r.device.Text().CursorEnd(), 14);
    EXPECT_TRUE(r.device.Text().CursorVisible());
    EXPECT_EQ(r.device.PointerShown(), pointer);
    // The next visit starts at the top again.
    r.Look();
    r.Run();
    EXPECT_EQ(r.tops, (std::vector<int>{0}));
  }
}

}  // namespace
}  // namespace zyn
