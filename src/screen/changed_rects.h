#pragma once
// Where a picture differs from the one shown before it, as rectangles fit to
// send to a display: each row's changed stretches to blocks of a few pixels,
// and stretches that line up on neighbouring rows joined into one rectangle.
// Few large rectangles cost the display little per rectangle but copy
// unchanged pixels; many small ones copy only what changed.
#include <cstdint>
#include <vector>

namespace zyn {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

// Fills `out` with rectangles, in no set order and not overlapping, that
// cover every pixel of `now` unlike `before` (both width * height, row after
// row); each changed block of `block` pixels of a row (the last one of a
// row may be narrower) is covered whole. `block` is at least 1.
void FindChangedRects(const uint32_t* now, const uint32_t* before, int width, int height, int block,
                      std::vector<PixelRect>& out);

// The same for a picture of palette indices (width * height bytes) whose
// palette may have changed too: a pixel changed where its index is unlike
// the one in `before` or where recoloured[its index] is set.
void FindRecolouredRects(const uint8_t* now, const uint8_t* before, const bool recoloured[256], int width, int height,
                         int block, std::vector<PixelRect>& out);

}  // namespace zyn
