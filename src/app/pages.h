#pragma once
// What a menu item opens, wired to the subsystem that shows it.
#include "app/magazine.h"
#include "menu/menu_loop.h"

namespace zyn {

class MagazinePages : public MenuPages {
 public:
  explicit MagazinePages(Magazine& m) : m_(m) {}
  void ShowStaffList() override;
  void ShowAdvert(uint8_t advert) override;
  void ShowPage(uint8_t pageId) override;
  void ShowScreenShot(uint8_t picture) override;
  void RunOptionsPage() override;

 private:
  Magazine& m_;
};

// The menu loop over the magazine's menus, until the reader leaves the main menu.
void Browse(Magazine& m);

}  // namespace zyn
