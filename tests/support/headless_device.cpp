#include "support/headless_device.h"

#include <cstdio>

#include "common/run_error.h"
#include "platform/png_file.h"
#include "screen/canvas.h"

namespace zyn::test {

namespace {
constexpr uint64_t kRetraceUs = 1000000 / 70;
// A program that finds no input this many times in a row with an empty script is stuck.
constexpr uint32_t kIdlePollLimit = 2000;
// Reading or writing one palette entry costs this much virtual time, so a full
// fade (64 passes over 256 entries) is visible for about a quarter of a second.
constexpr uint64_t kPaletteEntryUs = 8;
}  // namespace

HeadlessDevice::HeadlessDevice(bool hasPointer) : hasPointer_(hasPointer) {
  for (int i = 0; i < 16; ++i) palette_[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
}

HeadlessDevice& HeadlessDevice::Keys(std::string_view chars) {
  for (char c : chars) Key(static_cast<uint8_t>(c));
  return *this;
}
HeadlessDevice& HeadlessDevice::Key(uint8_t ch) {
  script_.push_back({Ev::Key, ch});
  return *this;
}
HeadlessDevice& HeadlessDevice::Extended(uint8_t scanCode) {
  Key(0);
  return Key(scanCode);
}
HeadlessDevice& HeadlessDevice::Wait(uint32_t ms) {
  script_.push_back({Ev::Wait, int(ms)});
  return *this;
}
HeadlessDevice& HeadlessDevice::MoveTo(int x, int y) {
  script_.push_back({Ev::Move, x, y});
  return *this;
}
HeadlessDevice& HeadlessDevice::Click(int x, int y) {
  script_.push_back({Ev::Press, x, y});
  return *this;
}
HeadlessDevice& HeadlessDevice::Break() {
  script_.push_back({Ev::Break});
  return *this;
}
HeadlessDevice& HeadlessDevice::Do(std::function<void()> action) {
  script_.push_back({Ev::Do, 0, 0, std::move(action)});
  return *this;
}

std::string HeadlessDevice::TextRow(int row1) const { return std::string(console_.RowText(row1 - 1).data(), kTextCols); }

void HeadlessDevice::Advance(uint64_t us) { nowUs_ += us; }

bool HeadlessDevice::Pump(bool forKey) {
  while (!script_.empty()) {
    Event& e = script_.front();
    switch (e.kind) {
      case Ev::Key:
        return forKey;
      case Ev::Wait:
        if (!waiting_) {
          waiting_ = true;
          waitUntilUs_ = nowUs_ + uint64_t(e.a) * 1000;
        }
        if (nowUs_ < waitUntilUs_) return false;
        waiting_ = false;
        script_.pop_front();
        break;
      case Ev::Move:
        pointer_ = {e.a, e.b};
        script_.pop_front();
        break;
      case Ev::Press:
        pointer_ = {e.a, e.b};
        ++presses_;
        script_.pop_front();
        return false;
      case Ev::Break:
        script_.pop_front();
        throw KeyboardBreak();
      case Ev::Do: {
        auto action = std::move(e.action);
        script_.pop_front();
        action();
        break;
      }
    }
  }
  return false;
}

void HeadlessDevice::SetGraphicsMode() {
  mode_ = ScreenMode::Graphics;
  frame_.fill(0);
}

void HeadlessDevice::SetTextMode() {
  mode_ = ScreenMode::Text;
  console_.Clear();
  for (int i = 0; i < 16; ++i) palette_[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
}

void HeadlessDevice::SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
  palette_[i] = {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
  ++paletteWrites_;
  Advance(kPaletteEntryUs);
}

Rgb HeadlessDevice::GetPaletteEntry(uint8_t i) {
  return palette_[i];
}

void HeadlessDevice::WritePalette(const uint8_t* t) {
  for (int i = 0; i < 256; ++i) palette_[i] = {uint8_t(t[3 * i] & 63), uint8_t(t[3 * i + 1] & 63), uint8_t(t[3 * i + 2] & 63)};
  ++paletteWrites_;
}

void HeadlessDevice::WaitRetrace() {
  ++retraces_;
  nowUs_ = (nowUs_ / kRetraceUs + 1) * kRetraceUs;
}

void HeadlessDevice::DelayMs(uint32_t ms) {
  delayedMs_ += ms;
  Advance(uint64_t(ms) * 1000);
}

bool HeadlessDevice::KeyAvailable() {
  if (Pump(true)) {
    idlePolls_ = 0;
    return true;
  }
  Advance(1000);  // polling takes time, so waits in the script run out
  if (script_.empty() && ++idlePolls_ > kIdlePollLimit) throw ScriptExhausted();
  return false;
}

uint8_t HeadlessDevice::ReadKey() {
  while (!Pump(true)) {
    if (script_.empty()) throw ScriptExhausted();
    Advance(1000);
  }
  idlePolls_ = 0;
  uint8_t k = static_cast<uint8_t>(script_.front().a);
  script_.pop_front();
  return k;
}

void HeadlessDevice::StartTone(uint32_t hz) {
  if (!tones_.empty() && tones_.back().stopMs == 0) tones_.back().stopMs = NowMs();
  tones_.push_back({NowMs(), hz, 0});
}

void HeadlessDevice::StopTone() {
  if (!tones_.empty() && tones_.back().stopMs == 0) tones_.back().stopMs = NowMs();
}

PointerPos HeadlessDevice::PointerPosition() {
  Pump(false);
  return pointer_;
}

bool HeadlessDevice::PointerPressed() {
  Pump(false);
  bool pressed = presses_ > 0;
  presses_ = 0;
  if (pressed) idlePolls_ = 0;
  return pressed;
}

std::vector<uint32_t> HeadlessDevice::Canvas(bool blinkOn) const {
  std::vector<uint32_t> px(kCanvasWidth * kCanvasHeight);
  CanvasState s{mode_, frame_.data(), &palette_, &console_, blinkOn, pointerShown_ > 0 && mode_ == ScreenMode::Graphics,
                pointer_};
  ComposeCanvas(s, px.data());
  return px;
}

bool HeadlessDevice::DumpPng(const std::string& path) const {
  std::vector<uint32_t> px = Canvas();
  return WriteRgbPng(path, px.data(), kCanvasWidth, kCanvasHeight);
}

}  // namespace zyn::test
