/*
 * Checks the two functions that compare a picture with its previous state and report the changed
 * areas as rectangles. Each case draws small pictures as rows of characters, turns them into pixel
 * arrays and runs the function on them. Both the found and the expected rectangles are sorted
 * before they are compared, so the tests do not depend on the order in which rectangles are
 * reported.
 */
#include "screen/changed_rects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace zyn {
// Sits in the namespace of PixelRect because GoogleTest finds it by argument-dependent lookup; a
// failure then prints readable coordinates.
void PrintTo(const PixelRect& r, std::ostream* os) { *os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}"; }
}  // namespace zyn

namespace zyn::test {
namespace {

// A picture drawn as rows of characters: '.' unchanged, anything else changed.
struct Case {
  const char* name;
  // Width of a block in pixels. Blocks are one row high, so rectangles widen in block steps but
  // grow down row by row.
  int block;
  std::vector<std::string> rows;
  std::vector<PixelRect> expected;
};

// Compares all four fields, so two lists holding the same rectangles always sort into the same
// sequence.
bool Before(const PixelRect& a, const PixelRect& b) {
  return std::tie(a.y, a.x, a.w, a.h) < std::tie(b.y, b.x, b.w, b.h);
}

TEST(FindChangedRects, CoversTheChangesInBlocksJoiningThoseThatLineUp) {
  // A rectangle grows down while the next row has a stretch with the same left edge and width.
  // With blocks of 2, "xx......" gives a stretch 2 wide and "xxx....." one 4 wide, so the second
  // row starts a new rectangle. In a row of 8 with blocks of 3 the last block starts at 6 and is 2
  // wide.
  const Case cases[] = {
      {"nothing changed", 4, {"........", "........"}, {}},
      {"one pixel, to its block", 4, {"........", ".....x.."}, {{4, 1, 4, 1}}},
      {"one pixel, blocks of one", 1, {"..x....."}, {{2, 0, 1, 1}}},
      {"neighbouring changed blocks are one stretch", 2, {".xx.x..."}, {{0, 0, 6, 1}}},
      {"an unchanged block between splits a row", 2, {"x...x..."}, {{0, 0, 2, 1}, {4, 0, 2, 1}}},
      {"the last block of a row is narrower", 3, {".......x"}, {{6, 0, 2, 1}}},
      {"stretches that line up grow down", 2, {"x.......", ".x......", "........", "x......."},
       {{0, 0, 2, 2}, {0, 3, 2, 1}}},
      {"a stretch that does not line up starts a rectangle", 2, {"xx......", "xxx.....", "xxx....."},
       {{0, 0, 2, 1}, {0, 1, 4, 2}}},
      {"two columns grow side by side", 2, {"x.....x.", "x.....x.", "......x."},
       {{0, 0, 2, 2}, {6, 0, 2, 3}}},
      {"the left one ends, the right one goes on", 2, {"x.....x.", "......x."},
       {{0, 0, 2, 1}, {6, 0, 2, 2}}},
      {"the left one goes on, the right one ends", 2, {"x.....x.", "x......."},
       {{0, 0, 2, 2}, {6, 0, 2, 1}}},
      {"a new one between two that go on", 2, {"x.......x.", "x...x...x."},
       {{0, 0, 2, 2}, {4, 1, 2, 1}, {8, 0, 2, 2}}},
      {"everything changed", 4, {"xxxxxxxx", "xxxxxxxx"}, {{0, 0, 8, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = int(c.rows.size()), width = int(c.rows[0].size());
    std::vector<uint32_t> before(size_t(width) * height, 0x11223344u), now = before;
    // Flips a single bit in each changed pixel, chosen by its position: the pixel at x 5, y 1
    // differs in bit 6 alone. A comparison that ignored some of these bits would miss changes.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (c.rows[y][x] != '.') now[size_t(y) * width + x] ^= 1u << ((x + y) % 32);
    std::vector<PixelRect> found{{9, 9, 9, 9}};  // left from before: replaced
    FindChangedRects(now.data(), before.data(), width, height, c.block, found);
    std::vector<PixelRect> expected = c.expected;
    std::sort(found.begin(), found.end(), Before);
    std::sort(expected.begin(), expected.end(), Before);
    EXPECT_EQ(found, expected);
  }
}

// Palette indices, one digit a pixel, before and now; the recoloured entries.
TEST(FindRecolouredRects, APixelChangesWithItsIndexOrItsIndexsColour) {
  // A pixel counts as changed when its index differs or when its present index is recoloured. In
  // "1231" with entry 1 recoloured, columns 0 and 3 touch both blocks of 2, giving one rectangle 4
  // wide.
  struct Indexed {
    const char* name;
    std::vector<std::string> before, now;
    std::vector<int> recoloured;
    std::vector<PixelRect> expected;
  } cases[] = {
      {"nothing changed", {"1234", "5678"}, {"1234", "5678"}, {}, {}},
      {"a colour no pixel has", {"1234", "5678"}, {"1234", "5678"}, {9}, {}},
      {"one index changed", {"1234", "5678"}, {"1234", "5978"}, {}, {{0, 1, 2, 1}}},
      {"a colour changed wherever it is", {"1231", "5671"}, {"1231", "5671"}, {1}, {{0, 0, 4, 1}, {2, 1, 2, 1}}},
      {"a colour changed, the pixels that had it now another", {"1111", "2222"}, {"3333", "2222"}, {1},
       {{0, 0, 4, 1}}},
      {"the recoloured entry is the one a pixel now has", {"1111", "2222"}, {"1111", "2322"}, {3},
       {{0, 1, 2, 1}}},
      {"two colours in two places", {"1200", "0000", "0034"}, {"1200", "0000", "0034"}, {1, 4},
       {{0, 0, 2, 1}, {2, 2, 2, 1}}},
  };
  for (const Indexed& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = int(c.now.size()), width = int(c.now[0].size());
    std::vector<uint8_t> before, now;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        before.push_back(uint8_t(c.before[y][x] - '0'));
        now.push_back(uint8_t(c.now[y][x] - '0'));
      }
    // One flag for each value a uint8_t index can take, so no pixel can index outside the array.
    bool recoloured[256] = {};
    for (int e : c.recoloured) recoloured[e] = true;
    std::vector<PixelRect> found;
    // The block width is 2 in all these cases, which is why the expected positions and widths are
    // even.
    FindRecolouredRects(now.data(), before.data(), recoloured, width, height, 2, found);
    std::vector<PixelRect> expected = c.expected;
    std::sort(found.begin(), found.end(), Before);
    std::sort(expected.begin(), expected.end(), Before);
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
}  // namespace zyn::test
