#include <cstdlib>
#include "platform/sdl_device.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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

#include "common/run_error.h"
#include "platform/png_file.h"
#include "platform/whole_file.h"
#include "platform/x11_shm_image.h"
#include "screen/canvas.h"
#include "screen/changed_rects.h"

namespace zyn {

std::atomic<bool> SdlDevice::breakRequested_{false};
std::atomic<bool> SdlDevice::quitRequested_{false};

namespace {

// Written by the signal handlers, so that a wait on the display ends at a
// signal however near to its start the signal comes.
int wakeRead = -1, wakeWrite = -1;

void WakeWaiter() {
  if (wakeWrite >= 0) {
    const char b = 0;
    [[maybe_unused]] ssize_t n = write(wakeWrite, &b, 1);
  }
}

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
      sent_(kCanvasWidth * kCanvasHeight),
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
    shm_ = X11ShmImage::Open(wm.info.x11.display, wm.info.x11.window);
  }
#endif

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
  if (WindowGone()) {
    if (shm_) shm_->Abandon();
    return;
  }
  shm_.reset();  // while the display is still open
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint64_t SdlDevice::NowUs() const {
  return (SDL_GetPerformanceCounter() - startCounter_) * 1000000 / counterFreq_;
}

void SdlDevice::SleepTowards(uint64_t us) {
  const uint64_t now = NowUs();
  if (now >= us) return;
  const uint64_t left = us - now;
  if (left >= 1000) {
    Pump(uint32_t(std::min<uint64_t>(left, kUntilInput - 1)));
  } else {
    // The last part of a millisecond: sleep it too rather than poll.
    std::this_thread::sleep_for(std::chrono::microseconds(left));
    Pump(0);
  }
}

void SdlDevice::AwaitInput(uint64_t us) {
  if (tone_.waiting) tone_.waiting();
  const uint64_t now = NowUs();
  // The core's wait for input alone (kIdleMaxUs; its other waits end at the
  // next retrace or blink): on X11 every input and every signal ends the wait
  // on the display, so it needs no time limit and the program does not wake.
  if (xDisplay_ && wakeRead >= 0 && us > now + kIdleMaxUs / 2) return Pump(kUntilInput);
  Pump(us > now ? uint32_t(std::min<uint64_t>(us - now, kUntilInput - 1)) : 0);
}

bool SdlDevice::Closed() {
  TakeRequests();
  return closeRequested_;
}

bool SdlDevice::TakeClose() {
  if (!Closed() || closeReported_) return false;
  closeReported_ = true;
  return true;
}

void SdlDevice::StartTone(uint32_t hz) {
  if (tone_.start) tone_.start(hz);
}
void SdlDevice::StopTone() {
  if (tone_.stop) tone_.stop();
}

void SdlDevice::TakeRequests() {
  if (breakRequested_.exchange(false)) RequestBreak();
  if (quitRequested_.exchange(false)) closeRequested_ = true;
}

void SdlDevice::CatchSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  int fds[2];
  if (wakeWrite < 0 && pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) wakeRead = fds[0], wakeWrite = fds[1];
  struct sigaction a {};
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  a.sa_handler = [](int) {
    breakRequested_.store(true);
    WakeWaiter();
  };
  sigaction(SIGINT, &a, nullptr);
  a.sa_handler = [](int) {
    quitRequested_.store(true);
    WakeWaiter();
  };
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
  TakeRequests();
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
    pollfd p[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeRead, POLLIN, 0}};
    // To the microsecond, so the wait ends at the retrace and not up to a millisecond after.
    const timespec t{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
    ppoll(p, wakeRead >= 0 ? 2 : 1, waitUs == kUntilInput ? nullptr : &t, nullptr);
    char drain[64];
    while (wakeRead >= 0 && read(wakeRead, drain, sizeof drain) > 0) {
    }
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
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        repaint_ = true;  // the whole window, at the next retrace
        Invalidate();
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(e.key);
      break;
    case SDL_TEXTINPUT: {
      SDL_Keymod mod = SDL_GetModState();
      if (mod & (KMOD_ALT | KMOD_CTRL)) break;  // those arrive as key-downs
      for (const char* p = e.text.text; *p; ++p) {
        KeyStroke k;
        k.typed = *p;  // the keyboard's own layout; the core keeps plain ASCII
        KeyDown(k);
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
      MoveMouse(int(px), int(py));
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) Press();
      break;
    }
    default:
      break;
  }
}

