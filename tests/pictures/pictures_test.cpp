// The title, the advert pictures and the scroller advert on the headless
// device, with the fixture issue's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/console_font.h"
#include "embedded/data_files.h"
#include "pictures/pictures.h"
#include "pictures/scroller.h"
#include "screen/palette.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"

namespace zyn {
namespace {

using test::HeadlessDevice;

std::vector<uint8_t> Decoded(const Picture& p) {
  std::vector<uint8_t> px(size_t(p.rows) * kScreenWidth);
  ExplodePicture(p, px.data());
  return px;
}

std::array<Rgb, 256> AsEntries(std::span<const uint8_t, 768> t) {
  std::array<Rgb, 256> e;
  for (int i = 0; i < 256; ++i) e[i] = {t[3 * i], t[3 * i + 1], t[3 * i + 2]};
  return e;
}

std::array<Rgb, 256> Interface() { return AsEntries(InterfacePalette::Initial().rgb); }

bool Black(const std::array<Rgb, 256>& p) {
  return std::all_of(p.begin(), p.end(), [](Rgb c) { return c == Rgb{}; });
}

bool FrameIsMenuBackground(const HeadlessDevice& d) {
  const auto& bg = FixtureIssue().menuBackground;
  return std::equal(bg.begin(), bg.end(), d.Frame());
}

// The picture palette after `frames` rotations: entries 4-255 move up one place a frame.
std::array<Rgb, 256> Rotated(std::span<const uint8_t, 768> pal, int frames) {
  const auto base = AsEntries(pal);
  std::array<Rgb, 256> r = base;
  for (int e = 4; e < 256; ++e) r[e] = base[4 + ((e - 4 - frames) % 252 + 252) % 252];
  return r;
}

struct Screen {
  explicit Screen(bool pointer = false) : device(pointer), s(device, FixtureIssue()) { device.SetGraphicsMode(); }
  HeadlessDevice device;
  ScreenLayer s;
};

// --- title -----------------------------------------------------------------------

TEST(ShowTitle, DecodedWhileBlackThenFadedIn) {
  class Watch : public HeadlessDevice {
   public:
    int writes = 0;
    bool completeAtFirstWrite = false;
    std::vector<uint8_t> expected;
    void WritePalette(const uint8_t* t) override {
      // The first write blacks the palette; from the second the fade runs over a finished picture.
      if (++writes == 2) completeAtFirstWrite = std::equal(expected.begin(), expected.end(), Frame());
      HeadlessDevice::WritePalette(t);
    }
  } device;
  device.expected = Decoded(FixtureIssue().title);
  device.SetGraphicsMode();
  for (int i = 0; i < 256; ++i) device.SetPaletteEntry(uint8_t(i), 20, 30, 40);
  ScreenLayer s(device, FixtureIssue());
  const uint64_t before = device.DelayedMs();
  ShowTitle(s, FixtureIssue());
  EXPECT_TRUE(device.completeAtFirstWrite);
  EXPECT_EQ(device.writes, 1 + 64);
  EXPECT_TRUE(std::equal(device.expected.begin(), device.expected.end(), device.Frame()));
  EXPECT_EQ(device.Palette(), AsEntries(FixtureIssue().title.palette));
  EXPECT_EQ(device.DelayedMs() - before, 64u * 8);  // a little over half a second
}

// --- adverts 0, 2, 3, 4 ---------------------------------------------------------------

TEST(ShowAdvert, NumbersWithoutAPictureBlackTheScreenAndReturnAtOnce) {
  for (uint8_t n : {0, 3, 5, 255}) {
    Screen sc;
    sc.device.Keys("x");  // not read: there is nothing to wait for
    ShowAdvert(sc.s, FixtureIssue(), n);
    EXPECT_EQ(sc.device.ScriptLeft(), 1u) << int(n);
    EXPECT_TRUE(FrameIsMenuBackground(sc.device)) << int(n);
    EXPECT_EQ(sc.device.Palette(), Interface()) << int(n);
    EXPECT_EQ(sc.device.DelayedMs(), 0u) << int(n);
  }
}

TEST(ShowAdvert, PicturesTwoAndFourWaitOverBlackBottomRowAndEatTheirKey) {
  struct Case {
    uint8_t n;
    const Picture& picture;
  } cases[] = {{2, FixtureIssue().advert2}, {4, FixtureIssue().advert4}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.picture.rows, 199);
    Screen sc;
    // Whatever the menu left on the screen, the picture's bottom row is black.
    std::fill_n(sc.device.FrameBuffer(), kFrameBytes, uint8_t(77));
    const std::vector<uint8_t> expected = Decoded(c.picture);
    bool seen = false;
    sc.device.Do([&] {
      seen = true;
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sc.device.Frame())) << int(c.n);
      for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(sc.device.Pixel(x, 199), 0) << int(c.n) << " x " << x;
      EXPECT_EQ(sc.device.Palette(), AsEntries(c.picture.palette)) << int(c.n);
    });
    sc.device.Extended(80).Keys("x");  // cursor down dismisses it; "x" is for the menu
    ShowAdvert(sc.s, FixtureIssue(), c.n);
    EXPECT_TRUE(seen);
    ASSERT_EQ(sc.device.ScriptLeft(), 1u) << "both bytes of the extended key are consumed";
    EXPECT_EQ(sc.device.ReadKey(), 'x');
    EXPECT_TRUE(FrameIsMenuBackground(sc.device));
    EXPECT_EQ(sc.device.Palette(), Interface());
  }
}

