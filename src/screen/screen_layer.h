#pragma once
// The state of the graphics screen layer for one run: the device, the fonts'
// pixel tables, the writer state, the zone table, the interface palette with
// the colour theme, and the pointer flags. One instance lives as long as the
// magazine; every drawing procedure takes it by reference.
#include <array>
#include <cstdint>
#include <span>

#include "common/device.h"

namespace zyn {

struct Issue;

// ---------------------------------------------------------------- fonts ----

inline constexpr int kFontTableBytes = 1056;
inline constexpr int kGlyphCount = 65;     // characters 0x20 to 0x60
inline constexpr uint8_t kFirstGlyph = 0x20;
inline constexpr uint8_t kLastGlyph = 0x60;

struct FontMetrics {
  int width;    // glyph columns and rows
  int height;
  int advance;  // pixels from one cell to the next
};
inline constexpr FontMetrics kFont1 = {5, 5, 6};
inline constexpr FontMetrics kFont2 = {6, 6, 7};
// Any font number other than 2 is taken as font 1.
inline constexpr const FontMetrics& Metrics(int font) { return font == 2 ? kFont2 : kFont1; }

// Font 2's pixel value by glyph row; font 1's is the row number 1-5.
inline constexpr std::array<uint8_t, 6> kFont2RowColours = {34, 33, 32, 33, 34, 34};

struct FontSet {
  // The table as carried: font 1 then font 2, 66 slots of 8 bytes each, slot g
  // holding character 0x1F + g, bit 7 the leftmost pixel.
  std::array<uint8_t, kFontTableBytes> table{};
  // Expanded: [font - 1][glyph][row][column], 0 where the bit is clear.
  uint8_t pixels[2][kGlyphCount][8][8] = {};
};

// --------------------------------------------------------- text writer ----

enum class TitleMode : uint8_t { Transparent, Erase };

struct WriterState {
  uint8_t fontColour = 1;  // font-1 colour; only 0xFA codes change it, it outlives a string
  TitleMode titleMode = TitleMode::Transparent;
  std::array<std::array<uint8_t, kScreenWidth>, 8> rowBuffer{};  // headings are composed here
};

// --------------------------------------------------------------- zones ----

struct HotZone {
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inclusive rectangle
  uint16_t markerX = 0, markerY = 0;        // top-left of the selection marker
  uint8_t item = 0;                         // menu item it stands for; 0 = none
  uint16_t key = 0;                         // key code a click stands for
};

inline constexpr int kZoneCount = 30;

// Zones are numbered from 1; zones 1 to count are in force.
struct ZoneTable {
  std::array<HotZone, kZoneCount> zones{};
  uint8_t count = 0;

  HotZone& operator[](int n) { return zones[n - 1]; }
  const HotZone& operator[](int n) const { return zones[n - 1]; }
  bool Valid(int n) const { return n >= 1 && n <= kZoneCount; }
  // Empties all 30 zones and sets the count to 0.
  void Clear() {
    zones.fill(HotZone{});
    count = 0;
  }
  // Puts z after the zones in force and returns its number; a full table
  // keeps its 30 zones and returns 0.
  int Add(const HotZone& z) {
    if (count >= kZoneCount) return 0;
    zones[count++] = z;
    return count;
  }
};

// ------------------------------------------------------------- palette ----

// The master copy of the graphics screen's 256 colours, 6-bit components in
// entry order. Colour choices change it and the screen together.
struct InterfacePalette {
  std::array<uint8_t, 768> rgb{};

  Rgb Entry(int i) const { return {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}; }
  void Set(int i, Rgb c) {
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  // The contents at program start (theme 1, page background on).
  static InterfacePalette Initial();
};

// ---------------------------------------------------------------- layer ----

struct ScreenLayer {
  // The sources stay owned by the issue; the font table is copied by LoadFonts,
  // which the constructor calls.
  ScreenLayer(Device& device, std::span<const uint8_t, kFontTableBytes> fontTable,
              std::span<const uint8_t, kFrameBytes> menuBackground,
              std::span<const uint8_t, kFrameBytes> pageBackground);
  ScreenLayer(Device& device, const Issue& issue);

  Device& device;
  std::span<const uint8_t, kFontTableBytes> fontSource;
  std::span<const uint8_t, kFrameBytes> menuBackground;  // entries 0 and 132-255
  std::span<const uint8_t, kFrameBytes> pageBackground;  // entries 50-100

  FontSet fonts;
  WriterState writer;
  ZoneTable zones;
  InterfacePalette palette = InterfacePalette::Initial();
  uint8_t theme = 1;  // 1 red, 2 green, 3 blue

  // Pointer support: on from the start when the device has a pointer.
  bool MouseEnabled = false;
  bool pointerShown = false;
};

// Draws one pixel of the graphics screen; a pixel outside 320x200 is dropped,
// because strings and shapes placed from data may run past the edge.
inline void PutPixel(ScreenLayer& s, int x, int y, uint8_t c) {
  if (unsigned(x) < unsigned(kScreenWidth) && unsigned(y) < unsigned(kScreenHeight))
    s.device.FrameBuffer()[y * kScreenWidth + x] = c;
}
// The pixel at (x, y), or 0 outside the screen.
inline uint8_t GetPixel(ScreenLayer& s, int x, int y) {
  if (unsigned(x) < unsigned(kScreenWidth) && unsigned(y) < unsigned(kScreenHeight))
    return s.device.FrameBuffer()[y * kScreenWidth + x];
  return 0;
}

}  // namespace zyn
