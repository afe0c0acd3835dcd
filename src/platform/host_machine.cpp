#include "platform/host_machine.h"

#include <sys/sysinfo.h>

#include <algorithm>

namespace zyn {

int HostMachine::ProcessorClass() const {
  // Every processor this program runs on has 32-bit transfers and more.
  return sizeof(void*) >= 4 ? 4 : 2;
}

HostMachine::HostMachine() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return;
  unsigned long long freeKb = (unsigned long long)info.freeram * info.mem_unit / 1024;
  xmsKb_ = uint16_t(std::min<unsigned long long>(freeKb, 65535));
}

}  // namespace zyn
