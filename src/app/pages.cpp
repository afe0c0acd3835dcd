/*
 * Connects the menu loop to the subsystems: Browse hands the loop a MagazinePages, whose methods
 * pass on the parts of the Magazine each subsystem needs.
 */
#include "app/pages.h"

#include "articles/options_page.h"
#include "articles/staff_list.h"
#include "pictures/pictures.h"
#include "reviews/page_viewer.h"
#include "shots/shot_viewer.h"

namespace zyn {

// The zyn:: prefix is required, since the plain name would find this member and not the free
// function.
void MagazinePages::ShowStaffList() { zyn::ShowStaffList(m_.screen, m_.issue); }

void MagazinePages::ShowAdvert(uint8_t advert) { zyn::ShowAdvert(m_.screen, m_.issue, advert); }

void MagazinePages::ShowPage(uint8_t pageId) {
  PageViewer v{m_.screen, m_.dir, m_.issue, m_.settings, m_.model.stats, m_.page};
  zyn::ShowPage(v, pageId);
}

void MagazinePages::ShowScreenShot(uint8_t picture) {
  zyn::ShowScreenShot(m_.screen, {m_.dir, m_.issue.shots}, m_.settings, picture);
}

void MagazinePages::RunOptionsPage() {
  // The callback captures this, which holds because p ends with the call.
  OptionsPage p{m_.screen, m_.settings, m_.music, m_.issue,
                [this](uint8_t sortOrder) { LoadReviewIndex(m_.model, sortOrder); }};
  zyn::RunOptionsPage(p);
}

void Browse(Magazine& m) {
  MagazinePages pages(m);
  MenuLoop loop{m.screen, m.model.menus, m.model.stats, m.settings, pages};
  RunMenuLoop(loop);
}

}  // namespace zyn
