#include "platform/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/keys.h"
#include "common/run_error.h"
#include "screen/canvas.h"

// The page's side (site.js): the canvas, the pointer overlay, the speaker.
EM_JS(void, zyn_page_show, (const uint8_t* rgba, int bytes), {
  Module.zynPage.show(HEAPU8.subarray(rgba, rgba + bytes));
});
EM_JS(void, zyn_page_fullscreen, (), { Module.zynPage.toggleFullscreen(); });
EM_JS(void, zyn_page_screenshot, (), { Module.zynPage.screenshot(); });
EM_JS(void, zyn_page_tone, (int hz), { Module.zynPage.audio.tone(hz); });
// Sleeps until the reader presses a key or clicks (zyn_page_wake), or ms have passed.
EM_ASYNC_JS(void, zyn_page_idle, (int ms), { await Module.zynPage.idle(ms); });
EM_JS(void, zyn_page_wake, (), { Module.zynPage.wake(); });
EM_ASYNC_JS(void, zyn_page_sleep, (double ms), { await Module.zynPage.sleep(ms); });
EM_ASYNC_JS(void, zyn_page_nap, (int ms), { await Module.zynPage.nap(ms); });
// The page is being closed: its first check ends the magazine, as a closed window does.
EM_JS(int, zyn_page_closing, (), { return Module.zynPage.closing() ? 1 : 0; });
EM_JS(int, zyn_page_take_close, (), { return Module.zynPage.takeClose() ? 1 : 0; });

namespace zyn {

namespace {

constexpr uint64_t kRetraceUs = 1000000 / 70;
constexpr uint32_t kBlinkMs = 267;   // text blink and cursor phase
constexpr uint32_t kFadePassMs = 4;  // modelled cost of one pass over the palette
constexpr const char* kCanvas = "#screen";
// A program that polls this many times in a row without drawing, waiting or
// touching the palette is waiting for input alone: then the page sleeps until
// an input event (or the next blink of the text screen), not every retrace.
constexpr uint32_t kIdlePolls = 35;
constexpr uint32_t kIdleMaxMs = 1000;

// Scan codes of the letters, for Alt+letter.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The letter a key sits on ("KeyA" -> 'a'), whatever the layout makes of it with Alt or Ctrl.
int LetterOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
  return -1;
}
int DigitOf(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5] - '0';
  return -1;
}

}  // namespace

WebDevice::WebDevice() : canvas_(kCanvasWidth * kCanvasHeight), rgba_(kCanvasWidth * kCanvasHeight) {
  for (int i = 0; i < 16; ++i) palette_[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
  startMs_ = emscripten_get_now();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebDevice::OnKeyDown);
  emscripten_set_mousemove_callback(kCanvas, this, true, &WebDevice::OnMouse);
  emscripten_set_mousedown_callback(kCanvas, this, true, &WebDevice::OnMouse);
  attached_ = true;
  Present(true);
}

WebDevice::~WebDevice() { Detach(); }

void WebDevice::Detach() {
  if (!attached_) return;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
  attached_ = false;
}

uint64_t WebDevice::NowUs() const { return uint64_t((emscripten_get_now() - startMs_) * 1000.0); }

uint32_t WebDevice::MsToNextRetrace() const {
  uint64_t now = NowUs();
  uint64_t next = (now / kRetraceUs + 1) * kRetraceUs;
  return uint32_t((next - now + 999) / 1000);
}

// Through the page, which ends the sleep at once if it is being closed.
void WebDevice::Sleep(uint32_t ms) { zyn_page_nap(int(ms)); }

bool WebDevice::Closing() const { return zyn_page_closing() != 0; }

// --- screens and palette ---------------------------------------------------

void WebDevice::SetGraphicsMode() {
  Active();
  mode_ = ScreenMode::Graphics;
  frame_.fill(0);
}

