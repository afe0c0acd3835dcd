#pragma once
// The 80x25 colour text screen and its cursor: the state behind the device's
// text output, kept apart from any rendering so both devices share it.
#include <array>
#include <cstdint>

namespace zyn {

inline constexpr int kTextCols = 80;
inline constexpr int kTextRows = 25;

struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const TextCell&) const = default;
};

class TextConsole {
 public:
  using Cells = std::array<TextCell, kTextCols * kTextRows>;

  TextConsole() { Clear(); }

  // Clears to blanks in light grey on black and homes the cursor; the current
  // colours stay.
  void Clear();

  void WriteChar(uint8_t ch);  // at the cursor; wraps at column 80, scrolls at the bottom
  void LineBreak();            // carriage return and line feed
  void SetForeground(uint8_t c) { fg_ = c & 15; }
  void SetBackground(uint8_t c) { bg_ = c & 7; }
  uint8_t Foreground() const { return fg_; }
  uint8_t Background() const { return bg_; }
  uint8_t Attribute() const { return uint8_t(bg_ << 4 | fg_); }

  // Cursor at (column, row), both counted from 1.
  void GotoXY(int col, int row);
  int CursorCol() const { return col_ + 1; }
  int CursorRow() const { return row_ + 1; }
  void SetCursorShape(uint8_t start, uint8_t end) { cursorStart_ = start; cursorEnd_ = end; }
  uint8_t CursorStart() const { return cursorStart_; }
  uint8_t CursorEnd() const { return cursorEnd_; }
  // The shape is hidden when the start line lies below the end line or outside the cell.
  bool CursorVisible() const { return cursorStart_ <= cursorEnd_ && cursorStart_ < 16; }

  Cells& cells() { return cells_; }
  const Cells& cells() const { return cells_; }
  TextCell& At(int col0, int row0) { return cells_[row0 * kTextCols + col0]; }
  const TextCell& At(int col0, int row0) const { return cells_[row0 * kTextCols + col0]; }

  // Copies a stored 4000-byte screen (character, attribute pairs) onto the cells.
  void Load(const uint8_t* charAttrPairs, int rows = kTextRows, int firstRow = 0);

  // Row r (0-based) as plain characters, for tests and the terminal echo.
  std::array<char, kTextCols + 1> RowText(int row0) const;

  // Bumped on every change, so a renderer knows when to redraw.
  uint32_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  void Scroll();
  Cells cells_{};
  int col_ = 0, row_ = 0;
  uint8_t fg_ = 7, bg_ = 0;
  uint8_t cursorStart_ = 6, cursorEnd_ = 7;
  uint32_t generation_ = 0;
};

// The 16 standard text colours as 6-bit components.
extern const std::array<std::array<uint8_t, 3>, 16> kTextPalette;

}  // namespace zyn