// The key in the core's terms; Ctrl and Alt with a letter or digit arrive
// here, the characters the layout types as text events.
void SdlDevice::HandleKeyDown(const SDL_KeyboardEvent& k) {
  if (trace_ && !keyTraceUs_) keyTraceUs_ = NowUs();
  const SDL_Keycode sym = k.keysym.sym;
  const Uint16 mod = k.keysym.mod;
  KeyStroke key;
  key.alt = mod & KMOD_ALT, key.ctrl = mod & KMOD_CTRL, key.shift = mod & KMOD_SHIFT, key.repeat = k.repeat;
  // The keypad's cursor block, with Num Lock off.
  const bool pad = !(mod & KMOD_NUM);
  struct Named {
    SDL_Keycode sym;
    KeyName name;
    bool keypad;
  };
  static constexpr Named kNamed[] = {
      {SDLK_RETURN, KeyName::Enter, false},  {SDLK_KP_ENTER, KeyName::Enter, false},
      {SDLK_ESCAPE, KeyName::Escape, false}, {SDLK_BACKSPACE, KeyName::Backspace, false},
      {SDLK_TAB, KeyName::Tab, false},       {SDLK_UP, KeyName::Up, false},
      {SDLK_DOWN, KeyName::Down, false},     {SDLK_LEFT, KeyName::Left, false},
      {SDLK_RIGHT, KeyName::Right, false},   {SDLK_PAGEUP, KeyName::PageUp, false},
      {SDLK_PAGEDOWN, KeyName::PageDown, false}, {SDLK_HOME, KeyName::Home, false},
      {SDLK_END, KeyName::End, false},       {SDLK_INSERT, KeyName::Insert, false},
      {SDLK_DELETE, KeyName::Delete, false}, {SDLK_PAUSE, KeyName::Pause, false},
      {SDLK_CANCEL, KeyName::Cancel, false}, {SDLK_SCROLLLOCK, KeyName::ScrollLock, false},
      {SDLK_KP_8, KeyName::Up, true},        {SDLK_KP_2, KeyName::Down, true},
      {SDLK_KP_4, KeyName::Left, true},      {SDLK_KP_6, KeyName::Right, true},
      {SDLK_KP_9, KeyName::PageUp, true},    {SDLK_KP_3, KeyName::PageDown, true},
      {SDLK_KP_7, KeyName::Home, true},      {SDLK_KP_1, KeyName::End, true},
      {SDLK_KP_0, KeyName::Insert, true},    {SDLK_KP_PERIOD, KeyName::Delete, true},
  };
  for (const Named& n : kNamed)
    if (sym == n.sym && (!n.keypad || pad)) key.name = n.name;
  if (sym >= SDLK_F1 && sym <= SDLK_F12) key.name = KeyName::Function, key.number = int(sym - SDLK_F1) + 1;
  if (sym >= SDLK_a && sym <= SDLK_z) key.name = KeyName::Letter, key.number = int(sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) key.name = KeyName::Digit, key.number = int(sym - SDLK_0);
  if (key.name != KeyName::Other) KeyDown(key);
}

// --- presentation ------------------------------------------------------------

namespace {
bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
}  // namespace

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

