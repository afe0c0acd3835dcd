// The whole magazine walked under the headless device with the real issue:
// every item of every menu opened and left, in both sort orders and all three
// colour themes, ending in a clean quit. The walk is planned from the menu
// tree the running magazine holds, so it follows whatever the issue contains.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "embedded/issue_file.h"
#include "common/keys.h"
#include "articles/article_store.h"
#include "platform/host_machine.h"
#include "reviews/review_index.h"
#include "shots/shot_viewer.h"
#include "stats/group_pages.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/shots_file.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::HeadlessDevice;

// What one item of a menu is, as the walk saw it open.
struct Visit {
  uint8_t menu, item;
  ActionKind kind;
  uint8_t argument;
};

class Walker {
 public:
  Walker(HeadlessDevice& d, Magazine& m, const fs::path& sheetDir) : d_(d), m_(m), sheetDir_(sheetDir) {}

  // Keys that open every item of menu `menu` (highlight on its first item) and
  // come back to it; submenus are walked in full and left with Esc.
  void WalkMenu(uint8_t menu, int depth) {
    const MenuTree& tree = m_.model.menus;
    const uint8_t n = tree.Count(menu);
    int position = 0;  // among the selectable items
    for (uint8_t i = 1; i <= n; ++i) {
      const MenuItem* item = tree.Item(menu, i);
      if (!item || item->kind == ActionKind::None) continue;
      for (int k = 0; k < position; ++k) d_.Extended(scan::kDown);
      ++position;
      d_.Keys("\r");
      const Visit v{menu, i, item->kind, item->argument};
      switch (item->kind) {
        case ActionKind::Submenu:
          Check(v, [this, v] { EXPECT_EQ(m_.model.menus.Current(), v.argument) << Where(v); });
          Snap("group-list", [this] { return m_.settings.sortOrder == 1 && m_.model.menus.Current() == 10; });
          Snap("type-list", [this] { return m_.settings.sortOrder == 2 && m_.model.menus.Current() == 10; });
          WalkMenu(item->argument, depth + 1);
          d_.Keys("\x1b");
          break;
        case ActionKind::TextPage:
        case ActionKind::RankingsBySize:
        case ActionKind::RankingsByScore:
          WalkPage(v);
          break;
        case ActionKind::StaffList:
          Check(v, [this, v] { EXPECT_EQ(d_.Mode(), ScreenMode::Text) << Where(v); });
          Snap("staff-list", [] { return true; });
          d_.Extended(scan::kPgDn).Extended(scan::kEnd).Extended(scan::kHome);
          d_.Keys("\x1b");
          break;
        case ActionKind::AdvertPicture:
          // Adverts without a picture return at once; the others wait for a key.
          if (item->argument == 1 || item->argument == 2 || item->argument == 4) {
            Check(v, [this, v] { EXPECT_EQ(d_.Mode(), ScreenMode::Graphics) << Where(v); });
            d_.Keys(" ");
          } else {
            Check(v, [] {});
          }
          break;
        case ActionKind::ScreenShot:
          if (m_.settings.screenShotsAvailable) d_.Keys(" ");
          Check(v, [] {});
          break;
        case ActionKind::Options:
          Check(v, [] {});
          Snap("options", [] { return true; });
          d_.Keys("\x1b");
          break;
        default:
          break;
      }
      // Back in this menu: the highlight is on its first item again.
      Check(Visit{menu, 0, ActionKind::None, 0}, [this, menu] { EXPECT_EQ(m_.model.menus.Current(), menu); });
    }
  }

  const std::set<std::pair<int, int>>& Visited() const { return visited_; }
  int Pages() const { return pages_; }

 private:
  static std::string Where(const Visit& v) {
    return "menu " + std::to_string(v.menu) + " item " + std::to_string(v.item);
  }

