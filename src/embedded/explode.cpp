// Placeholder until the decoder lands.
#include "embedded/explode.h"
namespace zyn {
ExplodeResult Explode(uint16_t, const uint8_t*, size_t, uint8_t*, size_t, size_t) { return {ExplodeStatus::Truncated, 0}; }
const char* ExplodeStatusText(ExplodeStatus) { return "not built"; }
}  // namespace zyn
