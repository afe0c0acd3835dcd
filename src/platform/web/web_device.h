#pragma once
// The magazine's machine in a browser page: the canvas composed by the same
// ComposeCanvas as the window, shown on an HTML canvas, keyboard and pointer
// events turned into the PC byte stream; the pointer is part of the composed
// canvas, as in the window. Every wait yields to the browser
// (the program runs under Asyncify), so an idle page sleeps between retraces.
#include <emscripten/html5.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/device_core.h"

namespace zyn {

class WebDevice : public DeviceCore {
 public:
  WebDevice();
  ~WebDevice() override;

  void StartTone(uint32_t hz) override;
  void StopTone() override;
  // Shown on the page's key strip (web_key_strip.cpp).
  void OfferKeys(std::span<const KeyCode> keys) override;

  // Stops listening to the page: the program has ended.
  void Detach();

 protected:
  uint64_t NowUs() const override;
  void SleepTowards(uint64_t us) override;
  void AwaitInput(uint64_t us) override;
  void Pump() override {}  // the page's events come in through its callbacks
  void Show(const CanvasState& s) override;
  bool Closed() override;
  bool TakeClose() override;
  bool PresentDue(uint64_t lastPresentUs) const override;
  void ToggleFullscreen() override;
  void SaveScreenshot() override;

 private:
  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  bool HandleKeyDown(const EmscriptenKeyboardEvent& e);
  void Input();

  std::vector<uint32_t> canvas_;   // 0xAARRGGBB, as ComposeCanvas writes it
  std::vector<uint32_t> rgba_;     // the same in the byte order of an ImageData
  double startMs_ = 0;
  bool attached_ = false;
  std::string offered_;            // the keys on the page's strip, by their names there
};

}  // namespace zyn
