// libFuzzer target for the exploder. The input is a small header and a stream:
//   bytes 0-1  flags (all bits, not only 2 and 4)
//   bytes 2-3  output room, 0 to 65535
//   bytes 4-5  stopAt, 0 meaning the end rule
//   the rest   the stream
// The stream is copied into a buffer of exactly its size and the output area is
// exactly `room` bytes, so AddressSanitizer reports any read or write outside
// them. The table-driven decoder and the tree walk must agree on everything.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "embedded/explode.h"
#include "support/explode_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const uint16_t flags = uint16_t(data[0] | data[1] << 8);
  const size_t room = size_t(data[2] | data[3] << 8);
  const size_t stopAt = size_t(data[4] | data[5] << 8);
  const size_t n = size - 6;
  std::unique_ptr<uint8_t[]> stream(new uint8_t[n]);
  if (n) std::memcpy(stream.get(), data + 6, n);
  std::unique_ptr<uint8_t[]> fast(new uint8_t[room]), walk(new uint8_t[room]);

  zyn::ExplodeResult a = zyn::Explode(flags, stream.get(), n, fast.get(), room, stopAt);
  zyn::ExplodeResult b = zyn::ExplodeByTreeWalk(flags, stream.get(), n, walk.get(), room, stopAt);
  if (a.status != b.status || a.written != b.written || a.written > room) std::abort();
  if (a.written && std::memcmp(fast.get(), walk.get(), a.written) != 0) std::abort();
  if (a.ok() && stopAt && stopAt <= room && a.written != stopAt) std::abort();
  if (zyn::ExplodeStatusText(a.status) == nullptr) std::abort();
  return 0;
}
