/*
 * Runs the scroller advert as a loop over one ScrollerState: rotate the palette, write it out,
 * move the text band one pixel. The three retrace waits of the palette write pace the loop. The
 * band is drawn in the rotating colours, so the text changes colour along with the picture.
 */
#include "pictures/scroller.h"

#include <algorithm>
#include <cstring>

#include "common/console_font.h"
#include "common/keys.h"
#include "embedded/data_files.h"
#include "screen/palette.h"

namespace zyn {

void ScrollStep(ScreenLayer& s, ScrollerState& st) {
  const size_t length = st.text.size();
  // An issue without scroller text scrolls the picture's band away and brings in black.
  const uint8_t* glyph = nullptr;
  uint8_t mask = 0;
  if (length) {
    glyph = &kConsoleFont8x16[size_t(st.text[st.column / 8]) * 16];
    // The leftmost pixel is the glyph's top bit: column 19 is character 2, pixel 3, mask 0x10.
    mask = uint8_t(0x80 >> (st.column % 8));
  }
  uint8_t* frame = s.device.FrameBuffer();
  for (int r = 0; r < kBandRows; ++r) {
    uint8_t* row = frame + (kBandTop + r) * kScreenWidth;
    std::memmove(row, row + 1, kScreenWidth - 1);
    // Glyph row r takes colour 4 + r, so the band uses colours 4 to 19.
    row[kScreenWidth - 1] = glyph && (glyph[r] & mask) ? uint8_t(kFirstCycled + r) : 0;
  }
  if (length && ++st.column >= 8 * length) st.column = 0;
}

void RotatePalette(ScrollerState& st) {
  std::copy(st.base.begin() + 3 * kFirstCycled, st.base.begin() + 3 * 255, st.working.begin() + 3 * (kFirstCycled + 1));
  std::copy(st.base.begin() + 3 * 255, st.base.end(), st.working.begin() + 3 * kFirstCycled);
  std::copy(st.base.begin(), st.base.begin() + 3 * kFirstCycled, st.working.begin());
  st.base = st.working;
}

void WriteScrollerPalette(Device& d, ScrollerState& st) {
  const int parts[4] = {0, kPalettePart2, kPalettePart3, 768};
  for (int p = 0; p < 3; ++p) {
    d.WaitRetrace();
    // Component 299 is the blue of entry 99, so that entry changes over two retraces.
    std::copy(st.working.begin() + parts[p], st.working.begin() + parts[p + 1], st.shown.begin() + parts[p]);
    d.WritePalette(st.shown.data());
  }
}

void ScrollerAdvert(ScreenLayer& s, const Issue& issue) {
  Device& d = s.device;
  ScrollerState st;
  st.text = issue.scrollerText;
  st.column = 0;
  FadeToBlack(s);
  d.SetGraphicsMode();
  const std::array<uint8_t, 768> black{};
  d.WritePalette(black.data());

  ExplodePicture(issue.scroller, d.FrameBuffer());
  FadeIn(s, issue.scroller.palette);
  std::copy(issue.scroller.palette.begin(), issue.scroller.palette.end(), st.base.begin());
  st.working = st.base;
  // The first partial write already sends all 768 bytes, so shown must hold the picture's palette
  // beforehand.
  st.shown = st.base;

  ScrollStep(s, st);
  static constexpr KeyCode kAnyKey[] = {kKeyEsc, kKeyEnter};
  d.OfferKeys(kAnyKey);
  do {
    RotatePalette(st);
    WriteScrollerPalette(d, st);
    ScrollStep(s, st);
  } while (!d.KeyAvailable() && !d.PointerPressed());
  if (d.KeyAvailable() && d.ReadKey() == 0) d.ReadKey();
  FadeToBlack(s);
}

}  // namespace zyn
