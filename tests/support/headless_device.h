#pragma once
// A device without a window for tests: everything readable, input from a
// script, a virtual clock on which delays and retraces take no real time, a
// record of tones, and PNG dumps of the screen. When the script is used up and
// the program asks for input, it throws ScriptExhausted so a test fails
// instead of hanging.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/device_core.h"

namespace zyn::test {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("headless device: input script used up while the program waits for input") {}
};

struct ToneRecord {
  uint64_t startMs;
  uint32_t hz;
  uint64_t stopMs;  // 0 while sounding
};

class HeadlessDevice : public DeviceCore {
 public:
  explicit HeadlessDevice(bool hasPointer = false);

  // --- Script -----------------------------------------------------------
  HeadlessDevice& Keys(std::string_view chars);      // plain key bytes
  HeadlessDevice& Key(uint8_t ch);
  HeadlessDevice& Extended(uint8_t scanCode);        // 0 then the scan code
  HeadlessDevice& Wait(uint32_t ms);                 // no input before ms have passed
  HeadlessDevice& MoveTo(int x, int y);              // pointer, x 0..639
  HeadlessDevice& Click(int x, int y);               // move and press the left button
  HeadlessDevice& Break();                           // keyboard break at this point
  HeadlessDevice& Do(std::function<void()> action);  // run an action at this point
  // A key taken from the script but not yet read counts as left.
  bool ScriptDone() const { return script_.empty() && !KeysQueued(); }
  size_t ScriptLeft() const { return script_.size() + QueuedKeys(); }

  // --- Inspection -------------------------------------------------------
  uint8_t Pixel(int x, int y) const { return Frame()[y * kScreenWidth + x]; }
  std::string TextRow(int row1) const;   // row counted from 1, trailing blanks kept
  uint64_t NowMs() const { return nowUs_ / 1000; }
  uint64_t NowUs() const override { return nowUs_; }
  uint64_t Retraces() const { return retraces_; }
  uint64_t DelayedMs() const { return delayedMs_; }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  uint64_t PaletteWrites() const { return paletteWrites_; }

  // The canvas the window would show (640x400, 0xAARRGGBB).
  std::vector<uint32_t> Canvas(bool blinkOn = true) const;
  // Writes the canvas as a PNG; returns false if the file cannot be written.
  bool DumpPng(const std::string& path) const;

  // --- Device -------------------------------------------------------------
  void SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) override;
  void WritePalette(const uint8_t* table768) override;
  void WaitRetrace() override;
  void DelayMs(uint32_t ms) override;
  void StartTone(uint32_t hz) override;
  void StopTone() override;
  bool HasPointer() const override { return hasPointer_; }

 protected:
  void SleepTowards(uint64_t us) override { nowUs_ = std::max(nowUs_, us); }
  void AwaitInput(uint64_t us) override;
  void Pump() override;
  void Show(const CanvasState&) override {}
  bool Closed() override { return false; }
  bool TakeClose() override { return false; }
  bool Shows() const override { return false; }

 private:
  enum class Ev { Key, Wait, Move, Press, Break, Do };
  struct Event {
    Ev kind;
    int a = 0, b = 0;
    std::function<void()> action = {};
  };
  std::deque<Event> script_;
  uint64_t nowUs_ = 0;
  uint64_t waitUntilUs_ = 0;
  bool waiting_ = false;
  uint64_t retraces_ = 0, delayedMs_ = 0, paletteWrites_ = 0;
  std::vector<ToneRecord> tones_;
  bool hasPointer_;
  uint32_t idlePolls_ = 0;
};

}  // namespace zyn::test
