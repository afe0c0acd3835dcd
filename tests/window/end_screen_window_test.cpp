// The window's end screen: when the magazine ends, the window keeps its last
// text screen (the closing lines, or the error report) until a key, a click,
// the window closed or a signal, and the run's own status stands. The terminal
// has the same text while the window still shows it. With --no-end-screen the
// program ends at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/magazine.h"
#include "platform/host_machine.h"
#include "screen/canvas.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"
#include "support/text_markup.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::PlainText;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const char* const kDataFiles[3] = {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"};
const std::string kApology = "Our apologies, an error has occured.";

// How the magazine ends: Quit from the main menu, or the break at the device menu.
enum class Ending { Quit, Break };
// What the reader does at the end screen.
enum class Dismiss { Key, Click, Close, Sigint, Sigterm };

const std::vector<std::string> kQuitKeys = {"n", "space", "Escape"};

// The headless device's last screen after the same run, with the blinking
// cursor in both phases.
struct EndPicture {
  test::Image on, off;
};

EndPicture Headless(Ending ending) {
  test::TempDir dir("endscreen-headless");
  DosDir dos(dir.path);
  test::HeadlessDevice device;
  if (ending == Ending::Quit) {
    for (const std::string& k : kQuitKeys) test::ScriptXKey(device, k);
  } else {
    device.Break();
  }
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, TheIssue(), machine);
  Outcome o = RunMagazine(m);
  EXPECT_EQ(o.status, ending == Ending::Quit ? 0 : 255);
  return {test::Image{kCanvasWidth, kCanvasHeight, device.Canvas(true)},
          test::Image{kCanvasWidth, kCanvasHeight, device.Canvas(false)}};
}

class EndScreenTest : public test::WindowFixture {
 protected:
  static bool AtDeviceMenu(test::WindowedProgram& p) {
    if (!p.WaitForWindow(std::string(TheIssue().magazineName))) return false;
    for (int waited = 0; waited < 10000 && p.Running(); waited += 50) {
      if (p.Stderr().find("zynmag: device menu at") != std::string::npos) return true;
      SleepMs(50);
    }
    return false;
  }

  // Ends the magazine the given way, from the device menu.
  static void End(test::WindowedProgram& p, Ending ending) {
    ASSERT_TRUE(AtDeviceMenu(p)) << p.Stderr();
    if (ending == Ending::Quit) {
      for (const std::string& k : kQuitKeys) ASSERT_TRUE(p.Key(k));
    } else {
      ASSERT_TRUE(p.Key("ctrl+c"));
    }
  }

  // Waits until the window shows the headless device's end screen.
  static bool Shows(test::WindowedProgram& p, const EndPicture& want, int timeoutMs = 10000) {
    test::Image shot;
    if (p.WaitForPicture(want.on, shot, timeoutMs) || test::DifferingPixels(shot, want.off) == 0) return true;
    test::WritePng(std::string(ZYN_BINARY_DIR) + "/endscreen-window.png", shot);
    test::WritePng(std::string(ZYN_BINARY_DIR) + "/endscreen-headless.png", want.on);
    return false;
  }
};

struct Case {
  Ending ending;
  Dismiss dismiss;
  const char* name;
};

TEST_F(EndScreenTest, StaysUntilTheReaderIsDone) {
  const EndPicture closing = Headless(Ending::Quit), report = Headless(Ending::Break);
  const Case cases[] = {
      {Ending::Quit, Dismiss::Key, "closing lines, a key"},
      {Ending::Quit, Dismiss::Click, "closing lines, a click"},
      {Ending::Quit, Dismiss::Close, "closing lines, the window closed"},
      {Ending::Quit, Dismiss::Sigint, "closing lines, SIGINT"},
      {Ending::Break, Dismiss::Key, "error report, a key"},
      {Ending::Break, Dismiss::Close, "error report, the window closed"},
      {Ending::Break, Dismiss::Sigterm, "error report, SIGTERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool quit = c.ending == Ending::Quit;
    test::TempDir dir("endscreen-stay");
    test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-aspect"});
    End(p, c.ending);
    ASSERT_TRUE(Shows(p, quit ? closing : report)) << "the window does not show the end screen\n" << p.Stderr();
    // Nothing more typed: it stays, and the terminal already has its text.
    SleepMs(500);
    ASSERT_TRUE(p.Running()) << p.Stderr();
    EXPECT_TRUE(Shows(p, quit ? closing : report, 1000));
    if (quit) {
      const std::string out = p.Stdout();
      for (std::string_view line : TheIssue().closingLines)
        EXPECT_NE(out.find(PlainText(line)), std::string::npos) << "not on the terminal yet:\n" << out;
      for (const char* name : kDataFiles) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    } else {
      EXPECT_NE(p.Stderr().find(kApology), std::string::npos) << "not on the terminal yet:\n" << p.Stderr();
    }

    switch (c.dismiss) {
      case Dismiss::Key: ASSERT_TRUE(p.Key("space")); break;
      case Dismiss::Click: ASSERT_TRUE(p.Click(320, 100)); break;
      case Dismiss::Close: ASSERT_TRUE(p.CloseWindow()); break;
      case Dismiss::Sigint: ASSERT_TRUE(p.Signal(SIGINT)); break;
      case Dismiss::Sigterm: ASSERT_TRUE(p.Signal(SIGTERM)); break;
    }
    EXPECT_EQ(p.Wait(15000), quit ? 0 : 255) << p.Stderr();
    EXPECT_EQ(p.Stderr().find("the display refused"), std::string::npos) << p.Stderr();
    // Shown once: the end screen adds nothing to what the terminal got.
    const std::string& echoed = quit ? p.Stdout() : p.Stderr();
    const std::string first = quit ? PlainText(TheIssue().closingLines[0]) : kApology;
    EXPECT_EQ(echoed.find(first, echoed.find(first) + 1), std::string::npos) << echoed;
  }
}

TEST_F(EndScreenTest, NoEndScreenEndsAtOnce) {
  for (Ending ending : {Ending::Quit, Ending::Break}) {
    const bool quit = ending == Ending::Quit;
    SCOPED_TRACE(quit ? "closing lines" : "error report");
    test::TempDir dir("endscreen-none");
    test::WindowedProgram p(*display_, dir.path, program_, {"--scale", "1", "--no-aspect", "--no-end-screen"});
    End(p, ending);
    // No key, no click: the program ends by itself.
    EXPECT_EQ(p.Wait(15000), quit ? 0 : 255) << p.Stderr();
    if (quit) {
      for (std::string_view line : TheIssue().closingLines)
        EXPECT_NE(p.Stdout().find(PlainText(line)), std::string::npos) << p.Stdout();
    } else {
      EXPECT_NE(p.Stderr().find(kApology), std::string::npos) << p.Stderr();
    }
  }
}

}  // namespace
}  // namespace zyn
