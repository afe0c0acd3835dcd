#pragma once
// The machine report of the start-up: processor class and free memory.
#include <cstdint>
#include <optional>

#include "common/block_ops.h"
#include "screen/device.h"

namespace zyn {

// What the platform can tell about the machine.
class MachineInfo {
 public:
  virtual ~MachineInfo() = default;
  virtual int ProcessorClass() const = 0;  // 1 8086, 2 80286, 3 80386, 4 80486 or later
  virtual std::optional<uint16_t> EmsFreeKilobytes() const = 0;  // none: no manager
  virtual std::optional<uint16_t> XmsFreeKilobytes() const = 0;  // none: no driver
};

// Writes the processor line and sets the 32-bit transfer flag for classes 3 and 4.
void DetectProcessor(Device& device, const MachineInfo& machine, BlockOps& blocks);
// The processor line, then the memory lines that apply.
void WriteMachineReport(Device& device, const MachineInfo& machine, BlockOps& blocks);

}  // namespace zyn
