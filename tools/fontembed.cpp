// Reads a PSF (version 1 or 2) console font, gzip-compressed or plain, and
// writes its first 256 glyphs of 8x16 as a C++ table.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontembed FONT.psf[.gz] OUT.cpp\n");
    return 2;
  }
  gzFile in = gzopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "fontembed: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> data;
  uint8_t buf[4096];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  gzclose(in);

  size_t offset = 0, height = 0, width = 8, bytesPerGlyph = 0, glyphs = 0;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    height = data[3];
    bytesPerGlyph = height;
    glyphs = (data[2] & 1) ? 512 : 256;
    offset = 4;
  } else if (data.size() >= 32 && data[0] == 0x72 && data[1] == 0xb5 && data[2] == 0x4a && data[3] == 0x86) {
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
  if (width != 8 || height != 16 || glyphs < 256 || data.size() < offset + 256 * bytesPerGlyph) {
    std::fprintf(stderr, "fontembed: %s is not an 8x16 font of 256 glyphs\n", argv[1]);
    return 1;
  }
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "fontembed: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated from %s by fontembed.\n#include \"common/console_font.h\"\n", argv[1]);
  std::fprintf(out, "namespace zyn {\nconst uint8_t kConsoleFont8x16[4096] = {\n");
  for (size_t g = 0; g < 256; ++g) {
    for (size_t r = 0; r < 16; ++r) std::fprintf(out, "0x%02x,", data[offset + g * bytesPerGlyph + r]);
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "};\n}  // namespace zyn\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
