#pragma once
// A device without a window for tests: everything readable, input from a
// script, a virtual clock on which delays and retraces take no real time, a
// record of tones, and PNG dumps of the screen. When the script is used up and
// the program asks for input, it throws ScriptExhausted so a test fails
// instead of hanging.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/device.h"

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

class HeadlessDevice : public Device {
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
  bool ScriptDone() const { return script_.empty(); }
  size_t ScriptLeft() const { return script_.size(); }

  // --- Inspection -------------------------------------------------------
  const uint8_t* Frame() const { return frame_.data(); }
  uint8_t Pixel(int x, int y) const { return frame_[y * kScreenWidth + x]; }
  const std::array<Rgb, 256>& Palette() const { return palette_; }
  const TextConsole& Text() const { return console_; }
  std::string TextRow(int row1) const;   // row counted from 1, trailing blanks kept
  uint64_t NowMs() const { return nowUs_ / 1000; }
  uint64_t NowUs() const { return nowUs_; }
  uint64_t Retraces() const { return retraces_; }
  uint64_t DelayedMs() const { return delayedMs_; }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  bool PointerShown() const { return pointerShown_ > 0; }
  uint64_t PaletteWrites() const { return paletteWrites_; }

  // The canvas the window would show (640x400, 0xAARRGGBB).
  std::vector<uint32_t> Canvas(bool blinkOn = true) const;
  // Writes the canvas as a PNG; returns false if the file cannot be written.
  bool DumpPng(const std::string& path) const;

  // --- Device -------------------------------------------------------------
  void SetGraphicsMode() override;
  void SetTextMode() override;
  ScreenMode Mode() const override { return mode_; }
  uint8_t* FrameBuffer() override { return frame_.data(); }
  void SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) override;
  Rgb GetPaletteEntry(uint8_t i) override;
  void WritePalette(const uint8_t* table768) override;
  void WaitRetrace() override;
  void DelayMs(uint32_t ms) override;
  bool KeyAvailable() override;
  uint8_t ReadKey() override;
  void StartTone(uint32_t hz) override;
  void StopTone() override;
  bool HasPointer() const override { return hasPointer_; }
  void ShowPointer() override { ++pointerShown_; }
  void HidePointer() override { --pointerShown_; }
  PointerPos PointerPosition() override;
  bool PointerPressed() override;
  TextConsole& Console() override { return console_; }

 private:
  enum class Ev { Key, Wait, Move, Press, Break, Do };
  struct Event {
    Ev kind;
    int a = 0, b = 0;
    std::function<void()> action = {};
  };
  void Advance(uint64_t us);
  // Applies pointer events and expired waits at the front; true if a key is next.
  bool Pump(bool forKey);

  std::array<uint8_t, kFrameBytes> frame_{};
  std::array<Rgb, 256> palette_{};
  TextConsole console_;
  ScreenMode mode_ = ScreenMode::Text;
  std::deque<Event> script_;
  uint64_t nowUs_ = 0;
  uint64_t waitUntilUs_ = 0;
  bool waiting_ = false;
  uint64_t retraces_ = 0, delayedMs_ = 0, paletteWrites_ = 0;
  std::vector<ToneRecord> tones_;
  bool hasPointer_;
  int pointerShown_ = 0;
  PointerPos pointer_{};
  int presses_ = 0;
  uint32_t idlePolls_ = 0;
};

}  // namespace zyn::test
