#pragma once
// The machine report's figures from the host: any 64-bit processor is of the
// last class; no expanded-memory manager exists; the extended-memory figure is
// the free physical memory in kilobytes, capped as the 16-bit driver figure was,
// measured once when the machine is looked at (at start-up), so every reader
// of the figure is told the same number.
#include "common/machine_info.h"

namespace zyn {

class HostMachine : public MachineInfo {
 public:
  HostMachine();
  int ProcessorClass() const override;
  std::optional<uint16_t> EmsFreeKilobytes() const override { return std::nullopt; }
  std::optional<uint16_t> XmsFreeKilobytes() const override { return xmsKb_; }

 private:
  uint16_t xmsKb_ = 0;
};

}  // namespace zyn
