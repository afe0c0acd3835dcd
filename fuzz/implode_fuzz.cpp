// libFuzzer target for the imploder: byte 0 picks the settings (bit 0: 8 KB
// window, bit 1: three trees), the rest is the input. Its stream must decode by
// the end rule alone, in both decoder forms, to exactly the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "embedded/explode.h"
#include "support/explode_walk.h"
#include "zynpack/implode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  zynpack::ImplodeSettings s{bool(data[0] & 1), bool(data[0] & 2)};
  std::span<const uint8_t> input(data + 1, size - 1);
  std::vector<uint8_t> stream = zynpack::ImplodeStream(input, s);
  std::vector<uint8_t> exact(stream);  // heap block of exactly the stream's size
  for (bool walk : {false, true}) {
    std::vector<uint8_t> out(input.size());
    zyn::ExplodeResult r = walk ? zyn::ExplodeByTreeWalk(s.Flags(), exact.data(), exact.size(), out.data(), out.size())
                                : zyn::Explode(s.Flags(), exact.data(), exact.size(), out.data(), out.size());
    if (!r.ok() || r.written != input.size()) std::abort();
    if (!input.empty() && std::memcmp(out.data(), input.data(), input.size()) != 0) std::abort();
  }
  return 0;
}
