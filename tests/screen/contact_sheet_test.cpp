// Draws every control, both fonts glyph by glyph, headings in both styles, the
// menu background in each theme and a page over the page background, and
// writes each screen as a PNG under <build>/contact-sheet/ for a person to
// look at. The issue's own backgrounds are used when data/pictures has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen/palette.h"
#include "screen/panels.h"
#include "screen/text_writer.h"
#include "screen_support.h"
#include "support/fixture_issue.h"

namespace zyn::test {
namespace {

namespace fs = std::filesystem;

std::string SheetPath(const std::string& name) {
  const fs::path dir = fs::path(ZYN_BINARY_DIR) / "contact-sheet";
  fs::create_directories(dir);
  return (dir / name).string();
}

// The issue's background if it has been drawn, else the fixture issue's.
std::vector<uint8_t> IssueBackground(const char* file, std::span<const uint8_t, kFrameBytes> fallback) {
  std::vector<uint8_t> px = ReadIndexedPng(DataPath(std::string("pictures/") + file));
  if (px.empty()) px.assign(fallback.begin(), fallback.end());
  return px;
}

struct Sheet {
  Sheet()
      : fonts(IssueFonts().table),
        menuBg(IssueBackground("menu-bg.png", FixtureIssue().menuBackground)),
        pageBg(IssueBackground("page-bg.png", FixtureIssue().pageBackground)),
        s(device, fonts, std::span<const uint8_t, kFrameBytes>(menuBg.data(), kFrameBytes),
          std::span<const uint8_t, kFrameBytes>(pageBg.data(), kFrameBytes)) {
    device.SetGraphicsMode();
    ShowBackground(s, Background::Black, true);
  }
  HeadlessDevice device;
  std::array<uint8_t, kFontTableBytes> fonts;
  std::vector<uint8_t> menuBg, pageBg;
  ScreenLayer s;
};

std::string Glyphs(int from, int to) {
  std::string g;
  for (int c = from; c <= to; ++c) g += char(c);
  return g;
}

// A menu as the menu loop lays it out: titles cut into the panel, item 2 highlighted.
void DrawMenu(ScreenLayer& s, const std::vector<std::string>& titles, int highlighted) {
  const int p = 7, n = int(titles.size());
  size_t longest = 0;
  for (const auto& t : titles) longest = std::max(longest, t.size());
  const int h = p * n + 10, w = 7 * int(longest) + 22;
  const int x = (320 - w) / 2, y = (175 - h) / 2;
  DrawPanel(s, w, h, x, y);
  s.zones.Clear();
  s.zones.Add({8, 191, 36, 199, 0, 0, 0, 27});
  const TitleMode was = s.writer.titleMode;
  s.writer.titleMode = TitleMode::Erase;
  for (int i = 1; i <= n; ++i) {
    s.zones.Add({uint16_t(x + 15), uint16_t(y + p * (i - 1) + 5), uint16_t(x + w), uint16_t(y + p * i + 4),
                 uint16_t(x + 5), uint16_t(y + p * (i - 1) + 6), uint8_t(i), 0});
    DrawTitle(s, x + 15, y + p * (i - 1) + 5, 1, titles[i - 1], 2);
  }
  s.writer.titleMode = was;
  DrawHighlight(s, 0, highlighted + 1);
  DrawButton(s, 10, 190, "Quit");
}

TEST(ContactSheet, WritesEveryControlFontAndBackground) {
  // 1. Controls and fonts on black.
  {
    Sheet sh;
    ScreenLayer& s = sh.s;
    DrawTitle(s, 2, 0, 2, "ZYN CONTACT SHEET", 1);
    DrawTitle(s, 170, 0, 1, "HEADING STYLE 2", 2);
    DrawTitle(s, 170, 7, 1, "Heading style 1", 1);
    // Font 1: all 65 glyphs in each of the four colours.
    for (int colour = 1; colour <= 4; ++colour) {
      const int y = 12 + (colour - 1) * 14;
      DrawText(s, 2, y, '\xFA' + std::to_string(colour) + Glyphs(0x20, 0x3F));
      DrawText(s, 2, y + 6, Glyphs(0x40, 0x60));
    }
    // Font 2: all 65 glyphs.
    DrawText(s, 2, 70, "\xFB" "2" + Glyphs(0x20, 0x3F));
    DrawText(s, 2, 78, "\xFB" "2" + Glyphs(0x40, 0x60));
    // Running text in both fonts.
    DrawText(s, 2, 88, "\xFA" "1Game Name:\xFB" "2COBALT FRONTIER");
    DrawText(s, 2, 96, "\xFA" "4The quick brown fox jumps over the lazy dog.");
    DrawText(s, 2, 102, "\xFA" "3Sphinx of black quartz, judge my vow! 1,234,567");
    DrawText(s, 2, 108, "\xFB" "2PACK MY BOX WITH FIVE DOZEN JUGS");
    DrawText(s, 2, 116, "\xFA" "1Releases: 12  Meggage: 45.6  Score: 78.9%  (#1)");
    // Panel with a cut-out, highlighted title, and rating bars.
    DrawPanel(s, 120, 44, 2, 124);
    s.zones.Clear();
    s.writer.titleMode = TitleMode::Erase;
    const char* items[] = {"IBM Reviews", "Articles", "Options", "Quit"};
    for (int i = 0; i < 4; ++i) {
      s.zones.Add({17, uint16_t(129 + 7 * i), 122, uint16_t(135 + 7 * i), 7, uint16_t(130 + 7 * i), uint8_t(i + 1), 0});
      DrawTitle(s, 17, 129 + 7 * i, 1, items[i], 2);
    }
    s.writer.titleMode = TitleMode::Transparent;
    DrawHighlight(s, 0, 2);
    for (int v = 0; v <= 10; ++v) {
      const int col = v / 6, row = v % 6;
      DrawRatingBar(s, 130 + col * 95, 124 + row * 8, v);
      DrawText(s, 203 + col * 95, 123 + row * 8, "\xFA" "4" + std::to_string(v));
    }
    DrawTitle(s, 130, 172, 1, "Playability", 1);
    DrawRatingBar(s, 200, 173, 7);
    // Every button of the page viewer.
    DrawButton(s, 10, 190, "Quit");
    DrawButton(s, 45, 190, "Page Up");
    DrawButton(s, 100, 190, "Page Down");
    DrawButton(s, 167, 190, "Extract");
    DrawButton(s, 222, 190, "Screen Shot");
    EXPECT_TRUE(sh.device.DumpPng(SheetPath("controls.png")));
  }
  // 2. The menu background in each theme, with a menu over it.
  std::vector<std::vector<uint32_t>> themed;
  for (int theme = 1; theme <= 3; ++theme) {
    Sheet sh;
    ScreenLayer& s = sh.s;
    SetTheme(s, theme);
    ShowBackground(s, Background::Menu, true);
    DrawMenu(s, {"IBM Reviews", "Group Rankings", "Articles", "Adverts", "Screen Shots", "Options", "Staff List"}, 1);
    EXPECT_TRUE(sh.device.DumpPng(SheetPath("menu-theme" + std::to_string(theme) + ".png")));
    themed.push_back(sh.device.Canvas(true));
  }
  // The same menu and background, yet every theme shows other colours.
  EXPECT_NE(themed[0], themed[1]);
  EXPECT_NE(themed[1], themed[2]);
  EXPECT_NE(themed[0], themed[2]);
  // 3. A review page over the page background, and the background switched off.
  std::vector<std::vector<uint32_t>> pages;
  for (bool on : {true, false}) {
    Sheet sh;
    ScreenLayer& s = sh.s;
    ShowBackground(s, Background::Page, true);
    if (!on) SetPageBackgroundShown(s, false);
    const char* lines[] = {
        "\xFA" "1Game Name:\xFB" "2COBALT FRONTIER",
        "\xFA" "1Group    :\xFA" "4 Northwind",
        "\xFA" "1Game Type:\xFA" "4 Strategy/Wargame",
        "\xFA" "1Zip Size :\xFA" "4 2,345,678",
        "",
        "\xFA" "1Description\xFA" "4:",
        "\xFA" "4Cobalt Frontier puts you in charge of a mining",
        "colony on the rim, where every crate of ore must",
        "be hauled past pirates, storms and the tax man.",
        "",
        "\xFA" "1Verdict\xFA" "4:",
        "Deep, slow and rewarding (if you like spreadsheets).",
    };
    for (int i = 0; i < 12; ++i) DrawText(s, 10, 10 + 6 * i, lines[i]);
    DrawTitle(s, 10, 171, 1, "Playability", 1);
    DrawTitle(s, 10, 181, 1, "Graphics", 1);
    DrawTitle(s, 160, 171, 1, "Originality", 1);
    DrawTitle(s, 160, 181, 1, "Sound", 1);
    DrawRatingBar(s, 80, 172, 6);
    DrawRatingBar(s, 80, 181, 10);
    DrawRatingBar(s, 230, 172, 3);
    DrawRatingBar(s, 230, 181, 0);
    DrawButton(s, 10, 190, "Quit");
    DrawButton(s, 45, 190, "Page Up");
    DrawButton(s, 100, 190, "Page Down");
    DrawButton(s, 167, 190, "Extract");
    EXPECT_TRUE(sh.device.DumpPng(SheetPath(on ? "page.png" : "page-off.png")));
    pages.push_back(sh.device.Canvas(true));
  }
  EXPECT_NE(pages[0], pages[1]) << "switching the page background off changes nothing";
}

// Every glyph of both fonts, drawn alone on black, puts ink on the screen and
// only inside its cell (5x5 pixels in font 1, 6x6 in font 2), so no glyph is
// lost or bleeds into its neighbours on the sheet above.
TEST(ContactSheet, EveryGlyphHasInkInsideItsCell) {
  struct Font {
    const char* code;
    int font, size;
  };
  for (const Font f : {Font{"\xFA" "1", 1, 5}, Font{"\xFB" "2", 2, 6}}) {
    for (int c = 0x21; c <= 0x60; ++c) {
      SCOPED_TRACE("font " + std::to_string(f.font) + ", glyph " + std::to_string(c) + " '" + char(c) + "'");
      Sheet sh;
      const int x0 = 100, y0 = 100;
      DrawText(sh.s, x0, y0, std::string(f.code) + char(c));
      const uint8_t* frame = sh.device.FrameBuffer();
      int ink = 0, outside = 0;
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          if (frame[y * kScreenWidth + x] == 0) continue;
          ++ink;
          // The first cell starts one pixel right of and below the point given.
          outside += x < x0 + 1 || x > x0 + f.size || y < y0 + 1 || y > y0 + f.size;
        }
      EXPECT_GT(ink, 0) << "the glyph draws nothing";
      EXPECT_EQ(outside, 0) << "ink outside the cell";
    }
  }
}

}  // namespace
}  // namespace zyn::test
