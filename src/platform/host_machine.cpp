#include "platform/host_machine.h"

#include <sys/sysinfo.h>

#include <algorithm>

namespace zyn {

int HostMachine::ProcessorClass() const {
  // Every processor this program runs on has 32-bit transfers and more.
  return sizeof(void*) >= 4 ? 4 : 2;
}

std::optional<uint16_t> HostMachine::XmsFreeKilobytes() const {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return uint16_t(0);
  unsigned long long freeKb = (unsigned long long)info.freeram * info.mem_unit / 1024;
  return uint16_t(std::min<unsigned long long>(freeKb, 65535));
}

}  // namespace zyn
