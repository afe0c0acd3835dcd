#pragma once
// Advert 1: the scroller advert. Its picture's colours 4-255 rotate one place
// a frame while a line of text in the VGA font scrolls in from the right along
// rows 181-196, until a key or a click.
#include <array>
#include <cstdint>
#include <span>

#include "embedded/issue.h"
#include "screen/screen_layer.h"

namespace zyn {

inline constexpr int kBandTop = 181;     // first screen row of the text band
inline constexpr int kBandRows = 16;     // one glyph of the 8x16 font
inline constexpr int kFirstCycled = 4;   // entries 0-3 never rotate
// A frame's palette goes out in three parts, each at a retrace: the second
// part starts at component 300 and the third at component 500 (from 1).
inline constexpr int kPalettePart2 = 299;
inline constexpr int kPalettePart3 = 499;

struct ScrollerState {
  std::span<const uint8_t> text;  // code page 437; 0xF9, 0xFA, 0xFE are plain characters here
  uint32_t column = 0;            // p: the text's pixel column brought in next
  std::array<uint8_t, 768> base{};
  std::array<uint8_t, 768> working{};
  std::array<uint8_t, 768> shown{};  // the palette as the screen has it
};

// Moves the band one pixel left and brings in the text's next pixel column;
// after the last column of the last character the text starts again.
void ScrollStep(ScreenLayer& s, ScrollerState& st);

// Working entry e := base entry e - 1 for 5-255, entry 4 := base entry 255,
// then base := working.
void RotatePalette(ScrollerState& st);

// Writes the working palette in three parts, waiting for a retrace before
// each, so a frame takes three retraces.
void WriteScrollerPalette(Device& d, ScrollerState& st);

// The whole advert: the picture faded in, then a frame at a time until a key
// (consumed, both bytes of an extended key) or a left-button press, whether
// or not pointer support is on. Returns with the palette faded to black.
void ScrollerAdvert(ScreenLayer& s, const Issue& issue);

}  // namespace zyn
