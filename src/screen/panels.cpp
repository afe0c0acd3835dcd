/*
 * Draws the controls pixel by pixel and turns clicks back into zone numbers. Drawing routines that
 * hide the pointer show it again at the end, even if it was already hidden on entry, so a caller
 * cannot keep it hidden across them. DrawHighlight and HitZone read the same zone table, one to
 * mark a zone and the other to find the one pressed.
 */
#include "screen/panels.h"

#include <algorithm>
#include <string>

#include "common/keys.h"
#include "screen/text_writer.h"

namespace zyn {

namespace {

void Row(ScreenLayer& s, int y, int x1, int x2, uint8_t c) {
  for (int x = x1; x <= x2; ++x) PutPixel(s, x, y, c);
}
void Column(ScreenLayer& s, int x, int y1, int y2, uint8_t c) {
  for (int y = y1; y <= y2; ++y) PutPixel(s, x, y, c);
}

// Calls f(x, y) for each pixel of the zone's rectangle that lies on the screen.
template <typename F>
void ForZonePixels(const HotZone& z, F f) {
  const int x1 = z.x1, x2 = std::min<int>(z.x2, kScreenWidth - 1);
  const int y1 = z.y1, y2 = std::min<int>(z.y2, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) f(x, y);
}

}  // namespace

void DrawPanel(ScreenLayer& s, int w, int h, int x, int y) {
  HideMouse(s);
  Row(s, y, x, x + w, kBevelLight);
  Row(s, y + 1, x, x + w - 1, kBevelLight);
  PutPixel(s, x + w, y + 1, kBevelDark);
  for (int r = y + 2; r <= y + h - 2; ++r) {
    PutPixel(s, x, r, kBevelLight);
    PutPixel(s, x + 1, r, kBevelLight);
    Row(s, r, x + 2, x + w - 2, kPanelFace);
    PutPixel(s, x + w - 1, r, kBevelDark);
    PutPixel(s, x + w, r, kBevelDark);
  }
  PutPixel(s, x, y + h - 1, kBevelLight);
  Row(s, y + h - 1, x + 1, x + w, kBevelDark);
  Row(s, y + h, x, x + w, kBevelDark);
  ShowMouse(s);
}

void DrawButton(ScreenLayer& s, int x, int y, std::string_view label) {
  HideMouse(s);
  const int right = x + 6 * int(label.size()) + 2;
  Column(s, x - 2, y - 1, y + 6, kBevelLight);
  PutPixel(s, x - 2, y + 7, kBevelDark);
  for (int c = x - 1; c <= right - 1; ++c) {
    PutPixel(s, c, y - 1, kBevelLight);
    Column(s, c, y, y + 6, kPanelFace);
    PutPixel(s, c, y + 7, kBevelDark);
  }
  PutPixel(s, right, y - 1, kBevelLight);
  Column(s, right, y, y + 7, kBevelDark);
  // The literal is split so that the 4 is not read as another digit of the hex escape.
  DrawText(s, x, y, std::string("\xFA" "4").append(label));
  ShowMouse(s);
}

void DrawRatingBar(ScreenLayer& s, int x, int y, int value) {
  HideMouse(s);
  Row(s, y, x, x + 70, kRatingFrame);
  Row(s, y + 5, x, x + 70, kRatingFrame);
  Column(s, x, y + 1, y + 4, kRatingFrame);
  Column(s, x + 70, y + 1, y + 4, kRatingFrame);
  // Value 3 fills columns 1 to 20 with colours 30, 29 and 28; value 10 fills up to column 69,
  // ending in colour 21.
  if (value >= 1 && value <= 10)
    for (int i = 1; i <= 7 * value - 1; ++i) Column(s, x + i, y + 1, y + 4, uint8_t(30 - i / 7));
  ShowMouse(s);
}

void DrawMarker(ScreenLayer& s, int x, int y) {
  for (int r = 0; r < kMarkerSize; ++r)
    for (int k = 0; k < kMarkerSize; ++k)
      if (kSelectionMarker[r][k]) PutPixel(s, x + k, y + r, kSelectionMarker[r][k]);
}

void DrawHighlight(ScreenLayer& s, int oldZone, int newZone) {
  HideMouse(s);
  uint8_t* fb = s.device.FrameBuffer();
  // Zone numbers outside the table stand for no zone.
  if (oldZone != 0 && s.zones.Valid(oldZone)) {
    const HotZone& z = s.zones[oldZone];
    for (int r = 0; r < kMarkerSize; ++r) Row(s, z.markerY + r, z.markerX, z.markerX + kMarkerSize - 1, kPanelFace);
    // Undoes the tint by recomputing it: with y2 = 100, row 93 was tinted 7, so only pixels of
    // colour 7 there return to 0.
    ForZonePixels(z, [&](int x, int y) {
      uint8_t& p = fb[y * kScreenWidth + x];
      if (p == uint8_t(z.y2 - y)) p = 0;
    });
  }
  if (newZone != 0 && s.zones.Valid(newZone) && s.zones[newZone].item != 0) {
    const HotZone& z = s.zones[newZone];
    DrawMarker(s, z.markerX, z.markerY);
    ForZonePixels(z, [&](int x, int y) {
      uint8_t& p = fb[y * kScreenWidth + x];
      if (p == 0) p = uint8_t(z.y2 - y);
    });
  }
  ShowMouse(s);
}

int HitZone(ScreenLayer& s) {
  if (!s.MouseEnabled) return 0;
  ShowMouse(s);
  if (!s.device.PointerPressed()) return 0;
  const PointerPos p = s.device.PointerPosition();
  // Halving x turns canvas columns into screen columns, and adding 5 moves from the reported
  // position towards the arrow's tip: (200, 50) tests pixel (105, 55).
  const int px = p.x / 2 + 5, py = p.y + 5;
  int hit = 0;
  const int count = std::min<int>(s.zones.count, kZoneCount);
  for (int n = 1; n <= count; ++n) {
    const HotZone& z = s.zones[n];
    if (z.x1 <= px && px <= z.x2 && z.y1 <= py && py <= z.y2) hit = n;
  }
  return hit;
}

void ShowMouse(ScreenLayer& s) {
  // DeviceCore counts shows and hides, so the flag lets only real changes through; repeated calls
  // would otherwise unbalance the count.
  if (s.MouseEnabled && !s.pointerShown) {
    s.device.ShowPointer();
    s.pointerShown = true;
  }
}

void HideMouse(ScreenLayer& s) {
  if (s.MouseEnabled && s.pointerShown) {
    s.device.HidePointer();
    s.pointerShown = false;
  }
}

void WaitKeyOrClick(ScreenLayer& s) { WaitKeyOrClick(s.device); }

void WaitKeyOrClick(Device& d) {
  // Any key will do; these two say so.
  static constexpr KeyCode kAnyKey[] = {kKeyEsc, kKeyEnter};
  d.OfferKeys(kAnyKey);
  for (;;) {
    if (d.KeyAvailable()) {
      if (d.ReadKey() == 0) d.ReadKey();
      return;
    }
    // Asked after each empty key poll because DeviceCore's KeyAvailable discards waiting presses
    // when none were asked for since the previous poll.
    if (d.PointerPressed()) return;
  }
}

}  // namespace zyn
