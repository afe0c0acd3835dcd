#include "screen/changed_rects.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zyn {

namespace {

// rowDiffers(y): whether row y has a change at all; blockDiffers(y, x, n):
// whether pixels [x, x + n) of row y do.
template <class RowDiffers, class BlockDiffers>
void FindRects(int width, int height, int block, std::vector<PixelRect>& out, RowDiffers rowDiffers,
               BlockDiffers blockDiffers) {
  // The rectangles still growing downwards, left to right: each ends at the
  // row above the one being looked at.
  out.clear();
  std::vector<PixelRect> open, next;
  auto closeAll = [&](std::vector<PixelRect>& rects) {
    out.insert(out.end(), rects.begin(), rects.end());
    rects.clear();
  };
  for (int y = 0; y < height; ++y) {
    next.clear();
    if (rowDiffers(y)) {
      size_t o = 0;  // the first open rectangle not yet passed
      for (int x = 0; x < width;) {
        const int n = std::min(block, width - x);
        if (!blockDiffers(y, x, n)) {
          x += n;
          continue;
        }
        int end = x + n;
        while (end < width) {
          const int m = std::min(block, width - end);
          if (!blockDiffers(y, end, m)) break;
          end += m;
        }
        // An open rectangle exactly above grows; those left of it end.
        while (o < open.size() && open[o].x < x) out.push_back(open[o++]);
        if (o < open.size() && open[o].x == x && open[o].w == end - x) {
          next.push_back(open[o++]);
          ++next.back().h;
        } else {
          next.push_back({x, y, end - x, 1});
        }
        x = end;
      }
      open.erase(open.begin(), open.begin() + std::ptrdiff_t(o));
    }
    closeAll(open);
    open.swap(next);
  }
  closeAll(open);
}

}  // namespace

void FindChangedRects(const uint32_t* now, const uint32_t* before, int width, int height, int block,
                      std::vector<PixelRect>& out) {
  const size_t w = size_t(width);
  FindRects(
      width, height, block, out,
      [&](int y) { return std::memcmp(now + y * w, before + y * w, w * sizeof *now) != 0; },
      [&](int y, int x, int n) { return std::memcmp(now + y * w + x, before + y * w + x, size_t(n) * sizeof *now) != 0; });
}

void FindRecolouredRects(const uint8_t* now, const uint8_t* before, const bool recoloured[256], int width, int height,
                         int block, std::vector<PixelRect>& out) {
  const size_t w = size_t(width);
  FindRects(
      width, height, block, out, [](int) { return true; },
      [&](int y, int x, int n) {
        const uint8_t* a = now + y * w + x;
        const uint8_t* b = before + y * w + x;
        for (int i = 0; i < n; ++i)
          if (a[i] != b[i] || recoloured[a[i]]) return true;
        return false;
      });
}

}  // namespace zyn
