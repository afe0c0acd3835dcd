#include <cstdlib>
#include "platform/sdl_device.h"

#include <signal.h>

#ifdef ZYN_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "common/keys.h"
#include "common/run_error.h"
#include "platform/png_file.h"
#include "platform/whole_file.h"
#include "screen/canvas.h"

namespace zyn {

std::atomic<bool> SdlDevice::breakRequested_{false};
std::atomic<bool> SdlDevice::quitRequested_{false};

namespace {

constexpr uint64_t kRetraceUs = 1000000 / 70;
constexpr uint32_t kBlinkMs = 267;          // text blink and cursor phase
constexpr uint32_t kFadePassMs = 4;         // modelled cost of one pass over the palette

// Scan codes of the letters, for Alt+letter.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};


#ifdef ZYN_HAVE_X11
// The magazine's window, once it has one. A window destroyed from outside
// refuses every request that names it until the magazine has seen its end;
// that end is reported once, by the device, not request by request.
Window ownWindow = 0;

// An X error is reported and the run goes on: Xlib's own handler would end
// the process with status 1, in place of the status the magazine ends with.
int ReportXError(Display* display, XErrorEvent* e) {
  if (ownWindow && e->resourceid == ownWindow && (e->error_code == BadWindow || e->error_code == BadDrawable))
    return 0;
  char text[160] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "zynmag: the display refused a request (%s, request %d)\n", text, int(e->request_code));
  return 0;
}

// A lost connection is reported by the device's own exit handler, once.
int QuietIOError(Display*) { return 0; }

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The ids (atoms or windows, as `type` says) property `name` of window w
// holds; none if it holds none or is not of that type.
std::vector<unsigned long> IdsOf(Display* d, Window w, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> ids;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual, &format, &n, &after,
                         &data) == Success && actual == type && format == 32 && data)
    ids.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
  if (data) XFree(data);
  return ids;
}

// Whether a window manager that carries out full screen runs on the display.
// Without one SDL still takes the change as done, after waiting a tenth of a
// second for it, and then puts the pointer back where it last saw it: a move
// made in that time is undone, and a click after it lands in the wrong place.
bool FullScreenIsCarriedOut(Display* d) {
  const Window root = DefaultRootWindow(d);
  const std::vector<unsigned long> check = IdsOf(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() != 1) return false;
  // A window manager that has ended leaves its properties behind: its check
  // window names itself only while it runs.
  XSync(d, False);
  auto* previous = XSetErrorHandler(&IgnoreXError);
  const std::vector<unsigned long> self = IdsOf(d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  XSync(d, False);
  XSetErrorHandler(previous);
  if (self.size() != 1 || self[0] != check[0]) return false;
  const std::vector<unsigned long> supported = IdsOf(d, root, "_NET_SUPPORTED", XA_ATOM);
  return std::find(supported.begin(), supported.end(), XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)) !=
         supported.end();
}
#endif

}  // namespace

SdlDevice::SdlDevice(const std::string& title, const DisplayOptions& options, ToneOutput tone)
    : options_(options), tone_(std::move(tone)), canvas_(kCanvasWidth * kCanvasHeight),
      trace_(std::getenv("ZYN_TRACE") != nullptr) {
  // The canvas is small: scaling it ourselves into the window's surface is
  // cheap, and keeps the graphics drivers (and their memory) out of the process.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef ZYN_HAVE_X11
  // Set before SDL's video starts, so SDL's own handler passes errors on to it.
  XSetErrorHandler(&ReportXError);
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start the display: ") + SDL_GetError());
  // Finding no display, SDL falls back to a driver that shows nothing: the
  // magazine would then wait unseen for a key. Only when asked for by name
  // (SDL_VIDEODRIVER) is such a driver used.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (!asked || !*asked) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "evdev") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot start the display: no display to open a window on (DISPLAY is not set, or does not answer)");
  }

  int logicalW = kCanvasWidth, logicalH = options_.aspect ? 480 : kCanvasHeight;
  int scale = options_.scale;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, 1280, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 960};
    scale = std::max(1, std::min((usable.w - 16) / logicalW, (usable.h - 48) / logicalH));
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logicalW * scale,
                             logicalH * scale, flags);
  if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
