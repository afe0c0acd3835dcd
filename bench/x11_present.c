// Four ways of putting a 640x400 picture, scaled, into a 1280x960 window, 70
// times a second with about 29 % of the window changed a time (195 stretches
// of 32x12 picture pixels, in new places each time), for
// bench/x11-present-figures to measure what each costs the client and the X
// server:
//   put       the client scales the changes into a window-sized MIT-SHM
//             image and sends each rectangle with XShmPutImage (SDL's way)
//   putclip   the same image, the rectangles set as the GC's clip, one
//             XShmPutImage of the whole window
//   comp      the 640x400 picture in an MIT-SHM pixmap, the X server scales
//             it (RENDER, nearest filter, a scale transform): one
//             XRenderComposite a rectangle
//   compclip  the same, the rectangles set as the window picture's clip, one
//             XRenderComposite of the whole window
// Each present ends with XSync, as SDL's does. Usage: x11_present MODE SECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

enum { CW = 640, CH = 400, WW = 1280, WH = 960, CELL_W = 32, CELL_H = 12, GX = CW / CELL_W,
       GY = (CH + CELL_H - 1) / CELL_H, N = 195 };
static uint32_t canvas[CW * CH];
static int rowMap[WH];

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: x11_present put|putclip|comp|compclip SECONDS\n");
    return 2;
  }
  const char* mode = argv[1];
  const double secs = atof(argv[2]);
  const int client = strncmp(mode, "put", 3) == 0, clip = strstr(mode, "clip") != NULL;
  if (!client && strncmp(mode, "comp", 4) != 0) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x11_present: no display\n");
    return 1;
  }
  int major, minor, pixmaps, ev0, err0;
  if (!XShmQueryVersion(d, &major, &minor, &pixmaps) || !XRenderQueryExtension(d, &ev0, &err0) ||
      (!client && !pixmaps)) {
    fprintf(stderr, "x11_present: the display lacks MIT-SHM (with pixmaps) or RENDER\n");
    return 1;
  }
  const int scr = DefaultScreen(d);
  Visual* vis = DefaultVisual(d, scr);
  Window w = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, WW, WH, 0, 0, 0);
  XSelectInput(d, w, ExposureMask);
  XMapWindow(d, w);
  XEvent ev;
  do XNextEvent(d, &ev);
  while (ev.type != Expose);
  GC gc = XCreateGC(d, w, 0, NULL);
  for (int y = 0; y < WH; ++y) rowMap[y] = y * CH / WH;

  const int iw = client ? WW : CW, ih = client ? WH : CH;
  XShmSegmentInfo seg;
  seg.shmid = shmget(IPC_PRIVATE, (size_t)iw * ih * 4, IPC_CREAT | 0600);
  seg.shmaddr = shmat(seg.shmid, NULL, 0);
  seg.readOnly = False;
  XShmAttach(d, &seg);
  XSync(d, False);
  shmctl(seg.shmid, IPC_RMID, NULL);  // gone once both have let go
  uint32_t* img = (uint32_t*)seg.shmaddr;
  XImage* xi = XShmCreateImage(d, vis, 24, ZPixmap, seg.shmaddr, &seg, iw, ih);
  Picture src = 0, dst = 0;
  if (!client) {
    Pixmap pm = XShmCreatePixmap(d, w, seg.shmaddr, &seg, iw, ih, 24);
    XRenderPictFormat* f = XRenderFindVisualFormat(d, vis);
    src = XRenderCreatePicture(d, pm, f, 0, NULL);
    dst = XRenderCreatePicture(d, w, f, 0, NULL);
    XTransform t = {{{XDoubleToFixed((double)CW / WW), 0, 0},
                     {0, XDoubleToFixed((double)CH / WH), 0},
                     {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(d, src, &t);
    XRenderSetPictureFilter(d, src, "nearest", NULL, 0);
  }
  XSync(d, False);

  srand(1);
  int cells[GX * GY];
  for (int i = 0; i < GX * GY; ++i) cells[i] = i;
  XRectangle rects[N];
  const double start = Now();
  double next = start;
  long presents = 0, area = 0;
  uint32_t colour = 0x123456;
  while (Now() - start < secs) {
    for (int i = 0; i < N; ++i) {  // N cells of the grid, drawn afresh
      const int j = i + rand() % (GX * GY - i), t = cells[i];
      cells[i] = cells[j], cells[j] = t;
    }
    for (int i = 0; i < N; ++i) {
      const int cx = (cells[i] % GX) * CELL_W, cy = (cells[i] / GX) * CELL_H;
      const int ch = cy + CELL_H > CH ? CH - cy : CELL_H;
      colour = colour * 1103515245u + 12345u;
      for (int y = cy; y < cy + ch; ++y)
        for (int x = cx; x < cx + CELL_W; ++x) canvas[y * CW + x] = (colour + x * 7 + y * 13) & 0xFFFFFF;
      // The window's rows and columns that take their pixels from the cell.
      const int r0 = (cy * WH + CH - 1) / CH, r1 = ((cy + ch) * WH + CH - 1) / CH;
      const int c0 = cx * 2, c1 = (cx + CELL_W) * 2;
      if (client) {
        for (int y = r0; y < r1; ++y) {
          uint32_t* o = img + (size_t)y * WW;
          if (y > r0 && rowMap[y - 1] == rowMap[y]) {
            memcpy(o + c0, o - WW + c0, (size_t)(c1 - c0) * 4);
            continue;
          }
          const uint32_t* s = canvas + rowMap[y] * CW;
          for (int x = c0; x < c1; ++x) o[x] = s[x >> 1];
        }
      } else {
        for (int y = cy; y < cy + ch; ++y) memcpy(img + (size_t)y * CW + cx, canvas + y * CW + cx, CELL_W * 4);
      }
      rects[i] = (XRectangle){(short)c0, (short)r0, (unsigned short)(c1 - c0), (unsigned short)(r1 - r0)};
      area += (long)(c1 - c0) * (r1 - r0);
    }
    if (client && clip) {
      XSetClipRectangles(d, gc, 0, 0, rects, N, Unsorted);
      XShmPutImage(d, w, gc, xi, 0, 0, 0, 0, WW, WH, False);
    } else if (client) {
      for (int i = 0; i < N; ++i)
        XShmPutImage(d, w, gc, xi, rects[i].x, rects[i].y, rects[i].x, rects[i].y, rects[i].width,
                     rects[i].height, False);
    } else if (clip) {
      XRenderSetPictureClipRectangles(d, dst, 0, 0, rects, N);
      XRenderComposite(d, PictOpSrc, src, None, dst, 0, 0, 0, 0, 0, 0, WW, WH);
    } else {
      for (int i = 0; i < N; ++i)
        XRenderComposite(d, PictOpSrc, src, None, dst, rects[i].x, rects[i].y, 0, 0, rects[i].x, rects[i].y,
                         rects[i].width, rects[i].height);
    }
    XSync(d, False);
    ++presents;
    next += 1.0 / 70;
    const double left = next - Now();
    if (left > 0) usleep((useconds_t)(left * 1e6));
  }
  printf("%s: %.1f presents a second, %.1f %% of the window each\n", mode, presents / (Now() - start),
         presents ? 100.0 * area / presents / (WW * WH) : 0.0);
  XShmDetach(d, &seg);
  shmdt(seg.shmaddr);
  XCloseDisplay(d);
  return 0;
}
