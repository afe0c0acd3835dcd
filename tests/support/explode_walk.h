#pragma once
// The exploder in its plain form, for the tests, fuzz targets and benchmarks
// only: a bit at a time through the trees, with its own 8 KB window. Slow; it
// is the reference the table-driven Explode is checked against, and gives the
// same result for every input.
#include "embedded/explode.h"

namespace zyn {

ExplodeResult ExplodeByTreeWalk(uint16_t flags, const uint8_t* stream, size_t size, uint8_t* out,
                                size_t room, size_t stopAt = 0);

}  // namespace zyn