#ifdef ZYN_HAVE_X11
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    xDisplay_ = wm.info.x11.display;
    xWindow_ = wm.info.x11.window;
    ownWindow = wm.info.x11.window;
    XWindowAttributes a;
    if (XGetWindowAttributes(wm.info.x11.display, wm.info.x11.window, &a)) xSize_ = {a.width, a.height};
    // A lost connection (the client killed, the X server gone) would end the
    // process inside Xlib, with the data files left: instead Xlib returns to
    // the device, which ends the magazine through its shut-down.
    XSetIOErrorHandler(&QuietIOError);
    XSetIOErrorExitHandler(wm.info.x11.display, &SdlDevice::OnDisplayLost, this);
    // SDL says nothing of a window destroyed from outside; X does.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
#endif

  for (int i = 0; i < 16; ++i) palette_[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
  counterFreq_ = SDL_GetPerformanceFrequency();
  startCounter_ = SDL_GetPerformanceCounter();
  Present(true);
}

SdlDevice::~SdlDevice() {
#ifdef ZYN_HAVE_X11
  // A window destroyed a moment ago (a signal ended the run first): a round
  // trip brings in its DestroyNotify.
  if (xDisplay_ && !WindowGone()) {
    XSync(static_cast<Display*>(xDisplay_), False);
    Pump(0);
  }
#endif
  // SDL would hide and destroy a window that is no more, and wait on the X
  // server for the window's unmapping, which never comes, or spin on a
  // connection that is dead: the process ends without it.
  if (WindowGone()) return;
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint64_t SdlDevice::NowUs() const {
  return (SDL_GetPerformanceCounter() - startCounter_) * 1000000 / counterFreq_;
}

uint32_t SdlDevice::UsToNextRetrace() const {
  uint64_t now = NowUs();
  uint64_t next = (now / kRetraceUs + 1) * kRetraceUs;
  return uint32_t(next - now);
}

// --- screens and palette ---------------------------------------------------

void SdlDevice::SetGraphicsMode() {
  mode_ = ScreenMode::Graphics;
  frame_.fill(0);
}

void SdlDevice::SetTextMode() {
  mode_ = ScreenMode::Text;
  console_.Clear();
  for (int i = 0; i < 16; ++i) palette_[i] = {kTextPalette[i][0], kTextPalette[i][1], kTextPalette[i][2]};
}

void SdlDevice::SetPaletteEntry(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
  palette_[i] = {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
}

Rgb SdlDevice::GetPaletteEntry(uint8_t i) {
  // A fade reads every entry once a pass: give each pass its cost, so a whole
  // fade is seen rather than skipped.
  // Only the graphics screen shows the palette here, so only there does a fade take time.
  // Each pass is a wait, so the break ends a fade as it ends any other wait.
  if (++paletteReads_ % 256 == 0) {
    CheckBreak();
    if (!closeRequested_ && mode_ == ScreenMode::Graphics) {
      PresentIfDue();
      SDL_Delay(kFadePassMs);
    }
  }
  return palette_[i];
}

void SdlDevice::WritePalette(const uint8_t* t) {
  for (int i = 0; i < 256; ++i) palette_[i] = {uint8_t(t[3 * i] & 63), uint8_t(t[3 * i + 1] & 63), uint8_t(t[3 * i + 2] & 63)};
}

// --- time --------------------------------------------------------------------

void SdlDevice::WaitRetrace() {
  CheckBreakAndClose();
  if (closeRequested_) return;
  SleepUntil((NowUs() / kRetraceUs + 1) * kRetraceUs);
  // Every retrace waited for is shown, so a loop paced by the retrace (the
  // scroller) runs at a 70 Hz display's pace whatever the host's refresh.
  Present(false);
  retraceWaited_ = true;
}

void SdlDevice::DelayMs(uint32_t ms) {
  CheckBreakAndClose();
  if (closeRequested_) return;
  uint64_t end = NowUs() + uint64_t(ms) * 1000;
  for (uint64_t now = NowUs(); now < end && !closeRequested_; now = NowUs()) {
    SleepUntil(std::min(end, (now / kRetraceUs + 1) * kRetraceUs));
    PresentIfDue();
  }
}

void SdlDevice::SleepUntil(uint64_t us) {
  for (uint64_t now = NowUs(); now < us && !closeRequested_; now = NowUs()) {
    uint64_t left = us - now;
    if (left >= 1000) {
      Pump(uint32_t(left));
    } else {
      // The last part of a millisecond: sleep it too rather than poll.
      std::this_thread::sleep_for(std::chrono::microseconds(left));
      Pump(0);
    }
  }
}

// --- input -------------------------------------------------------------------

bool SdlDevice::KeyAvailable() {
  CheckBreakAndClose();
  Pump(0);
  // Nothing waiting: sleep on the event queue until the next retrace at most,
  // unless the caller has just waited for a retrace and so paces itself.
  const bool paced = retraceWaited_;
  retraceWaited_ = false;
  if (keys_.empty() && !paced) {
    PresentIfDue();
    Pump(UsToNextRetrace());
    CheckBreakAndClose();
  }
  PresentIfDue();
  return !keys_.empty();
}

uint8_t SdlDevice::ReadKey() {
  for (;;) {
    CheckBreakAndClose();
    if (!keys_.empty()) break;
    PresentIfDue();
    Pump(UsToNextRetrace());
  }
  uint8_t k = keys_.front();
  keys_.pop_front();
  return k;
}

void SdlDevice::ShowPointer() { ++pointerShown_; }
void SdlDevice::HidePointer() { --pointerShown_; }

PointerPos SdlDevice::PointerPosition() {
  Pump(0);
  return pointer_;
}

bool SdlDevice::PointerPressed() {
  CheckBreakAndClose();
  Pump(0);
  bool pressed = presses_ > 0;
  presses_ = 0;
  return pressed;
}

void SdlDevice::StartTone(uint32_t hz) {
  if (tone_.start) tone_.start(hz);
}
void SdlDevice::StopTone() {
  if (tone_.stop) tone_.stop();
}

void SdlDevice::CheckBreak() {
  if (breakRequested_.exchange(false) || breakPending_) {
    breakPending_ = false;
    throw KeyboardBreak();
  }
}

void SdlDevice::CheckBreakAndClose() {
  CheckBreak();
  TakeQuitRequest();
  if (closeRequested_ && !closeReported_) {
    closeReported_ = true;
    throw WindowClosed();
  }
}

void SdlDevice::TakeQuitRequest() {
  if (quitRequested_.exchange(false)) closeRequested_ = true;
}

void SdlDevice::CatchSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction a {};
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  a.sa_handler = [](int) { breakRequested_.store(true); };
  sigaction(SIGINT, &a, nullptr);
  a.sa_handler = [](int) { quitRequested_.store(true); };
  sigaction(SIGTERM, &a, nullptr);
  sigaction(SIGHUP, &a, nullptr);
}

void SdlDevice::NoteWindowGone(const char* why) {
  if (!WindowGone()) std::fprintf(stderr, "zynmag: %s\n", why);
  closeRequested_ = true;
}

void SdlDevice::OnDisplayLost(_XDisplay*, void* self) {
  auto* device = static_cast<SdlDevice*>(self);
  if (device->displayLost_) return;
  device->NoteWindowGone("the connection to the display was lost");
  device->displayLost_ = true;
}

void SdlDevice::Pump(uint32_t waitUs) {
  TakeQuitRequest();
  // No window, no input: and nothing more is asked of the display.
  if (WindowGone()) return;
  SDL_Event e;
  bool any = false;
  while (SDL_PollEvent(&e)) {
    HandleEvent(e);
    any = true;
  }
  if (any || waitUs == 0 || closeRequested_ || WindowGone()) return;
  WaitForEvents(waitUs);
  while (!WindowGone() && SDL_PollEvent(&e)) HandleEvent(e);
}

// Sleeps until input may be there, or waitUs have passed; a signal ends it early.
void SdlDevice::WaitForEvents(uint32_t waitUs) {
#ifdef ZYN_HAVE_X11
  // SDL's own wait on X11 wakes itself by sending the window a message over a
  // second connection whenever an event arrives during the wait. That message
  // can still be on its way when the window is destroyed a moment later (a
  // break, a signal, the window closed), and the X server then refuses it. So
  // on X11 the device sleeps on the display connection itself, and nothing is
  // ever sent to the window.
  if (xDisplay_) {
    auto* display = static_cast<Display*>(xDisplay_);
    XFlush(display);
    if (WindowGone() || XPending(display) > 0) return;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    // To the microsecond, so the wait ends at the retrace and not up to a millisecond after.
    const timespec t{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
    ppoll(&p, 1, &t, nullptr);
    return;
  }
#endif
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, int((waitUs + 999) / 1000))) HandleEvent(e);
}

