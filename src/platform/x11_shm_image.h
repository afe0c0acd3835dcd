#pragma once
// The window's pixels in memory the X server shares (MIT-SHM), sent a present
// at a time in one request: the changed rectangles are the clip of a single
// put. SDL's own window surface sends one request a rectangle, and with a
// couple of hundred small rectangles a present the X server's handling of
// each request cost it about as much as copying their pixels.
#include <SDL.h>

#include <memory>

struct _XDisplay;

namespace zyn {

class X11ShmImage {
 public:
  // None where the display has no MIT-SHM, the window's pixels are not 32-bit
  // xRGB, the display is not on this machine (the segment cannot be shared),
  // or ZYN_NO_SHM is set.
  static std::unique_ptr<X11ShmImage> Open(_XDisplay* display, unsigned long window);
  ~X11ShmImage();
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  // The image of a w x h window as a surface (its pixels the shared memory),
  // made anew when the size changed; null if no segment of that size can be shared.
  SDL_Surface* Surface(int w, int h);
  // Those rectangles of the image to the window, and back when the X server
  // has them (the image may then be written again).
  void Send(const SDL_Rect* rects, int n);
  // The window or its display is gone: the memory is let go of without a
  // word to the X server.
  void Abandon();

 private:
  X11ShmImage(_XDisplay* display, unsigned long window);
  bool Attach(int w, int h);
  void Release();

  _XDisplay* display_;
  unsigned long window_;
  struct Segment;
  std::unique_ptr<Segment> segment_;
};

}  // namespace zyn
