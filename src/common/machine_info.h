#pragma once
// What the platform can tell about the machine, for the start-up's machine
// report: one of the machine's seams, implemented by each platform layer.
#include <cstdint>
#include <optional>

namespace zyn {

class MachineInfo {
 public:
  virtual ~MachineInfo() = default;
  virtual int ProcessorClass() const = 0;  // 1 8086, 2 80286, 3 80386, 4 80486 or later
  virtual std::optional<uint16_t> EmsFreeKilobytes() const = 0;  // none: no manager
  virtual std::optional<uint16_t> XmsFreeKilobytes() const = 0;  // none: no driver
};

}  // namespace zyn