void WebDevice::SetTextMode() {
  Active();
  mode_ = ScreenMode::Text;
  console_.Clear();
  for (int i = 0; i < 16; ++i) palette_[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
}

void WebDevice::SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
  Active();
  palette_[i] = {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
}

Rgb WebDevice::GetPaletteEntry(uint8_t i) {
  // A fade reads every entry once a pass: each pass costs its time, so a fade
  // is seen, and the page gets its turn between the passes.
  if (++paletteReads_ % 256 == 0 && mode_ == ScreenMode::Graphics && !Closing()) {
    PresentIfDue();
    Sleep(kFadePassMs);
  }
  return palette_[i];
}

void WebDevice::WritePalette(const uint8_t* t) {
  Active();
  for (int i = 0; i < 256; ++i) palette_[i] = {uint8_t(t[3 * i] & 63), uint8_t(t[3 * i + 1] & 63), uint8_t(t[3 * i + 2] & 63)};
}

// --- time --------------------------------------------------------------------

void WebDevice::WaitRetrace() {
  Active();
  CheckBreak();
  if (Closing()) return;  // the shut-down of a closed page does not wait
  SleepUntil((NowUs() / kRetraceUs + 1) * kRetraceUs);
  // Every retrace waited for is shown, so a loop paced by the retrace (the
  // scroller) runs at a 70 Hz display's pace.
  Present(false);
  retraceWaited_ = true;
}

// setTimeout sleeps whole milliseconds, and nested timers no less than 4 ms:
// the page sleeps the bulk that way and yields without a timer for the rest.
void WebDevice::SleepUntil(uint64_t us) {
  for (uint64_t now = NowUs(); now < us && !Closing(); now = NowUs()) zyn_page_sleep(double(us - now) / 1000.0);
}

void WebDevice::DelayMs(uint32_t ms) {
  Active();
  CheckBreak();
  if (Closing()) return;
  uint64_t end = NowUs() + uint64_t(ms) * 1000;
  for (uint64_t now = NowUs(); now < end; now = NowUs()) {
    SleepUntil(std::min(end, (now / kRetraceUs + 1) * kRetraceUs));
    PresentIfDue();
  }
}

// --- input -------------------------------------------------------------------

bool WebDevice::KeyAvailable() {
  CheckBreak();
  // Nothing waiting: sleep until the next retrace, when the page's events
  // have come in, unless the caller has just waited for a retrace and so
  // paces itself; while the program does nothing but wait for input, sleep
  // until the next event.
  const bool paced = retraceWaited_;
  retraceWaited_ = false;
  if (keys_.empty() && !paced && !Closing()) {
    PresentIfDue();
    // A change not yet shown is shown at the next retrace, never after a long sleep.
    if (++idlePolls_ < kIdlePolls || Unshown()) {
      Sleep(MsToNextRetrace());
    } else {
      uint32_t ms = kIdleMaxMs;
      if (mode_ == ScreenMode::Text && blinking_)
        ms = kBlinkMs - uint32_t(uint64_t(emscripten_get_now()) % kBlinkMs) + 1;
      zyn_page_idle(int(ms));
    }
    CheckBreak();
  }
  PresentIfDue();
  return !keys_.empty();
}

uint8_t WebDevice::ReadKey() {
  Active();
  for (;;) {
    CheckBreak();
    if (!keys_.empty()) break;
    PresentIfDue();
    Sleep(MsToNextRetrace());
  }
  uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

bool WebDevice::PointerPressed() {
  CheckBreak();
  bool pressed = presses_ > 0;
  presses_ = 0;
  return pressed;
}

void WebDevice::StartTone(uint32_t hz) { zyn_page_tone(int(hz)); }
void WebDevice::StopTone() { zyn_page_tone(0); }

void WebDevice::CheckBreak() {
  if (breakPending_) {
    breakPending_ = false;
    throw KeyboardBreak();
  }
  if (zyn_page_take_close()) throw WindowClosed();
}

// Input wakes a program asleep waiting for it, and what it does about it is
// shown at the next retrace: its polls go back to the retrace's pace.
void WebDevice::Input() {
  Active();
  zyn_page_wake();
}

EM_BOOL WebDevice::OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* self) {
  auto* d = static_cast<WebDevice*>(self);
  bool mine = d->HandleKeyDown(*e);
  if (mine) d->Input();
  return mine ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebDevice::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* d = static_cast<WebDevice*>(self);
  double w = kCanvasWidth, h = kCanvasHeight;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  double px = double(e->targetX) * kCanvasWidth / std::max(1.0, w);
  double py = double(e->targetY) * kCanvasHeight / std::max(1.0, h);
  // As in the window: the position reported is the hot spot's distance up and
  // left of the spot under the mouse, where the arrow's tip is drawn and a press counts.
  d->pointer_.x = std::clamp(int(px) - 2 * kPointerHotSpot, 0, kCanvasWidth - 1);
  d->pointer_.y = std::clamp(int(py) / 2 - kPointerHotSpot, 0, kScreenHeight - 1);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
    ++d->presses_;
    d->Input();
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && d->pointerShown_ > 0 && d->mode_ == ScreenMode::Graphics) {
    d->pointerMoved_ = true;  // drawn at the next poll, within the frame
    zyn_page_wake();
  }
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

// The key as the PC's keyboard handler would have put it in the buffer; true
// when the page must not act on it (scrolling, focus, find, back).
bool WebDevice::HandleKeyDown(const EmscriptenKeyboardEvent& e) {
  std::string_view key = e.key, code = e.code;
  bool alt = e.altKey, ctrl = e.ctrlKey, shift = e.shiftKey;
  if (e.metaKey) return false;  // the browser's and the desktop's own shortcuts

  if (key == "Enter" && alt) {
    if (!e.repeat) zyn_page_fullscreen();
    return true;
  }
  if (key == "F12") {
    if (!e.repeat) zyn_page_screenshot();
    return true;
  }
  if (ctrl && (key == "Pause" || key == "Cancel" || code == "Pause" || code == "KeyC" || key == "ScrollLock")) {
    breakPending_ = true;
    return true;
  }
  struct Named {
    std::string_view key;
    uint8_t scan;  // 0: a plain byte in `byte`
    uint8_t byte;
  };
  static constexpr Named kNamed[] = {
      {"Enter", 0, 13},          {"Escape", 0, 27},         {"Backspace", 0, 8},       {"ArrowUp", scan::kUp, 0},
      {"ArrowDown", scan::kDown, 0}, {"ArrowLeft", scan::kLeft, 0}, {"ArrowRight", scan::kRight, 0},
      {"PageUp", scan::kPgUp, 0}, {"PageDown", scan::kPgDn, 0}, {"Home", scan::kHome, 0},
      {"End", scan::kEnd, 0},    {"Insert", scan::kIns, 0}, {"Delete", scan::kDel, 0}, {"F11", scan::kF11, 0},
  };
  if (key == "Tab") {
    if (shift) PushExtended(scan::kShiftTab);
    else PushKey(9);
    return true;
  }
  for (const Named& n : kNamed) {
    if (key != n.key) continue;
    if (n.scan) PushExtended(n.scan);
    else PushKey(n.byte);
    return true;
  }
  if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    int n = key.size() == 2 ? key[1] - '0' : (key == "F10" ? 10 : 0);
    if (n >= 1 && n <= 10) {
      PushExtended(uint8_t(scan::kF1 + n - 1));
      return true;
    }
  }
  // A character: plain ASCII from the keyboard's own layout (AltGr arrives as Ctrl+Alt).
  bool typed = key.size() == 1 && uint8_t(key[0]) >= 0x20 && uint8_t(key[0]) < 0x7F;
  if (typed && (!(alt || ctrl) || (alt && ctrl))) {
    PushKey(uint8_t(key[0]));
    return true;
  }
  if (int letter = LetterOf(code); letter >= 0 && (alt || ctrl)) {
    if (alt) PushExtended(kLetterScan[letter]);
    else PushKey(uint8_t(letter + 1));
    return true;
  }
  if (int digit = DigitOf(code); digit >= 0 && alt) {
    PushExtended(digit == 0 ? 129 : uint8_t(120 + digit - 1));
    return true;
  }
  return false;
}

