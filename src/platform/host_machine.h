#pragma once
// The machine report's figures from the host: any 64-bit processor is of the
// last class; no expanded-memory manager exists; the extended-memory figure is
// the free physical memory in kilobytes, capped as the 16-bit driver figure was.
#include "app/machine.h"

namespace zyn {

class HostMachine : public MachineInfo {
 public:
  int ProcessorClass() const override;
  std::optional<uint16_t> EmsFreeKilobytes() const override { return std::nullopt; }
  std::optional<uint16_t> XmsFreeKilobytes() const override;
};

}  // namespace zyn
