#pragma once
// The reader's program-wide choices; none is saved between runs.
#include <cstdint>

namespace zyn {

enum class SoundDevice : uint8_t { None, SoundBlaster, Disney, PcSpeaker };

struct Settings {
  SoundDevice soundDevice = SoundDevice::None;
  bool musicOption = false;
  bool musicStarted = false;
  uint8_t musicVolume = 255;
  bool screenShotsAvailable = false;
  uint8_t sortOrder = 1;          // 1 by group, 2 by game type
  bool backgroundOption = true;   // the page background is shown
};

}  // namespace zyn
