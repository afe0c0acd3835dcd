#pragma once
// Composes what the monitor shows into a 640x400 true-colour canvas: the
// graphics screen with doubled pixels, or the text screen in 8x16 cells of the
// VGA font. Shared by the window and by the tests' screen dumps, so both show
// the same picture for the same state.
#include <array>
#include <cstdint>
#include <vector>

#include "common/device.h"
#include "common/text_console.h"
#include "screen/changed_rects.h"

namespace zyn {

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 400;

// 6-bit palette component to 8 bits.
inline constexpr uint8_t Expand6(uint8_t v) { return uint8_t(((v & 63) << 2) | ((v & 63) >> 4)); }

// A press counts this many screen pixels right of and below the reported
// pointer position; the arrow's tip is drawn there, and the window reports the
// position that far up and left of the spot under the mouse.
inline constexpr int kPointerHotSpot = 5;

struct CanvasState {
  ScreenMode mode = ScreenMode::Text;
  const uint8_t* frame = nullptr;             // 64000 bytes
  const std::array<Rgb, 256>* palette = nullptr;
  const TextConsole* console = nullptr;
  bool blinkOn = true;   // phase of blinking text and the cursor
  // The pointer, drawn over the graphics screen (never into the frame buffer).
  bool pointerShown = false;
  PointerPos pointer{};
};

// Writes 640 * 400 pixels as 0xAARRGGBB into `out`.
void ComposeCanvas(const CanvasState& s, uint32_t* out);

// The graphics screen's 256 colours as canvas pixels.
void GraphicsColours(const std::array<Rgb, 256>& palette, uint32_t out[256]);
// The canvas pixels of the graphics screen's pixels in `r` (screen pixels;
// twice as wide and high on the canvas), from the screen's colours.
void ComposeGraphicsRect(const uint8_t* frame, const uint32_t colours[256], const PixelRect& r, uint32_t* out);

}  // namespace zyn
