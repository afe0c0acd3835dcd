// The magazine browsed in a real window, by key presses and by clicks: every
// screen of the walk is compared with the headless device's frame after the
// same input, and an extract written in the window's folder is read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "platform/host_machine.h"
#include "reviews/review_extract.h"
#include "screen/canvas.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

using test::TempDir;
using test::ReadAll;


// One reader's action: an X key name, or a click at a canvas pixel.
struct Step {
  std::string key;      // xdotool key name; empty for a click
  int x = -1, y = -1;   // canvas pixel of a click (scale 1, square pixels)
  std::string what;
  bool windowOnly = false;  // a key the window keeps to itself (Alt+Enter): not scripted headless
};

// Where the pointer rests before the walk: the lower right corner.
constexpr int kRestX = 620, kRestY = 380;

void Script(test::HeadlessDevice& d, const Step& s) {
  if (s.windowOnly) return;
  if (s.key.empty()) {
    // The window's pointer stands 5 pixels left of and above the spot a press
    // counts at; a later key comes in a later pass, as it does in the window.
    d.Click(PointerUnderMouse(s.x, s.y).x, PointerUnderMouse(s.x, s.y).y).Wait(100);
    return;
  }
  test::ScriptXKey(d, s.key);
}

// The headless magazine after the first n steps, waiting for more input.
struct Replay {
  test::Image canvas;
  ZoneTable zones;
  std::string extract;  // the extract the run wrote, if any
  std::string extractName;
};

Replay Headless(const std::vector<Step>& steps, size_t n) {
  TempDir dir("headless");
  DosDir dos(dir.path);
  test::HeadlessDevice device(true);
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, TheIssue(), machine);
  device.MoveTo(PointerUnderMouse(kRestX, kRestY).x, PointerUnderMouse(kRestX, kRestY).y);
  for (size_t i = 0; i < n; ++i) Script(device, steps[i]);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  Replay r{test::Image{kCanvasWidth, kCanvasHeight, device.Canvas()}, m.screen.zones, {}, {}};
  for (auto& e : fs::directory_iterator(dir.path))
    if (e.path().extension() == ".rev") {
      r.extractName = e.path().filename().string();
      r.extract = ReadAll(e.path());
    }
  return r;
}

// A click on the centre of zone k of a replay, as a canvas pixel.
Step ClickZone(const Replay& r, int k, const std::string& what) {
  const HotZone& z = r.zones[k];
  return Step{"", z.x1 + z.x2, z.y1 + z.y2, what};
}

