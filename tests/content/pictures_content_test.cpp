// The issue's pictures as the program carries them and as their sources say:
// sizes, palettes, the backgrounds' palette ranges, the scroller advert drawn
// for colour rotation, and the screen-shot sources.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "embedded/issue.h"

namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(ZYN_SOURCE_DIR) / "data";

std::vector<uint8_t> Decode(const zyn::Picture& pic) {
  std::vector<uint8_t> out(pic.blob.plainSize);
  auto stream = pic.blob.Stream();
  auto r = zyn::Explode(pic.blob.Flags(), stream.data(), stream.size(), out.data(), out.size());
  EXPECT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
  EXPECT_EQ(r.written, out.size());
  return out;
}

// A source picture as its format states it (data/README.md), read with libpng
// here rather than with the builder's reader: indexed pixels of any bit depth,
// the palette's 8-bit components taken >> 2, a short palette filled with black.
struct IndexedPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 768> palette{};
};

IndexedPicture Source(const fs::path& file) {
  IndexedPicture img;
  FILE* f = std::fopen(file.c_str(), "rb");
  EXPECT_NE(f, nullptr) << file;
  if (!f) return img;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    ADD_FAILURE() << file << " is not a readable PNG";
    return IndexedPicture{};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE) << file << " is not indexed";
  png_set_packing(png);  // 1, 2 and 4-bit pixels to one byte each
  png_read_update_info(png, info);
  img.width = png_get_image_width(png, info);
  img.height = png_get_image_height(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  for (int i = 0; i < count && i < 256; ++i) {
    img.palette[size_t(i) * 3] = palette[i].red >> 2;
    img.palette[size_t(i) * 3 + 1] = palette[i].green >> 2;
    img.palette[size_t(i) * 3 + 2] = palette[i].blue >> 2;
  }
  img.pixels.resize(size_t(img.width) * img.height);
  std::vector<png_bytep> rows(img.height);
  for (uint32_t y = 0; y < img.height; ++y) rows[y] = img.pixels.data() + size_t(y) * img.width;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return img;
}

struct Full {
  const char* name;
  const zyn::Picture& (*pick)(const zyn::Issue&);
  uint16_t rows;
};
const Full kFull[] = {
    {"title", [](const zyn::Issue& i) -> const zyn::Picture& { return i.title; }, 200},
    {"advert2", [](const zyn::Issue& i) -> const zyn::Picture& { return i.advert2; }, 199},
    {"advert4", [](const zyn::Issue& i) -> const zyn::Picture& { return i.advert4; }, 199},
    {"scroller", [](const zyn::Issue& i) -> const zyn::Picture& { return i.scroller; }, 200},
};

// Each full-screen picture has its size, decodes to exactly its source's
// pixels and carries its source's palette in 6-bit components.
TEST(PicturesContent, FullScreenPicturesAreTheirSources) {
  for (const Full& f : kFull) {
    SCOPED_TRACE(f.name);
    const zyn::Picture& pic = f.pick(TheIssue());
    EXPECT_EQ(pic.rows, f.rows);
    EXPECT_EQ(pic.blob.plainSize, 320u * f.rows);
    for (uint8_t v : pic.palette) ASSERT_LE(v, 63);
    auto src = Source(kData / "pictures" / (std::string(f.name) + ".png"));
    ASSERT_EQ(src.width, 320u);
    ASSERT_EQ(src.height, f.rows);
    EXPECT_TRUE(Decode(pic) == src.pixels) << "the decoded picture differs from its source";
    ASSERT_EQ(pic.palette.size(), src.palette.size());
    EXPECT_TRUE(std::equal(pic.palette.begin(), pic.palette.end(), src.palette.begin()));
    // A picture, not a blank: it uses a good part of its palette.
    std::set<uint8_t> used(src.pixels.begin(), src.pixels.end());
    EXPECT_GE(used.size(), 64u);
  }
}

// The backgrounds keep to the interface palette's ranges, so the themes and
// the page-background switch reach every pixel.
TEST(PicturesContent, BackgroundsUseOnlyTheirRanges) {
  const zyn::Issue& issue = TheIssue();
  std::set<uint8_t> menu(issue.menuBackground.begin(), issue.menuBackground.end());
  for (uint8_t v : menu) EXPECT_TRUE(v == 0 || v >= 132) << "menu background uses entry " << int(v);
  std::set<uint8_t> page(issue.pageBackground.begin(), issue.pageBackground.end());
  for (uint8_t v : page) EXPECT_TRUE(v >= 50 && v <= 100) << "page background uses entry " << int(v);
  // Both are pictures with gradients, not flat fills.
  EXPECT_GE(menu.size(), 40u);
  EXPECT_GE(page.size(), 8u);
  for (auto [file, carried] : {std::pair{"pictures/menu-bg.png", issue.menuBackground},
                               std::pair{"pictures/page-bg.png", issue.pageBackground}}) {
    SCOPED_TRACE(file);
    auto src = Source(kData / file);
    EXPECT_EQ(src.width, 320u);
    EXPECT_EQ(src.height, 200u);
    ASSERT_EQ(src.pixels.size(), carried.size());
    EXPECT_TRUE(std::equal(src.pixels.begin(), src.pixels.end(), carried.begin())) << "differs from its source";
  }
}

