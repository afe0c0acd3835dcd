#pragma once
// The walk through every screen of the magazine, as a reader would take it:
// the start-up screen, the title, every menu in both sort orders, every
// screenful of every review and article with the review's screen shots, both
// rankings, the staff list, every advert (the scroller too), every screen
// shot, the themes, the options page with each of its controls, the music
// off, an extract, and the quit. Planned a part at a time from the menus,
// reviews and settings the running magazine holds, so a test asks for the
// next step only once the step before has settled. The window's end-to-end
// test and the browser test's reference walk the same plan.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "menu/menu_tree.h"

namespace zyn {
struct Magazine;
}

namespace zyn::test {

// One reader's action and the screen it leads to.
struct WalkStep {
  std::vector<std::string> keys;  // X key names, typed in order
  int clickX = -1, clickY = -1;   // or a click at this canvas pixel, where the window's pointer stands
  std::string what;
  // The steps a test hangs its own work on (audio marks, holds): "device key",
  // "main menu", "options", "volume 125", "volume 255", "music off",
  // "extract", "quit"; empty for the others.
  std::string tag;
  bool scroller = false;     // the screen moves: any of its frames will do
  bool restPointer = false;  // the pointer goes back to its resting place first
  bool ends = false;         // the magazine ends after it
};

class WalkPlan {
 public:
  // The magazine must outlive the plan; it is read as the walk goes.
  explicit WalkPlan(Magazine& m);

  // The screen the magazine settles on first, before any step.
  static constexpr const char* kFirstScreen = "the start-up screen with the device menu";

  // The next step, planned from what the magazine holds now; nothing once the
  // walk is done. Throws std::runtime_error if the menus are not a magazine's.
  std::optional<WalkStep> Next();

  int Reviews() const { return reviews_; }
  int Articles() const { return articles_; }
  int Rankings() const { return rankings_; }
  size_t ShotsSeen() const { return shots_.size(); }
  const std::set<std::pair<int, int>>& Visited() const { return visited_; }

 private:
  void Then(std::function<void()> plan) { plans_.push_back(std::move(plan)); }
  void Add(WalkStep s) { steps_.push_back(std::move(s)); }
  void Add(std::vector<std::string> keys, std::string what, std::string tag = {});
  void PlanMenu(uint8_t menu, bool pages);
  void PlanPage(const MenuItem& item, const std::vector<std::string>& open, const std::string& where);
  void PlanOptions();
  std::vector<std::string> ToMainItem(ActionKind kind) const;
  WalkStep ClickButton(uint16_t key, const std::string& what) const;

  Magazine& m_;
  std::deque<WalkStep> steps_;
  std::deque<std::function<void()>> plans_;
  std::set<std::pair<int, int>> visited_;
  int reviews_ = 0, articles_ = 0, rankings_ = 0;
  std::set<int> shots_;  // picture numbers
};

}  // namespace zyn::test
