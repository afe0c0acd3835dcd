#pragma once
// This host, with the free-memory figure the program under test showed, so a
// headless magazine draws the same start-up screen as the window.
#include <cstdint>
#include <optional>

#include "common/machine_info.h"
#include "platform/host_machine.h"

namespace zyn::test {

struct ShownMachine : MachineInfo {
  explicit ShownMachine(uint16_t kb) : xmsKb(kb) {}
  int ProcessorClass() const override { return host.ProcessorClass(); }
  std::optional<uint16_t> EmsFreeKilobytes() const override { return host.EmsFreeKilobytes(); }
  std::optional<uint16_t> XmsFreeKilobytes() const override { return xmsKb; }
  HostMachine host;
  uint16_t xmsKb;
};

}  // namespace zyn::test