TEST(ShowAdvert, AClickDismissesAPictureWithPointerSupportOff) {
  Screen sc(true);
  sc.s.MouseEnabled = false;  // a pointer on the machine, pointer support off
  sc.device.Wait(100).Click(100, 100);
  ShowAdvert(sc.s, FixtureIssue(), 2);
  EXPECT_TRUE(sc.device.ScriptDone());
  EXPECT_TRUE(FrameIsMenuBackground(sc.device));
}

// --- the scroller ----------------------------------------------------------------------

// Records the palette at every retrace the scroller waits for.
class RetraceWatch : public HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  std::vector<std::array<Rgb, 256>> atRetrace;
  void WaitRetrace() override {
    atRetrace.push_back(Palette());
    HeadlessDevice::WaitRetrace();
  }
};

TEST(ScrollerAdvert, RotatesEntriesFourTo255OneAFrameInThreeParts) {
  RetraceWatch device;
  device.SetGraphicsMode();
  ScreenLayer s(device, FixtureIssue());
  const auto pal = FixtureIssue().scroller.palette;
  // Look at the palette after frames 1, 2, 100 and 252 (a whole cycle), then press a key.
  std::vector<std::pair<int, std::array<Rgb, 256>>> seen;
  auto look = [&] { seen.push_back({int(device.Retraces() / 3), device.Palette()}); };
  // A frame is three retraces; each wait ends a little before the frame it names.
  device.Do(look).Wait(20).Do(look).Wait(98 * 3 * 1000 / 70 - 20).Do(look);
  device.Wait(152 * 3 * 1000 / 70 - 20).Do(look).Keys("q");
  ScrollerAdvert(s, FixtureIssue());

  ASSERT_EQ(seen.size(), 4u);
  const int expectedFrames[] = {1, 2, 100, 252};
  for (size_t i = 0; i < seen.size(); ++i) {
    const auto& [frames, palette] = seen[i];
    EXPECT_EQ(frames, expectedFrames[i]);
    EXPECT_EQ(palette, Rotated(pal, frames)) << "after " << frames << " frames";
    for (int e = 0; e < 4; ++e) EXPECT_EQ(palette[e], AsEntries(pal)[e]) << "entry " << e;
  }
  // After one frame entry 4 has 255's colour and entry 5 has 4's.
  EXPECT_EQ(seen[0].second[4], AsEntries(pal)[255]);
  EXPECT_EQ(seen[0].second[5], AsEntries(pal)[4]);
  EXPECT_EQ(seen[3].second, AsEntries(pal));

  // Frame 1's three retraces: the old palette, then components 1-299 new
  // (entry 99's red and green), then 1-499 (entry 166's red), then the rest.
  ASSERT_GE(device.atRetrace.size(), 3u);
  const auto old = AsEntries(pal), next = Rotated(pal, 1);
  EXPECT_EQ(device.atRetrace[0], old);
  const auto& part1 = device.atRetrace[1];
  for (int e = 0; e < 99; ++e) ASSERT_EQ(part1[e], next[e]) << e;
  EXPECT_EQ(part1[99], (Rgb{next[99].r, next[99].g, old[99].b}));
  for (int e = 100; e < 256; ++e) ASSERT_EQ(part1[e], old[e]) << e;
  const auto& part2 = device.atRetrace[2];
  for (int e = 0; e < 166; ++e) ASSERT_EQ(part2[e], next[e]) << e;
  EXPECT_EQ(part2[166], (Rgb{next[166].r, old[166].g, old[166].b}));
  for (int e = 167; e < 256; ++e) ASSERT_EQ(part2[e], old[e]) << e;

  // The key ended it after the current frame and left the palette black.
  EXPECT_TRUE(device.ScriptDone());
  EXPECT_TRUE(Black(device.Palette()));
}

