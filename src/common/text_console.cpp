/*
 * Keeps the screen as one row-major array of cells with a 0-based cursor. Writes store a cell and
 * advance the cursor, scrolling when it passes the last row, so it stays inside the grid between
 * calls. Scroll leaves the Touch to its callers.
 */
#include "common/text_console.h"

#include <algorithm>

namespace zyn {

const std::array<std::array<uint8_t, 3>, 16> kTextPalette = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21},
    {63, 63, 63},
}};

void TextConsole::Clear() {
  // The chosen colours outlive a mode change, as the text attribute did.
  cells_.fill(TextCell{' ', 0x07});
  col_ = row_ = 0;
  Touch();
}

void TextConsole::Scroll() {
  // The ranges overlap; a forward copy works because the destination starts before the source.
  std::copy(cells_.begin() + kTextCols, cells_.end(), cells_.begin());
  // The new bottom row takes the current colours, unlike Clear's fixed 0x07.
  std::fill(cells_.end() - kTextCols, cells_.end(), TextCell{' ', Attribute()});
}

void TextConsole::WriteChar(uint8_t ch) {
  At(col_, row_) = TextCell{ch, Attribute()};
  // Wrapping is immediate: a character in the bottom-right cell scrolls at once, leaving the
  // cursor at column 0 of row 24.
  if (++col_ == kTextCols) {
    col_ = 0;
    if (++row_ == kTextRows) {
      row_ = kTextRows - 1;
      Scroll();
    }
  }
  Touch();
}

void TextConsole::LineBreak() {
  col_ = 0;
  if (++row_ == kTextRows) {
    row_ = kTextRows - 1;
    Scroll();
  }
  Touch();
}

void TextConsole::GotoXY(int col, int row) {
  // Out-of-range positions go to the nearest edge: GotoXY(0, 30) gives col_ 0, row_ 24.
  col_ = std::clamp(col, 1, kTextCols) - 1;
  row_ = std::clamp(row, 1, kTextRows) - 1;
  Touch();
}

void TextConsole::Load(const uint8_t* pairs, int rows, int firstRow) {
  // Rows below the screen are dropped: 5 rows from firstRow 23 load only two.
  for (int r = 0; r < rows && firstRow + r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c)
      At(c, firstRow + r) = TextCell{pairs[(r * kTextCols + c) * 2], pairs[(r * kTextCols + c) * 2 + 1]};
  Touch();
}

std::array<char, kTextCols + 1> TextConsole::RowText(int row0) const {
  std::array<char, kTextCols + 1> out{};
  for (int c = 0; c < kTextCols; ++c) out[c] = static_cast<char>(At(c, row0).ch);
  out[kTextCols] = 0;
  return out;
}

}  // namespace zyn
