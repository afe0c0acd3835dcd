// Reads a PSF (version 1 or 2) console font, gzip-compressed or plain, and
// writes its first 256 glyphs of 8x16 as a C++ table.
#include <zlib.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "platform/whole_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontembed FONT.psf[.gz] OUT.cpp\n");
    return 2;
  }
  // A font is a few kilobytes; more than this, even unpacked, is not one.
  constexpr size_t kMaxFont = 1 << 20;
  struct stat st;
  // Only a regular file gets as far as gzopen, so a directory, device or pipe is refused before
  // anything reads from it.
  if (stat(argv[1], &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "fontembed: %s is not a regular file\n", argv[1]);
    return 1;
  }
  // gzread hands back the bytes of a file without a gzip header unchanged, so one loop serves both
  // packed and plain fonts.
  gzFile in = gzopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "fontembed: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  // The size is tested after each read, so data can pass kMaxFont by at most one buffer. That
  // excess is what the check after the loop looks for.
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0 && data.size() <= kMaxFont) data.insert(data.end(), buf, buf + n);
  gzclose(in);
  if (data.size() > kMaxFont) {
    std::fprintf(stderr, "fontembed: %s is larger than a console font can be\n", argv[1]);
    return 1;
  }

  // Width starts at 8 because a version 1 header has no width field; its rows are one byte each,
  // which also makes the height the glyph's size in bytes.
  size_t offset = 0, height = 0, width = 8, bytesPerGlyph = 0, glyphs = 0;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    height = data[3];
    bytesPerGlyph = height;
    glyphs = (data[2] & 1) ? 512 : 256;
    offset = 4;
  } else if (data.size() >= 32 && data[0] == 0x72 && data[1] == 0xb5 && data[2] == 0x4a && data[3] == 0x86) {
    // Version 2 fields are little-endian; joining them byte by byte gives the same value on any
    // host.
    auto u32 = [&](size_t at) {
      return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
             uint32_t(data[at + 3]) << 24;
    };
    offset = u32(8);
    glyphs = u32(16);
    bytesPerGlyph = u32(20);
    height = u32(24);
    width = u32(28);
  } else {
    std::fprintf(stderr, "fontembed: %s is not a PSF font\n", argv[1]);
    return 1;
  }
  // Only the first 256 glyphs have to be present, even in a font of 512. A version 1 font thus
  // needs 4 + 256 * 16 = 4100 bytes.
  if (width != 8 || height != 16 || glyphs < 256 || data.size() < offset + 256 * bytesPerGlyph) {
    std::fprintf(stderr, "fontembed: %s is not an 8x16 font of 256 glyphs\n", argv[1]);
    return 1;
  }
  std::string out = std::string("// Generated from ") + argv[1] + " by fontembed.\n#include \"common/console_font.h\"\n";
  out += "namespace zyn {\nconst uint8_t kConsoleFont8x16[4096] = {\n";
  char hex[8];
  for (size_t g = 0; g < 256; ++g) {
    for (size_t r = 0; r < 16; ++r) {
      // Each entry is five characters and a terminator, within hex. In a version 1 font, row 0 of
      // glyph 65 is at 4 + 65 * 16 = 1044.
      std::snprintf(hex, sizeof hex, "0x%02x,", data[offset + g * bytesPerGlyph + r]);
      out += hex;
    }
    out += "\n";
  }
  out += "};\n}  // namespace zyn\n";
  try {
    zyn::WriteWholeFile(argv[2], std::string(argv[2]) + ".tmp", out.data(), out.size());
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "fontembed: %s\n", e.what());
    return 1;
  }
  return 0;
}
