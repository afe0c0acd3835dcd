/*
 * Copies and fills memory in units of two or four bytes and finishes byte by byte, so the wide
 * flag changes the unit but not the result.
 */
#include "common/block_ops.h"

#include <cstring>

namespace zyn {

void BlockOps::Move(const void* source, void* destination, uint16_t count) const {
  auto* src = static_cast<const uint8_t*>(source);
  auto* dst = static_cast<uint8_t*>(destination);
  size_t unit = wide ? 4 : 2;
  // With a count of 7, whole is 4 when wide and 6 otherwise, leaving three bytes or one.
  size_t whole = count / unit * unit;
  // Forward unit by unit (callers never overlap with the destination above the source).
  for (size_t i = 0; i < whole; i += unit) std::memcpy(dst + i, src + i, unit);
  for (size_t i = whole; i < count; ++i) dst[i] = src[i];
}

void BlockOps::Fill(void* destination, uint16_t count, uint8_t value) const {
  auto* dst = static_cast<uint8_t*>(destination);
  size_t unit = wide ? 4 : 2;
  size_t whole = count / unit * unit;
  // Four bytes serve both unit sizes.
  uint8_t pattern[4] = {value, value, value, value};
  for (size_t i = 0; i < whole; i += unit) std::memcpy(dst + i, pattern, unit);
  for (size_t i = whole; i < count; ++i) dst[i] = value;
}

}  // namespace zyn
