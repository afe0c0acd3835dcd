// The pictures in a real window: the title fading in, the scroller advert's
// frames and the screen shots, from a review page and from the screen-shot
// menu. The window is read straight from the X server, fast enough to catch a
// fade in passing, and every picture it shows is looked up among the frames
// the headless device produced for the same input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/magazine.h"
#include "common/page_buffer.h"
#include "menu/menu_tree.h"
#include "platform/host_machine.h"
#include "reviews/review_index.h"
#include "screen/canvas.h"
#include "shots/shot_viewer.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/shots_file.h"
#include "support/shown_machine.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"

// Last, and without the macros that clash with the engine's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status

namespace zyn {
namespace {

namespace fs = std::filesystem;

using test::TempDir;
using Clock = std::chrono::steady_clock;


test::Image ToImage(const std::vector<uint32_t>& canvas) { return test::Image{kCanvasWidth, kCanvasHeight, canvas}; }

// Equal pictures, equal hashes: the window's frames are looked up by these.
uint64_t Hash(const std::vector<uint32_t>& px) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : px) {
    h ^= p & 0xFFFFFF;
    h *= 1099511628211ull;
  }
  return h;
}

// The headless device, noting the canvas at each palette write or at each
// retrace waited for while asked to.
class RecordingDevice : public test::HeadlessDevice {
 public:
  enum class Capture { None, PaletteWrites, Retraces };
  RecordingDevice() : HeadlessDevice(true) {}
  void WritePalette(const uint8_t* table768) override {
    HeadlessDevice::WritePalette(table768);
    if (capture == Capture::PaletteWrites && Mode() == ScreenMode::Graphics) frames.push_back(Hash(Canvas()));
  }
  // The window shows, at a retrace, what was drawn before it was waited for.
  void WaitRetrace() override {
    if (capture == Capture::Retraces) frames.push_back(Hash(Canvas()));
    HeadlessDevice::WaitRetrace();
  }
  Capture capture = Capture::None;
  std::vector<uint64_t> frames;
};

// The frames of a recording, looked up by picture: the first index of each.
struct FrameIndex {
  explicit FrameIndex(const std::vector<uint64_t>& frames) : frames_(frames) {
    for (size_t i = 0; i < frames.size(); ++i) first_.emplace(frames[i], int(i));
  }
  int First(const test::Image& img) const {
    auto it = first_.find(Hash(img.pixels));
    return it == first_.end() ? -1 : it->second;
  }
  // The first index after `after` showing `img`, or -1.
  int Next(const test::Image& img, int after) const {
    const uint64_t h = Hash(img.pixels);
    for (size_t i = size_t(after + 1); i < frames_.size(); ++i)
      if (frames_[i] == h) return int(i);
    return -1;
  }
  size_t size() const { return frames_.size(); }

 private:
  std::vector<uint64_t> frames_;
  std::unordered_map<uint64_t, int> first_;
};

// Where the pointer rests in both: the lower right corner (the window's
// pointer stands 5 pixels left of and above the spot the device reports).
constexpr int kRestX = 620, kRestY = 380;

// A headless run of the magazine in a folder holding the screen-shot file
// (when given): `script` writes the input; the canvas once it waits for more.
test::Image RunHeadless(const fs::path& shots, const std::function<void(RecordingDevice&, Magazine&)>& script,
                        RecordingDevice* into = nullptr) {
  TempDir dir("headless");
  if (!shots.empty()) fs::copy_file(shots, dir.path / kShotFileName);
  DosDir dos(dir.path);
  RecordingDevice own;
  RecordingDevice& device = into ? *into : own;
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, TheIssue(), machine);
  device.MoveTo(PointerUnderMouse(kRestX, kRestY).x, PointerUnderMouse(kRestX, kRestY).y);
  script(device, m);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  return ToImage(device.Canvas());
}

test::Image HeadlessAfter(const fs::path& shots, const std::vector<std::string>& keys) {
  return RunHeadless(shots, [&](RecordingDevice& d, Magazine&) {
    for (const auto& k : keys) test::ScriptXKey(d, k);
  });
}

// The keys that open item `item` of `menu` from its first item: Down over the
// selectable items before it, then Return.
std::vector<std::string> Open(const MenuTree& tree, uint8_t menu, uint8_t item) {
  std::vector<std::string> keys;
  for (uint8_t i = 1; i < item; ++i) {
    const MenuItem* it = tree.Item(menu, i);
    if (it && it->kind != ActionKind::None) keys.push_back("Down");
  }
  keys.push_back("Return");
  return keys;
}