TEST(ScrollerAdvert, AClickEndsItWithPointerSupportOffAndAKeyIsConsumed) {
  {
    Screen sc(true);
    sc.s.MouseEnabled = false;  // a pointer on the machine, pointer support off
    sc.device.Wait(200).Click(10, 10).Wait(1).Keys("x");
    ShowAdvert(sc.s, FixtureIssue(), 1);
    EXPECT_EQ(sc.device.ReadKey(), 'x');  // a key after the click is the menu's
    EXPECT_TRUE(FrameIsMenuBackground(sc.device));
    EXPECT_EQ(sc.device.Palette(), Interface());
  }
  {
    Screen sc;
    uint64_t retracesAtKey = 0;
    sc.device.Wait(200).Do([&] { retracesAtKey = sc.device.Retraces(); }).Extended(72).Keys("x");
    ShowAdvert(sc.s, FixtureIssue(), 1);
    // A whole number of frames of three retraces each, and no frame after the key.
    EXPECT_GT(retracesAtKey, 0u);
    EXPECT_EQ(retracesAtKey % 3, 0u);
    EXPECT_EQ(sc.device.Retraces(), retracesAtKey);
    ASSERT_EQ(sc.device.ScriptLeft(), 1u) << "both bytes of the extended key are consumed";
    EXPECT_EQ(sc.device.ReadKey(), 'x');
    EXPECT_TRUE(FrameIsMenuBackground(sc.device));
  }
}

