#pragma once
// The MOD player kit on libxmp: the module is rendered in the audio callback
// at the device's own rate and resolution, then resampled by SDL to the
// output. Every call takes the audio lock, so the callback never sees a
// half-made change.
#include <xmp.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dos_files.h"
#include "common/music_player.h"
#include "platform/sdl_audio.h"

namespace zyn {

// How a device number sounds: the rate libxmp renders at, the rate and
// resolution of the signal the device puts out, and the mixer's interpolation.
struct DeviceVoice {
  int renderRate;
  int signalRate;
  int bits;
  int interpolation;  // XMP_INTERP_*
};

class XmpMusicPlayer : public MusicPlayer, private AudioSource {
 public:
  // Files are looked up in `dir`; `audio` must outlive the player.
  XmpMusicPlayer(SdlAudio& audio, DosDir dir);
  ~XmpMusicPlayer() override;
  XmpMusicPlayer(const XmpMusicPlayer&) = delete;
  XmpMusicPlayer& operator=(const XmpMusicPlayer&) = delete;

  void PrepareDevices() override;
  void SetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) override;
  int PlayFile(uint8_t device, uint16_t rate, uint8_t effects, uint8_t endMode,
               const std::string& fileName) override;
  void StopPlaying() override;

  bool Playing() const;

  // 7 Sound Blaster: 8-bit at the rate asked for. 11 Disney Sound Source:
  // 8-bit at its fixed 7 kHz. 0 PC speaker: 6 bits, all a timer-driven
  // speaker resolves, at the rate asked for. Other numbers play as 7.
  static DeviceVoice VoiceFor(uint8_t device, uint16_t rate);

 private:
  void MixInto(float* mix, int frames, int rate) override;
  bool RenderTick();
  void StopLocked();
  void ApplyChannelVolumes();

  SdlAudio& audio_;
  DosDir dir_;
  xmp_context ctx_ = nullptr;
  // Everything below is shared with the audio callback (guarded by the lock).
  bool loaded_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool loopForever_ = true;
  int loops_ = 0;
  int channels_ = 0;
  DeviceVoice voice_{};
  SDL_AudioStream* stream_ = nullptr;
  int outputRate_ = 0;  // the output's rate the stream converts to
  std::array<uint8_t, 4> volumes_{255, 255, 255, 255};
  float gain_ = 1.0f;
  bool carry_ = false;  // a sample waiting for its pair (7 kHz decimation)
  float carried_ = 0.0f;
  std::vector<float> signal_;
  std::vector<float> pulled_;
};

}  // namespace zyn
