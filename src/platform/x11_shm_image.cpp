/*
 * Keeps one memory segment shared with the X server and wraps its bytes twice, as an XImage for
 * the put and as an SDL surface to draw on. Open tries a 1 x 1 segment to learn whether sharing
 * works; Surface replaces it when another size is asked for, and Send puts the changed rectangles
 * to the window. Built without ZYN_HAVE_XSHM, Open returns null and the drawing calls do nothing.
 */
#include "platform/x11_shm_image.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef ZYN_HAVE_XSHM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace zyn {

#ifdef ZYN_HAVE_XSHM
namespace {
// Set by the handler while a segment is being attached: a display elsewhere
// refuses it (BadAccess), and that is an answer, not a fault to report.
bool attachRefused = false;
int NoteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}
}  // namespace

// Once held in segment_, surface and gc are both set: Attach undoes anything less. Image and
// surface point into info.shmaddr and own no pixels, so neither may be used after the memory is
// detached.
struct X11ShmImage::Segment {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  SDL_Surface* surface = nullptr;
  GC gc = nullptr;
  std::vector<XRectangle> clip;
};

std::unique_ptr<X11ShmImage> X11ShmImage::Open(_XDisplay* display, unsigned long window) {
  const char* off = std::getenv("ZYN_NO_SHM");
  if ((off && *off) || !display || !XShmQueryExtension(display)) return nullptr;
  XWindowAttributes a;
  // Surface declares its pixels as xRGB, so the window's colour masks must match. Depth 24 does
  // not say how many bits a pixel takes; the trial image below tells that.
  if (!XGetWindowAttributes(display, window, &a) || a.depth != 24 || !a.visual || a.visual->red_mask != 0xFF0000 ||
      a.visual->green_mask != 0x00FF00 || a.visual->blue_mask != 0x0000FF)
    return nullptr;
  std::unique_ptr<X11ShmImage> image(new X11ShmImage(display, window));
  // A first, small segment: whether the X server can share this process's memory at all.
  if (!image->Attach(1, 1) || image->segment_->image->bits_per_pixel != 32) return nullptr;
  return image;
}

X11ShmImage::X11ShmImage(_XDisplay* display, unsigned long window) : display_(display), window_(window) {}

X11ShmImage::~X11ShmImage() { Release(); }

void X11ShmImage::Release() {
  if (!segment_) return;
  Segment& s = *segment_;
  if (s.surface) SDL_FreeSurface(s.surface);
  // The X server lets go of the memory before this process does.
  XShmDetach(display_, &s.info);
  XSync(display_, False);
  if (s.image) {
    s.image->data = nullptr;
    XDestroyImage(s.image);
  }
  if (s.gc) XFreeGC(display_, s.gc);
  shmdt(s.info.shmaddr);
  segment_.reset();
}

bool X11ShmImage::Attach(int w, int h) {
  // The old segment goes even if the new one then fails, so a surface handed out earlier is no
  // longer valid.
  Release();
  auto s = std::make_unique<Segment>();
  Display* d = display_;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, window_, &a)) return false;
  s->image = XShmCreateImage(d, a.visual, 24, ZPixmap, nullptr, &s->info, unsigned(w), unsigned(h));
  if (!s->image) return false;
  const size_t bytes = size_t(s->image->bytes_per_line) * size_t(h);
  s->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (s->info.shmid < 0) {
    XDestroyImage(s->image);
    return false;
  }
  s->info.shmaddr = static_cast<char*>(shmat(s->info.shmid, nullptr, 0));
  // shmat reports failure as -1, not null. The removal further down is not reached from here, so
  // the segment is removed at once.
  if (s->info.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(s->info.shmid, IPC_RMID, nullptr);
    XDestroyImage(s->image);
    return false;
  }
  s->image->data = s->info.shmaddr;
  s->info.readOnly = True;
  // X errors arrive later than the call that caused them. This sync leaves earlier errors to the
  // previous handler; the one after XShmAttach brings its refusal in while NoteRefusal is still
  // installed.
  XSync(d, False);
  attachRefused = false;
  auto* previous = XSetErrorHandler(&NoteRefusal);
  const bool sent = XShmAttach(d, &s->info);
  XSync(d, False);
  XSetErrorHandler(previous);
  // Marked for removal now: the segment goes when both sides have let go,
  // however this process ends.
  shmctl(s->info.shmid, IPC_RMID, nullptr);
  if (!sent || attachRefused) {
    shmdt(s->info.shmaddr);
    s->image->data = nullptr;
    XDestroyImage(s->image);
    return false;
  }
  s->gc = XCreateGC(d, window_, 0, nullptr);
  s->surface = SDL_CreateRGBSurfaceWithFormatFrom(s->info.shmaddr, w, h, 32, s->image->bytes_per_line,
                                                  SDL_PIXELFORMAT_RGB888);
  // Handed over before the check, so that Release can undo a half-made segment on both sides.
  segment_ = std::move(s);
  if (!segment_->surface || !segment_->gc) {
    Release();
    return false;
  }
  return true;
}

SDL_Surface* X11ShmImage::Surface(int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  if (segment_ && segment_->surface->w == w && segment_->surface->h == h) return segment_->surface;
  return Attach(w, h) ? segment_->surface : nullptr;
}

void X11ShmImage::Send(const SDL_Rect* rects, int n) {
  if (!segment_ || n <= 0) return;
  Segment& s = *segment_;
  s.clip.resize(size_t(n));
  // The put covers the box around all the rectangles, and the clip limits what changes. For
  // {10,20,30,5} and {100,8,4,4} the box runs from (10,8) to (104,25): a put of 94 x 17.
  int x0 = rects[0].x, y0 = rects[0].y, x1 = x0, y1 = y0;
  for (int i = 0; i < n; ++i) {
    const SDL_Rect& r = rects[i];
    s.clip[size_t(i)] = {short(r.x), short(r.y), static_cast<unsigned short>(r.w), static_cast<unsigned short>(r.h)};
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
  }
  XSetClipRectangles(display_, s.gc, 0, 0, s.clip.data(), n, Unsorted);
  XShmPutImage(display_, window_, s.gc, s.image, x0, y0, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), False);
  XSync(display_, False);
}

// Release without XShmDetach, XSync and XFreeGC, which need the display. segment_ is null
// afterwards, so the destructor's Release returns at once.
void X11ShmImage::Abandon() {
  if (!segment_) return;
  Segment& s = *segment_;
  if (s.surface) SDL_FreeSurface(s.surface);
  if (s.image) {
    s.image->data = nullptr;
    XDestroyImage(s.image);
  }
  shmdt(s.info.shmaddr);
  segment_.reset();
}

#else

struct X11ShmImage::Segment {};
std::unique_ptr<X11ShmImage> X11ShmImage::Open(_XDisplay*, unsigned long) { return nullptr; }
X11ShmImage::~X11ShmImage() = default;
SDL_Surface* X11ShmImage::Surface(int, int) { return nullptr; }
void X11ShmImage::Send(const SDL_Rect*, int) {}
void X11ShmImage::Abandon() {}

#endif

}  // namespace zyn
