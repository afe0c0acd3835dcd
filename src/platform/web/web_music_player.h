#pragma once
// The MOD player kit in the browser: the module is handed to the page's
// player (chiptune3, libopenmpt in an AudioWorklet), which renders it in an
// audio graph shaped like the device asked for: its rate, its resolution.
// Where the page has no Web Audio or the player fails to load, the magazine
// goes on silent and the page's console says why.
#include <cstdint>
#include <string>

#include "common/dos_files.h"
#include "common/music_player.h"

namespace zyn {

// How a device number sounds in the browser.
struct WebVoice {
  int rate;           // the audio graph's sample rate, Hz
  int bits;           // resolution of the signal
  int interpolation;  // libopenmpt's filter length: 1 nearest, 2 linear
};

class WebMusicPlayer : public MusicPlayer {
 public:
  explicit WebMusicPlayer(DosDir dir) : dir_(std::move(dir)) {}
  ~WebMusicPlayer() override;

  void PrepareDevices() override;
  void SetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) override;
  int PlayFile(uint8_t device, uint16_t rate, uint8_t effects, uint8_t endMode,
               const std::string& fileName) override;
  void StopPlaying() override;

  // 7 Sound Blaster: 8-bit at the rate asked for. 11 Disney Sound Source:
  // 8-bit at its fixed 7 kHz. 0 PC speaker: 6 bits at the rate asked for.
  // Other numbers play as 7.
  static WebVoice VoiceFor(uint8_t device, uint16_t rate);

 private:
  DosDir dir_;
};

}  // namespace zyn
