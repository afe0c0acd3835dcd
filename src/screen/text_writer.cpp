#include "screen/text_writer.h"

#include <algorithm>

#include "common/keys.h"
#include "screen/panels.h"

namespace zyn {

namespace {

// The byte after 0xFA or 0xFB read as a decimal digit; anything else counts as 0.
uint8_t DigitValue(char c) { return (c >= '0' && c <= '9') ? uint8_t(c - '0') : 0; }

int FontIndex(int font) { return font == 2 ? 1 : 0; }

bool HasGlyph(uint8_t c) { return c >= kFirstGlyph && c <= kLastGlyph; }

// One glyph at its top-left pixel (left, top); zero pixels leave the screen as
// it is. `add` lifts font 1's row numbers into the chosen colour's ramp.
void DrawGlyph(ScreenLayer& s, int fi, uint8_t c, int left, int top, uint8_t add) {
  const FontMetrics& m = fi ? kFont2 : kFont1;
  const auto& glyph = s.fonts.pixels[fi][c - kFirstGlyph];
  uint8_t* fb = s.device.FrameBuffer();
  for (int r = 0; r < m.height; ++r) {
    const int y = top + r;
    if (unsigned(y) >= unsigned(kScreenHeight)) continue;
    for (int k = 0; k < m.width; ++k) {
      const uint8_t v = glyph[r][k];
      const int x = left + k;
      if (v && unsigned(x) < unsigned(kScreenWidth)) fb[y * kScreenWidth + x] = uint8_t(v + add);
    }
  }
}

}  // namespace

void LoadFonts(ScreenLayer& s) {
  std::copy(s.fontSource.begin(), s.fontSource.end(), s.fonts.table.begin());
  for (int fi = 0; fi < 2; ++fi) {
    const FontMetrics& m = fi ? kFont2 : kFont1;
    for (int g = 0; g < kGlyphCount; ++g) {
      const uint8_t* slot = &s.fonts.table[fi * (kFontTableBytes / 2) + (g + 1) * 8];
      for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
          const bool set = r < m.height && k < m.width && (slot[r] & (0x80 >> k));
          s.fonts.pixels[fi][g][r][k] = set ? (fi ? kFont2RowColours[r] : uint8_t(r + 1)) : 0;
        }
    }
  }
}

void DrawText(ScreenLayer& s, int x, int y, std::string_view text) {
  HideMouse(s);
  int cell = 0;
  int font = 1;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = uint8_t(text[i]);
    if (c == uint8_t(kColourCode) || c == uint8_t(kFontCode)) {
      if (i + 1 == n) break;
      const uint8_t v = DigitValue(text[++i]);
      if (c == uint8_t(kColourCode)) s.writer.fontColour = v;
      else font = v;
      continue;
    }
    c = UpperCase(c);
    const int fi = FontIndex(font);
    if (HasGlyph(c)) {
      // Colour 0 has no ramp of its own and draws as colour 1.
      const uint8_t add = fi ? 0 : uint8_t(5 * (std::max<int>(s.writer.fontColour, 1) - 1));
      DrawGlyph(s, fi, c, x + 1 + cell * Metrics(font).advance, y + 1, add);
    }
    ++cell;
  }
  ShowMouse(s);
}

void DrawTitle(ScreenLayer& s, int x, int y, int font, std::string_view text, int style) {
  if (text.size() >= 2 && text[0] == kFontCode) {
    font = DigitValue(text[1]);
    text.remove_prefix(2);
  }
  HideMouse(s);
  const int fi = FontIndex(font);
  const FontMetrics& m = Metrics(font);
  auto& buf = s.writer.rowBuffer;
  for (auto& row : buf) row.fill(0);

  // Compose: one colour per glyph row. Columns past the buffer's 320 are lost.
  for (int r = 0; r < m.height; ++r) {
    const uint8_t colour = style == 1 ? uint8_t(21 + r) : uint8_t(6);
    for (size_t j = 0; j < text.size(); ++j) {
      const uint8_t c = UpperCase(uint8_t(text[j]));
      if (!HasGlyph(c)) continue;
      const auto& glyph = s.fonts.pixels[fi][c - kFirstGlyph];
      for (int k = 0; k < m.width; ++k) {
        const size_t col = j * m.advance + k;
        if (glyph[r][k] && col < buf[r].size()) buf[r][col] = colour;
      }
    }
  }

  // One pass per row onto the screen.
  const bool erase = s.writer.titleMode == TitleMode::Erase;
  const size_t total = std::min(text.size() * m.advance + 1, buf[0].size());
  for (int r = 0; r < m.height; ++r)
    for (size_t col = 0; col < total; ++col) {
      const uint8_t v = buf[r][col];
      if (v) PutPixel(s, x + 1 + int(col), y + 1 + r, erase ? 0 : v);
    }
  ShowMouse(s);
}

}  // namespace zyn
