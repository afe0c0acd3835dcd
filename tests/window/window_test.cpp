// The real program in a real window on a virtual display: it starts, shows
// the start-up screen, takes the device key and the key after the title
// picture, shuts down and prints the closing lines. What the window shows is
// compared with the headless device at the same step.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/magazine.h"
#include "embedded/issue_file.h"
#include "platform/host_machine.h"
#include "screen/canvas.h"
#include "support/headless_device.h"
#include "support/needs.h"
#include "support/text_markup.h"
#include "support/recording_music_player.h"
#include "support/shown_machine.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"
#include "window/request_counter.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

using test::TempDir;


test::Image ToImage(const std::vector<uint32_t>& canvas) {
  return test::Image{kCanvasWidth, kCanvasHeight, canvas};
}

using test::ShownMachine;

// The headless device's screens at the device menu, with blinking text in both phases.
std::pair<test::Image, test::Image> HeadlessDeviceMenu(uint16_t xmsKb, const Issue& issue = TheIssue()) {
  TempDir dir("headless");
  DosDir dos(dir.path);
  test::HeadlessDevice device;
  test::RecordingMusicPlayer music;
  ShownMachine machine(xmsKb);
  Magazine m(device, music, dos, issue, machine);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  return {ToImage(device.Canvas(true)), ToImage(device.Canvas(false))};
}

// The headless device's screen after the device key: the title, faded in.
test::Image HeadlessTitle(const Issue& issue = TheIssue()) {
  TempDir dir("headless-title");
  DosDir dos(dir.path);
  test::HeadlessDevice device;
  device.Keys("s");
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, issue, machine);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  return ToImage(device.Canvas());
}

using test::PlainText;

// An X error the program reported and carried on from (it would otherwise have
// ended the process with Xlib's own status).
bool DisplayRefused(const std::string& err) { return err.find("the display refused") != std::string::npos; }

class WindowTest : public test::WindowFixture {
 protected:
  // The device menu as the headless device draws it with the program's own figures.
  static std::pair<test::Image, test::Image> ExpectedMenu(test::WindowedProgram& p) {
    std::optional<uint16_t> kb = p.ExtendedMemoryKb();
    EXPECT_TRUE(kb.has_value()) << "the program did not say its free-memory figure\n" << p.Stderr();
    return HeadlessDeviceMenu(kb.value_or(0));
  }
};

TEST_F(WindowTest, StartsShowsTheStartUpScreenAndShutsDownCleanly) {
  TempDir dir("run");
  test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-aspect", "--no-end-screen"});
  ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
  auto [expectedOn, expectedOff] = ExpectedMenu(p);

  test::Image shot;
  bool same = p.WaitForPicture(expectedOn, shot, 8000) || test::DifferingPixels(shot, expectedOff) == 0;
  if (!same) {
    test::WritePng((dir.path / "expected.png").string(), expectedOn);
    test::WritePng(std::string(ZYN_BINARY_DIR) + "/window-device-menu.png", shot);
  }
  EXPECT_TRUE(same) << "window and headless device differ at the device menu in "
                    << test::DifferingPixels(shot, expectedOn) << " pixels";
  EXPECT_TRUE(fs::exists(dir.path / "ZYNISSUE.MUS"));

  // F12 saves the screen here and does not reach the device menu.
  ASSERT_TRUE(p.Key("F12"));
  test::Image saved;
  for (int i = 0; i < 50 && !test::ReadPng((dir.path / "ZYNSHOT0.PNG").string(), saved); ++i) usleep(100000);
  EXPECT_TRUE(test::DifferingPixels(saved, expectedOn) == 0 || test::DifferingPixels(saved, expectedOff) == 0);
  // A second F12 takes the next number; the first screenshot stays as it was.
  const std::string first = test::ReadAll(dir.path / "ZYNSHOT0.PNG");
  ASSERT_TRUE(p.Key("F12"));
  test::Image second;
  for (int i = 0; i < 50 && !test::ReadPng((dir.path / "ZYNSHOT1.PNG").string(), second); ++i) usleep(100000);
  EXPECT_TRUE(test::DifferingPixels(second, expectedOn) == 0 || test::DifferingPixels(second, expectedOff) == 0);
  EXPECT_EQ(test::ReadAll(dir.path / "ZYNSHOT0.PNG"), first);

  ASSERT_TRUE(p.Key("s"));
  // The title picture, faded in, until a key.
  const test::Image title = HeadlessTitle();
  const bool sameTitle = p.WaitForPicture(title, shot, 8000);
  if (!sameTitle) test::WritePng(std::string(ZYN_BINARY_DIR) + "/window-title.png", shot);
  EXPECT_TRUE(sameTitle) << "window and headless device differ at the title in "
                         << test::DifferingPixels(shot, title) << " pixels";
  ASSERT_TRUE(p.Key("space"));
  ASSERT_TRUE(p.Key("Escape"));  // Quit in the main menu

  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
  std::string out = p.Stdout();
  for (std::string_view line : TheIssue().closingLines) EXPECT_NE(out.find(PlainText(line)), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir.path / "ZYNISSUE.MUS"));
  EXPECT_FALSE(fs::exists(dir.path / "zynissue.idx"));
  EXPECT_FALSE(fs::exists(dir.path / "zynissue.txt"));
  // SDL's disk audio driver took the music: it was played, and not silence.
  auto audio = dir.path / "audio.raw";
  ASSERT_TRUE(fs::exists(audio));
  std::ifstream in(audio, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.find_first_not_of(bytes[0]), std::string::npos) << "the audio output is one constant value";
}