// --- presentation ------------------------------------------------------------

// Due once a retrace has begun since the last look, so a change shows at the
// next retrace after it was drawn, as in the window.
void WebDevice::PresentIfDue() {
  if (NowUs() / kRetraceUs != lastPresentUs_ / kRetraceUs) Present(false);
}

// Something drawn (or the pointer moved) that the page does not show yet.
bool WebDevice::Unshown() const {
  const bool pointerVisible = pointerShown_ > 0 && mode_ == ScreenMode::Graphics;
  if (!everShown_ || mode_ != shownMode_ || pointerVisible != shownPointerVisible_ ||
      (pointerVisible && (pointer_.x != shownPointer_.x || pointer_.y != shownPointer_.y)))
    return true;
  if (mode_ == ScreenMode::Graphics)
    return std::memcmp(frame_.data(), shownFrame_.data(), kFrameBytes) != 0 || palette_ != shownPalette_;
  return console_.Generation() != shownConsoleGen_;
}

bool WebDevice::AnyBlinking() const {
  if (console_.CursorVisible()) return true;
  for (const TextCell& c : console_.cells())
    if (c.attr & 0x80) return true;
  return false;
}

void WebDevice::Present(bool force) {
  bool blink = (uint64_t(emscripten_get_now()) / kBlinkMs) % 2 == 0;
  bool pointerVisible = pointerShown_ > 0 && mode_ == ScreenMode::Graphics;
  lastPresentUs_ = NowUs();
  pointerMoved_ = false;
  bool changed = force || Unshown();
  if (changed) Active();  // drawing between polls: not waiting for input alone
  else if (!(mode_ == ScreenMode::Text && blinking_ && blink != shownBlink_)) return;

  CanvasState s{mode_, frame_.data(), &palette_, &console_, blink, pointerVisible, pointer_};
  ComposeCanvas(s, canvas_.data());
  // 0xAARRGGBB to the bytes R, G, B, A of an ImageData.
  for (size_t i = 0; i < canvas_.size(); ++i) {
    uint32_t c = canvas_[i];
    rgba_[i] = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
  }
  zyn_page_show(reinterpret_cast<const uint8_t*>(rgba_.data()), int(rgba_.size() * 4));

  if (mode_ == ScreenMode::Text && console_.Generation() != shownConsoleGen_) blinking_ = AnyBlinking();
  everShown_ = true;
  shownMode_ = mode_;
  shownFrame_ = frame_;
  shownPalette_ = palette_;
  shownConsoleGen_ = console_.Generation();
  shownBlink_ = blink;
  shownPointer_ = pointer_;
  shownPointerVisible_ = pointerVisible;
}

}  // namespace zyn
