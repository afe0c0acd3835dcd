// Makes the desktop icon from the title picture: the 320x200 picture
// as a VGA monitor shows it (4:3), scaled down to fit a square icon by area
// averaging, the bands above and below left transparent.
//   iconmake TITLE.png SIZE OUT.png
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/whole_file.h"

#include "zynpack/png_read.h"

namespace {

// Write callback for libpng: the io pointer is the vector given to png_set_write_fn, and each
// chunk goes on its end.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Expects w * h * 4 bytes in rgba, top row first with no padding between rows. On false, out may
// already hold part of a picture.
bool EncodeRgbaPng(const std::vector<uint8_t>& rgba, int w, int h, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so later
  // failures share the cleanup of a failed create call.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + size_t(y) * size_t(w) * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// How much of source cell [i, i+1) the destination cell [a, b) covers.
double Overlap(double a, double b, int i) {
  // Clips [a, b) to the cell; no common part gives 0. For [1.25, 2.5), cell 1 gives 0.75 and cell
  // 2 gives 0.5.
  double lo = a > i ? a : i, hi = b < i + 1 ? b : i + 1;
  return hi > lo ? hi - lo : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconmake TITLE.png SIZE OUT.png\n");
    return 2;
  }
  // atoi gives 0 for text that is no number, so the range test turns that away too.
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "iconmake: SIZE from 16 to 1024\n");
    return 2;
  }
  zynpack::IndexedImage title;
  std::string error;
  if (!zynpack::ReadIndexedPng(argv[1], title, error)) {
    std::fprintf(stderr, "iconmake: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const int sw = int(title.width), sh = int(title.height);
  // For size 64 the picture is 64 by 48 and starts at row 8. When the spare rows are odd in
  // number, the extra one falls below.
  const int w = size, h = size * 3 / 4, top = (size - h) / 2;
  auto component = [&](int x, int y, int c) {
    // Each palette entry is three bytes. Repeating the top bits at the bottom stretches the range
    // fully: 63 becomes 252 + 3 = 255, and 0 stays 0.
    uint8_t v = title.palette[title.pixels[size_t(y) * size_t(sw) + size_t(x)] * 3 + c];
    return double((v << 2) | (v >> 4));  // 6-bit VGA value to 8 bits
  };

  // Zero-filled, so rows the loop never reaches keep alpha 0 and form the transparent bands.
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
  const double fx = double(sw) / w, fy = double(sh) / h;
  for (int y = 0; y < h; ++y) {
    const double y0 = y * fy, y1 = (y + 1) * fy;
    for (int x = 0; x < w; ++x) {
      const double x0 = x * fx, x1 = (x + 1) * fx;
      double sum[3] = {0, 0, 0}, area = 0;
      // Starts at the cell that holds y0. The test against sh keeps rounding in y1 from reaching a
      // row past the end.
      for (int sy = int(y0); sy < sh && sy < y1; ++sy) {
        const double oy = Overlap(y0, y1, sy);
        for (int sx = int(x0); sx < sw && sx < x1; ++sx) {
          const double a = oy * Overlap(x0, x1, sx);
          for (int c = 0; c < 3; ++c) sum[c] += a * component(sx, sy, c);
          area += a;
        }
      }
      uint8_t* p = &rgba[(size_t(top + y) * size_t(size) + size_t(x)) * 4];
      // Dividing by the area actually gathered keeps the brightness right for partly covered
      // cells, and also when the icon is larger than the picture. The 0.5 rounds to nearest.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / area + 0.5);
      p[3] = 255;
    }
  }
  std::vector<uint8_t> png;
  if (!EncodeRgbaPng(rgba, size, size, png)) {
    std::fprintf(stderr, "iconmake: cannot encode %s\n", argv[3]);
    return 1;
  }
  try {
    zyn::WriteWholeFile(argv[3], std::string(argv[3]) + ".tmp", png.data(), png.size());
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "iconmake: %s\n", e.what());
    return 1;
  }
  return 0;
}
