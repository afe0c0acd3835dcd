/*
 * Encodes a picture as PNG in memory through libpng's write callbacks, then puts the finished
 * bytes on disk in one go. An encoder failure therefore never reaches the file.
 */
#include "platform/png_file.h"

#include <png.h>

#include <system_error>

#include "platform/whole_file.h"

namespace zyn {

namespace {
void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// Needed although empty: given a null flush function, libpng uses its own, which takes the io
// pointer for a FILE.
void NoFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> EncodeRgbPng(const uint32_t* px, int w, int h) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(size_t(w) * 3);
  // libpng reports errors by jumping back here, so both structs are freed and partial output is
  // dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, NoFlush);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = px[size_t(y) * w + x];
      // Bytes go out in red, green, blue order: 0xFF102030 becomes 10 20 30 in hex.
      row[3 * x] = uint8_t(c >> 16);
      row[3 * x + 1] = uint8_t(c >> 8);
      row[3 * x + 2] = uint8_t(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WriteRgbPng(const std::string& path, const uint32_t* px, int w, int h) {
  const std::vector<uint8_t> bytes = EncodeRgbPng(px, w, h);
  if (bytes.empty()) return false;
  try {
    // The temporary name adds .$$$ to the full path, keeping it in the same folder.
    WriteWholeFile(path, path + ".$$$", bytes.data(), bytes.size());
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace zyn