  void WalkPage(const Visit& v) {
    const uint8_t id = v.kind == ActionKind::RankingsBySize    ? kRankingsBySizePage
                       : v.kind == ActionKind::RankingsByScore ? kRankingsByScorePage
                                                               : v.argument;
    Check(v, [this, v, id] {
      ++pages_;
      const PageState& p = m_.page;
      if (id <= kLastReviewNumber) {
        ReviewRecord r = FetchReview(m_.dir, id);
        ASSERT_TRUE(p.review.has_value()) << Where(v);
        EXPECT_EQ(p.review->gameName, r.gameName) << Where(v);
        EXPECT_EQ(p.buffer.lineCount, r.textLineCount + 20) << Where(v);
      } else if (id == kRankingsBySizePage || id == kRankingsByScorePage) {
        EXPECT_FALSE(p.review.has_value());
        EXPECT_EQ(p.buffer.lineCount, kRankingPageLines) << Where(v);
      } else {
        EXPECT_FALSE(p.review.has_value());
        auto text = ArticleText(m_.issue, id);
        ASSERT_TRUE(text.has_value()) << Where(v) << " opens no article";
        int crs = 0;
        for (uint8_t b : *text) crs += b == 13;
        EXPECT_EQ(p.buffer.lineCount, crs + 1) << Where(v);
      }
      EXPECT_EQ(p.topLine, 1);
    });
    Snap("review-shots", [this] { return m_.page.review && m_.page.review->shotCount > 0; });
    Snap("review", [this] { return m_.page.review && m_.page.review->shotCount == 0; });
    Snap("article", [this, id] { return id > 170; });
    Snap("rankings-size", [id] { return id == kRankingsBySizePage; });
    Snap("rankings-score", [id] { return id == kRankingsByScorePage; });
    // Down to the last screenful and back to the first, then the shots. The
    // page's size is known before it opens: the files are written by now.
    int lines = kRankingPageLines, length = kReviewPageLength, shots = 0;
    if (id <= kLastReviewNumber) {
      ReviewRecord r = FetchReview(m_.dir, id);
      lines = r.textLineCount + 20;
      if (m_.settings.screenShotsAvailable) shots = r.shotCount;
    } else if (id > 170) {
      length = kArticlePageLength;
      lines = 1;
      if (auto text = ArticleText(m_.issue, id))
        for (uint8_t b : *text) lines += b == 13;
    }
    const int screens = (lines + length - 1) / length;
    for (int s = 0; s < screens; ++s) d_.Extended(scan::kPgDn);
    d_.Do([this, screens, length] { EXPECT_EQ(m_.page.topLine, 1 + (screens - 1) * length); });
    for (int s = 0; s < screens; ++s) d_.Extended(scan::kPgUp);
    d_.Do([this] { EXPECT_EQ(m_.page.topLine, 1); });
    if (shots > 0) {
      d_.Keys("s");
      for (int k = 0; k < shots; ++k) d_.Keys(" ");
      d_.Do([this] { EXPECT_EQ(m_.page.topLine, 1); });
    }
    d_.Keys("\x1b");
  }

  // Runs `check` while the page of `v` is open, and counts the visit.
  template <class F>
  void Check(const Visit& v, F check) {
    d_.Do([this, v, check] {
      if (v.item) visited_.insert({v.menu, v.item});
      check();
    });
  }

  // The first screen of each kind goes on the contact sheet.
  template <class F>
  void Snap(const std::string& name, F when) {
    if (sheetDir_.empty()) return;
    d_.Do([this, name, when] {
      if (snapped_.count(name) || !when()) return;
      snapped_.insert(name);
      d_.DumpPng((sheetDir_ / ("walk-" + name + ".png")).string());
    });
  }

  HeadlessDevice& d_;
  Magazine& m_;
  fs::path sheetDir_;
  std::set<std::pair<int, int>> visited_;
  std::set<std::string> snapped_;
  int pages_ = 0;
};

class WalkTest : public ::testing::Test {
 protected:
  test::TempDir tmp_{"walk"};
  const fs::path root_ = tmp_.path;
};

// Every selectable item of the tree as it stands, for the sort order in force.
std::set<std::pair<int, int>> Reachable(const MenuTree& tree, uint8_t menu, std::set<int>& seen) {
  std::set<std::pair<int, int>> out;
  if (!seen.insert(menu).second) return out;
  for (uint8_t i = 1; i <= tree.Count(menu); ++i) {
    const MenuItem* it = tree.Item(menu, i);
    if (!it || it->kind == ActionKind::None) continue;
    out.insert({menu, i});
    if (it->kind == ActionKind::Submenu) {
      auto sub = Reachable(tree, it->argument, seen);
      out.insert(sub.begin(), sub.end());
    }
  }
  return out;
}