// Rotation moves entries 4..255 one place a frame and the scroll band draws
// row r of a glyph in entry 4 + r over entry 0: the picture's band holds
// only those, and the rotating palette runs smoothly all the way round.
TEST(PicturesContent, ScrollerIsDrawnForColourRotation) {
  const zyn::Picture& pic = TheIssue().scroller;
  auto px = Decode(pic);
  ASSERT_EQ(px.size(), 64000u);
  for (int y = 181; y <= 196; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t v = px[y * 320 + x];
      ASSERT_TRUE(v == 0 || v == 4 + (y - 181)) << "band pixel (" << x << "," << y << ") is " << int(v);
    }
  // Most of the picture rotates, and its neighbouring pixels sit on
  // neighbouring entries (runs), which the rotation turns into motion.
  size_t rotating = 0, steps = 0, smooth = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x + 1 < 320; ++x) {
      int a = px[y * 320 + x], b = px[y * 320 + x + 1];
      if (a < 4) continue;
      ++rotating;
      if (b < 4) continue;
      ++steps;
      int d = std::abs(a - b);
      d = std::min(d, 252 - d);
      if (d <= 3) ++smooth;
    }
  EXPECT_GE(rotating, 64000u / 2);
  EXPECT_GE(smooth * 10, steps * 8) << "neighbours should lie on nearby entries";
  auto comp = [&](int e, int c) { return int(pic.palette[e * 3 + c]); };
  for (int e = 4; e < 256; ++e) {
    int n = e == 255 ? 4 : e + 1;  // entry 4 follows 255 in the rotation
    for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(comp(e, c) - comp(n, c)), 6) << "entries " << e << " and " << n;
  }
  // The fixed entries carry the lettering: not all one colour.
  std::set<int> fixedColours;
  for (int e = 0; e < 4; ++e) fixedColours.insert(comp(e, 0) << 12 | comp(e, 1) << 6 | comp(e, 2));
  EXPECT_EQ(fixedColours.size(), 4u);
}

// The scroll band draws its letters in rotating entries over entry 0, so in
// the course of a turn every rotating entry is a letter's colour: each keeps
// a contrast of at least 4.5:1 (WCAG's figure for text) against entry 0.
TEST(PicturesContent, ScrollerLettersStayReadableAtEveryPhase) {
  const zyn::Picture& pic = TheIssue().scroller;
  // Relative luminance of a 6-bit entry as the screen shows it (v * 4 + v / 16 in 8 bits, sRGB).
  auto luminance = [&](int e) {
    double l = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
      const int v = pic.palette[size_t(e) * 3 + size_t(c)];
      const double s = double((v << 2) | (v >> 4)) / 255.0;
      l += weight[c] * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
    }
    return l;
  };
  const double ground = luminance(0);
  for (int e = 4; e < 256; ++e) {
    const double hi = std::max(luminance(e), ground), lo = std::min(luminance(e), ground);
    EXPECT_GE((hi + 0.05) / (lo + 0.05), 4.5) << "entry " << e << " against entry 0";
  }
}

// The screen-shot sources: numbered from 0 without gaps, at least the 21
// pictures the reviews and the screen-shot menu name, each 320x200 with a
// palette of its own.
TEST(PicturesContent, ScreenShotSources) {
  std::map<int, fs::path> shots;
  const std::regex name(R"((\d+)-[^/]*\.png)");
  for (const auto& e : fs::directory_iterator(kData / "shots")) {
    std::smatch m;
    std::string leaf = e.path().filename().string();
    if (std::regex_match(leaf, m, name)) {
      EXPECT_TRUE(shots.emplace(std::stoi(m[1]), e.path()).second) << leaf;
    }
  }
  ASSERT_GE(shots.size(), 21u);
  EXPECT_EQ(shots.rbegin()->first, int(shots.size()) - 1) << "numbered 0 to N-1";
  std::set<std::array<uint8_t, 768>> palettes;
  int entryZeroNotBlack = 0;
  for (const auto& [n, file] : shots) {
    SCOPED_TRACE(file.filename().string());
    auto img = Source(file);
    EXPECT_EQ(img.width, 320u);
    EXPECT_EQ(img.height, 200u);
    for (uint8_t v : img.palette) ASSERT_LE(v, 63);
    std::set<uint8_t> used(img.pixels.begin(), img.pixels.end());
    EXPECT_GE(used.size(), 32u);
    palettes.insert(img.palette);
    if (img.palette[0] || img.palette[1] || img.palette[2]) ++entryZeroNotBlack;
  }
  EXPECT_EQ(palettes.size(), shots.size()) << "each picture has its own palette";
  EXPECT_GE(entryZeroNotBlack, 1);
}

}  // namespace
