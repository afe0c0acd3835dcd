#pragma once
// Where the page viewer puts a page's text: the place of its first line, the
// line pitch, and how many characters of a line the screen can show in
// font 1 (the rest run off the right edge). The issue builder refuses an
// article line longer than that.
#include <cstddef>

#include "common/device.h"
#include "screen/screen_layer.h"

namespace zyn {

inline constexpr int kPageTextX = 10;
inline constexpr int kPageTextY = 10;
inline constexpr int kPageLinePitch = 6;  // font 1's five rows and one between

// A cell's glyph starts one pixel into the cell; a character shows whole when
// its glyph ends on the screen.
inline constexpr size_t kPageShownChars =
    size_t((kScreenWidth - (kPageTextX + 1) - kFont1.width) / kFont1.advance + 1);

}  // namespace zyn
