#pragma once
// Indexed (palette) PNG pictures: palette indices one byte a pixel and the
// palette as 6-bit VGA components.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zynpack {

struct IndexedImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;        // width * height, rows from the top
  std::array<uint8_t, 768> palette{};  // 6-bit components (PNG value >> 2); missing entries black
  int paletteEntries = 0;
};

// Reads an indexed PNG of any bit depth. On failure returns false with `error`.
bool ReadIndexedPng(const std::filesystem::path& file, IndexedImage& image, std::string& error);

// Encodes an 8-bit indexed PNG with a 6-bit palette (stored as (v << 2) | (v >> 4)).
bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& out, std::string& error);

}  // namespace zynpack
