/*
 * Stores the volume first, so one chosen before any start request is kept.
 */
#include "music/music_control.h"

namespace zyn {

void SetMusicVolume(Settings& settings, MusicPlayer& music, uint8_t volume) {
  settings.musicVolume = volume;
  if (settings.musicStarted) music.SetVolume(volume, volume, volume, volume);
}

}  // namespace zyn
