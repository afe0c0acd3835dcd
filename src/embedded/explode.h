#pragma once
// The decoder of imploded blobs (PKZIP method 6): Shannon-Fano coded literals,
// lengths and distances over a 4 KB or 8 KB sliding window. Fixed tables, no
// allocation. Told the length of its input and the room of its output, it
// never reads or writes outside them and reports malformed streams.
#include <cstddef>
#include <cstdint>

namespace zyn {

enum class ExplodeStatus {
  Ok,            // stopped by the end rule (or at the output limit, see below)
  BadTree,       // a tree description covers more or fewer symbols than the tree has
  BadCode,       // a code reached an unset child
  Truncated,     // the input ended before the end rule stopped
  OutputFull,    // the stream wants to write past the output area
};

struct ExplodeResult {
  ExplodeStatus status = ExplodeStatus::Ok;
  size_t written = 0;  // bytes written to the output
};

// Decodes `stream` (the bytes after the flags word, `size` of them) with the
// blob's `flags` (bit value 2: 8 KB window, 4: three trees; others ignored) into
// `out`, which has room for `room` bytes. Decoding stops by the end rule: after
// a complete literal or match once the fetched count reaches `size`.
// If `stopAt` is non-zero, decoding also stops successfully after exactly that
// many bytes (an archive entry's plain size).
ExplodeResult Explode(uint16_t flags, const uint8_t* stream, size_t size, uint8_t* out, size_t room,
                      size_t stopAt = 0);

const char* ExplodeStatusText(ExplodeStatus s);

}  // namespace zyn