// A way from the main menu down to an item: (menu, item) at each level.
using Route = std::vector<std::pair<uint8_t, uint8_t>>;

// The first item, depth first in menu order, that `wanted` accepts.
bool FindRoute(const MenuTree& tree, uint8_t menu, const std::function<bool(const MenuItem&)>& wanted, Route& route,
               std::set<int>& seen) {
  if (!seen.insert(menu).second) return false;
  for (uint8_t i = 1; i <= tree.Count(menu); ++i) {
    const MenuItem* it = tree.Item(menu, i);
    if (!it || it->kind == ActionKind::None) continue;
    route.push_back({menu, i});
    if (wanted(*it)) return true;
    if (it->kind == ActionKind::Submenu && FindRoute(tree, it->argument, wanted, route, seen)) return true;
    route.pop_back();
  }
  return false;
}

// The routes the tests take, read from the menus the running magazine holds.
struct Plan {
  std::vector<std::vector<std::string>> toScroller;    // to the item of advert 1
  std::vector<std::vector<std::string>> toShotMenu;    // to the first screen-shot menu item
  std::vector<std::vector<std::string>> toReview;      // through the reviews to a page with shots
  uint8_t review = 0, firstShot = 0, shotCount = 0;
};

Plan MakePlan(const fs::path& shots) {
  Plan plan;
  RunHeadless(shots, [&plan](RecordingDevice& d, Magazine& m) {
    d.Keys("s ").Do([&plan, &m] {
      const MenuTree& t = m.model.menus;
      auto keys = [&t](const Route& r) {
        std::vector<std::vector<std::string>> legs;
        for (auto [menu, item] : r) legs.push_back(Open(t, menu, item));
        return legs;
      };
      Route r;
      std::set<int> seen;
      if (FindRoute(t, MenuTree::kMainMenu,
                    [](const MenuItem& it) { return it.kind == ActionKind::AdvertPicture && it.argument == 1; }, r, seen))
        plan.toScroller = keys(r);
      r.clear(), seen.clear();
      if (FindRoute(t, MenuTree::kMainMenu, [](const MenuItem& it) { return it.kind == ActionKind::ScreenShot; }, r,
                    seen))
        plan.toShotMenu = keys(r);
      // The reviews by group: a page longer than a screen with at least two
      // screen shots, or failing that any with one.
      for (int least : {2, 1}) {
        r.clear(), seen.clear();
        const uint8_t reviews = ReviewMenuBySortOrder(m.issue, 1);
        auto page = [&m, least](const MenuItem& it) {
          if (it.kind != ActionKind::TextPage || it.argument > kLastReviewNumber) return false;
          ReviewRecord rec = FetchReview(m.dir, it.argument);
          return rec.shotCount >= least && rec.textLineCount + 20 > kReviewPageLength;
        };
        // Only the way in through the main menu's review entry.
        for (uint8_t i = 1; i <= t.Count(MenuTree::kMainMenu) && plan.toReview.empty(); ++i) {
          const MenuItem* it = t.Item(MenuTree::kMainMenu, i);
          if (!it || it->kind != ActionKind::Submenu || it->argument != reviews) continue;
          r = {{MenuTree::kMainMenu, i}};
          if (FindRoute(t, reviews, page, r, seen)) {
            plan.toReview = keys(r);
            const MenuItem* last = t.Item(r.back().first, r.back().second);
            ReviewRecord rec = FetchReview(m.dir, last->argument);
            plan.review = last->argument, plan.firstShot = rec.firstShot, plan.shotCount = rec.shotCount;
          }
        }
        if (!plan.toReview.empty()) break;
      }
    });
  });
  return plan;
}

// Reads the window's contents from the X server on its own connection.
class WindowReader {
 public:
  WindowReader(const std::string& display, const std::string& windowId)
      : x_(XOpenDisplay(display.c_str())), window_(windowId.empty() ? 0 : Window(std::stoul(windowId))) {
    // A read while the window changes size is an X error, not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~WindowReader() {
    if (x_) XCloseDisplay(x_);
  }
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;

