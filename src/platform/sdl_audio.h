#pragma once
// The program's one audio output: an SDL2 device whose callback mixes the
// music with the speaker's square-wave tone. It is open only while something
// is to be heard, so a quiet magazine has no audio thread waking. Where no
// device can be opened everything still works and is silent.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace zyn {

// Something that adds its sound into the output: called on the audio thread
// with the device locked, so what it reads must only change under SdlAudio::Lock.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds `frames` mono samples (full scale -1..1) at `rate` Hz to `mix`.
  virtual void MixInto(float* mix, int frames, int rate) = 0;
};

class SdlAudio {
 public:
  static constexpr int kDefaultRate = 44100;

  // The default output, mono, 16-bit, at `rate` (or the rate the device
  // prefers), opened when first needed.
  explicit SdlAudio(int rate = kDefaultRate);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the output if it is closed; false where none can be opened.
  bool Open();
  // Closes the output while nothing is to be heard on it: no tone, and no
  // music that says it is heard. Not while a Lock is held.
  void CloseIfUnheard();
  // The music's word whether it is to be heard (playing, its volume above 0).
  void SetMusicHeard(bool heard) { musicHeard_ = heard; }

  bool IsOpen() const { return device_ != 0; }
  int Rate() const { return rate_; }                  // 0 while closed
  int BufferFrames() const { return bufferFrames_; }  // one callback's worth

  // The speaker: a square wave of hz until stopped (0 stops it too). The
  // tone opens the output; stopping it leaves it open until CloseIfUnheard.
  void StartTone(uint32_t hz);
  void StopTone();

  // The music: one source at a time, or none. The source must stay alive
  // until it is replaced or this output is gone.
  void SetMusicSource(AudioSource* source);

  // Holds the callback off while the holder changes what a source reads.
  class Lock {
   public:
    explicit Lock(const SdlAudio& audio) : device_(audio.device_) {
      if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
      if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SDL_AudioDeviceID device_;
  };

 private:
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(int16_t* out, int frames);

  void Close();

  int asked_ = kDefaultRate;
  bool musicHeard_ = false;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  int rate_ = 0;
  int bufferFrames_ = 0;
  // Read by the callback; changed only under the device lock.
  AudioSource* music_ = nullptr;
  uint32_t toneHz_ = 0;
  double tonePhase_ = 0.0;
  std::vector<float> mix_;
};

}  // namespace zyn
