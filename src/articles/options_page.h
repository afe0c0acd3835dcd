#pragma once
// The options page: music volume, music on or off, the sort order of the
// review lists and the page background.
#include <cstdint>
#include <functional>

#include "common/settings.h"
#include "embedded/issue.h"
#include "music/music_player.h"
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

void RunOptionsPage(OptionsPage& p);
void DrawOptionStatus(OptionsPage& p);
void DrawVolumeGauge(OptionsPage& p, bool withFrame);

}  // namespace zyn
