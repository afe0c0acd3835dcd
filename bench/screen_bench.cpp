// The screen layer's hot paths: a page line of text, a heading, a page's worth
// of lines over the background, a fade to black and a fade in.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "screen/palette.h"
#include "screen/panels.h"
#include "screen/text_writer.h"

namespace {

using namespace zyn;

// A device that only holds memory: what the layer costs by itself.
class MemoryDevice : public Device {
 public:
  void SetGraphicsMode() override { frame_.fill(0); }
  void SetTextMode() override {}
  ScreenMode Mode() const override { return ScreenMode::Graphics; }
  uint8_t* FrameBuffer() override { return frame_.data(); }
  void SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) override { palette_[i] = {r, g, b}; }
  Rgb GetPaletteEntry(uint8_t i) override { return palette_[i]; }
  // Takes 256 packed triples, 768 bytes: entry 2 comes from bytes 6, 7 and 8.
  void WritePalette(const uint8_t* t) override {
    for (int i = 0; i < 256; ++i) palette_[i] = {t[3 * i], t[3 * i + 1], t[3 * i + 2]};
  }
  // Returns at once, as DelayMs does, so a timed fade contains its work and none of its waiting.
  void WaitRetrace() override {}
  void DelayMs(uint32_t) override {}
  // No key or pointer press ever arrives, so code that loops until the reader responds would never
  // return on this device.
  bool KeyAvailable() override { return false; }
  uint8_t ReadKey() override { return 0; }
  void StartTone(uint32_t) override {}
  void StopTone() override {}
  bool HasPointer() const override { return true; }
  void ShowPointer() override {}
  void HidePointer() override {}
  PointerPos PointerPosition() override { return {}; }
  bool PointerPressed() override { return false; }
  TextConsole& Console() override { return console_; }

 private:
  std::array<uint8_t, kFrameBytes> frame_{};
  std::array<Rgb, 256> palette_{};
  TextConsole console_;
};

// Each benchmark builds its own before its timing loop, so filling the arrays and loading the
// fonts aren't measured.
struct Bench {
  Bench() : s(device, fonts, bg, bg) {
    // The glyphs have to be in place before LoadFonts is called.
    fonts.fill(0xAA);  // a busy glyph in every slot
    LoadFonts(s);
    // Values run from 50 to 100 and start over: i = 50 gives 100, i = 51 gives 50 again.
    for (int i = 0; i < kFrameBytes; ++i) bg[i] = uint8_t(50 + i % 51);
  }
  MemoryDevice device;
  std::array<uint8_t, kFontTableBytes> fonts{};
  std::array<uint8_t, kFrameBytes> bg{};
  // Declared last because it is constructed from the members above, which must exist before it and
  // outlive it.
  ScreenLayer s;
};

// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the 4
// and the C of Cobalt would become part of it.
const std::string kLine = "\xFA" "4Cobalt Frontier puts you in charge of a mining co";

void BM_DrawTextLine(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    DrawText(b.s, 10, 10, kLine);
    benchmark::ClobberMemory();
  }
  // Counts the 51 bytes of the string, the leading \xFA included, not the pixels drawn.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLine.size()));
}
BENCHMARK(BM_DrawTextLine);

void BM_DrawTitle(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    DrawTitle(b.s, 10, 171, 1, "Playability", 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTitle);

// What one page-down costs: background, 26 lines, four bars, four buttons.
void BM_DrawReviewPage(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    ShowBackground(b.s, Background::Page, false);
    // Lines are 6 pixels apart, from y = 10 to 10 + 6 * 25 = 160, which leaves the rows below for
    // the bars and buttons.
    for (int i = 0; i < 26; ++i) DrawText(b.s, 10, 10 + 6 * i, kLine);
    // Two by two: i = 0 to 3 land at (80,172), (230,172), (80,181) and (230,181).
    for (int i = 0; i < 4; ++i) DrawRatingBar(b.s, 80 + 150 * (i % 2), 172 + 9 * (i / 2), 7);
    DrawButton(b.s, 10, 190, "Quit");
    DrawButton(b.s, 45, 190, "Page Up");
    DrawButton(b.s, 100, 190, "Page Down");
    DrawButton(b.s, 167, 190, "Extract");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawReviewPage);

void BM_FadeToBlack(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    // Puts the full palette back so that each fade starts from the same colours and not from what
    // the last one left. This write is part of the measured time.
    b.device.WritePalette(b.s.palette.rgb.data());
    FadeToBlack(b.s);
  }
}
BENCHMARK(BM_FadeToBlack);

void BM_FadeIn(benchmark::State& state) {
  Bench b;
  for (auto _ : state) FadeIn(b.s, b.s.palette.rgb);
}
BENCHMARK(BM_FadeIn);

}  // namespace

BENCHMARK_MAIN();