// A picture of w x h: each pixel the nearest one of the canvas at or above
// and left of it, as a picture scaled without smoothing shows it.
test::Image Scaled(const test::Image& canvas, int w, int h) {
  test::Image out{w, h, std::vector<uint32_t>(size_t(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out.pixels[size_t(y) * w + x] = canvas.pixels[size_t(y * canvas.height / h) * canvas.width + x * canvas.width / w];
  return out;
}

class BrowseWindowTest : public test::WindowFixture {
 protected:
  // The program in a window of the canvas's size, at its main menu, the
  // pointer resting.
  void StartAtTheMainMenu(const TempDir& dir) {
    p_.emplace(*display_, dir.path, program_, std::vector<std::string>{"--scale", "1", "--no-aspect", "--no-end-screen"});
    ASSERT_TRUE(p_->WaitForWindow(std::string(TheIssue().magazineName))) << p_->Stderr();
    ASSERT_TRUE(p_->MoveMouse(kRestX, kRestY));
    Take(*p_, steps_, {"s", -1, -1, "device key: the title"});
    Take(*p_, steps_, {"space", -1, -1, "the main menu"});
  }

  // Performs the step in the window and compares the window with the headless
  // device after the same steps, scaled to the window's size.
  void Take(test::WindowedProgram& p, std::vector<Step>& steps, const Step& s) {
    steps.push_back(s);
    if (s.key.empty()) ASSERT_TRUE(p.Click(s.x * width_ / kCanvasWidth, s.y * height_ / kCanvasHeight));
    else ASSERT_TRUE(p.Key(s.key));
    last_ = Headless(steps, steps.size());
    const test::Image want = Scaled(last_.canvas, width_, height_);
    test::Image shot;
    bool same = p.WaitForPicture(want, shot, 8000);
    if (!same || std::getenv("ZYN_KEEP_STEPS")) {
      std::string base = std::string(ZYN_BINARY_DIR) + "/browse-step" + std::to_string(steps.size());
      test::WritePng(base + "-window.png", shot);
      test::WritePng(base + "-headless.png", want);
    }
    EXPECT_TRUE(same) << "step " << steps.size() << " (" << s.what << "): " << test::DifferingPixels(shot, want)
                      << " pixels differ";
  }

  std::optional<test::WindowedProgram> p_;
  std::vector<Step> steps_;
  Replay last_;
  int width_ = kCanvasWidth, height_ = kCanvasHeight;  // the window's
};

TEST_F(BrowseWindowTest, KeysAndClicksShowWhatTheHeadlessDeviceShows) {
  TempDir dir("window");
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(dir));
  test::WindowedProgram& p = *p_;
  std::vector<Step>& steps = steps_;
  Take(p, steps, {"Down", -1, -1, "highlight down"});
  Take(p, steps, {"Up", -1, -1, "highlight up"});
  Take(p, steps, {"Return", -1, -1, "the group menu"});
  Take(p, steps, {"Return", -1, -1, "a group's list with its panel"});
  Take(p, steps, {"Down", -1, -1, "the next review"});
  Take(p, steps, {"Return", -1, -1, "a review page"});
  Take(p, steps, {"Next", -1, -1, "page down"});
  Take(p, steps, {"e", -1, -1, "the extract"});
  // The extract is the same file the headless run wrote.
  ASSERT_FALSE(last_.extractName.empty());
  std::string written;
  for (int i = 0; i < 50 && (written = ReadAll(dir.path / last_.extractName)).size() < last_.extract.size(); ++i)
    usleep(100000);
  EXPECT_EQ(written, last_.extract) << last_.extractName;
  Take(p, steps, ClickZone(last_, 1, "a click on Quit: back to the list"));
  Take(p, steps, {"Escape", -1, -1, "back to the group menu"});
  Take(p, steps, ClickZone(last_, 1, "a click on Back: the main menu"));
  // A click on the main menu's second item opens it.
  Take(p, steps, ClickZone(last_, 3, "a click on an item"));
  Take(p, steps, {"Escape", -1, -1, "back"});
  Take(p, steps, {"2", -1, -1, "the green theme"});
  ASSERT_TRUE(p.Key("Escape"));  // quit

  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
  EXPECT_FALSE(fs::exists(dir.path / "zynissue.idx"));
  EXPECT_TRUE(fs::exists(dir.path / last_.extractName));
}

// The test display has no window manager: a change to full screen is never
// carried out there. The picture fills the window as it is, and a click counts
// where it is made, however soon after Alt+Enter it comes.
TEST_F(BrowseWindowTest, AltEnterTwiceWithoutAWindowManagerKeepsThePictureWholeAndTheClicksTrue) {
  TempDir dir("fullscreen");
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(dir));
  test::WindowedProgram& p = *p_;
  std::vector<Step>& steps = steps_;
  const Step toggle{"alt+Return", -1, -1, "Alt+Enter", true};
  Take(p, steps, toggle);
  Take(p, steps, ClickZone(last_, 3, "a click on an item after one Alt+Enter"));
  Take(p, steps, {"Escape", -1, -1, "back"});
  Take(p, steps, toggle);
  Take(p, steps, ClickZone(last_, 4, "a click on an item after Alt+Enter twice"));
  Take(p, steps, ClickZone(last_, 1, "a click on Back"));
  // A click straight after Alt+Enter, before anything could show the change:
  // it counts where it is made, and the pointer stays there.
  steps.push_back(toggle);
  ASSERT_TRUE(p.Key(toggle.key));
  Take(p, steps, ClickZone(last_, 3, "a click at once after Alt+Enter"));
  Take(p, steps, {"Escape", -1, -1, "back"});
  ASSERT_TRUE(p.Key("Escape"));  // quit
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
}

// Made larger from outside, the window shows the whole picture at its new
// size, and a click counts where it is made.
TEST_F(BrowseWindowTest, AWindowMadeLargerFromOutsideShowsThePictureWholeAtItsNewSize) {
  TempDir dir("resized");
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(dir));
  test::WindowedProgram& p = *p_;
  width_ = kCanvasWidth * 3 / 2, height_ = kCanvasHeight * 3 / 2;
  ASSERT_TRUE(p.Resize(width_, height_));
  // The window moved under the pointer: back to the resting spot, at the window's new scale.
  ASSERT_TRUE(p.MoveMouse(kRestX * 3 / 2, kRestY * 3 / 2));
  Take(p, steps_, {"Down", -1, -1, "highlight down, in the larger window"});
  Take(p, steps_, ClickZone(last_, 3, "a click on an item, in the larger window"));
  Take(p, steps_, {"Escape", -1, -1, "back"});
  ASSERT_TRUE(p.Key("Escape"));  // quit
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
}

}  // namespace
}  // namespace zyn

namespace zyn {
namespace {

// The canvas as a window of w x h shows it with square pixels, when it fits
// its own size and no larger: centred, black bars around it.
test::Image Letterboxed(const test::Image& canvas, int w, int h) {
  test::Image out{w, h, std::vector<uint32_t>(size_t(w) * h, 0xFF000000u)};
  const int left = (w - canvas.width) / 2, top = (h - canvas.height) / 2;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x)
      out.pixels[size_t(y + top) * w + x + left] = canvas.pixels[size_t(y) * canvas.width + x];
  return out;
}

// Resized so that bars appear beside the picture, then above and below it,
// then none: each time the whole window is the picture in its new place and
// black around it, nothing of the picture's earlier place left in the bars.
TEST_F(BrowseWindowTest, AResizedWindowShowsThePictureInItsNewPlaceWithBlackBars) {
  TempDir dir("bars");
  ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu(dir));
  test::WindowedProgram& p = *p_;
  struct Size {
    int w, h;
  } sizes[] = {{kCanvasWidth + 320, kCanvasHeight}, {kCanvasWidth, kCanvasHeight + 200},
               {kCanvasWidth + 60, kCanvasHeight}, {kCanvasWidth, kCanvasHeight}};
  for (const Size& size : sizes) {
    ASSERT_TRUE(p.Resize(size.w, size.h));
    // The pointer back on its resting spot of the picture.
    ASSERT_TRUE(p.MoveMouse((size.w - kCanvasWidth) / 2 + kRestX, (size.h - kCanvasHeight) / 2 + kRestY));
    const test::Image want = Letterboxed(last_.canvas, size.w, size.h);
    test::Image shot;
    EXPECT_TRUE(p.WaitForPicture(want, shot, 8000))
        << size.w << "x" << size.h << ": " << test::DifferingPixels(shot, want) << " pixels differ";
  }
  ASSERT_TRUE(p.Key("Escape"));  // quit
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
}

}  // namespace
}  // namespace zyn
