/*
 * Runs the options page as one loop over clicks and keys. Both are reduced to a zone number, and
 * Act applies that zone's key code to the settings, the player, the background or the review
 * index, then redraws the gauge, the status panel or both. The settings are the shared state: the
 * drawing functions read them afresh, so a change must be stored before the redraw.
 */
#include "articles/options_page.h"

#include <string>

#include "common/keys.h"
#include "music/music_control.h"
#include "screen/key_input.h"
#include "screen/palette.h"
#include "screen/panels.h"
#include "screen/text_writer.h"
#include "stats/group_tables.h"

namespace zyn {

namespace {

constexpr uint8_t kVolumeStep = 5;

void StatusLine(ScreenLayer& s, int y, std::string_view label, std::string_view value) {
  std::string line = "\xFA" "4";
  line.append(label).append("\xFA" "3").append(value);
  DrawText(s, 30, y, line);
}

// Both bounds are inclusive, and a bottom above the top paints nothing, which DrawVolumeGauge
// relies on at full volume.
void FillRows(uint8_t* fb, int top, int bottom, int left, int right, uint8_t c) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) fb[y * kScreenWidth + x] = c;
}

// Acts on the key code of the zone chosen; false once the reader leaves.
bool Act(OptionsPage& p, uint16_t key) {
  Settings& st = p.settings;
  switch (key) {
    case '+':
      // From 250 a step still fits and gives 255; from 251 it would give 256 and wrap to 0 in the
      // byte.
      if (st.musicVolume < 251) SetMusicVolume(st, p.music, uint8_t(st.musicVolume + kVolumeStep));
      DrawVolumeGauge(p, false);
      break;
    case '-':
      // The smallest level that can drop a whole step is 5, which gives 0; 4 would wrap to 255.
      if (st.musicVolume > 4) SetMusicVolume(st, p.music, uint8_t(st.musicVolume - kVolumeStep));
      DrawVolumeGauge(p, false);
      break;
    case 'M':
      st.musicOption = !st.musicOption;
      // The switch acts through the volume and keeps no earlier level: music at 120, turned off
      // and on again, is asked for 255.
      SetMusicVolume(st, p.music, st.musicOption ? 255 : 0);
      DrawVolumeGauge(p, false);
      DrawOptionStatus(p);
      break;
    case 'T':
      st.sortOrder = st.sortOrder == 1 ? 2 : 1;
      if (p.reloadIndex) p.reloadIndex(st.sortOrder);
      DrawOptionStatus(p);
      break;
    case 'B':
      SetPageBackgroundShown(p.screen, !st.backgroundOption);
      st.backgroundOption = !st.backgroundOption;
      DrawOptionStatus(p);
      break;
    case kKeyEsc:
      return false;
  }
  return true;
}

}  // namespace

void RunOptionsPage(OptionsPage& p) {
  ScreenLayer& s = p.screen;
  ShowBackground(s, Background::Page, false);
  // Zones left from the screen before would otherwise still take clicks here.
  s.zones.Clear();
  DrawOptionStatus(p);
  for (const OptionButton& b : kOptionButtons) s.zones.Add({b.x1, b.y1, b.x2, b.y2, 0, 0, 0, b.key});
  for (int n = 1; n <= 5; ++n) DrawButton(s, kOptionButtons[n].x, kOptionButtons[n].y, kOptionButtons[n].label);
  DrawVolumeGauge(p, true);
  DrawButton(s, kOptionButtons[0].x, kOptionButtons[0].y, kOptionButtons[0].label);

  static constexpr KeyCode kOptionKeys[] = {kKeyEsc, '+', '-', 'M', 'T', 'B'};
  for (;;) {
    s.device.OfferKeys(kOptionKeys);
    int chosen = HitZone(s);
    // The key poll sleeps on the device when nothing is waiting, so the page
    // costs nothing while the reader looks at it.
    const KeyCode key = PollKeyCode(s.device);
    // A key is looked up among the zones, so it acts just as a click on its button does, and it
    // replaces a click found in the same pass.
    if (key != kKeyNone)
      for (int n = 1; n <= s.zones.count; ++n)
        if (s.zones[n].key == key) chosen = n;
    if (chosen != 0 && !Act(p, s.zones[chosen].key)) return;
  }
}

void DrawOptionStatus(OptionsPage& p) {
  ScreenLayer& s = p.screen;
  const SortOrderName sortName(p.issue);
  DrawPanel(s, 158, 30, 25, 25);
  StatusLine(s, 30, "Sound is      : ", OnOffText(p.settings.musicOption));
  StatusLine(s, 36, "Sorted by     : ", sortName(p.settings.sortOrder));
  StatusLine(s, 42, "Background is : ", OnOffText(p.settings.backgroundOption));
}

void DrawVolumeGauge(OptionsPage& p, bool withFrame) {
  ScreenLayer& s = p.screen;
  HideMouse(s);
  uint8_t* fb = s.device.FrameBuffer();
  if (withFrame) {
    FillRows(fb, kGaugeTop - 1, kGaugeTop - 1, kGaugeLeft - 1, kGaugeRight + 1, kGaugeFrame);
    FillRows(fb, kGaugeBottom + 1, kGaugeBottom + 1, kGaugeLeft - 1, kGaugeRight + 1, kGaugeFrame);
    FillRows(fb, kGaugeTop, kGaugeBottom, kGaugeLeft - 1, kGaugeLeft - 1, kGaugeFrame);
    FillRows(fb, kGaugeTop, kGaugeBottom, kGaugeRight + 1, kGaugeRight + 1, kGaugeFrame);
    FillRows(fb, kGaugeTop, kGaugeBottom, kGaugeLeft, kGaugeRight, 0);
  }
  // Volume 255 gives h = 51 and lights rows 71 to 122, the whole well; the second fill then runs
  // from 71 to 70 and paints nothing. Volume 0 still lights row 122. Together the two fills cover
  // every row of the well, so a redraw needs neither the frame nor a cleared well.
  const int h = p.settings.musicVolume / kVolumeStep;  // 0 to 51
  FillRows(fb, kGaugeBottom - h, kGaugeBottom, kGaugeLeft, kGaugeRight, kGaugeLit);
  FillRows(fb, kGaugeTop, kGaugeBottom - 1 - h, kGaugeLeft, kGaugeRight, 0);
  ShowMouse(s);
}

}  // namespace zyn
