#include "menu/menu_loop.h"

#include <algorithm>

#include "screen/key_input.h"
#include "screen/palette.h"
#include "screen/panels.h"
#include "screen/text_writer.h"
#include "stats/group_pages.h"

namespace zyn {

namespace {

// The Quit/Back button and the zone a click on it stands for (Esc).
constexpr int kButtonX = 10, kButtonY = 190;
constexpr HotZone kButtonZone{.x1 = 8, .y1 = 191, .x2 = 36, .y2 = 199, .item = 0, .key = kKeyEsc};

constexpr int kPanelPadding = 10;  // panel height beyond its rows
constexpr int kPanelMargin = 22;   // panel width beyond its longest title
constexpr int kTitleInset = 15;    // titles (and zones) start this far in from the panel's left
constexpr int kMarkerInset = 5;
constexpr int kFullHeight = 175;   // the height a menu is centred in
constexpr int kGroupListHeight = 150;  // ... leaving room for the group panel below

constexpr uint8_t kFirstGroupList = 10, kLastGroupList = 20;  // one ranked group's reviews each

bool HasGroupPanel(const MenuLoop& loop) {
  const uint8_t m = loop.tree.Current();
  return loop.settings.sortOrder == 1 && m >= kFirstGroupList && m <= kLastGroupList;
}

// The flags of one round of drawing and waiting.
struct PassFlags {
  bool quit = false;
  bool redraw = false;
};

void GoBack(MenuLoop& loop, PassFlags& f) {
  if (loop.tree.Depth() == 0)
    f.quit = true;
  else if (loop.tree.GoBack())
    f.redraw = true;
}

}  // namespace

void DrawMenuScreen(MenuLoop& loop) {
  ScreenLayer& s = loop.screen;
  s.zones.Clear();
  s.zones.Add(kButtonZone);
  // Start-up has just put the menu background up for the first drawing.
  if (!loop.firstPass) ShowBackground(s, Background::Menu, false);
  DrawMenuPanel(loop);
  MoveHighlight(loop, kKeyNone, true);
  DrawButton(s, kButtonX, kButtonY, loop.tree.Depth() == 0 ? "Quit" : "Back");
  loop.firstPass = false;
}

namespace {

// A click the keys of the same pass left alone: the button goes back, an item
// is highlighted where it was clicked and opened.
void ActOnZone(MenuLoop& loop, int zone, PassFlags& f) {
  ScreenLayer& s = loop.screen;
  if (!s.zones.Valid(zone) || zone > s.zones.count) return;
  const HotZone z = s.zones[zone];
  if (z.key == kKeyEsc) {
    GoBack(loop, f);
  } else if (z.item != 0) {
    DrawHighlight(s, loop.highlighted, zone);
    DispatchMenuItem(loop, z.item);
    f.redraw = true;
  }
}

}  // namespace

void RunMenuLoop(MenuLoop& loop) {
  ScreenLayer& s = loop.screen;
  PassFlags f;
  while (!f.quit) {
    DrawMenuScreen(loop);
    f = PassFlags{};
    while (!f.quit && !f.redraw) {
      static constexpr KeyCode kMenuKeys[] = {kKeyEsc, kKeyUp, kKeyDown, kKeyTab, kKeyEnter, '1', '2', '3'};
      s.device.OfferKeys(kMenuKeys);
      const int zone = HitZone(s);
      // Waits on the device when no key is there, so an idle menu costs no CPU.
      const KeyCode key = PollKeyCode(s.device);
      if (key >= '1' && key <= '3' && s.theme != key - '0') {
        SetTheme(s, key - '0');
        f.redraw = true;
      }
      const uint8_t chosen = MoveHighlight(loop, key, false);
      if (chosen != 0) {
        DispatchMenuItem(loop, chosen);
        f.redraw = true;
      } else if (key == kKeyEsc) {
        GoBack(loop, f);
      }
      // A key that already acted wins over a click of the same pass: the
      // zones it left behind no longer match the screen.
      if (zone != 0 && !f.quit && !f.redraw) ActOnZone(loop, zone, f);
    }
  }
}

void DrawMenuPanel(MenuLoop& loop) {
  ScreenLayer& s = loop.screen;
  const MenuTree& tree = loop.tree;
  const uint8_t menu = tree.Current();
  const int n = tree.Count(menu);
  const TitleMode previousMode = s.writer.titleMode;
  s.writer.titleMode = TitleMode::Erase;

  size_t longest = 0;
  for (int i = 1; i <= n; ++i)
    if (const MenuItem* it = tree.Item(menu, uint8_t(i))) longest = std::max(longest, it->title.View().size());
  const int h = kMenuRowPitch * n + kPanelPadding;
  const int w = n == 0 ? 0 : kMenuCharWidth * int(longest) + kPanelMargin;
  const int x = (kScreenWidth - w) / 2;
  // A menu taller than the screen starts at the top rather than above it, so
  // no zone gets a coordinate off the screen's top.
  const int y = std::max(((HasGroupPanel(loop) ? kGroupListHeight : kFullHeight) - h) / 2, 0);

  DrawPanel(s, w, h, x, y);
  for (int i = 1; i <= n; ++i) {
    const MenuItem* it = tree.Item(menu, uint8_t(i));
    const int top = y + kMenuRowPitch * (i - 1) + 5;
    if (it && it->kind != ActionKind::None) {
      s.zones.Add(HotZone{.x1 = uint16_t(x + kTitleInset),
                          .y1 = uint16_t(top),
                          .x2 = uint16_t(x + w),
                          .y2 = uint16_t(y + kMenuRowPitch * i + 4),
                          .markerX = uint16_t(x + kMarkerInset),
                          .markerY = uint16_t(top + 1),
                          .item = uint8_t(i),
                          .key = 0});
    }
    if (it) DrawTitle(s, x + kTitleInset, top, 1, it->title.View(), 2);
  }
  loop.highlighted = 0;
  if (HasGroupPanel(loop)) DrawGroupPanel(s, loop.stats, uint8_t(menu - 9), y, h);
  s.writer.titleMode = previousMode;
}

uint8_t MoveHighlight(MenuLoop& loop, KeyCode key, bool start) {
  const ZoneTable& zones = loop.screen.zones;
  const int n = zones.count;
  auto selectable = [&](int z) { return z >= 1 && z <= n && zones[z].item != 0; };
  int sel = loop.highlighted;
  int old = sel;
  uint8_t chosen = 0;

  if (start) {
    sel = n + 1;
    old = 0;
  } else {
    switch (key) {
      case kKeyEnter:
        chosen = selectable(sel) ? zones[sel].item : 0;
        break;
      case kKeyShiftTab:
      case kKeyUp:
        do {
          if (sel > 0) --sel;
        } while (sel != 0 && !selectable(sel));
        break;
      case kKeyTab:
      case kKeyDown:
        do {
          if (sel > 0) ++sel;
        } while (sel != 0 && sel < n && !selectable(sel));
        break;
      default:
        break;
    }
  }
  if (sel != 0 && sel == old) return chosen;
  if (sel == 0)
    for (int z = n; z >= 1; --z)
      if (selectable(z)) {
        sel = z;
        break;
      }
  if (sel > n)
    for (int z = 1; z <= n; ++z)
      if (selectable(z)) {
        sel = z;
        break;
      }
  if (sel > n) sel = 0;
  loop.highlighted = uint8_t(sel);
  DrawHighlight(loop.screen, old, sel);
  return chosen;
}

void DispatchMenuItem(MenuLoop& loop, uint8_t item) {
  const MenuItem* it = loop.tree.Item(loop.tree.Current(), item);
  if (!it) return;
  MenuPages& pages = loop.pages;
  switch (it->kind) {
    case ActionKind::Submenu: loop.tree.EnterSubmenu(it->argument, loop.highlighted); break;
    case ActionKind::StaffList: pages.ShowStaffList(); break;
    case ActionKind::AdvertPicture: pages.ShowAdvert(it->argument); break;
    case ActionKind::TextPage: pages.ShowPage(it->argument); break;
    case ActionKind::ScreenShot: pages.ShowScreenShot(it->argument); break;
    case ActionKind::Options: pages.RunOptionsPage(); break;
    case ActionKind::RankingsBySize: pages.ShowPage(kRankingsBySizePage); break;
    case ActionKind::RankingsByScore: pages.ShowPage(kRankingsByScorePage); break;
    default: break;
  }
}

}  // namespace zyn
