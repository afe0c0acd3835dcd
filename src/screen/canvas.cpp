/*
 * Turns screen state into canvas pixels along one of two paths. Graphics mode converts the palette
 * once, doubles each frame pixel and lays the pointer on top; text mode draws each cell from its
 * font glyph and then the cursor. The colour table and rectangle steps are separate functions, so
 * part of the graphics screen can be composed without the rest. The output buffer must hold the
 * full canvas, as offsets are always counted in canvas rows.
 */
#include "screen/canvas.h"

#include <cstring>

#include "common/console_font.h"

namespace zyn {

namespace {
// The pointer: an arrow of 1 (outline) and 2 (fill) over canvas pixels.
constexpr const char* kArrow[] = {
    "1",          "11",         "121",        "1221",       "12221",      "122221",
    "1222221",    "12222221",   "122222221",  "1222222221", "12222211111", "1221221",
    "121 1221",   "11  1221",   "1    1221",  "     1221",  "      11",
};

// The pointer's x already counts canvas pixels while its y counts screen rows, so only y is
// doubled: position (100, 50) puts the tip at (110, 110).
void ComposePointer(PointerPos p, uint32_t* out) {
  const int bx = p.x + 2 * kPointerHotSpot, by = (p.y + kPointerHotSpot) * 2;
  for (int r = 0; r < int(sizeof kArrow / sizeof kArrow[0]); ++r)
    for (int c = 0; kArrow[r][c]; ++c) {
      const int x = bx + c, y = by + r;
      // Parts beyond an edge are dropped, and spaces in the arrow let the picture show through.
      if (x < 0 || y < 0 || x >= kCanvasWidth || y >= kCanvasHeight || kArrow[r][c] == ' ') continue;
      out[y * kCanvasWidth + x] = kArrow[r][c] == '1' ? 0xFF000000u : 0xFFFFFFFFu;
    }
}

uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
}  // namespace

void GraphicsColours(const std::array<Rgb, 256>& palette, uint32_t out[256]) {
  for (int i = 0; i < 256; ++i) out[i] = Pack(Expand6(palette[i].r), Expand6(palette[i].g), Expand6(palette[i].b));
}

// The rectangle is not clipped, so it must lie within the screen. A rectangle at (10, 5), 3 wide
// and 1 high, fills canvas columns 20 to 25 of rows 10 and 11.
void ComposeGraphicsRect(const uint8_t* frame, const uint32_t colours[256], const PixelRect& r, uint32_t* out) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint32_t* row0 = out + (2 * y) * kCanvasWidth + 2 * r.x;
    const uint8_t* src = frame + y * kScreenWidth + r.x;
    for (int x = 0; x < r.w; ++x) row0[2 * x] = row0[2 * x + 1] = colours[src[x]];
    // The second canvas row is a copy of the first, which saves looking the colours up again.
    std::memcpy(row0 + kCanvasWidth, row0, size_t(2 * r.w) * sizeof *row0);
  }
}

void ComposeCanvas(const CanvasState& s, uint32_t* out) {
  if (s.mode == ScreenMode::Graphics) {
    uint32_t colours[256];
    GraphicsColours(*s.palette, colours);
    ComposeGraphicsRect(s.frame, colours, {0, 0, kScreenWidth, kScreenHeight}, out);
    // Drawn last, or the frame would cover it.
    if (s.pointerShown) ComposePointer(s.pointer, out);
    return;
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = Pack(Expand6(kTextPalette[i][0]), Expand6(kTextPalette[i][1]), Expand6(kTextPalette[i][2]));
  const TextConsole& con = *s.console;
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextCols; ++col) {
      const TextCell& cell = con.At(col, row);
      uint32_t fg = colours[cell.attr & 15];
      // The attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and
      // blinking in bit 7: 0x9E is colour 14 on colour 1, blinking.
      uint32_t bg = colours[(cell.attr >> 4) & 7];
      bool blinking = (cell.attr & 0x80) != 0;
      bool showFg = !blinking || s.blinkOn;
      const uint8_t* glyph = kConsoleFont8x16 + cell.ch * 16;
      for (int r = 0; r < 16; ++r) {
        // In the off phase a blinking cell is drawn as an empty glyph, leaving its background.
        uint8_t bits = showFg ? glyph[r] : 0;
        uint32_t* dst = out + (row * 16 + r) * kCanvasWidth + col * 8;
        // The highest bit is the leftmost pixel.
        for (int b = 0; b < 8; ++b) dst[b] = (bits & (0x80 >> b)) ? fg : bg;
      }
    }
  }
  // The cursor: scan lines start..end of its cell in the cell's foreground.
  if (con.CursorVisible() && s.blinkOn) {
    // The console counts the cursor from 1, cells from 0.
    int col = con.CursorCol() - 1, row = con.CursorRow() - 1;
    uint32_t fg = colours[con.At(col, row).attr & 15];
    // A start line below the end line draws nothing, and lines past the cell's 16 are cut.
    for (int r = con.CursorStart(); r <= con.CursorEnd() && r < 16; ++r) {
      uint32_t* dst = out + (row * 16 + r) * kCanvasWidth + col * 8;
      for (int b = 0; b < 8; ++b) dst[b] = fg;
    }
  }
}

}  // namespace zyn
