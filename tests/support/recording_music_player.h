#pragma once
// A music player for tests: records every call with its arguments, in order,
// and answers PlayFile with a chosen result.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/music_player.h"

namespace zyn::test {

class RecordingMusicPlayer : public MusicPlayer {
 public:
  struct Call {
    std::string op;  // "PrepareDevices", "SetVolume", "PlayFile", "StopPlaying"
    std::array<uint8_t, 4> volumes{};
    uint8_t device = 0;
    uint16_t rate = 0;
    uint8_t effects = 0;
    uint8_t endMode = 0;
    std::string fileName;
  };

  void PrepareDevices() override { calls.push_back(Named("PrepareDevices")); }
  void SetVolume(uint8_t a, uint8_t b, uint8_t c, uint8_t d) override {
    Call call = Named("SetVolume");
    call.volumes = {a, b, c, d};
    calls.push_back(call);
  }
  int PlayFile(uint8_t device, uint16_t rate, uint8_t effects, uint8_t endMode, const std::string& fileName) override {
    Call call = Named("PlayFile");
    call.device = device;
    call.rate = rate;
    call.effects = effects;
    call.endMode = endMode;
    call.fileName = fileName;
    calls.push_back(call);
    return playResult;
  }
  void StopPlaying() override { calls.push_back(Named("StopPlaying")); }

  std::vector<Call> calls;

 private:
  static Call Named(const char* op) {
    Call c;
    c.op = op;
    return c;
  }

 public:
  int playResult = kPlayOk;
};

}  // namespace zyn::test
