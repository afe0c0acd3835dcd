/*
 * Turns the menus, reviews and settings of a running magazine into a queue of key presses and
 * clicks that open its screens and leave them again. The constructor queues closures, one for each
 * part of the walk, and Next runs the front one when the queue of steps is empty, so a part is
 * planned from what the magazine holds after the steps before it. Keys are counted from the top of
 * a menu, so a part has to begin at the main menu with its first item highlighted and, but for the
 * quit, has to end there.
 */
#include "support/walk_plan.h"

#include <algorithm>
#include <stdexcept>

#include "app/magazine.h"
#include "articles/article_store.h"
#include "articles/options_page.h"
#include "common/page_buffer.h"
#include "reviews/review_index.h"
#include "stats/group_pages.h"

namespace zyn::test {

// Nothing is planned here, the parts are just put in order. The closures hold this, so the plan
// must stay at its address until Next has run them.
WalkPlan::WalkPlan(Magazine& m) : m_(m) {
  // The device key (the music starts), the title, the main menu.
  Then([this] {
    Add({"s"}, "the device key: the title", "device key");
    Add({"space"}, "the main menu", "main menu");
  });
  // Every item of every menu, every page, sorted by group.
  Then([this] { PlanMenu(MenuTree::kMainMenu, true); });
  // The order leaves the red theme on for the parts that follow.
  Then([this] {
    Add({"2"}, "the green theme");
    Add({"3"}, "the blue theme");
    Add({"1"}, "the red theme");
  });
  Then([this] { PlanOptions(); });
  // The menus of the other sort order.
  Then([this] {
    Add(ToMainItem(ActionKind::Submenu), "the reviews by game type");
    // ToMainItem stops at the first submenu of the main menu, and the menu planned below is that
    // of item 1. The check makes them the same item: the keys are then a single Return. The item
    // is read after the options steps were handed out, so its argument is the one in force once T
    // has been pressed.
    const MenuItem* reviews = m_.model.menus.Item(MenuTree::kMainMenu, 1);
    if (!reviews || reviews->kind != ActionKind::Submenu)
      throw std::runtime_error("walk plan: the main menu's first item is not the reviews' menu");
    PlanMenu(reviews->argument, false);
    Add({"Escape"}, "back to the main menu");
  });
  // The music off, then an extract with the beeps alone; then quit.
  Then([this] {
    // Three Returns lead down from the main menu to a review, and three Escapes lead back, the
    // first of them from the extract. A level added on one side needs its match on the other, or
    // the quit's Escape would land on the wrong screen.
    Add(ToMainItem(ActionKind::Options), "the options page again");
    Add({"m"}, "M: the music off", "music off");
    Add({"Escape"}, "back to the main menu");
    Add(ToMainItem(ActionKind::Submenu), "the reviews by game type");
    Add({"Return"}, "the first game type");
    Add({"Return"}, "its first review");
    Add({"e"}, "E: the extract", "extract");
    Add({"Escape"}, "back to the list");
    Add({"Escape"}, "back to the game types");
    Add({"Escape"}, "back to the main menu");
  });
  Then([this] {
    // Built by hand because the short form of Add cannot set ends.
    WalkStep quit;
    quit.keys = {"Escape"};
    quit.what = "quit";
    quit.tag = "quit";
    quit.ends = true;
    Add(std::move(quit));
  });
}

// A loop and not a single test, since a part may add no step at all, and an empty queue would then
// end the walk too early.
std::optional<WalkStep> WalkPlan::Next() {
  while (steps_.empty() && !plans_.empty()) {
    // The part leaves the queue before it runs, so one that throws is not run again by the next
    // call.
    auto plan = std::move(plans_.front());
    plans_.pop_front();
    plan();
  }
  if (steps_.empty()) return std::nullopt;
  WalkStep s = std::move(steps_.front());
  steps_.pop_front();
  return s;
}

void WalkPlan::Add(std::vector<std::string> keys, std::string what, std::string tag) {
  WalkStep s;
  s.keys = std::move(keys);
  s.what = std::move(what);
  s.tag = std::move(tag);
  Add(std::move(s));
}

// The options page, each control: the volume down to 125 and back, clicks on
// buttons, the background off and on, the sort order by game type.
void WalkPlan::PlanOptions() {
  Add(ToMainItem(ActionKind::Options), "the options page", "options");
  // 26 presses down, from 250 to 125 in fives, and 26 up again, from 130 to 255. The texts are
  // right only if the volume stands at 255 when the page opens. Just the two ends carry a tag.
  for (int v = 250; v >= 125; v -= 5) Add({"minus"}, "volume " + std::to_string(v), v == 125 ? "volume 125" : "");
  for (int v = 130; v <= 255; v += 5)
    Add({"plus"}, "volume " + std::to_string(std::min(v, 255)), v >= 255 ? "volume 255" : "");
  Add(ClickButton('-', "a click on -: volume 250"));
  Add(ClickButton('+', "a click on +: volume 255"));
  Add(ClickButton('B', "a click on Toggle Background: off"));
  // The clicks left the pointer on a button, so this step asks for it to be put back before the
  // key.
  WalkStep b;
  b.keys = {"b"};
  b.what = "B: the background on";
  b.restPointer = true;
  Add(std::move(b));
  // The last change on the page, because the parts after this one plan from the menus of the new
  // order.
  Add({"t"}, "T: sorted by game type");
  Add({"Escape"}, "back to the main menu");
}

// Every item of `menu` opened and left, the highlight on its first item.
// Without `pages` only the submenus are walked.
void WalkPlan::PlanMenu(uint8_t menu, bool pages) {
  // position counts the items the highlight can stop on, i counts all of them. With a submenu, an
  // item of kind None and a page as items 1 to 3, the page is opened by one Down and Return, not
  // two. The count starts at the top for each item, so leaving one must bring the highlight back
  // to the first.
  const MenuTree& tree = m_.model.menus;
  int position = 0;
  for (uint8_t i = 1; i <= tree.Count(menu); ++i) {
    const MenuItem* item = tree.Item(menu, i);
    if (!item || item->kind == ActionKind::None) continue;
    std::vector<std::string> open(size_t(position), "Down");
    open.push_back("Return");
    ++position;
    const std::string where = "menu " + std::to_string(menu) + " item " + std::to_string(i);
    // Noted for every item that has an action, also where no step is planned for it. It is a set,
    // so a menu walked twice counts once.
    visited_.insert({menu, i});
    switch (item->kind) {
      case ActionKind::Submenu:
        // The submenu's own steps go between the one that opens it and the Escape that leaves it,
        // however deep the menus go.
        Add(open, where + ": menu " + std::to_string(item->argument));
        PlanMenu(item->argument, pages);
        Add({"Escape"}, "back to menu " + std::to_string(menu));
        break;
      case ActionKind::TextPage:
      case ActionKind::RankingsBySize:
      case ActionKind::RankingsByScore:
        if (pages) PlanPage(*item, open, where);
        break;
      case ActionKind::StaffList:
        if (!pages) break;
        Add(open, where + ": the staff list");
        Add({"Next"}, "staff list, a screenful down");
        Add({"End"}, "staff list, its end");
        Add({"Home"}, "staff list, its start");
        Add({"Escape"}, "back from the staff list");
        break;
      case ActionKind::AdvertPicture:
        if (!pages) break;
        // The scroller and the two adverts with a picture need a key to leave. The others put up
        // nothing, so a space after them would go to the menu.
        if (item->argument == 1) {
          WalkStep s;
          s.keys = open;
          s.what = where + ": the scroller";
          s.scroller = true;
          Add(std::move(s));
          Add({"space"}, "back from the scroller");
        } else if (item->argument == 2 || item->argument == 4) {
          Add(open, where + ": advert " + std::to_string(item->argument));
          Add({"space"}, "back from the advert");
        } else {
          Add(open, where + ": an advert without a picture");
        }
        break;
      case ActionKind::ScreenShot:
        if (!pages) break;
        Add(open, where + ": screen shot " + std::to_string(item->argument));
        // Without the picture files no screen shot opens and there is nothing to leave. The number
        // is counted either way.
        if (m_.settings.screenShotsAvailable) Add({"space"}, "back from the screen shot");
        shots_.insert(item->argument);
        break;
      default:
        break;  // the options page has its own part of the walk
    }
  }
}

// A review, article or ranking: every screenful down, one back up, the
// review's screen shots, and back to its list.
void WalkPlan::PlanPage(const MenuItem& item, const std::vector<std::string>& open, const std::string& where) {
  // Rankings have fixed page numbers of their own; for other kinds the menu item's argument is the
  // page.
  const uint8_t id = item.kind == ActionKind::RankingsBySize    ? kRankingsBySizePage
                     : item.kind == ActionKind::RankingsByScore ? kRankingsByScorePage
                                                                : item.argument;
  int lines = kRankingPageLines, length = kReviewPageLength, shots = 0;
  std::string name;
  if (id <= kLastReviewNumber) {
    ReviewRecord r = FetchReview(m_.dir, id);
    lines = r.textLineCount + 20;
    if (m_.settings.screenShotsAvailable) shots = r.shotCount;
    // A set again: a picture that also has a menu item of its own counts once.
    for (int k = 0; k < shots; ++k) shots_.insert(r.firstShot + k);
    name = "review " + std::to_string(id);
    ++reviews_;
  } else if (id > 170) {
    length = kArticlePageLength;
    // Byte 13 ends a line, so a text with two of them has three lines. If no text comes back, the
    // article is taken as one screenful.
    lines = 1;
    if (auto text = ArticleText(m_.issue, id))
      for (uint8_t b : *text) lines += b == 13;
    name = "article " + std::to_string(id);
    ++articles_;
  } else {
    name = id == kRankingsBySizePage ? "rankings by size" : "rankings by score";
    ++rankings_;
  }
  // Rounded up: 45 lines on pages of 20 give 64 / 20 = 3 screenfuls, so two Next and then one
  // Prior.
  const int screens = (lines + length - 1) / length;
  Add(open, where + ": " + name);
  for (int s = 1; s < screens; ++s) Add({"Next"}, name + ", screenful " + std::to_string(s + 1));
  if (screens > 1) Add({"Prior"}, name + ", a screenful back");
  // The first picture is opened with s and a space leads to the next; the space after the last one
  // returns to the text. Three pictures thus take s and three spaces.
  for (int k = 0; k < shots; ++k) Add({k == 0 ? "s" : "space"}, name + ", screen shot " + std::to_string(k + 1));
  if (shots > 0) Add({"space"}, name + ", back from its screen shots");
  Add({"Escape"}, "back from " + name);
}

// The keys that reach the first item of the main menu of this kind.
std::vector<std::string> WalkPlan::ToMainItem(ActionKind kind) const {
  // Counts as PlanMenu does, without the items of kind None: a kind found as the fourth item that
  // can be chosen gives three Downs and Return.
  const MenuTree& t = m_.model.menus;
  std::vector<std::string> keys;
  for (uint8_t i = 1; i <= t.Count(MenuTree::kMainMenu); ++i) {
    const MenuItem* it = t.Item(MenuTree::kMainMenu, i);
    if (!it || it->kind == ActionKind::None) continue;
    if (it->kind == kind) break;
    keys.push_back("Down");
  }
  keys.push_back("Return");
  return keys;
}

// A click on the options page's button that stands for `key`.
WalkStep WalkPlan::ClickButton(uint16_t key, const std::string& what) const {
  WalkStep s;
  s.what = what;
  for (const OptionButton& b : kOptionButtons)
    if (b.key == key) {
      // The sum of two edges is twice their middle, so one button unit is taken as two canvas
      // pixels: edges at 10 and 30 give a click at 40.
      s.clickX = b.x1 + b.x2;
      s.clickY = b.y1 + b.y2;
    }
  return s;
}

}  // namespace zyn::test
