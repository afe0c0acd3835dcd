#include "platform/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <string_view>

#include "screen/canvas.h"

// The page's side (site.js): the canvas, the pointer overlay, the speaker.
EM_JS(void, zyn_page_show, (const uint8_t* rgba, int bytes), {
  Module.zynPage.show(HEAPU8.subarray(rgba, rgba + bytes));
});
// The browser's own pointer shows where the magazine draws no arrow.
EM_JS(void, zyn_page_arrow, (int shown), { Module.canvas.classList.toggle('arrow', !!shown); });
EM_JS(void, zyn_page_fullscreen, (), { Module.zynPage.toggleFullscreen(); });
EM_JS(void, zyn_page_screenshot, (), { Module.zynPage.screenshot(); });
EM_JS(void, zyn_page_tone, (int hz), { Module.zynPage.audio.tone(hz); });
// Sleeps until the reader presses a key or clicks (zyn_page_wake), or ms have passed.
EM_ASYNC_JS(void, zyn_page_idle, (int ms), { await Module.zynPage.idle(ms); });
EM_JS(void, zyn_page_wake, (), { Module.zynPage.wake(); });
EM_ASYNC_JS(void, zyn_page_sleep, (double ms), { await Module.zynPage.sleep(ms); });
// The page is being closed: its first check ends the magazine, as a closed window does.
EM_JS(int, zyn_page_closing, (), { return Module.zynPage.closing() ? 1 : 0; });
EM_JS(int, zyn_page_take_close, (), { return Module.zynPage.takeClose() ? 1 : 0; });
// The last picture shown is on the screen: none waits for the next animation frame.
EM_JS(int, zyn_page_drawn, (), { return Module.zynPage.drawn() ? 1 : 0; });

namespace zyn {

namespace {

constexpr const char* kCanvas = "#screen";

// The letter a key sits on ("KeyA" -> 'a'), whatever the layout makes of it with Alt or Ctrl.
int LetterOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
  return -1;
}
int DigitOf(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5] - '0';
  return -1;
}

// The browser's own shortcuts the magazine has no use for, which reach the
// browser untouched: F1 to F11 (reload, find next, full screen...), Ctrl with
// anything but the break (reload, find, the address bar, tabs), Alt with
// anything but Enter (full screen) and the page's Alt-E and Alt-Q (back,
// forward, the menus). AltGr arrives as Ctrl+Alt and types a character.
bool BrowsersOwn(const KeyStroke& k) {
  if (k.name == KeyName::Function) return k.number != 12;
  const bool letter = k.name == KeyName::Letter;
  if (k.ctrl && !k.alt) {
    const bool isBreak = k.name == KeyName::Pause || k.name == KeyName::Cancel || k.name == KeyName::ScrollLock ||
                         (letter && k.number == 'c' - 'a');
    return !isBreak;
  }
  if (k.alt && !k.ctrl) {
    const bool pages = letter && (k.number == 'e' - 'a' || k.number == 'q' - 'a');
    return !(k.name == KeyName::Enter || pages);
  }
  return false;
}

}  // namespace

WebDevice::WebDevice() : canvas_(kCanvasWidth * kCanvasHeight), rgba_(kCanvasWidth * kCanvasHeight) {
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
  OfferKeys({});  // the end takes no keys
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
  attached_ = false;
}

uint64_t WebDevice::NowUs() const { return uint64_t((emscripten_get_now() - startMs_) * 1000.0); }

// setTimeout sleeps whole milliseconds, and nested timers no less than 4 ms:
// the page sleeps the bulk that way and yields without a timer for the rest.
// The page ends every sleep at once when it is being closed.
void WebDevice::SleepTowards(uint64_t us) {
  const uint64_t now = NowUs();
  if (now < us) zyn_page_sleep(double(us - now) / 1000.0);
}

