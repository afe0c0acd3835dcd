#include "platform/xmp_music_player.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>

namespace zyn {

namespace {
constexpr int kMinRenderRate = 8000;   // libxmp's range
constexpr int kMaxRenderRate = 48000;
constexpr int kDisneyRate = 7000;      // the Sound Source's fixed FIFO clock, about 7 kHz
// A callback never needs more than a few player ticks; more means a module
// that produces no sound frames, which must not hang the audio thread.
constexpr int kMaxTicksPerCallback = 256;
}  // namespace

DeviceVoice XmpMusicPlayer::VoiceFor(uint8_t device, uint16_t rate) {
  int asked = std::clamp<int>(rate, kMinRenderRate, kMaxRenderRate);
  switch (device) {
    case kMusicDisney:
      // Rendered at twice the rate and halved, so the 7 kHz signal is a fair
      // mix at that rate (libxmp renders nothing below 8 kHz).
      return {2 * kDisneyRate, kDisneyRate, 8, XMP_INTERP_NEAREST};
    case kMusicPcSpeaker:
      return {asked, asked, 6, XMP_INTERP_NEAREST};
    case kMusicSoundBlaster:
    default:
      return {asked, asked, 8, XMP_INTERP_LINEAR};
  }
}

XmpMusicPlayer::XmpMusicPlayer(SdlAudio& audio, DosDir dir) : audio_(audio), dir_(std::move(dir)) {
  audio_.SetMusicSource(this);
}

XmpMusicPlayer::~XmpMusicPlayer() {
  audio_.SetMusicSource(nullptr);
  {
    SdlAudio::Lock lock(audio_);
    StopLocked();
  }
  audio_.SetMusicHeard(false);
  if (ctx_) xmp_free_context(ctx_);
}

void XmpMusicPlayer::PrepareDevices() {
  // The output is opened once with the program; the kit only needs its context.
  if (!ctx_) ctx_ = xmp_create_context();
}

void XmpMusicPlayer::SetVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
  bool heard = false;
  {
    SdlAudio::Lock lock(audio_);
    volumes_ = {v1, v2, v3, v4};
    if (started_) ApplyChannelVolumes();
    heard = started_ && !ended_ && gain_ > 0.0f;
  }
  // At volume 0 the output may close, and the song waits where it is; heard
  // again, it goes on from there.
  audio_.SetMusicHeard(heard);
  if (heard && !audio_.IsOpen() && audio_.Open() && audio_.Rate() != outputRate_) {
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, voice_.signalRate, AUDIO_F32SYS, 1, audio_.Rate());
    SdlAudio::Lock lock(audio_);
    if (stream_) SDL_FreeAudioStream(stream_);
    stream_ = stream;
    outputRate_ = audio_.Rate();
    if (!stream_) started_ = false, audio_.SetMusicHeard(false);
  }
}

// The loudest of the four is applied after the renderer, so a change is heard
// with the next buffer; the others are set relative to it in libxmp's mixer.
// The magazine always passes one value four times.
void XmpMusicPlayer::ApplyChannelVolumes() {
  uint8_t top = *std::max_element(volumes_.begin(), volumes_.end());
  gain_ = top / 255.0f;
  for (int c = 0; c < channels_; ++c) {
    int v = top ? volumes_[c % 4] * 100 / top : 100;
    xmp_channel_vol(ctx_, c, v);
  }
}

