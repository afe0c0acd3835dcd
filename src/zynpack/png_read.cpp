/*
 * Converts between indexed PNG files and IndexedImage, going through in-memory stdio streams so
 * that libpng works on a plain FILE. The two public functions open and close the stream, own the
 * row table and the PngFailure, and turn a false result into an error text. ReadPng and WritePng
 * do the libpng work between them. A libpng error lands in OnPngError, which stores the message
 * and long-jumps back to the setjmp there; such a jump runs no destructors, so the vectors belong
 * to the caller.
 */
#include "zynpack/png_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/source_files.h"

namespace zynpack {

namespace {
struct PngFailure {
  // Stays empty unless libpng or the size check fails; ReadIndexedPng then falls back to "cannot
  // decode".
  char message[256] = "";
};

// libpng requires that its error handler does not return, hence the jump. The message is copied
// first, cut to 255 characters, because the png struct is destroyed after the jump.
void OnPngError(png_structp png, png_const_charp msg) {
  auto* f = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(f->message, sizeof f->message, "%s", msg);
  png_longjmp(png, 1);
}
// An empty handler replaces libpng's default one, which would print warnings to stderr; reading or
// writing simply goes on.
void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives in the caller's frame.
bool ReadPng(std::FILE* fp, IndexedImage& image, std::vector<png_bytep>& rows, PngFailure& failure,
             bool& notIndexed) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Must come before the first call that can fail in the reading below. It returns 0 now and 1
  // when OnPngError jumps back, and the branch then frees both structs.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, fp);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    notIndexed = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  // Unpacks 1, 2 and 4-bit pixels to one index a byte, without scaling them. A 4-bit row of 10
  // pixels takes 5 bytes in the file and 10 in memory, matching the width-sized rows below.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  // Puts the unpacking and interlace settings into effect, so it has to follow both and precede
  // the reading of rows.
  png_read_update_info(png, info);

  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  // The caller's image may hold an earlier palette; clearing it leaves entries past the file's
  // count black.
  image.palette.fill(0);
  image.paletteEntries = count;
  for (int i = 0; i < count && i < 256; ++i) {
    // Drops the two low bits of 8-bit components: 255 becomes 63 and 130 becomes 32.
    image.palette[i * 3 + 0] = palette[i].red >> 2;
    image.palette[i * 3 + 1] = palette[i].green >> 2;
    image.palette[i * 3 + 2] = palette[i].blue >> 2;
  }
  // Checked before the pixels are allocated, which bounds them at 4096 * 4096 = 16 MiB. By now the
  // image's size and palette are already overwritten, so a failed read can leave it partly
  // changed.
  if (image.width > 4096 || image.height > 4096) {
    std::snprintf(failure.message, sizeof failure.message, "picture of %ux%u is far too large",
                  image.width, image.height);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  rows.resize(image.height);
  // The rows point straight into pixels, so that vector must not be resized until the decoding is
  // done.
  for (uint32_t y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + static_cast<size_t>(y) * image.width;
  png_read_image(png, rows.data());
  // Reads on to the end of the PNG; an error there fails the whole read although the pixels are
  // already in place.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Expects pixels to hold at least width * height bytes, since the row pointers are computed from
// the size without a check.
bool WritePng(std::FILE* fp, const IndexedImage& image, std::vector<png_bytep>& rows, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, fp);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color pal[256];
  for (int i = 0; i < 256; ++i) {
    // Widens 6 bits to 8 by repeating the top bits at the bottom, so 63 gives 255 rather than 252.
    // 32 gives 130, and the reader's shift turns that back into 32.
    auto up = [](uint8_t v) { return static_cast<png_byte>((v << 2) | (v >> 4)); };
    pal[i].red = up(image.palette[i * 3]);
    pal[i].green = up(image.palette[i * 3 + 1]);
    pal[i].blue = up(image.palette[i * 3 + 2]);
  }
  // The full 256 entries are written whatever paletteEntries says, so reading the picture back
  // reports 256.
  png_set_PLTE(png, info, pal, 256);
  png_write_info(png, info);
  rows.resize(image.height);
  // libpng's row table takes non-const pointers, hence the cast; writing does not change the
  // pixels here.
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool ReadIndexedPng(const std::filesystem::path& file, IndexedImage& image, std::string& error) {
  std::string why, bytes;
  if (auto read = zyn::ReadSourceFile(file, why)) bytes = std::move(*read);
  else {
    error = "cannot read the file: " + why;
    return false;
  }
  // Decoded from memory: the file was read whole, as a regular file, above.
  std::FILE* fp = bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
  if (!fp) {
    error = bytes.empty() ? "not a PNG file" : "cannot read the file: out of memory";
    return false;
  }
  unsigned char sig[8] = {};
  // png_sig_cmp gives 0 on a match. A file shorter than 8 bytes fails the read count and gets the
  // same "not a PNG" answer.
  const bool isPng = std::fread(sig, 1, 8, fp) == 8 && png_sig_cmp(sig, 0, 8) == 0;
  if (!isPng) {
    std::fclose(fp);
    error = "not a PNG file";
    return false;
  }
  // ReadPng does not tell libpng that the signature was consumed, so decoding must start at byte 0
  // again.
  std::rewind(fp);
  std::vector<png_bytep> rows;
  PngFailure failure;
  bool notIndexed = false;
  const bool ok = ReadPng(fp, image, rows, failure, notIndexed);
  std::fclose(fp);
  if (!ok) {
    error = notIndexed ? "not an indexed (palette) PNG; save it with a palette of at most 256 colours"
                       : std::string("bad PNG: ") + (failure.message[0] ? failure.message : "cannot decode");
  }
  return ok;
}

bool EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& out, std::string& error) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* fp = open_memstream(&data, &size);
  if (!fp) {
    error = "cannot encode the PNG: out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  PngFailure failure;
  const bool ok = WritePng(fp, image, rows, failure);
  // open_memstream settles data and size when the stream is flushed or closed, so neither may be
  // used before this.
  const bool closed = std::fclose(fp) == 0;
  // The stream's buffer comes from malloc and is the caller's to free; owning it before the check
  // covers the failure return too.
  std::unique_ptr<char, decltype(&std::free)> bytes(data, &std::free);
  if (!closed || !ok) {
    error = std::string("cannot write PNG: ") + failure.message;
    return false;
  }
  out.assign(bytes.get(), bytes.get() + size);
  return true;
}

}  // namespace zynpack