TEST_F(WalkTest, EveryItemOfEveryMenuInBothSortOrdersAndAllThemes) {
  // The screen-shot file the build packed from the issue's sources.
  ASSERT_TRUE(test::CopyShotsFile(root_ / "ZYN93-05.DAT"));

  const fs::path sheet = fs::path(ZYN_BINARY_DIR) / "contact-sheet";
  fs::create_directories(sheet);
  HeadlessDevice d;
  test::RecordingMusicPlayer music;
  HostMachine machine;
  DosDir dir(root_);
  Magazine m(d, music, dir, TheIssue(), machine);
  Walker walker(d, m, sheet);

  int walks = 0;
  std::set<std::pair<int, int>> expected;
  // One full walk of the tree in force; then the next theme or sort order.
  std::function<void(int)> plan = [&](int step) {
    std::set<int> seen;
    auto r = Reachable(m.model.menus, MenuTree::kMainMenu, seen);
    expected.insert(r.begin(), r.end());
    if (step == 0) d.Do([&] { d.DumpPng((sheet / "walk-main-menu.png").string()); });
    walker.WalkMenu(MenuTree::kMainMenu, 0);
    ++walks;
    // Steps: theme 2, theme 3, then sort order 2 (options, T) in theme 3, 2, 1.
    const char* next[] = {"2", "3", "T", "2", "1"};
    if (step == 5) {
      d.Keys("\x1b");  // Quit
      return;
    }
    if (next[step][0] == 'T') {
      // The options item of the main menu, then T and Esc.
      const MenuTree& t = m.model.menus;
      int position = 0;
      for (uint8_t i = 1; i <= t.Count(1); ++i) {
        const MenuItem* it = t.Item(1, i);
        if (!it || it->kind == ActionKind::None) continue;
        if (it->kind == ActionKind::Options) break;
        ++position;
      }
      for (int k = 0; k < position; ++k) d.Extended(scan::kDown);
      d.Keys("\rT\x1b");
    } else {
      d.Keys(next[step]);
    }
    d.Do([&, step] { plan(step + 1); });
  };
  // The device key and the title's key; then the walks, planned as they come.
  d.Keys("s ").Do([&] { plan(0); });

  Outcome o = RunMagazine(m);
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(o.reported);
  EXPECT_TRUE(d.ScriptDone()) << d.ScriptLeft() << " script events left: the walk lost its way";
  EXPECT_EQ(walks, 6);
  for (auto& e : expected) EXPECT_TRUE(walker.Visited().count(e)) << "menu " << e.first << " item " << e.second << " never opened";
  EXPECT_GT(walker.Pages(), 77 * 2);
  std::printf("walk: %d pages, %zu items of %zu\n", walker.Pages(), walker.Visited().size(), expected.size());
  // A clean quit: none of the data files is left; the screen-shot file stays.
  for (const char* f : {"zynissue.mus", "ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"}) EXPECT_FALSE(fs::exists(root_ / f)) << f;
  EXPECT_TRUE(fs::exists(root_ / "ZYN93-05.DAT"));
  EXPECT_EQ(m.screen.theme, 1);
}

// ---- The issue as a file ----

// A headless device that keeps the hash of the screen each key is read on:
// every screen the reader sees, in order.
class ScreenRecorder : public HeadlessDevice {
 public:
  std::vector<uint64_t> screens;

  uint8_t ReadKey() override {
    // What the canvas is made of: the mode, the frame and palette in graphics,
    // the characters and attributes in text.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    mix(uint8_t(Mode()));
    if (Mode() == ScreenMode::Graphics) {
      for (size_t i = 0; i < kFrameBytes; ++i) mix(Frame()[i]);
      for (const Rgb& c : Palette()) mix(c.r), mix(c.g), mix(c.b);
    } else {
      for (const TextCell& c : Console().cells()) mix(c.ch), mix(c.attr);
    }
    screens.push_back(h);
    return HeadlessDevice::ReadKey();
  }
};

// Every menu item opened and left once, then the quit: the screens it showed.
std::vector<uint64_t> WalkOnce(const Issue& issue, const fs::path& root) {
  ScreenRecorder d;
  test::RecordingMusicPlayer music;
  HostMachine machine;
  DosDir dir(root);
  Magazine m(d, music, dir, issue, machine);
  Walker walker(d, m, {});
  d.Keys("s ").Do([&] {
    EXPECT_TRUE(m.settings.screenShotsAvailable);
    walker.WalkMenu(MenuTree::kMainMenu, 0);
    d.Keys("\x1b");
  });
  const Outcome o = RunMagazine(m);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(d.ScriptDone());
  EXPECT_GT(walker.Pages(), 77);
  return d.screens;
}

TEST_F(WalkTest, ThePackedIssueShowsTheBuiltInIssuesScreensWithItsOwnScreenShots) {
  // The built-in issue beside the build's screen-shot file; the packed one in
  // a folder without it, its screen shots inside the file.
  ASSERT_TRUE(test::CopyShotsFile(root_ / "ZYN93-05.DAT"));
  test::TempDir packedDir("packed");
  const std::string pack = std::string(ZYN_BINARY_DIR) + "/zynpack pack '" + ZYN_SOURCE_DIR + "/data' '" +
                           (packedDir.path / "x.zyn").string() + "' >/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0);
  const std::string bytes = test::ReadAll(packedDir.path / "x.zyn");
  fs::remove(packedDir.path / "x.zyn");
  const auto packed = ReadIssueFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));

  const std::vector<uint64_t> builtIn = WalkOnce(TheIssue(), root_);
  const std::vector<uint64_t> fromFile = WalkOnce(packed->issue(), packedDir.path);
  EXPECT_GT(builtIn.size(), 500u);
  EXPECT_EQ(fromFile.size(), builtIn.size());
  size_t differ = 0;
  for (size_t i = 0; i < std::min(builtIn.size(), fromFile.size()); ++i) differ += builtIn[i] != fromFile[i];
  EXPECT_EQ(differ, 0u);
  // Among them the screen shots, which the packed issue brought itself.
  std::set<uint64_t> distinct(builtIn.begin(), builtIn.end());
  EXPECT_GT(distinct.size(), 100u);
  EXPECT_TRUE(fs::is_empty(packedDir.path));
}

}  // namespace
}  // namespace zyn
