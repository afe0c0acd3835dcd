// The options page under the headless device with the fixture issue: the
// volume steps and the gauge, the music and background switches, the sort
// order reload, the status panel's texts, keys and clicks.
#include "articles/options_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/keys.h"
#include "screen/palette.h"
#include "screen/panels.h"
#include "screen/text_writer.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"

namespace zyn {
namespace {

using test::HeadlessDevice;
using test::RecordingMusicPlayer;

// A page over a headless device in graphics mode with the interface palette
// loaded, as the menu loop leaves the screen when it opens the page.
struct OptionsRig {
  // The page refers to the rig's own members and the reload callback captures this, so a rig has
  // to stay where it was built. The page is made last because it needs the finished screen layer.
  explicit OptionsRig(bool pointer = false) : device(pointer) {
    screen = std::make_unique<ScreenLayer>(device, FixtureIssue());
    device.SetGraphicsMode();
    ShowBackground(*screen, Background::Menu, true);
    settings.musicOption = true;
    // With musicStarted false the page makes no calls to the player, so the tests that count
    // SetVolume calls depend on this default.
    settings.musicStarted = true;
    page = std::make_unique<OptionsPage>(
        OptionsPage{*screen, settings, music, FixtureIssue(), [this](uint8_t order) { reloads.push_back(order); }});
  }

  // Runs the page over the script so far, then Esc.
  void Run() {
    // Esc goes in last, so the script has to be complete before Run is called. The ScriptDone
    // check then fails if the page left before it had read everything.
    device.Key(kKeyEsc);
    RunOptionsPage(*page);
    EXPECT_TRUE(device.ScriptDone());
  }
  // Returns the device, so that a Do or more Keys can be chained right after the presses.
  HeadlessDevice& Press(char key, int times = 1) {
    for (int i = 0; i < times; ++i) device.Key(uint8_t(key));
    return device;
  }
  // The volume of each recorded call, in order. A call must be a SetVolume with the same value in
  // all four places, which lets the first one stand for the call.
  std::vector<uint8_t> Volumes() const {
    std::vector<uint8_t> v;
    for (const auto& c : music.calls) {
      EXPECT_EQ(c.op, "SetVolume");
      EXPECT_EQ(c.volumes, (std::array<uint8_t, 4>{c.volumes[0], c.volumes[0], c.volumes[0], c.volumes[0]}));
      v.push_back(c.volumes[0]);
    }
    return v;
  }
  // Rows of the gauge's well (71 to 122) in the lit colour, and whether the
  // rest of the well is black, column by column.
  int LitRows() const {
    // A row of the well is 19 pixels wide and has to be wholly lit or wholly black. Anything else,
    // such as a row painted halfway, fails here instead of being miscounted.
    int lit = 0;
    for (int y = kGaugeTop; y <= kGaugeBottom; ++y) {
      int litHere = 0, blackHere = 0;
      for (int x = kGaugeLeft; x <= kGaugeRight; ++x) {
        litHere += device.Pixel(x, y) == kGaugeLit;
        blackHere += device.Pixel(x, y) == 0;
      }
      EXPECT_TRUE(litHere == 19 || blackHere == 19) << "row " << y << " is mixed";
      lit += litHere == 19;
    }
    return lit;
  }
  // Overwrites the well with 99, so that rows the page does not paint again keep the mark and
  // upset the count in LitRows.
  void SpoilWell() {
    for (int y = kGaugeTop; y <= kGaugeBottom; ++y)
      for (int x = kGaugeLeft; x <= kGaugeRight; ++x) device.FrameBuffer()[y * kScreenWidth + x] = 99;
  }