void SdlDevice::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
#ifdef ZYN_HAVE_X11
    case SDL_SYSWMEVENT:
      if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == xWindow_ && !windowGone_) {
          NoteWindowGone("the window was destroyed from outside");
          windowGone_ = true;
        }
        // The window's own size, as the X server has it when the events after this one were made.
        if (x.type == ConfigureNotify && x.xconfigure.window == xWindow_)
          xSize_ = {x.xconfigure.width, x.xconfigure.height};
      }
      break;
#endif
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) surface_ = nullptr;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        lastPresentUs_ = 0, shownConsoleGen_ = ~0u;  // redraw at the next chance
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(e.key);
      break;
    case SDL_TEXTINPUT: {
      SDL_Keymod mod = SDL_GetModState();
      if (mod & (KMOD_ALT | KMOD_CTRL)) break;  // those arrive as key-downs
      for (const char* p = e.text.text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7F) PushKey(c);  // the keyboard's own layout, plain ASCII
      }
      break;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN: {
      int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
      int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
      SDL_Rect d = DestRect();
      double px = double(mx - d.x) * kCanvasWidth / std::max(1, d.w);
      double py = double(my - d.y) * kCanvasHeight / std::max(1, d.h);
      pointer_.x = std::clamp(int(px) - 2 * kPointerHotSpot, 0, kCanvasWidth - 1);
      pointer_.y = std::clamp(int(py) / 2 - kPointerHotSpot, 0, kScreenHeight - 1);
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) ++presses_;
      break;
    }
    default:
      break;
  }
}

