#pragma once
#include <cstdint>

namespace zyn {
// The VGA text font in code page 437 order: 256 glyphs of 16 rows, bit 7 leftmost.
extern const uint8_t kConsoleFont8x16[4096];
}  // namespace zyn
