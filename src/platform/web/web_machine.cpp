/*
 * Works out the heap's remaining room from its maximum size and the allocator's bytes in use.
 */
#include "platform/web/web_machine.h"

#include <emscripten/heap.h>
#include <malloc.h>

#include <algorithm>

namespace zyn {

std::optional<uint16_t> WebMachine::XmsFreeKilobytes() const {
  struct mallinfo info = mallinfo();
  unsigned long long max = emscripten_get_heap_max();
  unsigned long long used = (unsigned long long)info.uordblks;
  unsigned long long freeKb = max > used ? (max - used) / 1024 : 0;
  // Capped before narrowing: 70000 would otherwise wrap to 4464.
  return uint16_t(std::min<unsigned long long>(freeKb, 65535));
}

}  // namespace zyn