void SdlDevice::HandleKeyDown(const SDL_KeyboardEvent& k) {
  if (trace_ && !keyTraceUs_) keyTraceUs_ = NowUs();
  SDL_Keycode sym = k.keysym.sym;
  Uint16 mod = k.keysym.mod;
  bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
  bool numLock = mod & KMOD_NUM;

  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && alt) {
    if (!k.repeat) ToggleFullscreen();
    return;
  }
  if (sym == SDLK_F12) {
    if (!k.repeat) SaveScreenshot();
    return;
  }
  if (ctrl && (sym == SDLK_PAUSE || sym == SDLK_CANCEL || sym == SDLK_c || sym == SDLK_SCROLLLOCK)) {
    breakPending_ = true;
    return;
  }
  auto keypad = [&](SDL_Keycode kp, uint8_t scan) {
    if (sym == kp && !numLock) {
      PushExtended(scan);
      return true;
    }
    return false;
  };
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: PushKey(13); return;
    case SDLK_ESCAPE: PushKey(27); return;
    case SDLK_BACKSPACE: PushKey(8); return;
    case SDLK_TAB:
      if (shift) PushExtended(scan::kShiftTab);
      else PushKey(9);
      return;
    case SDLK_UP: PushExtended(scan::kUp); return;
    case SDLK_DOWN: PushExtended(scan::kDown); return;
    case SDLK_LEFT: PushExtended(scan::kLeft); return;
    case SDLK_RIGHT: PushExtended(scan::kRight); return;
    case SDLK_PAGEUP: PushExtended(scan::kPgUp); return;
    case SDLK_PAGEDOWN: PushExtended(scan::kPgDn); return;
    case SDLK_HOME: PushExtended(scan::kHome); return;
    case SDLK_END: PushExtended(scan::kEnd); return;
    case SDLK_INSERT: PushExtended(scan::kIns); return;
    case SDLK_DELETE: PushExtended(scan::kDel); return;
    case SDLK_F11: PushExtended(scan::kF11); return;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    PushExtended(uint8_t(scan::kF1 + (sym - SDLK_F1)));
    return;
  }
  if (keypad(SDLK_KP_8, scan::kUp) || keypad(SDLK_KP_2, scan::kDown) || keypad(SDLK_KP_4, scan::kLeft) ||
      keypad(SDLK_KP_6, scan::kRight) || keypad(SDLK_KP_9, scan::kPgUp) || keypad(SDLK_KP_3, scan::kPgDn) ||
      keypad(SDLK_KP_7, scan::kHome) || keypad(SDLK_KP_1, scan::kEnd) || keypad(SDLK_KP_0, scan::kIns) ||
      keypad(SDLK_KP_PERIOD, scan::kDel))
    return;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    if (alt) PushExtended(kLetterScan[sym - SDLK_a]);
    else if (ctrl) PushKey(uint8_t(sym - SDLK_a + 1));
    return;
  }
  if (alt && sym >= SDLK_1 && sym <= SDLK_9) PushExtended(uint8_t(120 + (sym - SDLK_1)));
  else if (alt && sym == SDLK_0) PushExtended(129);
}

