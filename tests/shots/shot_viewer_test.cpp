// The screen-shot viewer on the headless device, over screen-shot files
// written by the tests in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "embedded/issue.h"
#include "screen/palette.h"
#include "shots/shot_viewer.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::HeadlessDevice;

// Picture k: entry 0 is (k, 0, 0) and entry k + 1 is (63, k, 0); every pixel is
// k + 1 except a black 8x8 corner and a pixel per row that gives the row away.
std::vector<uint8_t> ShotPicture(int k) {
  std::vector<uint8_t> p(kShotPictureBytes, 0);
  p[0] = uint8_t(k);
  p[3 * (k + 1)] = 63;
  p[3 * (k + 1) + 1] = uint8_t(k);
  uint8_t* px = p.data() + 768;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) px[y * kScreenWidth + x] = (x < 8 && y < 8) ? 0 : uint8_t(k + 1);
  for (int y = 0; y < kScreenHeight; ++y) px[y * kScreenWidth + 300] = uint8_t(y);
  return p;
}

// Which picture the screen shows, from its palette: -1 when it is none of them.
int ShownPicture(const HeadlessDevice& d) {
  const Rgb zero = d.Palette()[0];
  const int k = zero.r;
  if (zero.g || zero.b || k > 60) return -1;
  const std::vector<uint8_t> p = ShotPicture(k);
  if (!std::equal(p.begin() + 768, p.end(), d.Frame())) return -1;
  for (int i = 0; i < 256; ++i)
    if (!(d.Palette()[i] == Rgb{p[3 * i], p[3 * i + 1], p[3 * i + 2]})) return -1;
  return k;
}

bool Black(const std::array<Rgb, 256>& p) {
  return std::all_of(p.begin(), p.end(), [](Rgb c) { return c == Rgb{}; });
}

class ShotViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = DosDir(root_);
    device_.SetGraphicsMode();
    // The page the reader was on: the page background in the interface palette, with a mark.
    ShowBackground(s_, Background::Page, true);
    device_.FrameBuffer()[1000] = 7;
    pageFrame_.assign(device_.Frame(), device_.Frame() + kFrameBytes);
  }

  // Writes `pictures` whole pictures and `extra` bytes of the next one.
  void WriteShots(int pictures, size_t extra = 0, const std::string& name = kShotFileName) {
    std::ofstream out(root_ / name, std::ios::binary);
    for (int k = 0; k < pictures; ++k) {
      const auto p = ShotPicture(k);
      out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
    }
    const auto p = ShotPicture(pictures);
    out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(extra));
  }
  bool ScreenUntouched() const {
    return std::equal(pageFrame_.begin(), pageFrame_.end(), device_.Frame()) &&
           device_.Palette() == Interface();
  }
  static std::array<Rgb, 256> Interface() {
    std::array<Rgb, 256> e;
    const InterfacePalette p = InterfacePalette::Initial();
    for (int i = 0; i < 256; ++i) e[i] = p.Entry(i);
    return e;
  }
  // Open descriptors of the screen-shot file in this process.
  int OpenShotFiles() const {
    int n = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
      std::error_code e2;
      const fs::path target = fs::read_symlink(fd.path(), e2);
      if (!e2 && target.parent_path() == fs::canonical(root_)) ++n;
    }
    return n;
  }

  test::TempDir tmp_{"shots"};
  const fs::path root_ = tmp_.path;
  DosDir dir_;
  HeadlessDevice device_;
  ScreenLayer s_{device_, FixtureIssue()};
  std::vector<uint8_t> pageFrame_;
};

TEST_F(ShotViewerTest, ReviewShotsShowInOrderWithBlackBetweenAndTheirKeysEaten) {
  WriteShots(8);
  // The pictures 2 to 5, each dismissed by another kind of key or a click;
  // Delete and S would start the shots again if they reached the page viewer.
  std::vector<int> shown;
  auto look = [&] {
    shown.push_back(ShownPicture(device_));
    EXPECT_EQ(OpenShotFiles(), 0) << "the file is closed before the wait";
  };
  device_.Do(look).Extended(83);
  device_.Do(look).Keys("S");
  device_.Do(look).Click(20, 20).Wait(1);
  device_.Do(look).Key(27);
  device_.Keys("x");

  ShowReviewShots(s_, dir_, 2, 4);
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5}));
  ASSERT_EQ(device_.ScriptLeft(), 1u) << "every dismissing key is consumed, both bytes of Delete";
  EXPECT_EQ(device_.ReadKey(), 'x');
  // Back: the page background in the interface palette, for the page viewer to draw on.
  const auto& bg = FixtureIssue().pageBackground;
  EXPECT_TRUE(std::equal(bg.begin(), bg.end(), device_.Frame()));
  EXPECT_EQ(device_.Palette(), Interface());
  EXPECT_EQ(OpenShotFiles(), 0);
}

TEST_F(ShotViewerTest, TheScreenIsBlackBetweenTwoPictures) {
  WriteShots(3);
  // Every palette the device is given, in order.
  class Log : public HeadlessDevice {
   public:
    std::vector<std::array<Rgb, 256>> writes;
    void WritePalette(const uint8_t* t) override {
      HeadlessDevice::WritePalette(t);
      writes.push_back(Palette());
    }
  } device;
  device.SetGraphicsMode();
  ScreenLayer s(device, FixtureIssue());
  device.Keys("abc");
  ShowReviewShots(s, dir_, 0, 3);
  // Picture 0, black, picture 1, black, picture 2, black, then the interface palette.
  ASSERT_EQ(device.writes.size(), 7u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(device.writes[2 * k][0], (Rgb{uint8_t(k), 0, 0})) << k;
    EXPECT_EQ(device.writes[2 * k][k + 1], (Rgb{63, uint8_t(k), 0})) << k;
    EXPECT_TRUE(Black(device.writes[2 * k + 1])) << k;
  }
  EXPECT_EQ(device.writes[6], Interface());
}

