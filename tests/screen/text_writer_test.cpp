#include "screen/text_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "common/keys.h"
#include "screen/panels.h"
#include "screen_support.h"

namespace zyn::test {
namespace {

constexpr uint8_t kBack = 99;  // a colour no glyph uses, to see what a draw leaves alone

// Checks the cell of glyph c (font 1 or 2) with its top-left pixel at (left, top):
// set bits show the font's value (+ add for font 1), clear bits the background.
void ExpectGlyph(TestScreen& t, int font, uint8_t c, int left, int top, uint8_t add = 0, uint8_t back = kBack) {
  const FontMetrics& m = Metrics(font);
  for (int r = 0; r < m.height; ++r)
    for (int k = 0; k < m.width; ++k) {
      const bool set = GlyphBit(t.fonts, font, c, r, k);
      const uint8_t want = set ? (font == 1 ? uint8_t(r + 1 + add) : kFont2RowColours[r]) : back;
      ASSERT_EQ(t.Px(left + k, top + r), want) << "glyph '" << char(c) << "' row " << r << " col " << k;
    }
}

TEST(Fonts, IssueSourcesHoldEveryGlyphOnceWithTheSampleA) {
  FontSource f = IssueFonts();
  for (const auto& p : f.problems) ADD_FAILURE() << p;
  EXPECT_EQ(f.glyphs[0], 65);
  EXPECT_EQ(f.glyphs[1], 65);
  const uint8_t a1[5] = {0x20, 0x50, 0x88, 0xF8, 0x88};
  const uint8_t a2[6] = {0x30, 0x48, 0x84, 0xFC, 0xFC, 0x84};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(GlyphRow(f.table, 1, 'A', r), a1[r]) << "font 1 row " << r;
  for (int r = 0; r < 6; ++r) EXPECT_EQ(GlyphRow(f.table, 2, 'A', r), a2[r]) << "font 2 row " << r;
  // Every glyph but the space shows something, and no two look alike.
  for (int font = 1; font <= 2; ++font) {
    std::set<uint64_t> shapes;
    for (int c = 0x21; c <= 0x60; ++c) {
      uint64_t shape = 0;
      for (int r = 0; r < 8; ++r) shape = shape << 8 | GlyphRow(f.table, font, uint8_t(c), r);
      EXPECT_NE(shape, 0u) << "font " << font << " glyph 0x" << std::hex << c << " is empty";
      EXPECT_TRUE(shapes.insert(shape).second) << "font " << font << " glyph 0x" << std::hex << c << " repeats";
    }
    for (int r = 0; r < 8; ++r) EXPECT_EQ(GlyphRow(f.table, font, ' ', r), 0);
  }
}

TEST(LoadFonts, ExpandsOnlyTheGlyphBoxWithEachFontsValues) {
  TestScreen t;
  // A table of set bits everywhere: only 5x5 (font 1) and 6x6 (font 2) count.
  std::array<uint8_t, kFontTableBytes> full;
  full.fill(0xFF);
  ScreenLayer s(t.device, full, t.menuBg, t.pageBg);
  for (int g = 0; g < kGlyphCount; ++g)
    for (int r = 0; r < 8; ++r)
      for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(s.fonts.pixels[0][g][r][k], (r < 5 && k < 5) ? r + 1 : 0);
        EXPECT_EQ(s.fonts.pixels[1][g][r][k], (r < 6 && k < 6) ? kFont2RowColours[r] : 0);
      }
  // And the issue's table lands bit for bit, slot g holding character 0x1F + g.
  for (int fi = 0; fi < 2; ++fi)
    for (int g = 0; g < kGlyphCount; ++g)
      for (int r = 0; r < 5 + fi; ++r)
        for (int k = 0; k < 5 + fi; ++k)
          ASSERT_EQ(t.s().fonts.pixels[fi][g][r][k] != 0, GlyphBit(t.fonts, fi + 1, uint8_t(0x20 + g), r, k));
}

TEST(DrawText, PlacesGlyphsByCellAndLeavesZeroPixelsAlone) {
  TestScreen t;
  t.Fill(kBack);
  DrawText(t.s(), 40, 30, "A!Z");
  ExpectGlyph(t, 1, 'A', 41, 31);
  ExpectGlyph(t, 1, '!', 47, 31);
  ExpectGlyph(t, 1, 'Z', 53, 31);
  EXPECT_EQ(Changed(std::vector<uint8_t>(kFrameBytes, kBack), t.device.Frame()), (Box{41, 31, 57, 35}));
}

TEST(DrawText, FontOneColourComesFromTheStringAndOutlivesIt) {
  TestScreen t;
  t.Fill(kBack);
  EXPECT_EQ(t.s().writer.fontColour, 1);
  DrawText(t.s(), 0, 0, "\xFA" "3H");
  ExpectGlyph(t, 1, 'H', 1, 1, 10);  // colour 3: entries 11-15
  DrawText(t.s(), 0, 20, "H");
  ExpectGlyph(t, 1, 'H', 1, 21, 10);
  EXPECT_EQ(t.s().writer.fontColour, 3);
  // Colour 4 (grey, 16-20) switched mid-string.
  DrawText(t.s(), 0, 40, "H\xFA" "4H");
  ExpectGlyph(t, 1, 'H', 1, 41, 10);
  ExpectGlyph(t, 1, 'H', 7, 41, 15);
}

TEST(DrawText, AFontChangeMovesTheRestOfTheString) {
  TestScreen t;
  t.Fill(kBack);
  const int x = 10, y = 50;
  DrawText(t.s(), x, y, "Game Name:\xFB" "2BOX");
  // The label's last glyph, ':' in cell 9 of font 1, ends at x + 59 ...
  ExpectGlyph(t, 1, ':', x + 1 + 9 * 6, y + 1);
  bool colonReachesRight = false;
  for (int r = 0; r < 5; ++r) colonReachesRight |= GlyphBit(t.fonts, 1, ':', r, 4);
  int rightmost = -1;
  for (int px = x; px < x + 71; ++px)
    for (int r = 0; r < 6; ++r)
      if (t.Px(px, y + 1 + r) != kBack) rightmost = px;
  EXPECT_LE(rightmost, x + 59);
  if (colonReachesRight) {
    EXPECT_EQ(rightmost, x + 59);
  }
  // ... and the name in font 2 starts at cell 10 of font 2: x + 1 + 70.
  ExpectGlyph(t, 2, 'B', x + 71, y + 1);
  ExpectGlyph(t, 2, 'O', x + 78, y + 1);
  ExpectGlyph(t, 2, 'X', x + 85, y + 1);
  // Font 2 ignores the font-1 colour.
  DrawText(t.s(), 0, 100, "\xFA" "3\xFB" "2A");
  ExpectGlyph(t, 2, 'A', 1, 101);
}

TEST(DrawText, LowerCaseAsCapitalsAndCharactersWithoutGlyphsLeaveEmptyCells) {
  struct Case {
    std::string drawn, same;
  } cases[] = {
      {"abc xyz", "ABC XYZ"},
      {"a{B", "A B"},           // '{' has no glyph: an empty cell
      {"|}~\x7F" "Q", "    Q"},  // nor have the others past 0x60
      {"\xF9\xFE" "Q", "  Q"},   // the text-screen codes are plain characters here
      {"\x01\x1F" "Q", "  Q"},
      {"`_^", "`_^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawn);
    TestScreen a, b;
    a.Fill(kBack);
    b.Fill(kBack);
    DrawText(a.s(), 3, 7, c.drawn);
    DrawText(b.s(), 3, 7, c.same);
    EXPECT_EQ(a.Frame(), b.Frame());
  }
}

TEST(DrawText, CodePairsAndALoneCodeAtTheEnd) {
  struct Case {
    const char* name;
    std::string drawn, same;
    uint8_t colourAfter;
  } cases[] = {
      {"lone colour code", "AB\xFA", "AB", 1},
      {"lone font code", "AB\xFB", "AB", 1},
      {"pair takes no cell", "A\xFA" "1B", "AB", 1},
      {"pair consumes a code as its digit", "A\xFA\xFB" "2B", "A2B", 0},  // 0xFB read as 0
      {"font 0 draws as font 1", "\xFB" "0AB", "AB", 1},
      {"font 9 draws as font 1", "\xFB" "9AB", "AB", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen a, b;
    DrawText(a.s(), 5, 5, c.drawn);
    DrawText(b.s(), 5, 5, c.same);
    EXPECT_EQ(a.Frame(), b.Frame());
    EXPECT_EQ(a.s().writer.fontColour, c.colourAfter);
  }
  // Colour 0 (a non-digit after 0xFA) draws as colour 1.
  TestScreen t;
  t.Fill(kBack);
  DrawText(t.s(), 0, 0, "\xFA" "xE");
  EXPECT_EQ(t.s().writer.fontColour, 0);
  ExpectGlyph(t, 1, 'E', 1, 1, 0);
}

TEST(DrawText, PixelsOffTheScreenAreDroppedWithoutWrapping) {
  TestScreen t;
  t.Fill(kBack);
  const auto before = t.Frame();
  DrawText(t.s(), 312, 195, "HHHH");  // cells at 313, 319, 325 ...; rows 196-200
  DrawText(t.s(), -8, -3, "HH");      // the second glyph's right part and lower rows show
  DrawText(t.s(), 0, 400, "HH");
  DrawText(t.s(), 100000, 0, "HH");
  // Nothing spilled into the next row's start or anywhere but the edges.
  Box b = Changed(before, t.device.Frame());
  for (int y = 0; y < 200; ++y)
    for (int x = 6; x < 313; ++x) ASSERT_EQ(t.Px(x, y), kBack) << x << "," << y;
  EXPECT_EQ(b.x2, 319);
  // The visible part of the first H is exact, and its bottom row is off screen.
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(t.Px(313 + k, 196 + r), GlyphBit(t.fonts, 1, 'H', r, k) ? r + 1 : kBack);
  for (int r = 2; r < 5; ++r)
    for (int k = 0; k < 5; ++k)
      if (-1 + k >= 0) {
        EXPECT_EQ(t.Px(-1 + k, r - 2), GlyphBit(t.fonts, 1, 'H', r, k) ? r + 1 : kBack);
      }
}

TEST(DrawTitle, RowColoursByStyleAndALeadingFontCode) {
  struct Case {
    std::string s;
    int font, style, drawnFont;
  } cases[] = {
      {"MENU", 1, 1, 1},
      {"MENU", 1, 2, 1},
      {"MENU", 2, 1, 2},
      {"\xFB" "2MENU", 1, 2, 2},
      {"\xFB" "1MENU", 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s + " style " + std::to_string(c.style));
    TestScreen t;
    t.Fill(kBack);
    DrawTitle(t.s(), 20, 60, c.font, c.s, c.style);
    const FontMetrics& m = Metrics(c.drawnFont);
    for (int j = 0; j < 4; ++j)
      for (int r = 0; r < m.height; ++r)
        for (int k = 0; k < m.width; ++k) {
          const bool set = GlyphBit(t.fonts, c.drawnFont, uint8_t("MENU"[j]), r, k);
          const uint8_t want = set ? (c.style == 1 ? uint8_t(21 + r) : uint8_t(6)) : kBack;
          ASSERT_EQ(t.Px(21 + j * m.advance + k, 61 + r), want) << j << " " << r << " " << k;
        }
    EXPECT_EQ(Changed(std::vector<uint8_t>(kFrameBytes, kBack), t.device.Frame()).y2, 60 + m.height);
    EXPECT_EQ(t.s().writer.fontColour, 1);  // headings leave the font-1 colour alone
  }
}

TEST(DrawTitle, EraseModeCutsLettersOutOfAPanelFace) {
  TestScreen t;
  t.Fill(33);
  t.s().writer.titleMode = TitleMode::Erase;
  DrawTitle(t.s(), 50, 50, 1, "Options", 2);
  int cut = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int j = (x - 51) / 6, k = (x - 51) % 6, r = y - 51;
      const bool letter = x >= 51 && j < 7 && k < 5 && r >= 0 && r < 5 &&
                          GlyphBit(t.fonts, 1, UpperCase(uint8_t("Options"[j])), r, k);
      ASSERT_EQ(t.Px(x, y), letter ? 0 : 33) << x << "," << y;
      cut += letter;
    }
  EXPECT_GT(cut, 30);
  // Transparent mode again draws the letters in the style's colour.
  t.s().writer.titleMode = TitleMode::Transparent;
  DrawTitle(t.s(), 50, 50, 1, "Options", 2);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t.Px(51 + k, 51 + r), GlyphBit(t.fonts, 1, 'O', r, k) ? 6 : 33);
}

TEST(DrawTitle, AHeadingLongerThanTheRowBufferIsCutAtItsEdge) {
  TestScreen t;
  t.Fill(kBack);
  const std::string wide(70, 'W');  // 420 pixels of font 1
  DrawTitle(t.s(), 0, 10, 1, wide, 1);
  Box b = Changed(std::vector<uint8_t>(kFrameBytes, kBack), t.device.Frame());
  EXPECT_EQ(b.x1, 1);
  EXPECT_EQ(b.x2, 319);
  EXPECT_EQ(b.y1, 11);
  EXPECT_EQ(b.y2, 15);
}

TEST(GraphicsWriters, DrawWithThePointerHiddenAndShowItAfterwards) {
  TestScreen t(/*pointer=*/true);
  ASSERT_TRUE(t.s().MouseEnabled);
  ShowMouse(t.s());
  int accessesShown = 0, accesses = 0;
  t.device.onFrameAccess = [&] {
    ++accesses;
    accessesShown += t.device.PointerShown();
  };
  DrawText(t.s(), 0, 0, "HELLO");
  DrawTitle(t.s(), 0, 20, 1, "HELLO", 1);
  EXPECT_GT(accesses, 0);
  EXPECT_EQ(accessesShown, 0);
  EXPECT_TRUE(t.device.PointerShown());
}

}  // namespace
}  // namespace zyn::test
