#pragma once
// The machine report's figures in the browser: the last processor class, no
// expanded-memory manager, and as extended memory what the program's heap can
// still grow by, capped as the 16-bit driver figure was.
#include "common/machine_info.h"

namespace zyn {

class WebMachine : public MachineInfo {
 public:
  int ProcessorClass() const override { return 4; }
  std::optional<uint16_t> EmsFreeKilobytes() const override { return std::nullopt; }
  std::optional<uint16_t> XmsFreeKilobytes() const override;
};

}  // namespace zyn
