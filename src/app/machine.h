#pragma once
// The machine report of the start-up: processor class and free memory.
#include "common/block_ops.h"
#include "common/machine_info.h"
#include "common/device.h"

namespace zyn {

// Writes the processor line and sets the 32-bit transfer flag for classes 3 and 4.
void DetectProcessor(Device& device, const MachineInfo& machine, BlockOps& blocks);
// The processor line, then the memory lines that apply.
void WriteMachineReport(Device& device, const MachineInfo& machine, BlockOps& blocks);

}  // namespace zyn
