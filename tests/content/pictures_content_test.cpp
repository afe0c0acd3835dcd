// The issue's pictures as the program carries them and as their sources say:
// sizes, palettes, the backgrounds' palette ranges, the scroller advert drawn
// for colour rotation, and the screen-shot sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "embedded/issue.h"
#include "zynpack/png_read.h"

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

zynpack::IndexedImage Source(const fs::path& file) {
  zynpack::IndexedImage img;
  std::string err;
  EXPECT_TRUE(zynpack::ReadIndexedPng(file, img, err)) << file << ": " << err;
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
  auto m = Source(kData / "pictures/menu-bg.png");
  auto p = Source(kData / "pictures/page-bg.png");
  EXPECT_TRUE(std::equal(m.pixels.begin(), m.pixels.end(), issue.menuBackground.begin()));
  EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), issue.pageBackground.begin()));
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