void SdlDevice::Show(const CanvasState& s) {
  // The graphics screen without the pointer, as before and in the same
  // place: what changed is found from its palette indices and its colours,
  // and only that is composed and sent.
  const bool graphics = s.mode == ScreenMode::Graphics && !s.pointerShown;
  uint32_t colours[256];
  if (graphics) GraphicsColours(*s.palette, colours);
  if (graphics && shownGraphics_ && surface_ && !repaint_ && !WindowGone() && SameRect(DestRect(), mapped_)) {
    bool recoloured[256];
    for (int i = 0; i < 256; ++i) recoloured[i] = colours[i] != shownColours_[i];
    FindRecolouredRects(s.frame, shownFrame_.data(), recoloured, kScreenWidth, kScreenHeight, kScreenBlock, changed_);
    rects_.clear();
    for (const PixelRect& c : changed_) {
      ComposeGraphicsRect(s.frame, colours, c, canvas_.data());
      const SDL_Rect r = ScaleRows(mapped_, 2 * c.y, 2 * (c.y + c.h), 2 * c.x, 2 * (c.x + c.w));
      if (r.w > 0 && r.h > 0) rects_.push_back(r);
    }
    SendRects();
  } else {
    // The new canvas takes the place of the one last sent, which Blit compares it with.
    ComposeCanvas(s, sent_.data());
    canvas_.swap(sent_);
    Blit();
  }
  shownGraphics_ = graphics;
  if (graphics) {
    std::memcpy(shownFrame_.data(), s.frame, shownFrame_.size());
    std::copy(colours, colours + 256, shownColours_.begin());
  }
  if (keyTraceUs_) {
    // For the figures: how long a key took to show on the screen.
    std::fprintf(stderr, "zynmag: key to frame %.2f ms\n", double(NowUs() - keyTraceUs_) / 1000.0);
    keyTraceUs_ = 0;
  }
}

// Only what changed goes to the window: the canvas's changed stretches of a
// few pixels, joined down the rows where they line up (the grain that cost
// the program and the X server least together on the scroller advert).
// The bars around the picture are cleared only when the picture's place in
// the window changed, and the whole window is sent only then or after it was
// exposed.
void SdlDevice::Blit() {
  if (WindowGone()) return;
  if (!surface_) {
    surface_ = WindowSurface();
    mapped_ = {0, 0, 0, 0};
    if (!surface_) return;
  }
  SDL_Rect d = DestRect();
  const bool whole = repaint_ || !SameRect(d, mapped_);
  if (whole) {
    MapCanvas(d);
    ClearBars(d);
  }
  rects_.clear();
  if (whole) {
    ScaleRows(d, 0, kCanvasHeight, 0, kCanvasWidth);
    rects_.push_back({0, 0, surface_->w, surface_->h});
  } else {
    FindChangedRects(canvas_.data(), sent_.data(), kCanvasWidth, kCanvasHeight, 2 * kScreenBlock, changed_);
    for (const PixelRect& c : changed_) {
      const SDL_Rect r = ScaleRows(d, c.y, c.y + c.h, c.x, c.x + c.w);
      if (r.w > 0 && r.h > 0) rects_.push_back(r);
    }
  }
  repaint_ = false;
  SendRects();
}

SDL_Surface* SdlDevice::WindowSurface() {
  if (shm_) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (SDL_Surface* s = shm_->Surface(w, h)) return s;
    shm_.reset();  // no segment of that size: SDL's surface from now on
  }
  return SDL_GetWindowSurface(window_);
}

