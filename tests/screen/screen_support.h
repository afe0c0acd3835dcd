#pragma once
// Helpers for the screen layer's tests: the issue's font sources read into a
// font table, a screen layer over a headless device, and a device that records
// what the screen looked like at each palette write.
#include <png.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "embedded/issue.h"
#include "screen/screen_layer.h"
#include "support/headless_device.h"

namespace zyn::test {

inline std::string DataPath(const std::string& rel) { return std::string(ZYN_SOURCE_DIR) + "/data/" + rel; }

struct FontSource {
  std::array<uint8_t, kFontTableBytes> table{};
  std::vector<std::string> problems;
  std::array<int, 2> glyphs{};  // glyphs read per font
};

// Reads one font source (`== XX` then 5 or 6 rows of '#' and '.') into its half of the table.
inline void ReadFontSource(const std::string& path, int font, FontSource& out) {
  std::ifstream in(path);
  if (!in) {
    out.problems.push_back(path + ": cannot read");
    return;
  }
  const int size = font == 1 ? 5 : 6;
  uint8_t* half = out.table.data() + (font - 1) * (kFontTableBytes / 2);
  std::string line;
  int slot = 0, row = 0, lineNo = 0;
  std::array<bool, 66> seen{};
  while (std::getline(in, line)) {
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("== ", 0) == 0) {
      if (slot && row != size) out.problems.push_back(where + "previous glyph is short");
      const unsigned code = std::stoul(line.substr(3), nullptr, 16);
      if (code < 0x20 || code > 0x60 || seen[code - 0x1F]) {
        out.problems.push_back(where + "bad or repeated glyph");
        slot = 0;
        continue;
      }
      slot = int(code) - 0x1F;
      seen[slot] = true;
      row = 0;
      ++out.glyphs[font - 1];
      continue;
    }
    if (!slot || row >= size || int(line.size()) > size) {
      out.problems.push_back(where + "row outside a glyph or too wide");
      continue;
    }
    uint8_t bits = 0;
    for (size_t c = 0; c < line.size(); ++c) {
      if (line[c] == '#') bits |= uint8_t(0x80 >> c);
      else if (line[c] != '.') out.problems.push_back(where + "bad pixel character");
    }
    half[slot * 8 + row++] = bits;
  }
  if (slot && row != size) out.problems.push_back(path + ": last glyph is short");
}

// The issue's own two fonts, as the builder compiles them.
inline FontSource IssueFonts() {
  FontSource f;
  ReadFontSource(DataPath("fonts/font1.txt"), 1, f);
  ReadFontSource(DataPath("fonts/font2.txt"), 2, f);
  return f;
}

// Byte r of font f's slot for character c.
inline uint8_t GlyphRow(const std::array<uint8_t, kFontTableBytes>& t, int font, uint8_t c, int r) {
  return t[(font - 1) * (kFontTableBytes / 2) + (c - 0x1F) * 8 + r];
}
inline bool GlyphBit(const std::array<uint8_t, kFontTableBytes>& t, int font, uint8_t c, int r, int k) {
  return GlyphRow(t, font, c, r) & (0x80 >> k);
}

// Reads an indexed 320x200 PNG's pixel indices; empty if absent or of another shape.
inline std::vector<uint8_t> ReadIndexedPng(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> px;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_image_width(png, info) == 320 &&
      png_get_image_height(png, info) == 200) {
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    px.resize(kFrameBytes);
    std::vector<png_bytep> rows(200);
    for (int y = 0; y < 200; ++y) rows[y] = px.data() + y * 320;
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return px;
}

// A HeadlessDevice that lets a test look at each step of an operation.
class RecordingDevice : public HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  std::function<void()> onWritePalette, onSetEntry, onFrameAccess;
  void WritePalette(const uint8_t* t) override {
    HeadlessDevice::WritePalette(t);
    if (onWritePalette) onWritePalette();
  }
  void SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) override {
    HeadlessDevice::SetPaletteEntry(i, r, g, b);
    if (onSetEntry) onSetEntry();
  }
  uint8_t* FrameBuffer() override {
    if (onFrameAccess) onFrameAccess();
    return HeadlessDevice::FrameBuffer();
  }
};

// A screen layer on a headless device in graphics mode, with the issue's fonts
// and two recognisable backgrounds (menu: index % 124 + 132, page: 50-100).
struct TestScreen {
  explicit TestScreen(bool pointer = false) : device(pointer) {
    fonts = IssueFonts().table;
    for (int i = 0; i < kFrameBytes; ++i) {
      menuBg[i] = uint8_t(i % 124 + 132);
      pageBg[i] = uint8_t(50 + (i / 320) % 51);
    }
    layer = std::make_unique<ScreenLayer>(device, fonts, menuBg, pageBg);
    device.SetGraphicsMode();
  }
  TestScreen(const TestScreen&) = delete;
  TestScreen& operator=(const TestScreen&) = delete;
  uint8_t Px(int x, int y) const { return device.Pixel(x, y); }
  std::vector<uint8_t> Frame() const { return {device.Frame(), device.Frame() + kFrameBytes}; }
  void Fill(uint8_t c) { std::fill_n(device.FrameBuffer(), kFrameBytes, c); }

  RecordingDevice device;
  std::array<uint8_t, kFontTableBytes> fonts{};
  std::array<uint8_t, kFrameBytes> menuBg{}, pageBg{};
  std::unique_ptr<ScreenLayer> layer;
  ScreenLayer& s() { return *layer; }
};

// The bounding box of the pixels that differ between two frames.
struct Box {
  int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
  bool operator==(const Box&) const = default;
};
inline Box Changed(const std::vector<uint8_t>& before, const uint8_t* after) {
  Box b;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (before[y * 320 + x] != after[y * 320 + x]) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
  return b;
}
inline std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

}  // namespace zyn::test
