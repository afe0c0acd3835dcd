#include "support/headless_device.h"

#include <cstdio>

#include "common/run_error.h"
#include "platform/png_file.h"
#include "screen/canvas.h"

namespace zyn::test {

namespace {
// A program that finds no input this many times in a row with an empty script is stuck.
constexpr uint32_t kIdlePollLimit = 2000;
// The script is looked at once a millisecond of virtual time.
constexpr uint64_t kScriptLookUs = 1000;
}  // namespace

HeadlessDevice::HeadlessDevice(bool hasPointer) : hasPointer_(hasPointer) {}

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

std::string HeadlessDevice::TextRow(int row1) const { return std::string(Text().RowText(row1 - 1).data(), kTextCols); }

// Takes the events at the front of the script that are due, in order: nothing
// after a key before the key is read, nothing after a press before it is seen.
void HeadlessDevice::Pump() {
  while (!script_.empty() && !KeysQueued()) {
    Event& e = script_.front();
    switch (e.kind) {
      case Ev::Key:
        PushKey(uint8_t(e.a));
        script_.pop_front();
        idlePolls_ = 0;
        return;
      case Ev::Wait:
        if (!waiting_) {
          waiting_ = true;
          waitUntilUs_ = nowUs_ + uint64_t(e.a) * 1000;
        }
        if (nowUs_ < waitUntilUs_) return;
        waiting_ = false;
        script_.pop_front();
        break;
      case Ev::Move:
        SetPointer({e.a, e.b});
        script_.pop_front();
        break;
      case Ev::Press:
        SetPointer({e.a, e.b});
        Press();
        script_.pop_front();
        idlePolls_ = 0;
        return;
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
}

// Polling takes time, so waits in the script run out.
void HeadlessDevice::AwaitInput(uint64_t us) {
  if (script_.empty() && ++idlePolls_ > kIdlePollLimit) throw ScriptExhausted();
  nowUs_ = std::max(nowUs_, std::min(us, nowUs_ + kScriptLookUs));
}

void HeadlessDevice::SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
  ++paletteWrites_;
  DeviceCore::SetPaletteEntry(i, r, g, b);
}

void HeadlessDevice::WritePalette(const uint8_t* t) {
  ++paletteWrites_;
  DeviceCore::WritePalette(t);
}

void HeadlessDevice::WaitRetrace() {
  ++retraces_;
  DeviceCore::WaitRetrace();
}

void HeadlessDevice::DelayMs(uint32_t ms) {
  delayedMs_ += ms;
  DeviceCore::DelayMs(ms);
}

void HeadlessDevice::StartTone(uint32_t hz) {
  if (!tones_.empty() && tones_.back().stopMs == 0) tones_.back().stopMs = NowMs();
  tones_.push_back({NowMs(), hz, 0});
}

void HeadlessDevice::StopTone() {
  if (!tones_.empty() && tones_.back().stopMs == 0) tones_.back().stopMs = NowMs();
}

std::vector<uint32_t> HeadlessDevice::Canvas(bool blinkOn) const {
  std::vector<uint32_t> px(kCanvasWidth * kCanvasHeight);
  ComposeCanvas(State(blinkOn), px.data());
  return px;
}

bool HeadlessDevice::DumpPng(const std::string& path) const {
  std::vector<uint32_t> px = Canvas();
  return WriteRgbPng(path, px.data(), kCanvasWidth, kCanvasHeight);
}

}  // namespace zyn::test