// This and SigtermIsANormalEnd run with the end screen: a window closed has
// nothing left to show, so the program must not wait there.
TEST_F(WindowTest, ClosingTheWindowIsANormalEnd) {
  TempDir dir("close");
  test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-aspect"});
  ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
  ASSERT_TRUE(p.CloseWindow());
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
  EXPECT_FALSE(DisplayRefused(p.Stderr())) << p.Stderr();
  EXPECT_FALSE(fs::exists(dir.path / "zynissue.txt"));
  EXPECT_EQ(p.Stderr().find("Runtime Error"), std::string::npos);
}

// Typed in the window or sent from the terminal, the break ends in its report.
TEST_F(WindowTest, CtrlBreakCtrlCAndSigintAreTheKeyboardBreak) {
  // X gives the Pause key with Ctrl its Break keysym, as a PC keyboard's Ctrl+Break.
  for (const char* way : {"ctrl+Break", "ctrl+c", "SIGINT"}) {
    SCOPED_TRACE(way);
    TempDir dir("break");
    test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-aspect", "--no-end-screen"});
    ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
    // Break in while browsing: once the data files are written and the device menu waits.
    auto [menuOn, menuOff] = ExpectedMenu(p);
    test::Image shot;
    EXPECT_TRUE(p.WaitForPicture(menuOn, shot, 8000) || test::DifferingPixels(shot, menuOff) == 0);
    ASSERT_TRUE(std::string(way) == "SIGINT" ? p.Signal(SIGINT) : p.Key(way));
    EXPECT_EQ(p.Wait(15000), 255) << p.Stderr();
    EXPECT_FALSE(DisplayRefused(p.Stderr())) << p.Stderr();
    EXPECT_NE(p.Stderr().find("  Runtime Error : 255 [Unknown Error code] at 0:0"), std::string::npos) << p.Stderr();
    EXPECT_TRUE(fs::exists(dir.path / "zynissue.txt"));
  }
}

