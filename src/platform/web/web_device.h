#pragma once
// The magazine's machine in a browser page: the canvas composed by the same
// ComposeCanvas as the window, shown on an HTML canvas, keyboard and pointer
// events turned into the PC byte stream; the pointer is part of the composed
// canvas, as in the window. Every wait yields to the browser
// (the program runs under Asyncify), so an idle page sleeps between retraces.
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "screen/device.h"

namespace zyn {

class WebDevice : public Device {
 public:
  WebDevice();
  ~WebDevice() override;
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;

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
  bool HasPointer() const override { return true; }
  void ShowPointer() override { ++pointerShown_; }
  void HidePointer() override { --pointerShown_; }
  PointerPos PointerPosition() override { return pointer_; }
  bool PointerPressed() override;
  TextConsole& Console() override { return console_; }

  // Shows the current state now if it changed (also done by every wait and poll).
  void Present(bool force = false);
  // Stops listening to the page: the program has ended.
  void Detach();

 private:
  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  bool HandleKeyDown(const EmscriptenKeyboardEvent& e);
  void PushKey(uint8_t b) { keys_.push_back(b); }
  void PushExtended(uint8_t scan) {
    keys_.push_back(0);
    keys_.push_back(scan);
  }
  void CheckBreak();
  void PresentIfDue();
  void Sleep(uint32_t ms);  // gives the page its turn
  bool Closing() const;     // the page is being closed: no more waiting
  void SleepUntil(uint64_t us);
  void Active() { idlePolls_ = 0; }  // the program did something besides polling
  void Input();
  bool Unshown() const;
  uint64_t NowUs() const;
  uint32_t MsToNextRetrace() const;
  bool AnyBlinking() const;

  ScreenMode mode_ = ScreenMode::Text;
  std::array<uint8_t, kFrameBytes> frame_{};
  std::array<Rgb, 256> palette_{};
  TextConsole console_;
  std::vector<uint32_t> canvas_;   // 0xAARRGGBB, as ComposeCanvas writes it
  std::vector<uint32_t> rgba_;     // the same in the byte order of an ImageData

  // What was last shown, to present only on change.
  std::array<uint8_t, kFrameBytes> shownFrame_{};
  std::array<Rgb, 256> shownPalette_{};
  uint32_t shownConsoleGen_ = ~0u;
  ScreenMode shownMode_ = ScreenMode::Graphics;
  bool shownBlink_ = false;
  bool blinking_ = false;
  PointerPos shownPointer_{-1, -1};
  bool shownPointerVisible_ = false;
  uint64_t lastPresentUs_ = 0;
  bool everShown_ = false;

  std::deque<uint8_t> keys_;
  int pointerShown_ = 0;
  PointerPos pointer_{};
  int presses_ = 0;
  bool pointerMoved_ = false;
  uint64_t paletteReads_ = 0;
  uint32_t idlePolls_ = 0;  // polls in a row that found no key and nothing else done
  bool retraceWaited_ = false;  // since the last key poll
  double startMs_ = 0;
  bool breakPending_ = false;
  bool attached_ = false;
};

}  // namespace zyn