// --- presentation ------------------------------------------------------------

SDL_Rect SdlDevice::DestRect() const {
  int ow = kCanvasWidth, oh = kCanvasHeight;
  if (surface_) ow = surface_->w, oh = surface_->h;
  else SDL_GetWindowSize(window_, &ow, &oh);
  // A window manager that refuses full screen, or carries it out only after
  // SDL has stopped waiting, leaves SDL's sizes (the surface's too) at the
  // screen's while the window keeps its own: the picture goes where the window
  // really is.
  if (xSize_.w > 0) ow = std::min(ow, xSize_.w), oh = std::min(oh, xSize_.h);
  double aspect = options_.aspect ? 4.0 / 3.0 : double(kCanvasWidth) / kCanvasHeight;
  int w = ow, h = int(ow / aspect + 0.5);
  if (h > oh) {
    h = oh;
    w = int(oh * aspect + 0.5);
  }
  return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

// Due once a retrace has begun since the last look, so a change shows at the
// next retrace after it was drawn, as on the VGA, wherever the looks fall.
void SdlDevice::PresentIfDue() {
  if (NowUs() / kRetraceUs != lastPresentUs_ / kRetraceUs) Present(false);
}

bool SdlDevice::AnyBlinking() const {
  if (console_.CursorVisible()) return true;
  for (const TextCell& c : console_.cells())
    if (c.attr & 0x80) return true;
  return false;
}

void SdlDevice::Present(bool force) {
  bool blink = (SDL_GetTicks() / kBlinkMs) % 2 == 0;
  bool pointerVisible = pointerShown_ > 0 && mode_ == ScreenMode::Graphics;
  bool changed = force || surface_ == nullptr || mode_ != shownMode_ || pointerVisible != shownPointerVisible_ ||
                 (pointerVisible && (pointer_.x != shownPointer_.x || pointer_.y != shownPointer_.y));
  if (!changed) {
    if (mode_ == ScreenMode::Graphics)
      changed = std::memcmp(frame_.data(), shownFrame_.data(), kFrameBytes) != 0 || palette_ != shownPalette_;
    else
      changed = console_.Generation() != shownConsoleGen_ || (blinking_ && blink != shownBlink_);
  }
  lastPresentUs_ = NowUs();
  if (!changed) return;

  CanvasState s{mode_, frame_.data(), &palette_, &console_, blink, pointerVisible, pointer_};
  ComposeCanvas(s, canvas_.data());
  Blit();
  if (keyTraceUs_) {
    // For the figures: how long a key took to show on the screen.
    std::fprintf(stderr, "zynmag: key to frame %.2f ms\n", double(NowUs() - keyTraceUs_) / 1000.0);
    keyTraceUs_ = 0;
  }

  if (mode_ == ScreenMode::Text && console_.Generation() != shownConsoleGen_) blinking_ = AnyBlinking();
  shownMode_ = mode_;
  shownFrame_ = frame_;
  shownPalette_ = palette_;
  shownConsoleGen_ = console_.Generation();
  shownBlink_ = blink;
  shownPointer_ = pointer_;
  shownPointerVisible_ = pointerVisible;
}

void SdlDevice::Blit() {
  if (WindowGone()) return;
  if (!surface_) {
    surface_ = SDL_GetWindowSurface(window_);
    mapped_ = {0, 0, 0, 0};
    if (!surface_) return;
  }
  SDL_Rect d = DestRect();
  if (d.w != mapped_.w || d.h != mapped_.h) {
    columnMap_.resize(std::max(0, d.w));
    rowMap_.resize(std::max(0, d.h));
    for (int x = 0; x < d.w; ++x) columnMap_[x] = int(int64_t(x) * kCanvasWidth / d.w);
    for (int y = 0; y < d.h; ++y) rowMap_[y] = int(int64_t(y) * kCanvasHeight / d.h);
    mapped_ = d;
  }
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  const SDL_PixelFormat* f = surface_->format;
  bool direct = f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* base = static_cast<uint8_t*>(surface_->pixels);
  int prevSource = -1;
  for (int y = 0; y < d.h; ++y) {
    if (d.y + y < 0 || d.y + y >= surface_->h) continue;
    auto* row = reinterpret_cast<uint32_t*>(base + size_t(d.y + y) * surface_->pitch) + d.x;
    int sy = rowMap_[y];
    if (sy == prevSource && direct) {
      std::memcpy(row, reinterpret_cast<uint8_t*>(row) - surface_->pitch, size_t(d.w) * 4);
      continue;
    }
    prevSource = sy;
    const uint32_t* src = canvas_.data() + size_t(sy) * kCanvasWidth;
    if (direct) {
      for (int x = 0; x < d.w; ++x) row[x] = src[columnMap_[x]];
    } else {
      for (int x = 0; x < d.w; ++x) {
        uint32_t c = src[columnMap_[x]];
        Uint32 v = SDL_MapRGB(f, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
        std::memcpy(reinterpret_cast<uint8_t*>(row) + size_t(x) * f->BytesPerPixel - size_t(d.x) * 4 +
                        size_t(d.x) * f->BytesPerPixel,
                    &v, f->BytesPerPixel);
      }
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  SDL_UpdateWindowSurface(window_);
}

void SdlDevice::ToggleFullscreen() {
#ifdef ZYN_HAVE_X11
  if (xDisplay_ && (WindowGone() || !FullScreenIsCarriedOut(static_cast<Display*>(xDisplay_)))) return;
#endif
  Uint32 f = SDL_GetWindowFlags(window_);
  SDL_SetWindowFullscreen(window_, (f & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  surface_ = nullptr;
  Present(true);
}

void SdlDevice::SaveScreenshot() {
  Present(true);
  const std::vector<uint8_t> png = EncodeRgbPng(canvas_.data(), kCanvasWidth, kCanvasHeight);
  if (png.empty()) {
    std::fprintf(stderr, "zynmag: could not save a screenshot: the PNG encoder failed\n");
    return;
  }
  try {
    // Written whole first, then given the first free number: a name taken by
    // anything (a dangling link too) is skipped, never written through.
    WholeFile file("ZYNSHOT.$$$");
    file.Write(png.data(), png.size());
    for (int n = 0; n < 1000; ++n)
      if (file.TakeNewName("ZYNSHOT" + std::to_string(n) + ".PNG")) return;
    std::fprintf(stderr, "zynmag: could not save a screenshot: ZYNSHOT0.PNG to ZYNSHOT999.PNG all exist\n");
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "zynmag: could not save a screenshot: %s\n", e.what());
  }
}

}  // namespace zyn
