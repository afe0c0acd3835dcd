#pragma once
// The options page: music volume, music on or off, the sort order of the
// review lists and the page background.
#include <cstdint>
#include <functional>
#include <string_view>

#include "common/settings.h"
#include "embedded/issue.h"
#include "common/music_player.h"
#include "screen/screen_layer.h"

namespace zyn {

struct OptionsPage {
  ScreenLayer& screen;
  Settings& settings;
  MusicPlayer& music;
  const Issue& issue;
  // Loads the review index again for a sort order, rebuilding the lists and the league.
  std::function<void(uint8_t sortOrder)> reloadIndex;
};

// The page's buttons and their zones, in zone order (zone 1 is "Back").
struct OptionButton {
  std::string_view label;
  int x, y;                  // where DrawButton places the label
  uint16_t x1, y1, x2, y2;   // the zone a click hits
  uint16_t key;              // the key code the zone stands for
};
inline constexpr OptionButton kOptionButtons[6] = {
    {"Back", 10, 190, 8, 191, 36, 199, 27},
    {" + ", 60, 130, 60, 130, 80, 138, '+'},
    {" - ", 100, 130, 100, 130, 120, 138, '-'},
    {"Toggle [M]usic", 47, 140, 47, 140, 137, 148, 'M'},
    {"Toggle Sort [T]ype", 36, 150, 36, 150, 148, 158, 'T'},
    {"Toggle [B]ackground", 32, 160, 32, 160, 146, 168, 'B'},
};

// The volume gauge: a frame in entry 11 around a well of columns 80-98 and
// rows 71-122, lit in entry 15 from the bottom by volume div 5 + 1 rows.
inline constexpr int kGaugeLeft = 80, kGaugeRight = 98;
inline constexpr int kGaugeTop = 71, kGaugeBottom = 122;
inline constexpr uint8_t kGaugeFrame = 11, kGaugeLit = 15;

// "On" or "Off", as the status panel and the start-up's screen-shot line show a switch.
inline constexpr std::string_view OnOffText(bool on) { return on ? "On" : "Off"; }

// The whole page from first draw to Esc; nothing is restored on leaving.
void RunOptionsPage(OptionsPage& p);
// The status panel at the top left with the current settings.
void DrawOptionStatus(OptionsPage& p);
// The gauge for the current volume, with its frame and well when asked.
void DrawVolumeGauge(OptionsPage& p, bool withFrame);

}  // namespace zyn
