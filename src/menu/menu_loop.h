#pragma once
// The menu loop: draws the current menu as a panel over the menu background,
// moves the highlight, dispatches a chosen item to its page, walks back up the
// tree and switches the colour theme. It returns when the reader leaves the
// main menu.
#include <cstdint>

#include "common/keys.h"
#include "common/settings.h"
#include "embedded/issue.h"
#include "menu/menu_tree.h"
#include "screen/screen_layer.h"
#include "stats/group_stats.h"

namespace zyn {

// The pages a menu item can open. The menu knows them only through this seam;
// the program wires it to the subsystems that show them.
class MenuPages {
 public:
  virtual ~MenuPages() = default;
  virtual void ShowStaffList() = 0;
  virtual void ShowAdvert(uint8_t advert) = 0;
  virtual void ShowPage(uint8_t pageId) = 0;  // also the rankings, 160 and 161
  virtual void ShowScreenShot(uint8_t picture) = 0;
  virtual void RunOptionsPage() = 0;
};

struct MenuLoop {
  ScreenLayer& screen;
  MenuTree& tree;
  const GroupStats& stats;
  const Settings& settings;  // the sort order decides where a list's panel goes
  MenuPages& pages;
  uint8_t highlighted = 0;   // zone number, 0 = nothing highlighted
  bool firstPass = true;     // start-up has just drawn the menu background
};

// Menu panel geometry.
inline constexpr int kMenuRowPitch = 7;
inline constexpr int kMenuCharWidth = 7;

void RunMenuLoop(MenuLoop& loop);
// The drawing phase of the loop: the zones afresh with the Quit/Back button's,
// the menu background (except on the first pass), the panel, the highlight on
// the first selectable item and the button.
void DrawMenuScreen(MenuLoop& loop);
// The panel of the current menu; registers a zone for each selectable item.
void DrawMenuPanel(MenuLoop& loop);
// Moves the highlight by key (or to the first selectable item on a start
// request) and returns the item chosen with Enter, 0 for none.
uint8_t MoveHighlight(MenuLoop& loop, KeyCode key, bool start);
// Performs item `item` of the current menu by its kind.
void DispatchMenuItem(MenuLoop& loop, uint8_t item);

}  // namespace zyn
