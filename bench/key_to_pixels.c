/* Key to changed pixels, seen from outside the program: sends a key through
 * the X server (XTest, as a keyboard would) and grabs a region of the screen
 * (MIT-SHM, the picture as the X server holds it) until any pixel of it
 * differs from before the key. One line a key, in milliseconds from the
 * key's send to the first grab that showed the change, or "none" when nothing
 * changed within a second. Between keys it waits 250-450 ms (so the keys fall
 * at every phase of the display's refresh) and until the region is still.
 * With --changes it sends nothing and counts the changes of the region a
 * second over MS milliseconds: the pace of a moving picture as shown.
 *
 *   key_to_pixels X Y WIDTH HEIGHT COUNT KEYSYM...   (the keys taken in turn)
 *   key_to_pixels --changes X Y WIDTH HEIGHT MS
 *
 * Build: cc -O2 -o key_to_pixels key_to_pixels.c -lX11 -lXext -lXtst */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
  struct timespec t = {(time_t)(ms / 1000), (long)((ms - 1000 * (long)(ms / 1000)) * 1e6)};
  nanosleep(&t, NULL);
}

int main(int argc, char** argv) {
  const int changes = argc > 1 && strcmp(argv[1], "--changes") == 0;
  if (changes) --argc, ++argv;
  if (argc < (changes ? 6 : 7)) {
    fprintf(stderr, "usage: key_to_pixels X Y WIDTH HEIGHT COUNT KEYSYM... | --changes X Y WIDTH HEIGHT MS\n");
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
  const int count = atoi(argv[5]);
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || count <= 0) {
    fprintf(stderr, "key_to_pixels: bad region or count\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "key_to_pixels: no display\n");
    return 1;
  }
  int ev, er, maj, min;
  if (!XTestQueryExtension(d, &ev, &er, &maj, &min) || !XShmQueryExtension(d)) {
    fprintf(stderr, "key_to_pixels: the X server lacks XTest or MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  XShmSegmentInfo shm;
  XImage* img = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, NULL, &shm, w, h);
  if (!img) {
    fprintf(stderr, "key_to_pixels: no shared image\n");
    return 1;
  }
  const size_t bytes = (size_t)img->bytes_per_line * h;
  shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm.shmid < 0) {
    perror("key_to_pixels: shmget");
    return 1;
  }
  shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
  shmctl(shm.shmid, IPC_RMID, NULL);  /* gone once both sides let go */
  shm.readOnly = False;
  if (shm.shmaddr == (void*)-1 || !XShmAttach(d, &shm)) {
    fprintf(stderr, "key_to_pixels: cannot share the image\n");
    return 1;
  }
  unsigned char* before = malloc(bytes);
  if (!before) return 1;

  if (changes) {
    const double start = now_ms(), ms = atof(argv[5]);
    int n = 0;
    XShmGetImage(d, root, img, x, y, AllPlanes);
    memcpy(before, img->data, bytes);
    while (now_ms() - start < ms) {
      sleep_ms(1);
      XShmGetImage(d, root, img, x, y, AllPlanes);
      if (memcmp(before, img->data, bytes) != 0) {
        ++n;
        memcpy(before, img->data, bytes);
      }
    }
    printf("%.1f\n", n * 1000.0 / ms);
    return 0;
  }
  srand((unsigned)getpid());
  for (int i = 0; i < count; ++i) {
    const KeySym sym = XStringToKeysym(argv[6 + i % (argc - 6)]);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (!code) {
      fprintf(stderr, "key_to_pixels: no key for %s\n", argv[6 + i % (argc - 6)]);
      return 1;
    }
    sleep_ms(250 + rand() % 200);
    /* The region still: two grabs 30 ms apart alike. */
    for (int tries = 0; tries < 100; ++tries) {
      XShmGetImage(d, root, img, x, y, AllPlanes);
      memcpy(before, img->data, bytes);
      sleep_ms(30);
      XShmGetImage(d, root, img, x, y, AllPlanes);
      if (memcmp(before, img->data, bytes) == 0) break;
    }
    const double sent = now_ms();
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    double seen = -1;
    while (now_ms() - sent < 1000) {
      XShmGetImage(d, root, img, x, y, AllPlanes);
      if (memcmp(before, img->data, bytes) != 0) {
        seen = now_ms();
        break;
      }
      sleep_ms(0.2);
    }
    if (seen < 0) printf("none\n");
    else printf("%.2f\n", seen - sent);
    fflush(stdout);
  }
  XShmDetach(d, &shm);
  XCloseDisplay(d);
  return 0;
}