void SdlDevice::SendRects() {
  if (rects_.empty()) return;
  if (shm_) shm_->Send(rects_.data(), int(rects_.size()));
  else SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

// Where each window column and row of the picture takes its canvas pixel from.
void SdlDevice::MapCanvas(const SDL_Rect& d) {
  columnMap_.resize(std::max(0, d.w));
  rowMap_.resize(std::max(0, d.h));
  for (int x = 0; x < d.w; ++x) columnMap_[x] = int(int64_t(x) * kCanvasWidth / d.w);
  for (int y = 0; y < d.h; ++y) rowMap_[y] = int(int64_t(y) * kCanvasHeight / d.h);
  mapped_ = d;
}

// The window outside the picture, black.
void SdlDevice::ClearBars(const SDL_Rect& d) {
  const int w = surface_->w, h = surface_->h;
  const int bottom = std::max(0, d.y + d.h), right = std::max(0, d.x + d.w);
  const SDL_Rect bars[4] = {{0, 0, w, std::max(0, d.y)},
                            {0, bottom, w, h - bottom},
                            {0, d.y, std::max(0, d.x), d.h},
                            {right, d.y, w - right, d.h}};
  for (const SDL_Rect& b : bars)
    if (b.w > 0 && b.h > 0) SDL_FillRect(surface_, &b, SDL_MapRGB(surface_->format, 0, 0, 0));
}

// Scales canvas rows [y0, y1), columns [x0, x1), into the window; returns the
// window's rectangle they cover (clipped to the surface).
SDL_Rect SdlDevice::ScaleRows(const SDL_Rect& d, int y0, int y1, int x0, int x1) {
  // The window's rows and columns that take their pixels from those.
  auto firstAt = [](const std::vector<int>& map, int v) {
    return int(std::lower_bound(map.begin(), map.end(), v) - map.begin());
  };
  const int r0 = firstAt(rowMap_, y0), r1 = firstAt(rowMap_, y1);
  const int c0 = firstAt(columnMap_, x0), c1 = firstAt(columnMap_, x1);
  const int top = std::max(r0, -d.y), bottom = std::min(r1, surface_->h - d.y);
  const int left = std::max(c0, -d.x), right = std::min(c1, surface_->w - d.x);
  if (top >= bottom || left >= right) return {0, 0, 0, 0};
  const SDL_PixelFormat* f = surface_->format;
  const bool direct =
      f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
  const int bpp = f->BytesPerPixel;
  const size_t bytes = size_t(right - left) * bpp;
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* base = static_cast<uint8_t*>(surface_->pixels);
  for (int y = top; y < bottom; ++y) {
    auto* row = base + size_t(d.y + y) * surface_->pitch + size_t(d.x + left) * bpp;
    const int sy = rowMap_[y];
    const uint32_t* src = canvas_.data() + size_t(sy) * kCanvasWidth;
    // A row like the one above it (the graphics screen's rows are doubled) is copied.
    if (y > top && (rowMap_[y - 1] == sy ||
                    std::memcmp(src + x0, src - size_t(sy - rowMap_[y - 1]) * kCanvasWidth + x0, size_t(x1 - x0) * 4) == 0)) {
      std::memcpy(row, row - surface_->pitch, bytes);
      continue;
    }
    if (direct && d.w == kCanvasWidth) {
      std::memcpy(row, src + left, bytes);
    } else if (direct && d.w == 2 * kCanvasWidth) {
      // Twice the canvas's width, the usual window: each pixel twice.
      auto* out = reinterpret_cast<uint32_t*>(row) - left;
      for (int x = left; x < right; ++x) out[x] = src[x >> 1];
    } else if (direct) {
      auto* out = reinterpret_cast<uint32_t*>(row);
      for (int x = left; x < right; ++x) *out++ = src[columnMap_[x]];
    } else {
      for (int x = left; x < right; ++x) {
        const uint32_t c = src[columnMap_[x]];
        const Uint32 v = SDL_MapRGB(f, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
        std::memcpy(row + size_t(x - left) * bpp, &v, bpp);
      }
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return {d.x + left, d.y + top, right - left, bottom - top};
}

void SdlDevice::ToggleFullscreen() {
#ifdef ZYN_HAVE_X11
  if (xDisplay_ && (WindowGone() || !FullScreenIsCarriedOut(static_cast<Display*>(xDisplay_)))) return;
#endif
  Uint32 f = SDL_GetWindowFlags(window_);
  SDL_SetWindowFullscreen(window_, (f & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  surface_ = nullptr;
  repaint_ = true;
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