int XmpMusicPlayer::PlayFile(uint8_t device, uint16_t rate, uint8_t effects, uint8_t endMode,
                             const std::string& fileName) {
  (void)effects;  // 0, the only option the magazine uses, plays every effect: libxmp's way
  {
    SdlAudio::Lock lock(audio_);
    if (loaded_ && !ended_) return kPlayAlreadyPlaying;
    StopLocked();  // a song that played to its end
  }
  PrepareDevices();
  if (!ctx_) return kPlayOutOfMemory;

  // Nothing below is seen by the callback until started_ is set under the lock.
  auto path = dir_.Find(fileName);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return kPlayNotAMod;
  errno = 0;
  int r = xmp_load_module(ctx_, path->c_str());
  if (r != 0) return r == -XMP_ERROR_SYSTEM && errno == ENOMEM ? kPlayOutOfMemory : kPlayNotAMod;

  xmp_module_info info;
  xmp_get_module_info(ctx_, &info);
  DeviceVoice voice = VoiceFor(device, rate);
  SDL_AudioStream* stream = nullptr;
  bool start = audio_.Open();
  if (start) {
    if (xmp_start_player(ctx_, voice.renderRate, XMP_FORMAT_MONO) != 0) {
      xmp_release_module(ctx_);
      return kPlayOutOfMemory;
    }
    xmp_set_player(ctx_, XMP_PLAYER_INTERP, voice.interpolation);
    stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, voice.signalRate, AUDIO_F32SYS, 1, audio_.Rate());
    if (!stream) {
      xmp_end_player(ctx_);
      xmp_release_module(ctx_);
      return kPlayOutOfMemory;
    }
  }
  try {
    signal_.reserve(4096);
    pulled_.reserve(std::max(4096, 2 * audio_.BufferFrames()));
  } catch (const std::bad_alloc&) {
    if (stream) SDL_FreeAudioStream(stream);
    if (start) xmp_end_player(ctx_);
    xmp_release_module(ctx_);
    return kPlayOutOfMemory;
  }

  SdlAudio::Lock lock(audio_);
  loaded_ = true;
  started_ = start;
  ended_ = false;
  loopForever_ = endMode == 4;
  loops_ = 0;
  channels_ = info.mod->chn;
  voice_ = voice;
  stream_ = stream;
  carry_ = false;
  outputRate_ = audio_.Rate();
  if (started_) ApplyChannelVolumes();
  else gain_ = *std::max_element(volumes_.begin(), volumes_.end()) / 255.0f;
  audio_.SetMusicHeard(started_ && gain_ > 0.0f);
  return kPlayOk;
}

void XmpMusicPlayer::StopPlaying() {
  {
    SdlAudio::Lock lock(audio_);
    StopLocked();
  }
  audio_.SetMusicHeard(false);
}

bool XmpMusicPlayer::Playing() const {
  SdlAudio::Lock lock(audio_);
  return loaded_ && !ended_;
}

void XmpMusicPlayer::StopLocked() {
  if (started_) xmp_end_player(ctx_);
  if (loaded_) xmp_release_module(ctx_);
  if (stream_) SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  loaded_ = started_ = ended_ = false;
}

void XmpMusicPlayer::MixInto(float* mix, int frames, int /*rate*/) {
  if (!started_) return;
  const int need = frames * int(sizeof(float));
  for (int ticks = 0; !ended_ && SDL_AudioStreamAvailable(stream_) < need; ++ticks) {
    if (ticks == kMaxTicksPerCallback || !RenderTick()) {
      ended_ = true;
      SDL_AudioStreamFlush(stream_);
    }
  }
  if (int(pulled_.size()) < frames) pulled_.resize(frames);
  int got = SDL_AudioStreamGet(stream_, pulled_.data(), need);
  if (got <= 0 || gain_ == 0.0f) return;
  for (int i = 0, n = got / int(sizeof(float)); i < n; ++i) mix[i] += gain_ * pulled_[i];
}

// One player tick, shaped by the device and handed to the resampler.
bool XmpMusicPlayer::RenderTick() {
  if (xmp_play_frame(ctx_) != 0) return false;
  xmp_frame_info fi;
  xmp_get_frame_info(ctx_, &fi);
  if (fi.loop_count > loops_) {
    loops_ = fi.loop_count;
    if (!loopForever_) return false;
    // End mode 4 starts the song again from its first position, whatever
    // restart position or backward jump the module has.
    if (fi.pos != 0) xmp_set_position(ctx_, 0);
  }
  const auto* in = static_cast<const int16_t*>(fi.buffer);
  const int n = fi.buffer_size / int(sizeof(int16_t));
  const int shift = 16 - voice_.bits;
  auto level = [shift](int v) { return float((v >> shift) << shift) / 32768.0f; };
  signal_.clear();
  if (voice_.renderRate == 2 * voice_.signalRate) {
    for (int i = 0; i < n; ++i) {
      if (carry_) signal_.push_back(level((int(carried_) + in[i]) / 2));
      else carried_ = in[i];
      carry_ = !carry_;
    }
  } else {
    for (int i = 0; i < n; ++i) signal_.push_back(level(in[i]));
  }
  if (!signal_.empty() &&
      SDL_AudioStreamPut(stream_, signal_.data(), int(signal_.size() * sizeof(float))) != 0)
    return false;
  return true;
}

}  // namespace zyn
