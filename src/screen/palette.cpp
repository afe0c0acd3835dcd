/*
 * Keeps two palettes in play: the interface copy in s.palette and the one the device shows. The
 * theme and page sweeps change both, entry by entry, while the two fades change the device alone.
 * The copy therefore survives a fade, and ShowBackground with its palette flag set puts it back on
 * the screen.
 */
#include "screen/palette.h"

#include <algorithm>

#include "screen/panels.h"

namespace zyn {

namespace {

constexpr int kFirstThemeEntry = 130;
constexpr int kFirstPageEntry = 50, kLastPageEntry = 100;
constexpr uint32_t kSweepStepMs = 20;
constexpr uint32_t kFadeStepMs = 8;

// Entries 50 to 100 give blue 10 to 60, within the 0 to 63 range of a component.
Rgb PageRamp(int e) { return {0, 0, uint8_t(e - 40)}; }

void WriteEntry(ScreenLayer& s, int e) {
  const Rgb c = s.palette.Entry(e);
  s.device.SetPaletteEntry(uint8_t(e), c.r, c.g, c.b);
}

}  // namespace

Rgb ThemeRamp(int theme, int e) {
  // The mask makes the ramp wrap near its start: entries 130 and 131 give 63, 132 gives 0, and the
  // value then rises by one every two entries to 61 at 255.
  const uint8_t v = uint8_t((e / 2 - 2) & 63);
  switch (theme) {
    case 2: return {0, v, 0};
    case 3: return {0, 0, v};
    default: return {v, 0, 0};
  }
}

InterfacePalette InterfacePalette::Initial() {
  InterfacePalette p;  // all black to begin with
  // Each colour ramp runs from bright to dark, 63, 55, 47, 39, 31; the grey one runs from 35 down
  // to 19.
  for (int i = 0; i < 5; ++i) {
    const uint8_t v = uint8_t(63 - 8 * i);
    p.Set(1 + i, {0, v, 0});
    p.Set(6 + i, {0, 0, v});
    p.Set(11 + i, {v, 0, 0});
    const uint8_t grey = uint8_t(35 - 4 * i);
    p.Set(16 + i, {grey, grey, grey});
  }
  for (int i = 0; i < 10; ++i) p.Set(21 + i, {uint8_t(63 - 5 * i), 0, 0});
  p.Set(31, {40, 40, 40});
  p.Set(32, {63, 63, 63});
  p.Set(33, {48, 48, 48});
  p.Set(34, {33, 33, 33});
  static constexpr Rgb kOdd[15] = {{21, 42, 42}, {63, 0, 0},   {63, 0, 42},  {63, 42, 0},  {63, 42, 42},
                                   {21, 0, 21},  {21, 0, 63},  {21, 42, 21}, {21, 42, 63}, {63, 0, 21},
                                   {63, 0, 63},  {63, 42, 21}, {63, 42, 63}, {21, 21, 0},  {21, 21, 42}};
  for (int i = 0; i < 15; ++i) p.Set(35 + i, kOdd[i]);
  for (int e = kFirstPageEntry; e <= kLastPageEntry; ++e) p.Set(e, PageRamp(e));
  for (int e = kFirstThemeEntry; e <= 255; ++e) p.Set(e, ThemeRamp(1, e));
  return p;
}

void ShowBackground(ScreenLayer& s, Background what, bool withPalette) {
  if (withPalette) s.device.WritePalette(s.palette.rgb.data());
  switch (what) {
    case Background::Menu:
    case Background::Page: {
      const auto& pic = what == Background::Menu ? s.menuBackground : s.pageBackground;
      HideMouse(s);
      std::copy(pic.begin(), pic.end(), s.device.FrameBuffer());
      ShowMouse(s);
      break;
    }
    case Background::Black:
      std::fill_n(s.device.FrameBuffer(), kFrameBytes, uint8_t(0));
      break;
    case Background::Nothing:
      break;
  }
}

void FadeToBlack(ScreenLayer& s) {
  Device& d = s.device;
  // No component exceeds 63, so 64 passes reach black from any palette. There is no delay here: on
  // DeviceCore the pace comes from SetPaletteEntry, which waits about 2 ms for each 256 writes.
  for (int pass = 0; pass < 64; ++pass)
    for (int e = 0; e < 256; ++e) {
      Rgb c = d.GetPaletteEntry(uint8_t(e));
      if (c.r) --c.r;
      if (c.g) --c.g;
      if (c.b) --c.b;
      d.SetPaletteEntry(uint8_t(e), c.r, c.g, c.b);
    }
}

void SetTheme(ScreenLayer& s, int theme) {
  if (theme == s.theme || theme < 1 || theme > 3) return;
  s.theme = uint8_t(theme);
  ShowBackground(s, Background::Menu, true);
  for (int e = kFirstThemeEntry; e <= 255; ++e) {
    // The copy is set first because WriteEntry sends the device what the copy holds.
    s.palette.Set(e, ThemeRamp(theme, e));
    WriteEntry(s, e);
    s.device.DelayMs(kSweepStepMs);
  }
}

void SetPageBackgroundShown(ScreenLayer& s, bool on) {
  for (int e = kFirstPageEntry; e <= kLastPageEntry; ++e) {
    s.palette.Set(e, on ? PageRamp(e) : Rgb{});
    WriteEntry(s, e);
    s.device.DelayMs(kSweepStepMs);
  }
}

void FadeIn(ScreenLayer& s, std::span<const uint8_t, 768> palette) {
  std::array<uint8_t, 768> step;
  for (int level = 0; level < 64; ++level) {
    // A component of 20 follows the level up to step 20 and then stays there; level 0 writes full
    // black.
    for (int i = 0; i < 768; ++i) step[i] = std::min<uint8_t>(uint8_t(level), palette[i]);
    s.device.WritePalette(step.data());
    s.device.DelayMs(kFadeStepMs);
  }
}

}  // namespace zyn
