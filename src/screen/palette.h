#pragma once
// The interface palette on the screen: backgrounds, fades, colour themes and
// the page background switch.
#include <cstdint>
#include <span>

#include "screen/screen_layer.h"

namespace zyn {

enum class Background : uint8_t { Menu, Page, Black, Nothing };

// Theme t's value for entry e (130-255) of the menu background's ramp:
// (e div 2 - 2) mod 64 in red (1), green (2) or blue (3).
Rgb ThemeRamp(int theme, int entry);

// With the palette, writes the whole interface palette to the screen first.
// The menu or page background is copied over the whole screen with the
// pointer hidden meanwhile (and shown afterwards); black fills the screen with
// colour 0; nothing leaves the screen as it is.
void ShowBackground(ScreenLayer& s, Background what, bool withPalette);

// 64 passes over the screen palette, each lowering every non-zero component
// by one; the pixels are not touched.
void FadeToBlack(ScreenLayer& s);

// Changes the menu background to theme t (1-3): redraws it in the old colours,
// then sweeps entries 130-255 to the new ramp one every 20 ms. The theme in
// force does nothing.
void SetTheme(ScreenLayer& s, int theme);

// Sweeps entries 50-100 to the page background's blue ramp (on) or to black,
// one every 20 ms.
void SetPageBackgroundShown(ScreenLayer& s, bool on);

// Brings the screen palette from black to `palette` in 64 steps, 8 ms apart;
// each component rises by one a step until it reaches its own value.
void FadeIn(ScreenLayer& s, std::span<const uint8_t, 768> palette);

}  // namespace zyn
