#pragma once
// The magazine's own volume call: remembered always, sent to the player only
// once a start request was made.
#include <cstdint>

#include "common/settings.h"
#include "common/music_player.h"

namespace zyn {

void SetMusicVolume(Settings& settings, MusicPlayer& music, uint8_t volume);

}  // namespace zyn