TEST_F(WindowTest, SigtermIsANormalEnd) {
  TempDir dir("sigterm");
  test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-aspect"});
  ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
  auto [menuOn, menuOff] = ExpectedMenu(p);
  test::Image shot;
  EXPECT_TRUE(p.WaitForPicture(menuOn, shot, 8000) || test::DifferingPixels(shot, menuOff) == 0);
  ASSERT_TRUE(fs::exists(dir.path / "zynissue.txt"));
  ASSERT_TRUE(p.Signal(SIGTERM));
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
  EXPECT_FALSE(DisplayRefused(p.Stderr())) << p.Stderr();
  std::string out = p.Stdout();
  for (std::string_view line : TheIssue().closingLines) EXPECT_NE(out.find(PlainText(line)), std::string::npos) << out;
  for (const char* name : {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"}) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
  EXPECT_EQ(p.Stderr().find("Runtime Error"), std::string::npos) << p.Stderr();
}

TEST_F(WindowTest, TheDefaultPictureIsStretchedTo4By3) {
  TempDir dir("aspect");
  test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-end-screen"});
  ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
  auto [menuOn, menuOff] = ExpectedMenu(p);
  // 400 canvas rows shown on 480 window rows, each row picked by nearest neighbour.
  auto stretch = [](const test::Image& c) {
    test::Image out{kCanvasWidth, 480, std::vector<uint32_t>(size_t(kCanvasWidth) * 480)};
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < kCanvasWidth; ++x) out.pixels[size_t(y) * kCanvasWidth + x] = c.pixels[size_t(y * 400 / 480) * kCanvasWidth + x];
    return out;
  };
  test::Image wantOn = stretch(menuOn), wantOff = stretch(menuOff);
  test::Image shot;
  bool same = p.WaitForPicture(wantOn, shot, 8000) || test::DifferingPixels(shot, wantOff) == 0;
  EXPECT_TRUE(same) << shot.width << "x" << shot.height << ", " << test::DifferingPixels(shot, wantOn) << " pixels differ";
  ASSERT_TRUE(p.Key("n"));
  ASSERT_TRUE(p.Key("space"));
  ASSERT_TRUE(p.Key("Escape"));
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
}

TEST_F(WindowTest, UnknownArgumentsPrintTheUsage) {
  TempDir dir("args");
  test::WindowedProgram p(*display_, dir.path, program_, {"--bogus"});
  EXPECT_EQ(p.Wait(10000), 2);
  EXPECT_NE(p.Stderr().find("usage: zynmag"), std::string::npos);
}

// ---- An issue file on the command line ----

TEST_F(WindowTest, AnIssueFileStartsWithItsOwnScreenShotsAndShowsItsScreens) {
  TempDir dir("run"), packed("packed");
  const fs::path file = packed.path / "x.zyn";
  const std::string pack = std::string(ZYN_BINARY_DIR) + "/zynpack pack '" + ZYN_SOURCE_DIR + "/data' '" +
                           file.string() + "' >/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  const std::string bytes = test::ReadAll(file);
  const auto issue = ReadIssueFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));

  // No screen-shot file in the folder: the issue file's own make them "On".
  test::WindowedProgram p(*display_, dir.path, program_,
                          {"--scale", "1", "--no-aspect", "--no-end-screen", file.string()});
  ASSERT_TRUE(p.WaitForWindow(std::string(issue->issue().magazineName))) << p.Stderr();
  std::optional<uint16_t> kb = p.ExtendedMemoryKb();
  ASSERT_TRUE(kb.has_value()) << p.Stderr();
  auto [expectedOn, expectedOff] = HeadlessDeviceMenu(*kb, issue->issue());
  EXPECT_NE(test::DifferingPixels(expectedOn, HeadlessDeviceMenu(*kb).first), 0)
      << "the built-in issue here has no screen shots; the file's device menu says they are on";
  test::Image shot;
  EXPECT_TRUE(p.WaitForPicture(expectedOn, shot, 8000) || test::DifferingPixels(shot, expectedOff) == 0)
      << "window and headless device differ at the device menu in " << test::DifferingPixels(shot, expectedOn)
      << " pixels";
  ASSERT_TRUE(p.Key("s"));
  EXPECT_TRUE(p.WaitForPicture(HeadlessTitle(issue->issue()), shot, 8000)) << "the title differs";
  ASSERT_TRUE(p.Key("space"));
  ASSERT_TRUE(p.Key("Escape"));
  EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
  // The issue file is as it was; the data files are gone again, and no
  // screen-shot file was ever needed.
  EXPECT_EQ(test::ReadAll(file), bytes);
  for (const char* f : {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt", "ZYN93-05.DAT"})
    EXPECT_FALSE(fs::exists(dir.path / f)) << f;
}

}  // namespace
}  // namespace zyn

// --- the two ways of sending the window's pixels ---------------------------

// The window's pixels sent both ways the window can send them: through shared
// memory, all changed rectangles of a present in one request (the way on an
// X server that shares memory), and through SDL's window surface (ZYN_NO_SHM,
// or where the X server cannot share memory), a request a rectangle. At
// several window sizes the title picture, faded in through many partial
// presents, is the headless device's, scaled without smoothing into the
// largest picture of its shape that fits, centred, black around it; and the
// X server, asked to record the requests, saw the way that was asked for.
namespace zyn {
namespace {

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
