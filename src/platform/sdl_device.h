#pragma once
// The magazine's machine in a real window: SDL2 video and input. One logical
// canvas of 640x400 (the graphics screen with doubled pixels, or the text
// screen in 8x16 cells), shown 4:3 as a VGA monitor showed it and letterboxed
// in any window size.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "screen/device.h"

struct _XDisplay;

namespace zyn {

struct DisplayOptions {
  bool fullscreen = false;
  int scale = 0;        // window of N times the canvas; 0 = the largest that fits
  bool aspect = true;   // stretch to 4:3
};

// Where the speaker tone goes (the audio output mixes it with the music).
struct ToneOutput {
  std::function<void(uint32_t)> start;
  std::function<void()> stop;
};

class SdlDevice : public Device {
 public:
  SdlDevice(const std::string& title, const DisplayOptions& options, ToneOutput tone = {});
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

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
  void ShowPointer() override;
  void HidePointer() override;
  PointerPos PointerPosition() override;
  bool PointerPressed() override;
  TextConsole& Console() override { return console_; }

  // Shows the current state now (also done by every wait and poll).
  void Present(bool force = false);

  // The terminal's signals, caught from the first line of main to the last
  // step of the shut-down: SIGINT is the keyboard break, SIGTERM and SIGHUP
  // ask to quit as closing the window does. Called before SDL starts, so SDL
  // installs no handlers of its own.
  static void CatchSignals();

  // The window is no more: destroyed from outside, or its display connection
  // lost. The magazine ends as when it is closed, and nothing is shown again.
  bool WindowGone() const { return windowGone_ || displayLost_; }
  // The connection to the display was lost (the client killed, the X server
  // gone): the end is a failure, although the shut-down runs.
  bool DisplayLost() const { return displayLost_; }

 private:
  void Pump(uint32_t waitUs);   // handle events, sleeping at most waitUs for one
  void HandleEvent(const SDL_Event& e);
  void HandleKeyDown(const SDL_KeyboardEvent& k);
  void PushKey(uint8_t b) { keys_.push_back(b); }
  void PushExtended(uint8_t scan) {
    keys_.push_back(0);
    keys_.push_back(scan);
  }
  void CheckBreakAndClose();
  void CheckBreak();
  void TakeQuitRequest();
  void NoteWindowGone(const char* why);
  static void OnDisplayLost(_XDisplay* display, void* self);
  void PresentIfDue();
  SDL_Rect DestRect() const;
  void ToggleFullscreen();
  // F12: the canvas as ZYNSHOTn.PNG, n the first number no entry of the folder has.
  void SaveScreenshot();
  uint64_t NowUs() const;
  uint32_t UsToNextRetrace() const;
  void SleepUntil(uint64_t us);  // handles events meanwhile; never spins

  void Blit();                  // the canvas, scaled and letterboxed, into the window
  bool AnyBlinking() const;     // blinking cells or a visible cursor on the text screen

  void WaitForEvents(uint32_t waitUs);

  SDL_Window* window_ = nullptr;
  void* xDisplay_ = nullptr;  // the window's X connection, when it is on X11
  SDL_Surface* surface_ = nullptr;  // the window's own surface; renewed on resize
  std::vector<int> columnMap_, rowMap_;
  SDL_Rect mapped_{0, 0, 0, 0};
  DisplayOptions options_;
  ToneOutput tone_;

  ScreenMode mode_ = ScreenMode::Text;
  std::array<uint8_t, kFrameBytes> frame_{};
  std::array<Rgb, 256> palette_{};
  TextConsole console_;
  std::vector<uint32_t> canvas_;

  // What was last shown, to present only on change.
  std::array<uint8_t, kFrameBytes> shownFrame_{};
  std::array<Rgb, 256> shownPalette_{};
  uint32_t shownConsoleGen_ = ~0u;
  ScreenMode shownMode_ = ScreenMode::Graphics;
  bool shownBlink_ = false;
  bool blinking_ = false;  // of the text screen as last shown
  PointerPos shownPointer_{-1, -1};
  bool shownPointerVisible_ = false;
  uint64_t lastPresentUs_ = 0;
  bool retraceWaited_ = false;  // since the last key poll
  bool trace_ = false;          // ZYN_TRACE: report each key's time to the screen
  uint64_t keyTraceUs_ = 0;     // when the key not yet shown arrived

  std::deque<uint8_t> keys_;
  int pointerShown_ = 0;
  PointerPos pointer_{};
  int presses_ = 0;
  uint64_t paletteReads_ = 0;
  uint64_t startCounter_ = 0;
  uint64_t counterFreq_ = 1;
  bool closeRequested_ = false;
  bool closeReported_ = false;
  bool breakPending_ = false;
  bool windowGone_ = false;
  bool displayLost_ = false;
  unsigned long xWindow_ = 0;  // the window's X id, when it is on X11
  // The window's size as the X server last told it, when it is on X11.
  struct { int w = 0, h = 0; } xSize_;
  static std::atomic<bool> breakRequested_;
  static std::atomic<bool> quitRequested_;
};

}  // namespace zyn
