#pragma once
// The machine every backend shares: the frame buffer, palette, screen modes,
// text screen, pointer and keyboard queue, the timings of the VGA it stands
// for (the 70 Hz retrace, the text blink, the palette's port cost), the
// presenting of a changed screen at the retrace after the change, and the PC
// keyboard's bytes for a key press. A backend (the window, the browser, the
// tests' virtual clock) gives it a clock, sleeping, its events and a place to
// show the picture; nothing here touches the operating system.
#include <array>
#include <cstdint>
#include <cstddef>
#include <deque>

#include "screen/canvas.h"
#include "common/device.h"

namespace zyn {

inline constexpr uint64_t kRetraceUs = 1000000 / 70;
inline constexpr uint32_t kBlinkMs = 267;  // text blink and cursor phase
// Reading an entry from the VGA's palette and writing it back takes eight
// port accesses of about a microsecond: a fade's 64 passes over the 256
// entries take about 131 ms, in every backend alike.
inline constexpr uint64_t kPaletteEntryUs = 8;
// A program that polls this many times in a row without drawing, waiting or
// touching the palette waits for input alone: its polls then sleep until an
// input event (or the next blink of the text screen), not every retrace.
inline constexpr uint32_t kIdlePolls = 35;
inline constexpr uint64_t kIdleMaxUs = 1000000;

// The pointer position reported for the mouse over canvas pixel (x, y) of the
// 640x400 canvas: the hot spot's distance up and left of it, so that the
// arrow's tip is drawn, and a press counts, under the mouse.
PointerPos PointerUnderMouse(int canvasX, int canvasY);

// A key pressed, in no backend's terms: which key, the character the
// keyboard's layout makes of it (if any), and the modifiers held.
enum class KeyName : uint8_t {
  Other, Enter, Escape, Backspace, Tab, Up, Down, Left, Right, PageUp, PageDown, Home, End, Insert, Delete,
  Function,  // F1-F12, by number
  Letter,    // the key a letter sits on, by number 0-25, whatever the layout types with it
  Digit,     // a digit key of the main block, by number 0-9
  Pause, Cancel, ScrollLock,
};
struct KeyStroke {
  KeyName name = KeyName::Other;
  int number = 0;
  char typed = 0;  // a printable ASCII character the layout types, or 0
  bool alt = false, ctrl = false, shift = false, repeat = false;
};

class DeviceCore : public Device {
 public:
  DeviceCore();
  DeviceCore(const DeviceCore&) = delete;
  DeviceCore& operator=(const DeviceCore&) = delete;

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
  void ShowPointer() override;
  void HidePointer() override;
  PointerPos PointerPosition() override;
  bool PointerPressed() override;
  TextConsole& Console() override { return console_; }
  bool HasPointer() const override { return true; }

  // Shows the current state if it changed since it was last shown (or always,
  // forced); also done by every wait and poll at the first retrace after a change.
  void Present(bool force = false);

  // What the screen holds, for a backend's own uses (a screenshot, a dump).
  const uint8_t* Frame() const { return frame_.data(); }
  const std::array<Rgb, 256>& Palette() const { return palette_; }
  const TextConsole& Text() const { return console_; }
  PointerPos Pointer() const { return pointer_; }
  bool PointerShown() const { return pointerShown_ > 0; }
  CanvasState State(bool blinkOn) const;

 protected:
  // --- what each backend gives ------------------------------------------
  // Microseconds on the backend's clock since it started.
  virtual uint64_t NowUs() const = 0;
  // Sleeps towards `us` on the clock, taking events meanwhile; may end early.
  virtual void SleepTowards(uint64_t us) = 0;
  // Sleeps until input arrives or the clock reaches `us`, taking the events
  // that wake it.
  virtual void AwaitInput(uint64_t us) = 0;
  // Takes the events already there, without waiting.
  virtual void Pump() = 0;
  // Shows the composed picture.
  virtual void Show(const CanvasState& s) = 0;
  // True once the window is closed (then nothing waits any more); TakeClose
  // is true once, for the first check after that.
  virtual bool Closed() = 0;
  virtual bool TakeClose() = 0;
  // Takes the requests that came in from outside the event stream (signals).
  virtual void TakeRequests() {}
  // The backend's own keys.
  virtual void ToggleFullscreen() {}
  virtual void SaveScreenshot() {}
  // False for a backend that shows nothing (the tests' virtual device).
  virtual bool Shows() const { return true; }
  // True when a change may be shown now: by default once a 70 Hz retrace has
  // begun since the last present. A backend whose display takes the picture
  // at its own next refresh (the browser's animation frame) takes one as soon
  // as the last is on the screen.
  virtual bool PresentDue(uint64_t lastPresentUs) const {
    return NowUs() / kRetraceUs != lastPresentUs / kRetraceUs;
  }

  // --- what backends tell the core --------------------------------------
  // A key press: true when it is the magazine's (the backend's host must not act on it).
  bool KeyDown(const KeyStroke& k);
  void PushKey(uint8_t b) { keys_.push_back(b); }
  // The mouse over canvas pixel (x, y), or the pointer set as it is reported.
  void MoveMouse(int canvasX, int canvasY) { pointer_ = PointerUnderMouse(canvasX, canvasY); }
  void SetPointer(PointerPos p) { pointer_ = p; }
  void Press() { ++presses_; }
  void RequestBreak() { breakPending_ = true; }
  // The window must be drawn again (exposed, resized).
  void Invalidate() { stale_ = true; }
  // The program did something besides polling.
  void Active() { idlePolls_ = 0; }
  bool KeysQueued() const { return !keys_.empty(); }
  size_t QueuedKeys() const { return keys_.size(); }
  bool PointerVisible() const { return pointerShown_ > 0 && mode_ == ScreenMode::Graphics; }

  // Throws the break, then the window closed (once), when due.
  void CheckBreak();
  void Check();

 private:
  void SleepUntil(uint64_t us);
  void PresentIfDue();
  uint64_t NextRetraceUs() const;
  bool Unshown() const;
  bool AnyBlinking() const;

  ScreenMode mode_ = ScreenMode::Text;
  std::array<uint8_t, kFrameBytes> frame_{};
  std::array<Rgb, 256> palette_{};
  TextConsole console_;

  // What was last shown, to present only on change.
  std::array<uint8_t, kFrameBytes> shownFrame_{};
  std::array<Rgb, 256> shownPalette_{};
  uint32_t shownConsoleGen_ = ~0u;
  ScreenMode shownMode_ = ScreenMode::Graphics;
  bool shownBlink_ = false;
  bool blinking_ = false;  // of the text screen as last shown
  PointerPos shownPointer_{-1, -1};
  bool shownPointerVisible_ = false;
  bool stale_ = true;       // nothing shown yet, or the window lost its picture
  uint64_t lastPresentUs_ = 0;

  std::deque<uint8_t> keys_;
  int pointerShown_ = 0;
  PointerPos pointer_{};
  int presses_ = 0;
  bool pressesAsked_ = false;    // PointerPressed was called since the last key poll
  uint64_t paletteDebtUs_ = 0;   // port time of palette writes not yet waited for
  uint32_t idlePolls_ = 0;       // polls in a row that found no key and nothing else done
  bool retraceWaited_ = false;   // since the last key poll
  bool breakPending_ = false;
};

}  // namespace zyn
