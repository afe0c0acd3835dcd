#pragma once
// The drawn controls of the interface (bevelled panels, buttons, rating bars),
// the selection highlight, the zones through which a click stands for a key
// or a menu item, and the pointer layer.
#include <array>
#include <cstdint>
#include <string_view>

#include "screen/screen_layer.h"

namespace zyn {

// Interface colours.
inline constexpr uint8_t kBevelLight = 32;
inline constexpr uint8_t kPanelFace = 33;
inline constexpr uint8_t kBevelDark = 34;
inline constexpr uint8_t kRatingFrame = 21;

// The selection marker, a shaded green ball; 0 is transparent.
inline constexpr int kMarkerSize = 5;
inline constexpr std::array<std::array<uint8_t, 5>, 5> kSelectionMarker = {{
    {0, 5, 5, 5, 0},
    {5, 4, 4, 4, 3},
    {5, 4, 3, 3, 2},
    {5, 4, 3, 2, 1},
    {0, 3, 2, 1, 0},
}};

// A bevelled rectangle over columns x to x + w and rows y to y + h (w >= 3, h >= 4).
void DrawPanel(ScreenLayer& s, int w, int h, int x, int y);

// A button with its label in font 1, colour 4; the label is placed as by
// DrawText (x, y) and leaves the font-1 colour at 4. It spans columns x - 2
// to x + 6 * length + 2 and rows y - 1 to y + 7.
void DrawButton(ScreenLayer& s, int x, int y, std::string_view label);

// A 71x6 framed bar, filled for values 1 to 10 (brightening every 7 columns);
// any other value draws the frame alone and leaves the inside as it was.
void DrawRatingBar(ScreenLayer& s, int x, int y, int value);

// Takes the highlight off zone `oldZone` and puts it on `newZone` (0 = none).
// The highlight tints the colour-0 pixels of the zone by their distance from
// its bottom row and draws the marker; removing it turns exactly those back.
void DrawHighlight(ScreenLayer& s, int oldZone, int newZone);

// The marker alone, its non-zero entries only.
void DrawMarker(ScreenLayer& s, int x, int y);

// The zone hit by a left-button press since the previous query, or 0; the
// later of two overlapping zones wins. Always 0 while pointer support is off.
int HitZone(ScreenLayer& s);

void ShowMouse(ScreenLayer& s);
void HideMouse(ScreenLayer& s);

// Waits for a key or a left-button press, whether or not pointer support is
// on; the key is consumed, both bytes of an extended key.
void WaitKeyOrClick(ScreenLayer& s);
void WaitKeyOrClick(Device& d);

}  // namespace zyn
