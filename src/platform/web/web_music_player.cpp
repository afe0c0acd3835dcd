#include "platform/web/web_music_player.h"

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <vector>

#include "common/run_error.h"

// The page's player (site.js). play() takes a copy of the bytes and returns at
// once; the worklet loads them in the background.
EM_JS(int, zyn_music_playing, (), { return Module.zynPage.audio.musicPlaying() ? 1 : 0; });
EM_JS(void, zyn_music_play, (const uint8_t* bytes, int size, int rate, int bits, int interpolation, int loop), {
  Module.zynPage.audio.play(HEAPU8.slice(bytes, bytes + size), rate, bits, interpolation, !!loop);
});
EM_JS(void, zyn_music_volume, (double gain), { Module.zynPage.audio.volume(gain); });
EM_JS(void, zyn_music_stop, (), { Module.zynPage.audio.stop(); });

namespace zyn {

namespace {
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;
constexpr int kDisneyRate = 7000;  // the Sound Source's fixed FIFO clock, about 7 kHz
}  // namespace

WebVoice WebMusicPlayer::VoiceFor(uint8_t device, uint16_t rate) {
  int asked = std::clamp<int>(rate, kMinRate, kMaxRate);
  switch (device) {
    case kMusicDisney: return {kDisneyRate, 8, 1};
    case kMusicPcSpeaker: return {asked, 6, 1};
    case kMusicSoundBlaster:
    default: return {asked, 8, 2};
  }
}

WebMusicPlayer::~WebMusicPlayer() { zyn_music_stop(); }

void WebMusicPlayer::PrepareDevices() {}

void WebMusicPlayer::SetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
  // The magazine always passes one value four times; the loudest is the level.
  zyn_music_volume(std::max({v1, v2, v3, v4}) / 255.0);
}

int WebMusicPlayer::PlayFile(uint8_t device, uint16_t rate, uint8_t effects, uint8_t endMode,
                             const std::string& fileName) {
  (void)effects;  // 0, the only option the magazine uses, plays every effect
  if (zyn_music_playing()) return kPlayAlreadyPlaying;
  auto path = dir_.Find(fileName);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return kPlayNotAMod;
  std::vector<uint8_t> bytes;
  try {
    DosFile in = dir_.Open(path->filename().string(), ZYN_AT(kModPlatform));
    uint8_t chunk[16384];
    for (size_t got; (got = in.ReadSome(chunk, sizeof chunk, ZYN_AT(kModPlatform))) > 0;)
      bytes.insert(bytes.end(), chunk, chunk + got);
    in.Close(ZYN_AT(kModPlatform));
  } catch (const std::bad_alloc&) {
    return kPlayOutOfMemory;
  } catch (const RunError&) {
    return kPlayNotAMod;
  }
  if (bytes.empty()) return kPlayNotAMod;
  WebVoice v = VoiceFor(device, rate);
  zyn_music_play(bytes.data(), int(bytes.size()), v.rate, v.bits, v.interpolation, endMode == 4);
  return kPlayOk;
}

void WebMusicPlayer::StopPlaying() { zyn_music_stop(); }

}  // namespace zyn