  bool Read(test::Image& out) {
    if (!x_ || !window_) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_, window_, &a)) return false;
    XImage* im = XGetImage(x_, window_, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!im) return false;
    out.width = a.width;
    out.height = a.height;
    out.pixels.resize(size_t(a.width) * a.height);
    const bool direct = im->bits_per_pixel == 32 && im->red_mask == 0xFF0000 && im->green_mask == 0xFF00 &&
                        im->blue_mask == 0xFF && im->byte_order == LSBFirst;
    for (int y = 0; y < a.height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(im->data + size_t(y) * im->bytes_per_line);
      for (int x = 0; x < a.width; ++x) {
        unsigned long p = direct ? row[x] : XGetPixel(im, x, y);
        out.pixels[size_t(y) * a.width + x] = 0xFF000000u | uint32_t(p & 0xFFFFFF);
      }
    }
    XDestroyImage(im);
    return true;
  }

  // Reads until the window shows `expected`, or the timeout; `last` is the last read.
  bool WaitFor(const test::Image& expected, test::Image& last, int timeoutMs = 8000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      if (Read(last) && test::DifferingPixels(last, expected) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return false;
  }

 private:
  Display* x_;
  Window window_;
};

using test::ShownMachine;

class PicturesWindowTest : public test::WindowFixture {
 protected:
  static void SetUpTestSuite() {
    if (!test::WindowToolsAvailable()) return;
    ASSERT_TRUE(test::ShotsFileBuilt());
  }

  // The screen-shot file the build packed from the issue's sources; only read.
  static fs::path Shots() { return test::ShotsFile(); }

  // Starts the program in its own folder (with the screen-shot file when asked)
  // and rests the pointer.
  void Start(const TempDir& dir, bool withShots) {
    if (withShots) fs::copy_file(Shots(), dir.path / kShotFileName);
    program_run_.emplace(*display_, dir.path, program_, std::vector<std::string>{"--scale", "1", "--no-aspect", "--no-end-screen"});
    ASSERT_TRUE(program_run_->WaitForWindow(std::string(TheIssue().magazineName))) << program_run_->Stderr();
    ASSERT_TRUE(program_run_->MoveMouse(kRestX, kRestY));
    reader_.emplace(display_->name(), program_run_->WindowId());
  }

  // Types `keys` at the window and compares it, once it settles, with the
  // headless device after every key so far.
  void Step(const std::vector<std::string>& keys, const std::string& what, bool withShots = true) {
    for (const auto& k : keys) {
      typed_.push_back(k);
      ASSERT_TRUE(program_run_->Key(k));
    }
    expected_ = HeadlessAfter(withShots ? Shots() : fs::path(), typed_);
    test::Image shot;
    const bool same = reader_->WaitFor(expected_, shot);
    if (!same) Keep(what, shot, expected_);
    EXPECT_TRUE(same) << what << ": " << test::DifferingPixels(shot, expected_) << " pixels differ";
  }

  static void Keep(const std::string& what, const test::Image& window, const test::Image& headless) {
    std::string base = std::string(ZYN_BINARY_DIR) + "/pictures-window-";
    for (char c : what) base += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    test::WritePng(base + "-window.png", window);
    test::WritePng(base + "-headless.png", headless);
  }

  void Quit() {
    ASSERT_TRUE(program_run_->Key("Escape"));
    EXPECT_EQ(program_run_->Wait(15000), 0) << program_run_->Stderr();
  }

  std::optional<test::WindowedProgram> program_run_;
  std::optional<WindowReader> reader_;
  std::vector<std::string> typed_;
  test::Image expected_;
};

// The device menu as the headless device draws it with the program's own figure.
std::pair<test::Image, test::Image> DeviceMenu(uint16_t xmsKb) {
  TempDir dir("device-menu");
  DosDir dos(dir.path);
  RecordingDevice device;
  test::RecordingMusicPlayer music;
  ShownMachine machine(xmsKb);
  Magazine m(device, music, dos, TheIssue(), machine);
  device.MoveTo(PointerUnderMouse(kRestX, kRestY).x, PointerUnderMouse(kRestX, kRestY).y);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  return {ToImage(device.Canvas(true)), ToImage(device.Canvas(false))};
}