TEST(ScrollerAdvert, TheFirstFrameShowsThePictureWithOneColumnOfText) {
  Screen sc;
  std::vector<uint8_t> frame;
  sc.device.Do([&] { frame.assign(sc.device.Frame(), sc.device.Frame() + kFrameBytes); }).Keys(" ");
  ShowAdvert(sc.s, FixtureIssue(), 1);
  ASSERT_EQ(frame.size(), size_t(kFrameBytes));
  // Two steps have run: the one before the loop and the one of frame 1.
  const std::vector<uint8_t> picture = Decoded(FixtureIssue().scroller);
  EXPECT_TRUE(std::equal(picture.begin(), picture.begin() + kBandTop * kScreenWidth, frame.begin()));
  const uint8_t first = FixtureIssue().scrollerText[0];
  for (int r = 0; r < kBandRows; ++r)
    for (int k = 0; k < 2; ++k) {
      const bool set = kConsoleFont8x16[first * 16 + r] & (0x80 >> k);
      EXPECT_EQ(frame[(kBandTop + r) * kScreenWidth + 318 + k], set ? 4 + r : 0) << "row " << r << " column " << k;
    }
  for (int y = kBandTop + kBandRows; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(frame[y * kScreenWidth + x], picture[y * kScreenWidth + x]);
}

// --- ScrollStep alone --------------------------------------------------------------------

// The band rows of a frame, as 16 rows of 320.
std::vector<uint8_t> Band(const HeadlessDevice& d) {
  return {d.Frame() + kBandTop * kScreenWidth, d.Frame() + (kBandTop + kBandRows) * kScreenWidth};
}

// The band after `steps` steps of `text` from an empty band: column c shows text
// column steps - 320 + c.
uint8_t TextPixel(std::span<const uint8_t> text, long column, int r) {
  const long len = long(text.size()) * 8;
  if (column < 0) return 0xEE;  // not the text's
  column %= len;
  const bool set = kConsoleFont8x16[text[column / 8] * 16 + r] & (0x80 >> (column % 8));
  return set ? uint8_t(4 + r) : 0;
}

TEST(ScrollStep, ThePictureMovesLeftUntilTheTextReachesTheEdge) {
  Screen sc;
  // A band row pattern of the picture's own: every pixel different along the row.
  for (int r = 0; r < kBandRows; ++r)
    for (int x = 0; x < kScreenWidth; ++x) sc.device.FrameBuffer()[(kBandTop + r) * kScreenWidth + x] = uint8_t(x * 7 + r);
  // Rows around the band stay as they were.
  sc.device.FrameBuffer()[(kBandTop - 1) * kScreenWidth + 5] = 99;
  sc.device.FrameBuffer()[(kBandTop + kBandRows) * kScreenWidth + 5] = 98;
  ScrollerState st;
  st.text = FixtureIssue().scrollerText;
  for (int steps : {1, 37, 319}) {
    while (st.column < uint32_t(steps)) ScrollStep(sc.s, st);
    const auto band = Band(sc.device);
    for (int r = 0; r < kBandRows; ++r)
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t want = x < kScreenWidth - steps ? uint8_t((x + steps) * 7 + r)
                                                      : TextPixel(st.text, steps - kScreenWidth + x, r);
        ASSERT_EQ(band[r * kScreenWidth + x], want) << "after " << steps << " steps, row " << r << " x " << x;
      }
  }
  EXPECT_EQ(sc.device.Pixel(5, kBandTop - 1), 99);
  EXPECT_EQ(sc.device.Pixel(5, kBandTop + kBandRows), 98);
}

TEST(ScrollStep, TheTextWrapsAfterEightStepsACharacter) {
  Screen sc;
  ScrollerState st;
  st.text = FixtureIssue().scrollerText;
  const long len = long(st.text.size()) * 8;
  ASSERT_GT(len, kScreenWidth);
  for (long i = 0; i < len - 1; ++i) ScrollStep(sc.s, st);
  EXPECT_EQ(st.column, uint32_t(len - 1));
  ScrollStep(sc.s, st);
  EXPECT_EQ(st.column, 0u);  // 8 x length steps: the first column comes next
  for (int i = 0; i < 40; ++i) ScrollStep(sc.s, st);
  // The last columns of the last character are followed by the first character's.
  const auto band = Band(sc.device);
  const long steps = len + 40;
  for (int r = 0; r < kBandRows; ++r)
    for (int x = 0; x < kScreenWidth; ++x)
      ASSERT_EQ(band[r * kScreenWidth + x], TextPixel(st.text, steps - kScreenWidth + x, r)) << r << " " << x;
  // The text's first column sits at 320 - 40.
  const uint8_t first = st.text[0];
  for (int r = 0; r < kBandRows; ++r) {
    const bool set = kConsoleFont8x16[first * 16 + r] & 0x80;
    EXPECT_EQ(band[r * kScreenWidth + kScreenWidth - 40], set ? 4 + r : 0);
  }
}

TEST(RotatePalette, EntryFourTakesEntry255) {
  ScrollerState st;
  for (int i = 0; i < 768; ++i) st.base[i] = uint8_t(i / 3 % 64);
  st.base[3 * 255] = 63;
  const auto before = st.base;
  RotatePalette(st);
  EXPECT_EQ(st.working, st.base);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(st.base[i], before[i]);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(st.base[12 + c], before[765 + c]);
    EXPECT_EQ(st.base[15 + c], before[12 + c]);
    EXPECT_EQ(st.base[765 + c], before[762 + c]);
  }
}

}  // namespace
}  // namespace zyn
