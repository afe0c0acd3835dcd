#pragma once
// The decoder of imploded blobs (PKZIP method 6): Shannon-Fano coded literals,
// lengths and distances over a 4 KB or 8 KB sliding window. Fixed tables, no
// allocation. Told the length of its input and the room of its output, it
// never reads or writes outside them and reports malformed streams.
#include <cstddef>
#include <cstdint>

namespace zyn {

enum class ExplodeStatus {
  Ok,            // stopped by the end rule, or after `stopAt` bytes
  BadTree,       // a tree description covers more or fewer symbols than the tree has,
                 // or its lengths do not make a prefix code
  BadCode,       // a code reached an unset child
  Truncated,     // the input ended before the end rule stopped (or before `stopAt` bytes)
  OutputFull,    // the stream wants to write past the output area
};

struct ExplodeResult {
  ExplodeStatus status = ExplodeStatus::Ok;
  size_t written = 0;  // bytes written to the output (also on failure)
  bool ok() const { return status == ExplodeStatus::Ok; }
};

// Decodes `stream` (the bytes after the flags word, `size` of them) with the
// blob's `flags` (bit value 2: 8 KB window, 4: three trees; others ignored) into
// `out`, which has room for `room` bytes; bytes are written in order from
// out[0] and nothing past out[written - 1] is touched.
//
// With `stopAt` zero, decoding stops by the end rule: after a complete literal
// or match once the fetched count reaches `size`. A stream that ends with its
// tree descriptions decodes to nothing.
// With `stopAt` non-zero (an archive entry of known plain size), the end rule
// is not applied: decoding stops successfully after exactly `stopAt` bytes,
// also in the middle of a match.
ExplodeResult Explode(uint16_t flags, const uint8_t* stream, size_t size, uint8_t* out, size_t room,
                      size_t stopAt = 0);

// Where ExplodeStream puts its output: in order, a piece at a time.
class ExplodeSink {
 public:
  virtual ~ExplodeSink() = default;
  // The next `size` bytes of output. The decoder reads no input byte before
  // `consumed` again.
  virtual void Put(const uint8_t* data, size_t size, size_t consumed) = 0;
};

// Explode for output of any size: decodes into a window of its own (a 64 KB
// piece and the 8 KB history, allocated here) and gives the piece to `sink`
// whenever it fills, so memory does not grow with the output. Statuses and
// `written` as Explode's with unlimited room; the sink has had exactly
// `written` bytes, on failure too. An exception from the sink passes through.
ExplodeResult ExplodeStream(uint16_t flags, const uint8_t* stream, size_t size, ExplodeSink& sink,
                            size_t stopAt = 0);
constexpr size_t kExplodePiece = size_t(1) << 16;
// How far past `consumed` ExplodeStream may read before the next Put (before
// the first: from the stream's start): a piece at 20 bits an output byte at
// most (a two-byte match of the longest codes), and the trees.
constexpr size_t kExplodeStreamReach = kExplodePiece * 5 / 2 + 1024;

const char* ExplodeStatusText(ExplodeStatus s);

}  // namespace zyn
