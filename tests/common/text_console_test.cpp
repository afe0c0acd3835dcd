/*
 * Writes one character into the last cell of the 80 by 25 screen and checks the wrap, the scroll
 * and the kept colour.
 */
#include "common/text_console.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {

TEST(TextConsole, WrapsAtColumn80AndScrollsAtTheBottom) {
  TextConsole c;
  c.GotoXY(80, 25);
  c.SetForeground(9);
  c.WriteChar('A');  // last cell: wraps and scrolls
  EXPECT_EQ(c.At(79, 23).ch, 'A');
  EXPECT_EQ(c.At(79, 23).attr, 9);
  EXPECT_EQ(c.CursorCol(), 1);
  EXPECT_EQ(c.CursorRow(), 25);
  EXPECT_EQ(c.At(0, 24).ch, ' ');
}

}  // namespace
}  // namespace zyn