// A sleep that the next key or click ends, however short: what the key does
// is then drawn at once, not at the end of the sleep.
void WebDevice::AwaitInput(uint64_t us) {
  const uint64_t now = NowUs();
  if (now >= us) return;
  zyn_page_idle(int((us - now + 999) / 1000));
}

// The page draws a picture at its next animation frame, the browser's own
// retrace: a change goes to it as soon as the one before is on the screen.
bool WebDevice::PresentDue(uint64_t) const { return zyn_page_drawn() != 0; }

bool WebDevice::Closed() { return zyn_page_closing() != 0; }
bool WebDevice::TakeClose() { return zyn_page_take_close() != 0; }
void WebDevice::ToggleFullscreen() { zyn_page_fullscreen(); }
void WebDevice::SaveScreenshot() { zyn_page_screenshot(); }

void WebDevice::StartTone(uint32_t hz) { zyn_page_tone(int(hz)); }
void WebDevice::StopTone() { zyn_page_tone(0); }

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
  d->MoveMouse(int(px), int(py));
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
    d->Press();
    d->Input();
  }
  // A pointer in sight is drawn where it went at the next poll, within the frame.
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && d->PointerVisible()) zyn_page_wake();
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

// The key in the core's terms; true when the page must not act on it
// (scrolling, focus, quick find), false for a key that is the browser's.
bool WebDevice::HandleKeyDown(const EmscriptenKeyboardEvent& e) {
  if (e.metaKey) return false;  // the browser's and the desktop's own shortcuts
  const std::string_view key = e.key, code = e.code;
  KeyStroke k;
  k.alt = e.altKey, k.ctrl = e.ctrlKey, k.shift = e.shiftKey, k.repeat = e.repeat;
  struct Named {
    std::string_view key;
    KeyName name;
  };
  static constexpr Named kNamed[] = {
      {"Enter", KeyName::Enter},       {"Escape", KeyName::Escape},     {"Backspace", KeyName::Backspace},
      {"Tab", KeyName::Tab},           {"ArrowUp", KeyName::Up},        {"ArrowDown", KeyName::Down},
      {"ArrowLeft", KeyName::Left},    {"ArrowRight", KeyName::Right},  {"PageUp", KeyName::PageUp},
      {"PageDown", KeyName::PageDown}, {"Home", KeyName::Home},         {"End", KeyName::End},
      {"Insert", KeyName::Insert},     {"Delete", KeyName::Delete},     {"Pause", KeyName::Pause},
      {"Cancel", KeyName::Cancel},     {"ScrollLock", KeyName::ScrollLock},
  };
  for (const Named& n : kNamed)
    if (key == n.key) k.name = n.name;
  if (code == "Pause") k.name = KeyName::Pause;
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    const int n = key.size() == 2 ? key[1] - '0' : (key[1] == '1' ? 10 + key[2] - '0' : 0);
    if (n >= 1 && n <= 12) k.name = KeyName::Function, k.number = n;
  }
  if (k.name == KeyName::Other) {
    if (int letter = LetterOf(code); letter >= 0) k.name = KeyName::Letter, k.number = letter;
    else if (int digit = DigitOf(code); digit >= 0) k.name = KeyName::Digit, k.number = digit;
  }
  if (key.size() == 1) k.typed = key[0];
  if (BrowsersOwn(k)) return false;
  return KeyDown(k);
}

// --- presentation ------------------------------------------------------------

void WebDevice::Show(const CanvasState& s) {
  ComposeCanvas(s, canvas_.data());
  // 0xAARRGGBB to the bytes R, G, B, A of an ImageData.
  for (size_t i = 0; i < canvas_.size(); ++i) {
    uint32_t c = canvas_[i];
    rgba_[i] = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
  }
  zyn_page_show(reinterpret_cast<const uint8_t*>(rgba_.data()), int(rgba_.size() * 4));
  zyn_page_arrow(s.pointerShown ? 1 : 0);
}

}  // namespace zyn