TEST_F(ShotViewerTest, AMenuShotShowsItsPictureAndTheNameMatchesWithoutRegardToCase) {
  WriteShots(21, 0, "zyn93-05.dat");
  Settings settings;
  settings.screenShotsAvailable = true;
  int shown = -1;
  device_.Do([&] { shown = ShownPicture(device_); }).Keys(" ");
  ShowScreenShot(s_, dir_, settings, 20);
  EXPECT_EQ(shown, 20);
  EXPECT_TRUE(device_.ScriptDone());
  EXPECT_EQ(device_.Palette(), Interface());
  // A picture whose entry 0 is not black shows that colour where it leaves entry 0.
  int corner = -1;
  device_.Do([&] { corner = device_.Pixel(3, 3); EXPECT_EQ(device_.Palette()[0], (Rgb{12, 0, 0})); }).Keys(" ");
  ShowScreenShot(s_, dir_, settings, 12);
  EXPECT_EQ(corner, 0);
}

TEST_F(ShotViewerTest, WithoutTheFileAMenuShotDoesNothing) {
  Settings settings;  // screen shots are off: the file was not there at start-up
  WriteShots(21);     // even if it has appeared since
  device_.Keys("x");
  ShowScreenShot(s_, dir_, settings, 12);
  EXPECT_TRUE(ScreenUntouched());
  EXPECT_EQ(device_.ScriptLeft(), 1u);
}

TEST_F(ShotViewerTest, AnUnreadablePictureEndsInTheErrorAndDrawsNothing) {
  struct Case {
    const char* what;
    int pictures;
    size_t extra;
    bool folder;
    bool removed;
    uint8_t picture;
    uint16_t code;
  } cases[] = {
      {"picture past the end", 3, 0, false, false, 3, kErrDiskRead},
      {"far past the end", 3, 0, false, false, 200, kErrDiskRead},
      {"last picture cut short", 3, 64000, false, false, 3, kErrDiskRead},
      {"palette alone", 3, 768, false, false, 3, kErrDiskRead},
      {"a folder in its place", 0, 0, true, false, 0, kErrDiskRead},
      {"removed since start-up", 0, 0, false, true, 0, kErrFileNotFound},
  };
  Settings settings;
  settings.screenShotsAvailable = true;
  for (const Case& c : cases) {
    fs::remove_all(root_ / kShotFileName);
    if (c.folder) fs::create_directories(root_ / kShotFileName);
    else if (!c.removed) WriteShots(c.pictures, c.extra);
    device_.Keys("x");
    try {
      ShowScreenShot(s_, dir_, settings, c.picture);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
      EXPECT_EQ(e.segment(), kModShots) << c.what;
    }
    EXPECT_TRUE(ScreenUntouched()) << c.what;
    EXPECT_EQ(device_.ScriptLeft(), 1u) << c.what << ": no wait";
    EXPECT_EQ(OpenShotFiles(), 0) << c.what;
    device_.ReadKey();
  }
  // The same from a review page: the pictures before the bad one were shown.
  WriteShots(2);
  device_.Keys("a");
  EXPECT_THROW(ShowReviewShots(s_, dir_, 1, 2), RunError);
  EXPECT_TRUE(device_.ScriptDone());
  EXPECT_TRUE(Black(device_.Palette()));
}

// ---- The screen shots an issue carries ----

TEST_F(ShotViewerTest, TheIssuesOwnShotsAreShownAndTheFolderIsNotRead) {
  std::vector<uint8_t> carried;
  for (int k = 0; k < 4; ++k) {
    const auto p = ShotPicture(k);
    carried.insert(carried.end(), p.begin(), p.end());
  }
  EXPECT_FALSE(ShotsAvailable(dir_));
  const ShotSource source(dir_, carried);
  EXPECT_TRUE(ShotsAvailable(source));
  // A screen-shot file in the folder, with other pictures, is not the issue's.
  {
    std::ofstream out(root_ / kShotFileName, std::ios::binary);
    for (int k = 0; k < 8; ++k) {
      const auto p = ShotPicture(20 + k);
      out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
    }
  }
  Settings settings;
  settings.screenShotsAvailable = true;
  int shown = -1;
  device_.Do([&] { shown = ShownPicture(device_); }).Keys(" ");
  ShowScreenShot(s_, source, settings, 3);
  EXPECT_EQ(shown, 3);
  std::vector<int> review;
  device_.Do([&] { review.push_back(ShownPicture(device_)); }).Keys(" ");
  device_.Do([&] { review.push_back(ShownPicture(device_)); }).Keys(" ");
  ShowReviewShots(s_, source, 1, 2);
  EXPECT_EQ(review, (std::vector<int>{1, 2}));
  EXPECT_EQ(device_.Palette(), Interface());
  // A picture past the issue's last is the short file's error, nothing drawn.
  ShowBackground(s_, Background::Page, true);
  device_.FrameBuffer()[1000] = 7;
  device_.Keys("x");
  try {
    ShowScreenShot(s_, source, settings, 4);
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), kErrDiskRead) << e.what();
  }
  EXPECT_TRUE(ScreenUntouched());
  EXPECT_EQ(device_.ScriptLeft(), 1u);
}

}  // namespace
}  // namespace zyn