TEST_F(PicturesWindowTest, TheTitleFadesInThroughTheHeadlessFadeSteps) {
  TempDir dir("title");
  Start(dir, false);
  std::optional<uint16_t> kb = program_run_->ExtendedMemoryKb();
  ASSERT_TRUE(kb.has_value()) << program_run_->Stderr();
  const auto [menuOn, menuOff] = DeviceMenu(*kb);
  test::Image shot;
  ASSERT_TRUE(reader_->WaitFor(menuOn, shot) || test::DifferingPixels(shot, menuOff) == 0);

  // The headless title: the black palette, then the 64 levels of the fade.
  RecordingDevice rec;
  rec.capture = RecordingDevice::Capture::PaletteWrites;
  const test::Image title = RunHeadless({}, [](RecordingDevice& d, Magazine&) {
    d.Keys("s").Do([&d] { d.capture = RecordingDevice::Capture::None; });
  }, &rec);
  ASSERT_EQ(rec.frames.size(), 65u) << "the title's palette writes: the black one and 64 fade steps";
  ASSERT_EQ(rec.frames.back(), Hash(title.pixels));
  const FrameIndex fade(rec.frames);
  const int finalIndex = fade.First(title);
  const uint64_t menuOnHash = Hash(menuOn.pixels), menuOffHash = Hash(menuOff.pixels);

  // The window read as fast as the server answers while the key starts the fade.
  struct Seen {
    double ms;
    int index;  // into the recording; -1 for the device menu, -2 for anything else
  };
  std::vector<Seen> seen;
  std::optional<test::Image> stranger;
  std::atomic<bool> go{false};
  std::thread reader([&] {
    WindowReader r(display_->name(), program_run_->WindowId());
    while (!go) std::this_thread::yield();
    const auto start = Clock::now();
    std::optional<Clock::time_point> finalAt;
    test::Image img;
    while (Clock::now() - start < std::chrono::seconds(6)) {
      if (!r.Read(img)) continue;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const uint64_t h = Hash(img.pixels);
      int index = fade.First(img);
      if (index < 0) index = (h == menuOnHash || h == menuOffHash) ? -1 : -2;
      if (index == -2 && !stranger) stranger = img;
      seen.push_back({ms, index});
      if (index == finalIndex && !finalAt) finalAt = Clock::now();
      // A little of the title after the fade, to see it stay.
      if (finalAt && Clock::now() - *finalAt > std::chrono::milliseconds(200)) break;
    }
  });
  go = true;
  ASSERT_TRUE(program_run_->Key("s"));
  reader.join();

  ASSERT_FALSE(seen.empty());
  if (stranger) Keep("title-fade", *stranger, title);
  bool fading = false;
  int previous = -1, intermediate = 0;
  std::optional<double> firstLit, finalMs;
  std::string levels;
  for (const Seen& s : seen) {
    // The device menu only before the fade; then the fade's steps in order.
    EXPECT_NE(s.index, -2) << "at " << s.ms << " ms the window shows a picture the fade never has";
    if (s.index == -1) {
      EXPECT_FALSE(fading) << "the device menu again at " << s.ms << " ms";
      continue;
    }
    if (s.index < 0) continue;
    fading = true;
    EXPECT_GE(s.index, previous) << "the fade went back at " << s.ms << " ms";
    if (s.index != previous) levels += s.index == 0 ? std::string(" black") : " " + std::to_string(s.index - 1);
    previous = s.index;
    if (rec.frames[size_t(s.index)] != rec.frames[0] && !firstLit) firstLit = s.ms;
    if (s.index == finalIndex && !finalMs) finalMs = s.ms;
    if (s.index != finalIndex && rec.frames[size_t(s.index)] != rec.frames[0]) ++intermediate;
  }
  ASSERT_TRUE(finalMs.has_value()) << "the window never showed the whole title";
  EXPECT_GT(intermediate, 0) << "no step of the fade between black and the title was seen";
  ASSERT_TRUE(firstLit.has_value());
  std::printf("title fade in the window: %.0f ms from the first lit frame to the whole title; %zu reads, levels seen:%s\n",
              *finalMs - *firstLit, seen.size(), levels.c_str());

  ASSERT_TRUE(program_run_->Key("space"));
  Quit();
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : " ") + k;
  return out;
}

