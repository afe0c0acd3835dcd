#pragma once
// The magazine's machine in a real window: SDL2 video and input. One logical
// canvas of 640x400 (the graphics screen with doubled pixels, or the text
// screen in 8x16 cells), shown 4:3 as a VGA monitor showed it and letterboxed
// in any window size.
#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/changed_rects.h"
#include "screen/device_core.h"

struct _XDisplay;

namespace zyn {

class X11ShmImage;

struct DisplayOptions {
  bool fullscreen = false;
  int scale = 0;        // window of N times the canvas; 0 = the largest that fits
  bool aspect = true;   // stretch to 4:3
};

// Where the speaker tone goes (the audio output mixes it with the music).
struct ToneOutput {
  std::function<void(uint32_t)> start;
  std::function<void()> stop;
  // The program waits for input: an output nothing is heard on may close.
  std::function<void()> waiting;
};

class SdlDevice : public DeviceCore {
 public:
  SdlDevice(const std::string& title, const DisplayOptions& options, ToneOutput tone = {});
  ~SdlDevice() override;

  void StartTone(uint32_t hz) override;
  void StopTone() override;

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

 protected:
  uint64_t NowUs() const override;
  void SleepTowards(uint64_t us) override;
  void AwaitInput(uint64_t us) override;
  void Pump() override { Pump(0); }
  void Show(const CanvasState& s) override;
  bool Closed() override;
  bool TakeClose() override;
  void TakeRequests() override;
  void ToggleFullscreen() override;
  // F12: the canvas as ZYNSHOTn.PNG, n the first number no entry of the folder has.
  void SaveScreenshot() override;

 private:
  // Handles events, sleeping at most waitUs for one (kUntilInput: until one
  // comes, or a signal).
  static constexpr uint32_t kUntilInput = UINT32_MAX;
  void Pump(uint32_t waitUs);
  void HandleEvent(const SDL_Event& e);
  void HandleKeyDown(const SDL_KeyboardEvent& k);
  void NoteWindowGone(const char* why);
  static void OnDisplayLost(_XDisplay* display, void* self);
  SDL_Rect DestRect() const;
  void Blit();                  // the canvas, scaled and letterboxed, into the window
  SDL_Surface* WindowSurface();  // what the window's pixels are written into
  void SendRects();              // rects_ of it to the window
  void MapCanvas(const SDL_Rect& d);
  void ClearBars(const SDL_Rect& d);
  SDL_Rect ScaleRows(const SDL_Rect& d, int y0, int y1, int x0, int x1);
  void WaitForEvents(uint32_t waitUs);

  SDL_Window* window_ = nullptr;
  void* xDisplay_ = nullptr;  // the window's X connection, when it is on X11
  SDL_Surface* surface_ = nullptr;  // the window's pixels; renewed on resize
  // On X11, the window's pixels in shared memory, sent at once; else SDL's window surface.
  std::unique_ptr<X11ShmImage> shm_;
  std::vector<int> columnMap_, rowMap_;
  SDL_Rect mapped_{0, 0, 0, 0};
  DisplayOptions options_;
  ToneOutput tone_;

  std::vector<uint32_t> canvas_;
  std::vector<uint32_t> sent_;     // the canvas shown before the current one
  bool repaint_ = true;            // the whole window is to be sent again
  std::vector<SDL_Rect> rects_;    // what one present sends
  std::vector<PixelRect> changed_;  // the canvas's changes since the last present
  // The graphics screen last shown, when it was shown without the pointer.
  static constexpr int kScreenBlock = 8;  // screen pixels a changed stretch is made of
  bool shownGraphics_ = false;
  std::array<uint8_t, kScreenWidth * kScreenHeight> shownFrame_{};
  std::array<uint32_t, 256> shownColours_{};
  bool trace_ = false;          // ZYN_TRACE: report each key's time to the screen
  uint64_t keyTraceUs_ = 0;     // when the key not yet shown arrived

  uint64_t startCounter_ = 0;
  uint64_t counterFreq_ = 1;
  bool closeRequested_ = false;
  bool closeReported_ = false;
  bool windowGone_ = false;
  bool displayLost_ = false;
  unsigned long xWindow_ = 0;  // the window's X id, when it is on X11
  // The window's size as the X server last told it, when it is on X11.
  struct { int w = 0, h = 0; } xSize_;
  static std::atomic<bool> breakRequested_;
  static std::atomic<bool> quitRequested_;
};

}  // namespace zyn
