#pragma once
// The lines of the page being read: what a fill writes and the viewer and the
// review extract read. The line count is a byte, so the buffer holds 255 lines;
// the longest article fits whole. Nothing is ever written past it.
#include <array>
#include <cstdint>
#include <string_view>

#include "common/pstring.h"

namespace zyn {

inline constexpr int kPageLineChars = 60;
inline constexpr int kPageBufferLines = 255;
inline constexpr uint8_t kReviewPageLength = 26;   // page ids up to 170
inline constexpr uint8_t kArticlePageLength = 29;  // page ids above 170

using PageLine = PString<kPageLineChars>;

struct PageBuffer {
  std::array<PageLine, kPageBufferLines + 1> lines{};  // [0] unused
  uint8_t lineCount = 0;
  uint8_t pageLength = kReviewPageLength;

  // Every line becomes the empty string.
  void Clear() { lines.fill(PageLine{}); }
  // Line n (1..255); any other number reads as an empty line.
  std::string_view Line(int n) const {
    return (n >= 1 && n <= kPageBufferLines) ? lines[n].View() : std::string_view{};
  }
  // Stores s, cut to 60 characters, as line n; a number outside 1..255 stores nothing.
  void SetLine(int n, std::string_view s) {
    if (n >= 1 && n <= kPageBufferLines) lines[n].Assign(s);
  }
};

}  // namespace zyn
