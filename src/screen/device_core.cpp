#include "screen/device_core.h"

#include <algorithm>
#include <cstring>

#include "common/keys.h"
#include "common/run_error.h"

namespace zyn {

namespace {

// One pass of a fade over the 256 entries: its port time is waited for at once.
constexpr uint64_t kPalettePassUs = 256 * kPaletteEntryUs;

// Scan codes of the letters a to z, for Alt+letter.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

void ResetTextPalette(std::array<Rgb, 256>& p) {
  for (int i = 0; i < 16; ++i) p[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
}

}  // namespace

PointerPos PointerUnderMouse(int canvasX, int canvasY) {
  return {std::clamp(canvasX - 2 * kPointerHotSpot, 0, kCanvasWidth - 1),
          std::clamp(canvasY / 2 - kPointerHotSpot, 0, kScreenHeight - 1)};
}

DeviceCore::DeviceCore() { ResetTextPalette(palette_); }

// --- screens and palette ---------------------------------------------------

void DeviceCore::SetGraphicsMode() {
  Active();
  mode_ = ScreenMode::Graphics;
  frame_.fill(0);
}

void DeviceCore::SetTextMode() {
  Active();
  mode_ = ScreenMode::Text;
  console_.Clear();
  ResetTextPalette(palette_);
}

void DeviceCore::SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
  Active();
  palette_[i] = {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
  // A fade is as fast as the palette's ports: each pass is a wait, seen on the
  // screen, and the break ends it as it ends any other wait.
  paletteDebtUs_ += kPaletteEntryUs;
  if (paletteDebtUs_ < kPalettePassUs) return;
  const uint64_t debt = paletteDebtUs_;
  paletteDebtUs_ = 0;
  CheckBreak();
  if (Closed()) return;
  PresentIfDue();
  SleepUntil(NowUs() + debt);
}

Rgb DeviceCore::GetPaletteEntry(uint8_t i) { return palette_[i]; }

void DeviceCore::WritePalette(const uint8_t* t) {
  Active();
  for (int i = 0; i < 256; ++i) palette_[i] = {uint8_t(t[3 * i] & 63), uint8_t(t[3 * i + 1] & 63), uint8_t(t[3 * i + 2] & 63)};
}

// --- time --------------------------------------------------------------------

uint64_t DeviceCore::NextRetraceUs() const { return (NowUs() / kRetraceUs + 1) * kRetraceUs; }

void DeviceCore::SleepUntil(uint64_t us) {
  while (NowUs() < us && !Closed()) SleepTowards(us);
}

void DeviceCore::WaitRetrace() {
  Active();
  Check();
  if (Closed()) return;  // the shut-down of a closed window does not wait
  SleepUntil(NextRetraceUs());
  // Every retrace waited for is shown, so a loop paced by the retrace (the
  // scroller) runs at a 70 Hz display's pace whatever the host's refresh.
  Present(false);
  retraceWaited_ = true;
}

void DeviceCore::DelayMs(uint32_t ms) {
  Active();
  Check();
  if (Closed()) return;
  // The palette's port time still owed comes first.
  const uint64_t end = NowUs() + paletteDebtUs_ + uint64_t(ms) * 1000;
  paletteDebtUs_ = 0;
  for (uint64_t now = NowUs(); now < end && !Closed(); now = NowUs()) {
    SleepUntil(std::min(end, (now / kRetraceUs + 1) * kRetraceUs));
    PresentIfDue();
  }
}

// --- input -------------------------------------------------------------------

bool DeviceCore::KeyAvailable() {
  Check();
  // A program that polled for keys twice without asking for presses between
  // waits for keys alone: a press made meanwhile is for no screen, and is
  // not kept for the next one (a click on the device menu must not leave the
  // title that follows it).
  if (!pressesAsked_) presses_ = 0;
  pressesAsked_ = false;
  Pump();
  // Nothing waiting: sleep until the next retrace, unless the caller has just
  // waited for a retrace and so paces itself; while the program does nothing
  // but wait for input, sleep until the next event or the text's next blink.
  const bool paced = retraceWaited_;
  retraceWaited_ = false;
  if (keys_.empty() && !paced && !Closed()) {
    PresentIfDue();
    uint64_t until = NextRetraceUs();
    // A change not yet shown is shown at the next retrace, never after a long sleep.
    if (++idlePolls_ >= kIdlePolls && !Unshown()) {
      const uint64_t now = NowUs(), blinkUs = uint64_t(kBlinkMs) * 1000;
      until = now + kIdleMaxUs;
      if (mode_ == ScreenMode::Text && blinking_) until = (now / blinkUs + 1) * blinkUs;
    }
    AwaitInput(until);
    Check();
  }
  PresentIfDue();
  return !keys_.empty();
}

uint8_t DeviceCore::ReadKey() {
  Active();
  for (;;) {
    Check();
    Pump();
    if (!keys_.empty()) break;
    PresentIfDue();
    AwaitInput(NextRetraceUs());
  }
  const uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

void DeviceCore::ShowPointer() { ++pointerShown_; }
void DeviceCore::HidePointer() { --pointerShown_; }

PointerPos DeviceCore::PointerPosition() {
  Pump();
  return pointer_;
}

bool DeviceCore::PointerPressed() {
  Check();
  pressesAsked_ = true;
  Pump();
  const bool pressed = presses_ > 0;
  presses_ = 0;
  return pressed;
}

void DeviceCore::CheckBreak() {
  TakeRequests();
  if (breakPending_) {
    breakPending_ = false;
    throw KeyboardBreak();
  }
}

void DeviceCore::Check() {
  CheckBreak();
  if (TakeClose()) throw WindowClosed();
}

// --- the keyboard ------------------------------------------------------------

// The key as the PC's keyboard handler would have put it in its buffer: a
// character, or 0 and the scan code; Ctrl+Break (and Ctrl+C) the break.
bool DeviceCore::KeyDown(const KeyStroke& k) {
  Active();
  auto extended = [this](uint8_t scan) {
    keys_.push_back(0);
    keys_.push_back(scan);
    return true;
  };
  auto plain = [this](uint8_t b) {
    keys_.push_back(b);
    return true;
  };
  if (k.name == KeyName::Enter && k.alt) {
    if (!k.repeat) ToggleFullscreen();
    return true;
  }
  if (k.name == KeyName::Function && k.number == 12) {
    if (!k.repeat) SaveScreenshot();
    return true;
  }
  const bool letterC = k.name == KeyName::Letter && k.number == 'c' - 'a';
  if (k.ctrl && (k.name == KeyName::Pause || k.name == KeyName::Cancel || k.name == KeyName::ScrollLock || letterC)) {
    RequestBreak();
    return true;
  }
  switch (k.name) {
    case KeyName::Enter: return plain(13);
    case KeyName::Escape: return plain(27);
    case KeyName::Backspace: return plain(8);
    case KeyName::Tab: return k.shift ? extended(scan::kShiftTab) : plain(9);
    case KeyName::Up: return extended(scan::kUp);
    case KeyName::Down: return extended(scan::kDown);
    case KeyName::Left: return extended(scan::kLeft);
    case KeyName::Right: return extended(scan::kRight);
    case KeyName::PageUp: return extended(scan::kPgUp);
    case KeyName::PageDown: return extended(scan::kPgDn);
    case KeyName::Home: return extended(scan::kHome);
    case KeyName::End: return extended(scan::kEnd);
    case KeyName::Insert: return extended(scan::kIns);
    case KeyName::Delete: return extended(scan::kDel);
    case KeyName::Function:
      if (k.number == 11) return extended(scan::kF11);
      if (k.number >= 1 && k.number <= 10) return extended(uint8_t(scan::kF1 + k.number - 1));
      break;
    default: break;
  }
  // A character of the keyboard's own layout (AltGr arrives as Ctrl+Alt).
  const bool typed = uint8_t(k.typed) >= 0x20 && uint8_t(k.typed) < 0x7F;
  if (typed && (!(k.alt || k.ctrl) || (k.alt && k.ctrl))) return plain(uint8_t(k.typed));
  if (k.name == KeyName::Letter && k.number >= 0 && k.number < 26 && (k.alt || k.ctrl))
    return k.alt ? extended(kLetterScan[k.number]) : plain(uint8_t(k.number + 1));
  if (k.name == KeyName::Digit && k.number >= 0 && k.number <= 9 && k.alt)
    return extended(k.number == 0 ? 129 : uint8_t(120 + k.number - 1));
  return false;
}

// --- presentation ------------------------------------------------------------

// Due once a retrace has begun since the last look, so a change shows at the
// next retrace after it was drawn, as on the VGA, wherever the looks fall.
void DeviceCore::PresentIfDue() {
  if (PresentDue(lastPresentUs_)) Present(false);
}

// Something drawn (or the pointer moved) that is not shown yet.
bool DeviceCore::Unshown() const {
  const bool pointerVisible = PointerVisible();
  if (stale_ || mode_ != shownMode_ || pointerVisible != shownPointerVisible_ ||
      (pointerVisible && (pointer_.x != shownPointer_.x || pointer_.y != shownPointer_.y)))
    return true;
  if (mode_ == ScreenMode::Graphics)
    return std::memcmp(frame_.data(), shownFrame_.data(), kFrameBytes) != 0 || palette_ != shownPalette_;
  return console_.Generation() != shownConsoleGen_;
}

bool DeviceCore::AnyBlinking() const {
  if (console_.CursorVisible()) return true;
  for (const TextCell& c : console_.cells())
    if (c.attr & 0x80) return true;
  return false;
}

CanvasState DeviceCore::State(bool blinkOn) const {
  return CanvasState{mode_, frame_.data(), &palette_, &console_, blinkOn, PointerVisible(), pointer_};
}

void DeviceCore::Present(bool force) {
  lastPresentUs_ = NowUs();
  if (!Shows()) return;
  const bool blink = (lastPresentUs_ / 1000 / kBlinkMs) % 2 == 0;
  const bool changed = force || Unshown();
  if (changed) Active();  // drawing between polls: not waiting for input alone
  else if (!(mode_ == ScreenMode::Text && blinking_ && blink != shownBlink_)) return;

  Show(State(blink));

  if (mode_ == ScreenMode::Text && console_.Generation() != shownConsoleGen_) blinking_ = AnyBlinking();
  stale_ = false;
  shownMode_ = mode_;
  shownFrame_ = frame_;
  shownPalette_ = palette_;
  shownConsoleGen_ = console_.Generation();
  shownBlink_ = blink;
  shownPointer_ = pointer_;
  shownPointerVisible_ = PointerVisible();
}

}  // namespace zyn
