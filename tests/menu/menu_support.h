#pragma once
// A menu loop over the headless device and the fixture issue: the tree built
// with review lists made from a few records, a fake set of pages that records
// what was opened, and helpers to aim keys and clicks at the drawn zones.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "embedded/issue.h"
#include "menu/menu_loop.h"
#include "menu/menu_tree.h"
#include "reviews/review_index.h"
#include "reviews/review_lists.h"
#include "screen/palette.h"
#include "stats/group_stats.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"

namespace zyn::test {

// Records every page it is asked to show. A page behaves as the real ones do
// on the screen: it draws the page background and leaves with the interface
// palette and the menu background restored.
class FakePages : public MenuPages {
 public:
  explicit FakePages(ScreenLayer& s) : screen_(s) {}
  std::vector<std::string> calls;
  std::function<void()> onShow;  // runs while the page is "on the screen"

  void ShowStaffList() override { Show("staff"); }
  void ShowAdvert(uint8_t a) override { Show("advert " + std::to_string(a)); }
  void ShowPage(uint8_t id) override { Show("page " + std::to_string(id)); }
  void ShowScreenShot(uint8_t p) override { Show("shot " + std::to_string(p)); }
  void RunOptionsPage() override { Show("options"); }

 private:
  void Show(std::string what) {
    calls.push_back(std::move(what));
    if (onShow) onShow();
    ShowBackground(screen_, Background::Page, true);
    ShowBackground(screen_, Background::Menu, true);
  }
  ScreenLayer& screen_;
};

inline ReviewRecord ListedReview(const char* name, uint8_t group, uint8_t type, int32_t zip) {
  ReviewRecord r;
  r.gameName.Assign(name);
  r.group = group;
  r.gameType = type;
  r.zipSize = zip;
  r.playability = r.graphics = r.originality = r.soundRating = 6;
  return r;
}

// Group 1 has three reviews, group 2 one, group 3 none (its list holds only
// lines that cannot be chosen), "Other" one.
inline std::vector<ReviewRecord> ListedReviews() {
  return {ListedReview("Quartz Patrol", 1, 1, 1200000), ListedReview("Zephyr Run", 1, 5, 800000),
          ListedReview("Amber Keep", 2, 7, 3000000),   ListedReview("Long Haul", 1, 12, 450000),
          ListedReview("Tile Tumble", 0, 5, 150000)};
}

struct MenuHarness {
  explicit MenuHarness(bool pointer = false, uint8_t sortOrder = 1)
      : issue(FixtureIssue()), device(pointer), screen(device, issue), stats(issue), pages(screen),
        loop{screen, tree, stats, settings, pages} {
    settings.sortOrder = sortOrder;
    BuildIssueMenus(tree, issue, sortOrder);
    PrepareReviewLists(tree, issue, sortOrder);
    const auto reviews = ListedReviews();
    for (size_t n = 0; n < reviews.size(); ++n) {
      AddToReviewLists(tree, reviews[n], uint8_t(n), sortOrder);
      if (reviews[n].group > 0) stats.AddRelease(reviews[n].group, FiguresOf(reviews[n]));
    }
    FinishReviewLists(tree, sortOrder);
    // As start-up leaves the screen for the loop.
    device.SetGraphicsMode();
    ShowBackground(screen, Background::Menu, true);
  }
  MenuHarness(const MenuHarness&) = delete;
  MenuHarness& operator=(const MenuHarness&) = delete;

  std::vector<uint8_t> Frame() const { return {device.Frame(), device.Frame() + kFrameBytes}; }

  // The drawing phase for menu m, as the loop does it after a redraw.
  void Show(uint8_t m) {
    tree.SetCurrent(m);
    loop.firstPass = false;
    DrawMenuScreen(loop);
  }
  const HotZone& Zone(int n) const { return screen.zones[n]; }
  // The zone standing for item i of the menu on the screen, 0 if none.
  int ZoneOfItem(int item) const {
    for (int z = 1; z <= screen.zones.count; ++z)
      if (screen.zones[z].item == item) return z;
    return 0;
  }
  // The selectable items of menu m, in order.
  std::vector<int> Selectable(uint8_t m) const {
    std::vector<int> out;
    for (uint8_t i = 1; i <= tree.Count(m); ++i)
      if (const MenuItem* it = tree.Item(m, i); it && it->kind != ActionKind::None) out.push_back(i);
    return out;
  }
  int HighlightedItem() const { return loop.highlighted ? screen.zones[loop.highlighted].item : 0; }
  // A click whose tested point (the pointer position plus 5) is the zone's centre.
  void ClickZone(int z) {
    const HotZone& h = Zone(z);
    ClickAt((h.x1 + h.x2) / 2, (h.y1 + h.y2) / 2);
  }
  void ClickAt(int x, int y) { device.Click(2 * (x - 5), y - 5); }

  const Issue& issue;
  HeadlessDevice device;
  ScreenLayer screen;
  MenuTree tree;
  GroupStats stats;
  Settings settings;
  FakePages pages;
  MenuLoop loop;
};

}  // namespace zyn::test
