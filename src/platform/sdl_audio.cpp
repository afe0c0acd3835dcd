#include "platform/sdl_audio.h"

#include <algorithm>
#include <cmath>

namespace zyn {

namespace {
// The speaker sits under the music rather than over it.
constexpr float kToneLevel = 0.25f;
}  // namespace

SdlAudio::SdlAudio(int rate) : asked_(rate > 0 ? rate : kDefaultRate) {}

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  if (device_) return true;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = asked_;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  // Any rate will do; SDL converts format and channels to what the device has.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    Close();
    return false;
  }
  rate_ = have.freq;
  bufferFrames_ = have.samples;
  mix_.resize(have.samples);
  tonePhase_ = 0.0;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// The audio subsystem goes too: some of SDL's drivers keep a thread of their
// own that looks for new devices several times a second.
void SdlAudio::Close() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to finish
  device_ = 0;
  rate_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

void SdlAudio::CloseIfUnheard() {
  if (device_ && toneHz_ == 0 && !musicHeard_) Close();
}

void SdlAudio::StartTone(uint32_t hz) {
  if (hz > 0 && !Open()) return;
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
