#pragma once
// The machine as the magazine sees it: one 320x200x256 graphics screen or one
// 80x25 text screen, a 6-bit palette, the vertical retrace, a keyboard byte
// stream, a pointer, a millisecond clock and a speaker. Nothing else in the
// engine touches the hardware; DeviceCore implements it over each backend
// (the window, the browser page, the tests' virtual clock).
#include <array>
#include <cstdint>
#include <span>

#include "common/keys.h"
#include "common/text_console.h"

namespace zyn {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kFrameBytes = kScreenWidth * kScreenHeight;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class ScreenMode { Text, Graphics };

struct PointerPos {
  int x = 0;  // 0..639 over the screen width
  int y = 0;  // 0..199
};

class Device {
 public:
  virtual ~Device() = default;

  // Screens. SetGraphicsMode clears the frame buffer to colour 0; SetTextMode
  // clears the text screen, restores the standard palette and homes the cursor.
  virtual void SetGraphicsMode() = 0;
  virtual void SetTextMode() = 0;
  virtual ScreenMode Mode() const = 0;

  // 64000 palette indices, pixel (x, y) at y * 320 + x. Writes show within a frame.
  virtual uint8_t* FrameBuffer() = 0;

  // Palette: components 0..63, stored modulo 64.
  virtual void SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual Rgb GetPaletteEntry(uint8_t i) = 0;
  virtual void WritePalette(const uint8_t* table768) = 0;

  // Timing. WaitRetrace returns at the start of the next 70 Hz retrace.
  virtual void WaitRetrace() = 0;
  virtual void DelayMs(uint32_t ms) = 0;

  // Keyboard: a byte stream; an extended key is 0 followed by its scan code.
  virtual bool KeyAvailable() = 0;
  virtual uint8_t ReadKey() = 0;
  // The keys the screen now waiting for input takes, as key codes: said by
  // each input loop as it waits, for a device that shows keys on the screen
  // itself (a touch screen has no keyboard); a device with one ignores it.
  virtual void OfferKeys(std::span<const KeyCode> keys) { (void)keys; }

  // Speaker.
  virtual void StartTone(uint32_t hz) = 0;
  virtual void StopTone() = 0;

  // Pointer, drawn over the picture and never into the frame buffer.
  virtual bool HasPointer() const = 0;
  virtual void ShowPointer() = 0;
  virtual void HidePointer() = 0;
  virtual PointerPos PointerPosition() = 0;
  virtual bool PointerPressed() = 0;  // left presses since the previous call

  // Text output at the cursor, in the current colours.
  virtual TextConsole& Console() = 0;
};

}  // namespace zyn
