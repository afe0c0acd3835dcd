#pragma once
// The graphics-screen writers and their two small fonts. Strings carry their
// colours in-line: 0xFA and a digit sets the font-1 colour, 0xFB and a digit
// the font; the code and the byte after it are always consumed together, and
// a code as the last byte is ignored.
#include <cstdint>
#include <string_view>

#include "screen/screen_layer.h"

namespace zyn {

inline constexpr char kColourCode = '\xFA';
inline constexpr char kFontCode = '\xFB';

// Copies the font table into place and expands both fonts' pixel tables.
void LoadFonts(ScreenLayer& s);

// Draws s starting in font 1; the first glyph's top-left pixel is (x + 1, y + 1).
// Lower case is drawn with the capitals; a character without a glyph leaves an
// empty cell. Cells are counted in the current font's advance, so a font change
// moves the rest of the string.
void DrawText(ScreenLayer& s, int x, int y, std::string_view text);

// Draws a heading with one colour per glyph row: style 1 the red ramp 21-26
// downward, style 2 the single blue 6. A leading 0xFB pair overrides `font`.
// In erase mode the letters are cut out as colour 0 instead.
void DrawTitle(ScreenLayer& s, int x, int y, int font, std::string_view text, int style);

}  // namespace zyn
