// The window's pixels sent both ways the window can send them: through shared
// memory, all changed rectangles of a present in one request (the way on an
// X server that shares memory), and through SDL's window surface (ZYN_NO_SHM,
// or where the X server cannot share memory), a request a rectangle. At
// several window sizes the title picture, faded in through many partial
// presents, is the headless device's, scaled without smoothing into the
// largest picture of its shape that fits, centred, black around it; and the
// X server, asked to record the requests, saw the way that was asked for.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "platform/host_machine.h"
#include "screen/canvas.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"
#include "window/request_counter.h"

namespace zyn {
namespace {

using test::TempDir;

// The headless device's title picture, faded in.
test::Image HeadlessTitle() {
  TempDir dir("headless-title");
  DosDir dos(dir.path);
  test::HeadlessDevice device;
  device.Keys("s");
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, TheIssue(), machine);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  return test::Image{kCanvasWidth, kCanvasHeight, device.Canvas()};
}

// The canvas in a window of w x h: the largest picture of 4:3 (or of the
// canvas's own 16:10) that fits, rounded to whole pixels, centred; each of
// its pixels the canvas pixel at or above and left of where it falls.
test::Image Fitted(const test::Image& canvas, int w, int h, bool aspect) {
  const double shape = aspect ? 4.0 / 3.0 : double(canvas.width) / canvas.height;
  int pw = w, ph = int(w / shape + 0.5);
  if (ph > h) ph = h, pw = int(h * shape + 0.5);
  const int left = (w - pw) / 2, top = (h - ph) / 2;
  test::Image out{w, h, std::vector<uint32_t>(size_t(w) * h, 0xFF000000u)};
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      out.pixels[size_t(y + top) * w + x + left] =
          canvas.pixels[size_t(y * canvas.height / ph) * canvas.width + x * canvas.width / pw];
  return out;
}

class PresentWindowTest : public test::WindowFixture {};

TEST_F(PresentWindowTest, BothWaysOfSendingShowTheSamePictureAtEverySize) {
  const test::Image title = HeadlessTitle();
  struct Case {
    bool aspect;
    int w, h;  // the window's size: resized from outside to it, or as opened at scale 1
  } cases[] = {
      {false, kCanvasWidth, kCanvasHeight},  // DOSBox's size
      {true, kCanvasWidth, 480},             // 4:3 at scale 1
      {true, 1000, 700},                     // bars left and right, rows and columns stretched unevenly
      {false, 1023, 767},                    // bars above and below
      {true, 1024, 768},                     // the whole test display
  };
  for (const bool shared : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shared ? "shared memory" : "ZYN_NO_SHM") + ", " + std::to_string(c.w) + "x" +
                   std::to_string(c.h) + (c.aspect ? ", 4:3" : ", square pixels"));
      TempDir dir("present");
      std::vector<std::string> args = {"--scale", "1", "--no-end-screen"};
      if (!c.aspect) args.push_back("--no-aspect");
      std::vector<std::pair<std::string, std::string>> env;
      if (!shared) env.push_back({"ZYN_NO_SHM", "1"});
      test::WindowedProgram p(*display_, dir.path, program_, args, env);
      ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
      if (c.w != kCanvasWidth || c.h != (c.aspect ? 480 : kCanvasHeight)) {
        ASSERT_TRUE(p.Resize(c.w, c.h));
      }
      test::RequestCounter requests(display_->name());
      ASSERT_TRUE(requests.ok()) << "the test display records no requests (RECORD)";
      ASSERT_TRUE(p.Key("s"));  // the title fades in at the window's size
      const test::Image want = Fitted(title, c.w, c.h, c.aspect);
      test::Image shot;
      EXPECT_TRUE(p.WaitForPicture(want, shot, 8000))
          << shot.width << "x" << shot.height << ": " << test::DifferingPixels(shot, want) << " pixels differ";
      requests.Stop();
      std::printf("%s, %dx%d: %d images put, %d clips set\n", shared ? "shared memory" : "ZYN_NO_SHM", c.w, c.h,
                  requests.Puts(), requests.Clips());
      // Through shared memory each present is one put with the changes as
      // its clip; through SDL a put for each rectangle, and no clip.
      EXPECT_GT(requests.Puts(), 0);
      if (shared) {
        EXPECT_EQ(requests.Clips(), requests.Puts());
      } else {
        EXPECT_EQ(requests.Clips(), 0);
      }
      ASSERT_TRUE(p.Key("space"));
      ASSERT_TRUE(p.Key("Escape"));  // quit from the main menu
      EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
    }
  }
}

}  // namespace
}  // namespace zyn
