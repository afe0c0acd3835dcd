/*
 * Drives WriteColouredLine on a text console and checks the cells, the colours left in force and
 * the cursor. The table test sends each string through Written, which marks the row, writes one
 * line and reads back what changed. The other two tests keep one console over several calls, so
 * colours and cursor position carry from line to line.
 */
#include "screen/coloured_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zyn {
namespace {

struct Cell {
  uint8_t ch;
  uint8_t attr;
};

// Writes `s` on a fresh console (light grey on black, cursor home) and returns
// the cells of row 1 up to the cursor column before the line break.
std::vector<Cell> Written(TextConsole& c, std::string_view s) {
  // CursorRow and CursorCol count from 1 and At from 0, hence the subtraction. Both are read
  // before the write, which moves the cursor to the next row.
  const int row = c.CursorRow() - 1;
  const int from = c.CursorCol() - 1;
  // Mark the row so untouched cells show.
  for (int x = from; x < kTextCols; ++x) c.At(x, row) = TextCell{'.', 0x00};
  WriteColouredLine(c, s);
  std::vector<Cell> out;
  // A '.' that was really written still counts, since its attribute is 0x07 in the default colours
  // and not 0.
  for (int x = from; x < kTextCols && !(c.At(x, row).ch == '.' && c.At(x, row).attr == 0); ++x)
    out.push_back({c.At(x, row).ch, c.At(x, row).attr});
  return out;
}

struct Case {
  const char* name;
  std::string s;
  std::vector<Cell> cells;
  uint8_t fgAfter, bgAfter;
};

TEST(WriteColouredLine, MarkupPairs) {
  // The attribute has the background in its high four bits and the foreground in the low four:
  // background 4 with foreground 14 gives 0x4E. Literals are split where a hex escape would
  // swallow the digits after it.
  const std::vector<Case> cases = {
      {"plain", "AB", {{'A', 0x07}, {'B', 0x07}}, 7, 0},
      {"foreground digit", "\xF9" "9X", {{'X', 0x09}}, 9, 0},
      {"foreground capital hex", "\xF9" "Cq\xF9" "Fr", {{'q', 0x0C}, {'r', 0x0F}}, 15, 0},
      {"lower-case hex does nothing", "\xF9" "aZ", {{'Z', 0x07}}, 7, 0},
      {"doubled F9 writes it once", "\xF9\xF9", {{0xF9, 0x07}}, 7, 0},
      {"background digit", "\xFE" "4\xF9" "EY", {{'Y', 0x4E}}, 14, 4},
      {"background 8 does nothing", "\xFE" "8Y", {{'Y', 0x07}}, 7, 0},
      {"background takes no hex", "\xFE" "AY", {{'Y', 0x07}}, 7, 0},
      {"doubled FE writes it once", "\xFE\xFE", {{0xFE, 0x07}}, 7, 0},
      {"F9 FE is an unknown pair", "\xF9\xFE" "1", {{'1', 0x07}}, 7, 0},
      {"lone code at the end", "ok\xF9", {{'o', 0x07}, {'k', 0x07}}, 7, 0},
      {"lone background code at the end", "\xFE", {}, 7, 0},
      {"graphics codes are characters", "\xFA" "3\xFB", {{0xFA, 0x07}, {'3', 0x07}, {0xFB, 0x07}}, 7, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TextConsole c;
    auto got = Written(c, k.s);
    ASSERT_EQ(got.size(), k.cells.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].ch, k.cells[i].ch) << "cell " << i;
      EXPECT_EQ(got[i].attr, k.cells[i].attr) << "cell " << i;
    }
    EXPECT_EQ(c.Foreground(), k.fgAfter);
    EXPECT_EQ(c.Background(), k.bgAfter);
    EXPECT_EQ(c.CursorCol(), 1);
    EXPECT_EQ(c.CursorRow(), 2);
  }
}

TEST(WriteColouredLine, ColoursOutliveTheLine) {
  TextConsole c;
  WriteColouredLine(c, "\xF9" "2\xFE" "1first");
  WriteColouredLine(c, "second");
  EXPECT_EQ(c.At(0, 1).ch, 's');
  EXPECT_EQ(c.At(0, 1).attr, 0x12);
  EXPECT_EQ(c.CursorRow(), 3);
}

TEST(WriteColouredLine, EmptyLineIsALineBreakAndLongLinesWrap) {
  TextConsole c;
  WriteColouredLine(c, "");
  EXPECT_EQ(c.CursorRow(), 2);
  EXPECT_EQ(c.At(0, 0).ch, ' ');
  // 85 characters with codes in between: the codes take no cells.
  std::string s;
  // The empty call used row 1, so letters 0 to 79 fill row 2 and 80 to 84 land in columns 0 to 4
  // of row 3, which leaves the cursor on row 4.
  for (int i = 0; i < 85; ++i) s += "\xF9" "3" + std::string(1, char('a' + i % 26));
  WriteColouredLine(c, s);
  EXPECT_EQ(c.At(79, 1).ch, 'a' + 79 % 26);
  EXPECT_EQ(c.At(4, 2).ch, 'a' + 84 % 26);
  EXPECT_EQ(c.CursorRow(), 4);
  EXPECT_EQ(c.CursorCol(), 1);
}

}  // namespace
}  // namespace zyn
