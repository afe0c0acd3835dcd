#pragma once
// The program's block copy and fill. On a processor of class 3 or later they
// move double words, else words; in every case exactly `count` bytes are
// written, in ascending order.
#include <cstdint>

namespace zyn {

struct BlockOps {
  bool wide = false;  // 32-bit transfers; set once by the machine report

  void Move(const void* source, void* destination, uint16_t count) const;
  void Fill(void* destination, uint16_t count, uint8_t value) const;
};

}  // namespace zyn
