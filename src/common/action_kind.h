#pragma once
// What choosing a menu item does: the kind byte of every menu item, as an
// issue's menus carry it (zynpack writes it, the menu loop dispatches on it).
// The names are the ones an issue's sources give.
#include <cstdint>

namespace zyn {

enum class ActionKind : uint8_t {
  None = 0,        // drawn, never chosen
  Submenu = 1,     // argument: menu number
  StaffList = 2,
  AdvertPicture = 3,  // argument: advert 1, 2 or 4
  TextPage = 4,    // argument: page id
  ScreenShot = 5,  // argument: picture number
  Options = 6,
  RankingsBySize = 9,
  RankingsByScore = 10,
};

}  // namespace zyn
