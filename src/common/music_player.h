#pragma once
// The MOD player kit the magazine drives: prepare, volume, play in the
// background, stop. XmpMusicPlayer (platform) plays through libxmp and SDL
// audio; tests use a recording fake.
#include <cstdint>
#include <string>

namespace zyn {

// Device numbers of the kit.
inline constexpr uint8_t kMusicPcSpeaker = 0;
inline constexpr uint8_t kMusicSoundBlaster = 7;
inline constexpr uint8_t kMusicDisney = 11;

// PlayFile results.
inline constexpr int kPlayOk = 0;
inline constexpr int kPlayNotAMod = 1;
inline constexpr int kPlayAlreadyPlaying = 2;
inline constexpr int kPlayOutOfMemory = 4;

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  virtual void PrepareDevices() = 0;
  virtual void SetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) = 0;
  // Loads the module named `fileName` in the current directory and plays it in
  // the background; returns at once with one of the kPlay results.
  virtual int PlayFile(uint8_t device, uint16_t rate, uint8_t effects, uint8_t endMode,
                       const std::string& fileName) = 0;
  virtual void StopPlaying() = 0;
};

}  // namespace zyn