TEST_F(PicturesWindowTest, TheScrollerShowsTheHeadlessFramesInOrder) {
  const Plan plan = MakePlan({});
  ASSERT_FALSE(plan.toScroller.empty()) << "no menu item opens advert 1";
  TempDir dir("scroller");
  Start(dir, false);
  Step({"s"}, "the title", false);
  Step({"space"}, "the main menu", false);
  // Down to the advert menu, then to the scroller's item.
  for (size_t i = 0; i + 1 < plan.toScroller.size(); ++i) Step(plan.toScroller[i], "menu: " + Joined(plan.toScroller[i]), false);
  std::vector<std::string> last = plan.toScroller.back();
  last.pop_back();  // its Return starts the advert
  if (!last.empty()) Step(last, "the scroller's item highlighted", false);

  // The headless scroller: the canvas at every retrace it waits for, for 15
  // seconds of its clock, then a key; the menu is back after it.
  RecordingDevice rec;
  const test::Image menuBack = RunHeadless({}, [this](RecordingDevice& d, Magazine&) {
    for (const auto& k : typed_) test::ScriptXKey(d, k);
    d.Do([&d] { d.capture = RecordingDevice::Capture::Retraces; });
    d.Keys("\r").Wait(15000).Keys(" ").Do([&d] { d.capture = RecordingDevice::Capture::None; });
  }, &rec);
  ASSERT_GT(rec.frames.size(), 900u);
  const FrameIndex frames(rec.frames);

  ASSERT_TRUE(program_run_->Key("Return"));
  // The first of the scroller's frames, once the picture has faded in.
  test::Image img;
  int at = -1;
  for (auto end = Clock::now() + std::chrono::seconds(8); at < 0 && Clock::now() < end;)
    if (reader_->Read(img)) at = frames.First(img);
  ASSERT_GE(at, 0) << "the window never showed a frame of the scroller";
  std::vector<int> matched{at};
  for (int k = 0; k < 6; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_TRUE(reader_->Read(img));
    const int next = frames.Next(img, matched.back());
    if (next < 0)
      test::WritePng(std::string(ZYN_BINARY_DIR) + "/pictures-window-scroller-read" + std::to_string(k + 1) + ".png", img);
    ASSERT_GE(next, 0) << "read " << k + 1 << " is no later frame of the headless scroller (first match "
                       << frames.First(img) << ")";
    matched.push_back(next);
  }
  std::string list;
  // Three retraces a frame: the palette goes out in three parts.
  for (int m : matched) list += " " + std::to_string(m / 3) + "." + std::to_string(m % 3);
  std::printf("scroller: window reads matched headless frames (frame.part):%s of %zu recorded retraces\n", list.c_str(),
              frames.size());

  // A key ends it; the advert menu is back as the headless device has it.
  ASSERT_TRUE(program_run_->Key("space"));
  test::Image shot;
  const bool same = reader_->WaitFor(menuBack, shot);
  if (!same) Keep("after the scroller", shot, menuBack);
  EXPECT_TRUE(same) << "after the scroller: " << test::DifferingPixels(shot, menuBack) << " pixels differ";
  ASSERT_TRUE(program_run_->Key("Escape"));  // back to the main menu
  Quit();
}

TEST_F(PicturesWindowTest, ReviewShotsShowAsTheHeadlessOnesAndThePageComesBackWhereItWas) {
  const Plan plan = MakePlan(Shots());
  ASSERT_FALSE(plan.toReview.empty()) << "no review with screen shots under the review entry";
  TempDir dir("review-shots");
  Start(dir, true);
  Step({"s"}, "the title");
  Step({"space"}, "the main menu");
  for (const auto& leg : plan.toReview) Step(leg, "menu: " + Joined(leg));
  Step({"Next"}, "review " + std::to_string(plan.review) + " a screen down");
  const test::Image page = expected_;
  for (int k = 0; k < plan.shotCount; ++k) {
    Step({k == 0 ? "s" : "space"}, "screen shot " + std::to_string(plan.firstShot + k));
    EXPECT_GT(test::DifferingPixels(expected_, page), 0u);
  }
  Step({"space"}, "the page after the shots");
  EXPECT_EQ(test::DifferingPixels(expected_, page), 0u) << "the page is not back at the same place";
  std::printf("review %d: %d screen shots from picture %d\n", plan.review, plan.shotCount, plan.firstShot);
  ASSERT_TRUE(program_run_->Key("Escape"));  // to the list
  for (size_t i = 1; i < plan.toReview.size(); ++i) ASSERT_TRUE(program_run_->Key("Escape"));
  Quit();
}

TEST_F(PicturesWindowTest, AShotFromTheScreenShotMenuShowsAsTheHeadlessOne) {
  const Plan plan = MakePlan(Shots());
  ASSERT_FALSE(plan.toShotMenu.empty()) << "no screen-shot item in the menus";
  TempDir dir("menu-shot");
  Start(dir, true);
  Step({"s"}, "the title");
  Step({"space"}, "the main menu");
  for (size_t i = 0; i + 1 < plan.toShotMenu.size(); ++i) Step(plan.toShotMenu[i], "menu: " + Joined(plan.toShotMenu[i]));
  std::vector<std::string> last = plan.toShotMenu.back();
  last.pop_back();
  if (!last.empty()) Step(last, "the screen-shot item highlighted");
  const test::Image menu = expected_;
  Step({"Return"}, "the screen shot");
  EXPECT_GT(test::DifferingPixels(expected_, menu), 0u);
  Step({"space"}, "the screen-shot menu again");
  EXPECT_EQ(test::DifferingPixels(expected_, menu), 0u) << "the menu is not as it was";
  for (size_t i = 1; i < plan.toShotMenu.size(); ++i) ASSERT_TRUE(program_run_->Key("Escape"));
  Quit();
}

}  // namespace
}  // namespace zyn
