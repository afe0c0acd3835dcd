// Writes the real issue's pictures as the program shows them, for a person to
// look at: the title, adverts 2 and 4, three frames of the scroller advert and
// every screen shot of the packed screen-shot file, as PNGs under
// <build>/contact-sheet/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pictures/pictures.h"
#include "shots/shot_viewer.h"
#include "support/headless_device.h"
#include "support/shots_file.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::HeadlessDevice;

std::string SheetPath(const std::string& name) {
  const fs::path dir = fs::path(ZYN_BINARY_DIR) / "contact-sheet";
  fs::create_directories(dir);
  return (dir / name).string();
}

struct Screen {
  Screen() : s(device, TheIssue()) { device.SetGraphicsMode(); }
  HeadlessDevice device;
  ScreenLayer s;
  void Dump(const std::string& name) { EXPECT_TRUE(device.DumpPng(SheetPath(name))) << name; }
};

TEST(PicturesContactSheet, TitleAdvertsAndScrollerFrames) {
  {
    Screen sc;
    ShowTitle(sc.s, TheIssue());
    sc.Dump("pictures-title.png");
  }
  for (uint8_t n : {2, 4}) {
    Screen sc;
    const std::string name = "pictures-advert" + std::to_string(n) + ".png";
    sc.device.Do([&] { sc.Dump(name); }).Keys(" ");
    ShowAdvert(sc.s, TheIssue(), n);
  }
  // Frames 1, 200 and 600: the text coming in, reaching the left edge, and
  // further on with the colours cycled some way.
  Screen sc;
  const int frames[] = {1, 200, 600};
  int last = 1;
  for (int f : frames) {
    if (f > last) sc.device.Wait(uint32_t((f - last) * 3 * 1000 / 70 - 20));
    sc.device.Do([&sc, f] {
      EXPECT_EQ(sc.device.Retraces() / 3, uint64_t(f));
      sc.Dump("pictures-scroller-" + std::to_string(f) + ".png");
    });
    last = f;
  }
  sc.device.Keys(" ");
  ShowAdvert(sc.s, TheIssue(), 1);
  EXPECT_TRUE(sc.device.ScriptDone());
}

TEST(PicturesContactSheet, EveryScreenShotAsShown) {
  const test::TempDir tmp("sheet-shots");
  const fs::path& dir = tmp.path;
  ASSERT_TRUE(test::CopyShotsFile(dir / kShotFileName));
  const size_t pictures = fs::file_size(dir / kShotFileName) / kShotPictureBytes;
  ASSERT_GE(pictures, 21u);
  DosDir dos(dir);
  Settings settings;
  settings.screenShotsAvailable = true;
  for (size_t k = 0; k < pictures; ++k) {
    Screen sc;
    char name[40];
    std::snprintf(name, sizeof name, "shots-%02zu.png", k);
    sc.device.Do([&] { sc.Dump(name); }).Keys(" ");
    ShowScreenShot(sc.s, dos, settings, uint8_t(k));
  }
}

}  // namespace
}  // namespace zyn
