#include "platform/sdl_audio.h"

#include <algorithm>
#include <cmath>

namespace zyn {

namespace {
// The speaker sits under the music rather than over it.
constexpr float kToneLevel = 0.25f;
}  // namespace

SdlAudio::SdlAudio(int rate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = rate > 0 ? rate : kDefaultRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  // Any rate will do; SDL converts format and channels to what the device has.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return;
  }
  rate_ = have.freq;
  bufferFrames_ = have.samples;
  mix_.resize(have.samples);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::StartTone(uint32_t hz) {
  Lock lock(*this);
  if (hz != toneHz_) tonePhase_ = 0.0;
  toneHz_ = hz;
}

void SdlAudio::StopTone() {
  Lock lock(*this);
  toneHz_ = 0;
}

void SdlAudio::SetMusicSource(AudioSource* source) {
  Lock lock(*this);
  music_ = source;
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) {
  static_cast<SdlAudio*>(self)->Fill(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)));
}

void SdlAudio::Fill(int16_t* out, int frames) {
  if (int(mix_.size()) < frames) mix_.resize(frames);
  std::fill(mix_.begin(), mix_.begin() + frames, 0.0f);
  if (music_) music_->MixInto(mix_.data(), frames, rate_);
  // A tone above what the output can carry would only alias: leave it out.
  if (toneHz_ > 0 && toneHz_ < uint32_t(rate_ / 2)) {
    double step = double(toneHz_) / rate_;
    for (int i = 0; i < frames; ++i) {
      mix_[i] += tonePhase_ < 0.5 ? kToneLevel : -kToneLevel;
      tonePhase_ += step;
      if (tonePhase_ >= 1.0) tonePhase_ -= 1.0;
    }
  }
  for (int i = 0; i < frames; ++i) {
    float v = std::clamp(mix_[i], -1.0f, 1.0f);
    out[i] = int16_t(std::lround(v * 32767.0f));
  }
}

}  // namespace zyn
