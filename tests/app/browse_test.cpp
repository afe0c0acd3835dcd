// The pages wired into a whole magazine: the options page's switches act on
// the lists, the league and the palette the rest of the magazine uses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/magazine.h"
#include "common/keys.h"
#include "platform/host_machine.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::HeadlessDevice;

// Everything the lists show: each menu's count and items.
using TreeShape = std::vector<std::tuple<int, int, std::string, int, int>>;
TreeShape Shape(const MenuTree& t) {
  TreeShape out;
  for (uint8_t m = 1; m < MenuTree::kMenus; ++m)
    for (uint8_t i = 1; i <= t.Count(m); ++i)
      if (const MenuItem* it = t.Item(m, i)) out.emplace_back(m, i, it->title.Str(), int(it->kind), it->argument);
  return out;
}

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.emplace(root_); }
  // Keys down the main menu to its item of kind `kind` (highlight on the first).
  void ToMainItem(Magazine& m, ActionKind kind) {
    int position = 0;
    for (uint8_t i = 1; i <= m.model.menus.Count(1); ++i) {
      const MenuItem* it = m.model.menus.Item(1, i);
      if (!it || it->kind == ActionKind::None) continue;
      if (it->kind == kind) break;
      ++position;
    }
    for (int k = 0; k < position; ++k) d_.Extended(scan::kDown);
    d_.Keys("\r");
  }
  test::TempDir tmp_{"browse"};
  const fs::path root_ = tmp_.path;
  std::optional<DosDir> dir_;
  HeadlessDevice d_;
  test::RecordingMusicPlayer music_;
  HostMachine machine_;
};

TEST_F(BrowseTest, SortOrderTwiceRestoresListsAndLeagueAndBackgroundTwiceThePalette) {
  Magazine m(d_, music_, *dir_, FixtureIssue(), machine_);
  TreeShape before;
  std::optional<GroupStats> statsBefore;
  std::array<Rgb, 256> paletteBefore{};
  d_.Keys("n ").Do([&] {
    before = Shape(m.model.menus);
    statsBefore.emplace(m.model.stats);
    ToMainItem(m, ActionKind::Options);
    d_.Do([&] { paletteBefore = d_.Palette(); })
        .Keys("t")
        .Do([&] {
          EXPECT_EQ(m.settings.sortOrder, 2);
          EXPECT_NE(Shape(m.model.menus), before) << "the lists were not rebuilt by game type";
        })
        .Keys("T")
        .Do([&] {
          EXPECT_EQ(m.settings.sortOrder, 1);
          EXPECT_EQ(Shape(m.model.menus), before);
          EXPECT_TRUE(m.model.stats == *statsBefore);
        })
        .Keys("b")
        .Do([&] {
          EXPECT_FALSE(m.settings.backgroundOption);
          for (int e = 50; e <= 100; ++e) EXPECT_EQ(d_.Palette()[e], Rgb{}) << "entry " << e;
        })
        .Keys("B")
        .Do([&] { EXPECT_EQ(d_.Palette(), paletteBefore); })
        .Keys("\x1b\x1b");  // back to the menu, and quit
  });
  Outcome o = RunMagazine(m);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(d_.ScriptDone());
}

TEST_F(BrowseTest, MusicOffOnTheOptionsPageReachesThePlayer) {
  Magazine m(d_, music_, *dir_, FixtureIssue(), machine_);
  d_.Keys("s ").Do([&] {
    ToMainItem(m, ActionKind::Options);
    d_.Keys("m-").Keys("\x1b\x1b");
  });
  EXPECT_EQ(RunMagazine(m).status, 0);
  // Start-up's 255, then 0 for music off; "-" at 0 sends nothing more.
  std::vector<int> volumes;
  for (auto& c : music_.calls)
    if (c.op == "SetVolume") volumes.push_back(c.volumes[0]);
  EXPECT_EQ(volumes, (std::vector<int>{255, 0}));
}

}  // namespace
}  // namespace zyn