  // Members are destroyed in reverse order: the page goes first, then the things it refers to, and
  // the device after the screen layer that draws on it.
  HeadlessDevice device;
  std::unique_ptr<ScreenLayer> screen;
  Settings settings;
  RecordingMusicPlayer music;
  std::vector<uint8_t> reloads;
  std::unique_ptr<OptionsPage> page;
};

// The status panel as the page must show it, drawn from the texts themselves.
std::vector<uint8_t> ExpectedStatus(std::string_view sound, std::string_view sorted, std::string_view background) {
  // Uses a device and layer of its own, so nothing the page under test has done can leak into the
  // expected picture.
  HeadlessDevice d;
  ScreenLayer s(d, FixtureIssue());
  d.SetGraphicsMode();
  // The panel spans x 25 to 25 + 158 = 183 and y 25 to 25 + 30 = 55, which is the rectangle read
  // back below.
  DrawPanel(s, 158, 30, 25, 25);
  // The literals are split after \xFA because a hex escape takes in all hex digits that follow:
  // "\xFA4" would be read as one escape that is out of range.
  DrawText(s, 30, 30, std::string("\xFA" "4Sound is      : \xFA" "3").append(sound));
  DrawText(s, 30, 36, std::string("\xFA" "4Sorted by     : \xFA" "3").append(sorted));
  DrawText(s, 30, 42, std::string("\xFA" "4Background is : \xFA" "3").append(background));
  std::vector<uint8_t> v;
  for (int y = 25; y <= 55; ++y)
    for (int x = 25; x <= 183; ++x) v.push_back(d.Pixel(x, y));
  return v;
}
// Reads the same rectangle in the same row order as ExpectedStatus, so the two vectors can be
// compared directly.
std::vector<uint8_t> StatusShown(const HeadlessDevice& d) {
  std::vector<uint8_t> v;
  for (int y = 25; y <= 55; ++y)
    for (int x = 25; x <= 183; ++x) v.push_back(d.Pixel(x, y));
  return v;
}

TEST(OptionsPage, DrawsStatusButtonsGaugeAndZonesOverThePageBackground) {
  OptionsRig r;
  r.settings.musicVolume = 100;
  r.Run();
  const ScreenLayer& s = *r.screen;
  EXPECT_EQ(StatusShown(r.device), ExpectedStatus("On", "Group", "On"));

  struct Zone { uint16_t x1, y1, x2, y2, key; };
  // The last number is the character code of the key the zone stands for: 27 is Esc, 43 '+', 45
  // '-', 77 'M', 84 'T' and 66 'B'.
  const Zone want[6] = {{8, 191, 36, 199, 27},     {60, 130, 80, 138, 43},   {100, 130, 120, 138, 45},
                        {47, 140, 137, 148, 77},   {36, 150, 148, 158, 84},  {32, 160, 146, 168, 66}};
  ASSERT_EQ(s.zones.count, 6);
  // The layer's zones count from 1 and the table from 0, hence want[n - 1].
  for (int n = 1; n <= 6; ++n) {
    const HotZone& z = s.zones[n];
    EXPECT_EQ((std::array<int, 8>{z.x1, z.y1, z.x2, z.y2, z.markerX, z.markerY, z.item, z.key}),
              (std::array<int, 8>{want[n - 1].x1, want[n - 1].y1, want[n - 1].x2, want[n - 1].y2, 0, 0, 0,
                                  want[n - 1].key}))
        << "zone " << n;
  }
  for (int n = 7; n <= kZoneCount; ++n) EXPECT_EQ(s.zones[n].key, 0) << "zone " << n << " left over";

  // Each button's bevel corners: light top-left at (x - 2, y - 1), dark bottom-right.
  struct Button { int x, y; size_t len; };
  // The right edge follows from the label length at 6 pixels a character. For the button at x = 10
  // with 4 characters the bevel runs from 8 to 10 + 24 + 2 = 36, the same columns as its zone.
  for (const Button b : {Button{10, 190, 4}, Button{60, 130, 3}, Button{100, 130, 3}, Button{47, 140, 14},
                         Button{36, 150, 18}, Button{32, 160, 19}}) {
    EXPECT_EQ(r.device.Pixel(b.x - 2, b.y - 1), kBevelLight) << b.x << "," << b.y;
    EXPECT_EQ(r.device.Pixel(b.x + 6 * int(b.len) + 2, b.y + 7), kBevelDark) << b.x << "," << b.y;
    EXPECT_EQ(r.device.Pixel(b.x - 1, b.y), kPanelFace) << b.x << "," << b.y;
  }
  // The gauge's frame in bright red around the well.
  for (int x = 79; x <= 99; ++x) {
    EXPECT_EQ(r.device.Pixel(x, 70), kGaugeFrame);
    EXPECT_EQ(r.device.Pixel(x, 123), kGaugeFrame);
  }
  for (int y = 71; y <= 122; ++y) {
    EXPECT_EQ(r.device.Pixel(79, y), kGaugeFrame);
    EXPECT_EQ(r.device.Pixel(99, y), kGaugeFrame);
  }
  // One row for each full 5 of volume and one more: 100 gives 21.
  EXPECT_EQ(r.LitRows(), 100 / 5 + 1);
  // Away from the controls the page background shows.
  for (auto [x, y] : {std::pair{300, 10}, {200, 100}, {319, 199}})
    EXPECT_EQ(r.device.Pixel(x, y), FixtureIssue().pageBackground[y * 320 + x]);
  // Opening the page and leaving it must neither set the volume nor reload the index.
  EXPECT_TRUE(r.music.calls.empty());
  EXPECT_TRUE(r.reloads.empty());
}

// Calls the drawing function directly, without the page loop. The lit rows are volume / 5 + 1 in
// whole numbers: 254 gives 51, 255 gives 52, and 0 still lights one row.
TEST(VolumeGauge, LitRowsAndFrame) {
  struct Case { uint8_t volume; int lit; };
  for (const Case c : {Case{255, 52}, {250, 51}, {254, 51}, {5, 2}, {4, 1}, {0, 1}}) {
    OptionsRig r;
    r.settings.musicVolume = c.volume;
    // A frame full of 99 shows afterwards which pixels the call has touched.
    std::fill_n(r.device.FrameBuffer(), kFrameBytes, uint8_t(99));
    DrawVolumeGauge(*r.page, true);
    EXPECT_EQ(r.LitRows(), c.lit) << int(c.volume);
    // Lit from the bottom: the top row of the well is black unless all 52 are lit.
    EXPECT_EQ(r.device.Pixel(kGaugeLeft, kGaugeBottom), kGaugeLit);
    // The well has 122 - 71 + 1 = 52 rows, so its top row is reached at volume 255 alone.
    EXPECT_EQ(r.device.Pixel(kGaugeRight, kGaugeTop), c.lit == 52 ? kGaugeLit : 0) << int(c.volume);
    EXPECT_EQ(r.device.Pixel(79, 70), kGaugeFrame);
    EXPECT_EQ(r.device.Pixel(99, 123), kGaugeFrame);
    // The pixels just outside each side of the frame must be left as they were.
    EXPECT_EQ(r.device.Pixel(78, 100), 99);
    EXPECT_EQ(r.device.Pixel(100, 100), 99);
    EXPECT_EQ(r.device.Pixel(89, 69), 99);
    EXPECT_EQ(r.device.Pixel(89, 124), 99);

    // Without the frame only the well is drawn.
    std::fill_n(r.device.FrameBuffer(), kFrameBytes, uint8_t(99));
    DrawVolumeGauge(*r.page, false);
    EXPECT_EQ(r.LitRows(), c.lit);
    // Both points lie on the frame, so they keep 99 when it is not asked for.
    EXPECT_EQ(r.device.Pixel(79, 100), 99);
    EXPECT_EQ(r.device.Pixel(89, 70), 99);
  }
}

// A step is taken only when all 5 fit into 0 to 255; it is not cut short at the end. So 251 stays
// 251 on '+', 4 stays 4 on '-', and a refused press makes no SetVolume call.
TEST(OptionsPage, VolumeStepsOfFiveStopAtTheEnds) {
  struct Case {
    const char* what;
    uint8_t from;
    char key;
    int presses;
    uint8_t to;
    int calls;  // SetVolume calls made
  };
  const Case cases[] = {
      {"255 down to 0 in 51 presses", 255, '-', 51, 0, 51},
      {"a 52nd press changes nothing", 255, '-', 52, 0, 51},
      {"0 up to 250 in 50 presses", 0, '+', 50, 250, 50},
      {"the 51st gives 255", 0, '+', 51, 255, 51},
      {"and no further", 0, '+', 53, 255, 51},
      {"+ at 251", 251, '+', 1, 251, 0},
      {"+ at 253", 253, '+', 3, 253, 0},
      {"+ at 255", 255, '+', 1, 255, 0},
      {"- at 4", 4, '-', 1, 4, 0},
      {"- at 5", 5, '-', 2, 0, 1},
      {"- at 7 stops at 2", 7, '-', 2, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionsRig r;
    r.settings.musicVolume = c.from;
    r.Press(c.key, c.presses);
    r.Run();
    EXPECT_EQ(r.settings.musicVolume, c.to);
    const std::vector<uint8_t> v = r.Volumes();
    ASSERT_EQ(int(v.size()), c.calls);
    for (int i = 0; i < c.calls; ++i) {
      const int step = c.key == '+' ? 5 : -5;
      // The sum is made in int, so it cannot wrap as a uint8_t would. From 7 with '-' the one call
      // has to carry 7 - 5 = 2.
      const int want = std::clamp(c.from + step * (i + 1), 0, 255);
      EXPECT_EQ(v[i], want) << "press " << i + 1;
    }
    // Holds after refused presses too: the gauge has to agree with the final setting, such as 2 /
    // 5 + 1 = 1 row for volume 2.
    EXPECT_EQ(r.LitRows(), c.to / 5 + 1);
    EXPECT_EQ(StatusShown(r.device), ExpectedStatus("On", "Group", "On"));
  }
}

TEST(OptionsPage, TheGaugeRedrawsOnAPressThatChangesNothing) {
  for (char key : {'+', '-'}) {
    OptionsRig r;
    r.settings.musicVolume = key == '+' ? 255 : 0;
    // Runs when the page first asks for input, after its opening drawing. Only the press that
    // follows can then repair the well.
    r.device.Do([&] { r.SpoilWell(); });
    r.Press(key);
    r.Run();
    EXPECT_EQ(r.LitRows(), key == '+' ? 52 : 1) << key;
    EXPECT_TRUE(r.music.calls.empty());
  }
}

TEST(OptionsPage, MusicSwitch) {
  {
    SCOPED_TRACE("off sets volume 0 and Off; + then plays at 5 while Off is shown");
    OptionsRig r;
    r.settings.musicVolume = 120;
    std::vector<uint8_t> afterOff;
    // The status is taken between the two keys, since the screen after Run would only show the
    // state after '+'.
    r.Press('M').Do([&] { afterOff = StatusShown(r.device); });
    r.Press('+');
    r.Run();
    EXPECT_EQ(afterOff, ExpectedStatus("Off", "Group", "On"));
    // Switching off is a SetVolume to 0, and '+' steps up from there. It does not switch the
    // option back on, so volume 5 and "Off" stand together.
    EXPECT_EQ(r.Volumes(), (std::vector<uint8_t>{0, 5}));
    EXPECT_FALSE(r.settings.musicOption);
    EXPECT_EQ(r.settings.musicVolume, 5);
    EXPECT_EQ(StatusShown(r.device), ExpectedStatus("Off", "Group", "On"));
    EXPECT_EQ(r.LitRows(), 2);
  }
  {
    SCOPED_TRACE("on sets 255 whatever the volume was");
    OptionsRig r;
    r.settings.musicOption = false;
    r.settings.musicVolume = 35;
    r.Press('M');
    r.Run();
    // The earlier 35 is not brought back: switching on goes straight to full volume with a single
    // call.
    EXPECT_EQ(r.Volumes(), (std::vector<uint8_t>{255}));
    EXPECT_TRUE(r.settings.musicOption);
    EXPECT_EQ(StatusShown(r.device), ExpectedStatus("On", "Group", "On"));
    EXPECT_EQ(r.LitRows(), 52);
  }
  {
    SCOPED_TRACE("music never started: the player is never called");
    OptionsRig r;
    // The switch and the steps still change the settings, the status and the gauge; only the calls
    // to the player drop out.
    r.settings.musicStarted = false;
    r.settings.musicOption = false;
    r.Press('M').Keys("++-");
    r.Press('M').Keys("-");
    r.Run();
    EXPECT_TRUE(r.music.calls.empty());
    EXPECT_FALSE(r.settings.musicOption);
    EXPECT_EQ(r.settings.musicVolume, 0);  // 255, 255, 255, 250, then off: 0, and - stops there
    EXPECT_EQ(StatusShown(r.device), ExpectedStatus("Off", "Group", "On"));
    EXPECT_EQ(r.LitRows(), 1);
  }
}

TEST(OptionsPage, SortOrderReloadsTheIndexEachTime) {
  OptionsRig r;
  std::vector<std::vector<uint8_t>> shown;
  std::vector<uint8_t> orderSeen;
  // Records the panel and the setting after each press, because the second press undoes the first
  // and the end state would look like no change.
  auto look = [&] {
    shown.push_back(StatusShown(r.device));
    orderSeen.push_back(r.settings.sortOrder);
  };
  r.Press('T').Do(look);
  r.Press('t').Do(look);
  r.Run();
  // The callback receives the new order, not the one being left: from Group the first press gives
  // 2 and the second gives 1.
  EXPECT_EQ(r.reloads, (std::vector<uint8_t>{2, 1}));
  EXPECT_EQ(orderSeen, (std::vector<uint8_t>{2, 1}));
  // Stops the test here if a look is missing, as the lines below index into the vector.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], ExpectedStatus("On", "Game Type", "On"));
  EXPECT_EQ(shown[1], ExpectedStatus("On", "Group", "On"));
  EXPECT_TRUE(r.music.calls.empty());
}

TEST(OptionsPage, BackgroundSwitchBlacksOutAndRestoresTheBlueRamp) {
  OptionsRig r;
  const InterfacePalette initial = InterfacePalette::Initial();
  std::array<Rgb, 256> offPalette{};
  std::vector<uint8_t> offStatus;
  uint64_t offDelayed = 0;
  r.Press('B').Do([&] {
    // Copied while the background is off; the second press restores the palette before Run
    // returns.
    offPalette = r.device.Palette();
    offStatus = StatusShown(r.device);
    // Read before the second press, so the time spent bringing the background back does not count.
    offDelayed = r.device.DelayedMs();
  });
  r.Press('b');
  r.Run();
  for (int e = 0; e < 256; ++e) {
    // Only entries 50 to 100, 51 colours in all, turn black. The rest must keep their colours, or
    // the panels and texts would change as well.
    if (e >= 50 && e <= 100) EXPECT_EQ(offPalette[e], Rgb{}) << e;
    else EXPECT_EQ(offPalette[e], initial.Entry(e)) << e;
  }
  EXPECT_EQ(offStatus, ExpectedStatus("On", "Group", "Off"));
  EXPECT_GE(offDelayed, 51u * 20u);  // the page darkens over about a second
  // Back on: the screen and the master copy are exactly as at the start.
  for (int e = 0; e < 256; ++e) EXPECT_EQ(r.device.Palette()[e], initial.Entry(e)) << e;
  EXPECT_EQ(r.screen->palette.rgb, initial.rgb);
  EXPECT_TRUE(r.settings.backgroundOption);
  EXPECT_EQ(StatusShown(r.device), ExpectedStatus("On", "Group", "On"));
}

TEST(OptionsPage, KeysWithoutAZoneDoNothing) {
  OptionsRig r;
  r.settings.musicVolume = 100;
  std::vector<uint8_t> before;
  // The snapshot is taken after the opening drawing and before the first key, so it already holds
  // the whole page.
  r.device.Do([&] { before.assign(r.device.Frame(), r.device.Frame() + kFrameBytes); });
  // Includes '=' and '_', which must not pass for '+' and '-', and extended keys, which arrive as
  // scan codes.
  r.device.Keys("xq1=_ \r").Extended(scan::kUp).Extended(scan::kPgDn).Extended(scan::kF1).Key(8);
  r.Run();
  EXPECT_EQ(std::vector<uint8_t>(r.device.Frame(), r.device.Frame() + kFrameBytes), before);
  EXPECT_TRUE(r.music.calls.empty());
  EXPECT_TRUE(r.reloads.empty());
  EXPECT_EQ(r.settings.musicVolume, 100);
  EXPECT_TRUE(r.settings.musicOption);
  EXPECT_TRUE(r.settings.backgroundOption);
}

// A press at pointer position (x, y) tests the point (x div 2 + 5, y + 5).
void ClickAt(HeadlessDevice& d, int px, int py) { d.Click((px - 5) * 2, py - 5); }

TEST(OptionsPage, ClicksOnZonesActAsTheirKeys) {
  struct Case {
    const char* what;
    int px, py;  // the screen point the press lands on
    uint8_t volume;
    bool musicOption, backgroundOption;
    size_t reloads;
  };
  // Zone edges belong to the zone: (60, 130) and (120, 138) still act, while x = 121 is already
  // outside.
  const Case cases[] = {
      {"+", 70, 134, 105, true, true, 0},           {"+ top-left corner", 60, 130, 105, true, true, 0},
      {"-", 110, 134, 95, true, true, 0},           {"- bottom-right corner", 120, 138, 95, true, true, 0},
      {"Toggle Music", 90, 144, 0, false, true, 0}, {"Toggle Sort Type", 90, 154, 100, true, true, 1},
      {"Toggle Background", 90, 164, 100, true, false, 0},
      {"between the buttons", 90, 139, 100, true, true, 0},
      {"just right of -", 121, 134, 100, true, true, 0},
      {"the status panel", 60, 40, 100, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionsRig r(/*pointer=*/true);
    // Without an enabled mouse the rows that expect no change would pass for the wrong reason.
    ASSERT_TRUE(r.screen->MouseEnabled);
    r.settings.musicVolume = 100;
    // ClickAt turns the screen point back into a pointer position: (70, 134) is clicked at (130,
    // 129), which the page tests as 130 / 2 + 5 = 70 and 129 + 5 = 134.
    ClickAt(r.device, c.px, c.py);
    // Keeps the click apart from the Esc that Run adds. Read in the same pass, the key would win
    // and the click would be lost.
    r.device.Wait(50);
    r.Run();
    EXPECT_EQ(r.settings.musicVolume, c.volume);
    EXPECT_EQ(r.settings.musicOption, c.musicOption);
    EXPECT_EQ(r.settings.backgroundOption, c.backgroundOption);
    EXPECT_EQ(r.reloads.size(), c.reloads);
    EXPECT_TRUE(r.device.PointerShown());
  }
}

TEST(OptionsPage, ClickOnBackLeavesAndAKeyWinsOverAClickInOnePass) {
  {
    OptionsRig r(true);
    ClickAt(r.device, 20, 195);
    RunOptionsPage(*r.page);  // no Esc in the script: the click alone leaves
    EXPECT_TRUE(r.device.ScriptDone());
  }
  {
    OptionsRig r(true);
    r.settings.musicVolume = 100;
    ClickAt(r.device, 70, 134);  // "+", read in the same pass as the key after it
    r.Press('-');
    r.Run();
    // One call, from '-' alone. Had the click been kept for a later pass, a second call would
    // follow.
    EXPECT_EQ(r.Volumes(), (std::vector<uint8_t>{95}));
  }
  {
    // A key without a zone leaves the click its say.
    OptionsRig r(true);
    r.settings.musicVolume = 100;
    ClickAt(r.device, 70, 134);
    r.Press('x');
    r.Run();
    // 'x' matches no zone, so the click on '+' from the same pass is acted on: 100 + 5.
    EXPECT_EQ(r.Volumes(), (std::vector<uint8_t>{105}));
  }
  {
    // Without pointer support a click does nothing.
    OptionsRig r(false);
    r.settings.musicVolume = 100;
    ClickAt(r.device, 70, 134);
    r.device.Wait(50);
    r.Run();
    EXPECT_TRUE(r.music.calls.empty());
  }
}

}  // namespace
}  // namespace zyn
