// Exploding: the decoder of PKZIP method 6 streams. It resolves most codes
// with one table look-up and uses its output area as the window (the window
// only ever holds the last 8192 output bytes, and a distance never exceeds the
// window, so the byte at distance d is out[pos - d], or zero before the first
// byte). The tests hold it to a plain bit-by-bit walk of the same trees
// (tests/support/explode_walk.h), which gives the same result for every input.
//
// Everything sits in fixed storage on the stack. Bytes past the input are
// never read: the eager fetch after the last bit of the last byte only counts.
#include "embedded/explode.h"

#include <bit>
#include <cstring>
#include <memory>
#include <type_traits>

#include "embedded/code_tree.h"

namespace zyn {
namespace {

using explode_tree::BuildTree;
using explode_tree::CodeTree;
using explode_tree::kUnset;
using explode_tree::LengthList;

// A table of 2^L entries, indexed by the next L bits of the stream (first bit
// lowest), gives for each the symbol and its code length, or the node reached
// after L bits (the walk goes on from there), or the depth at which the code
// meets an unset child.

constexpr uint16_t kBadEntry = 0x3FF;

template <int N, int L>
struct FastTree {
  static constexpr int kBits = L;
  CodeTree<N> tree;
  uint16_t table[1 << L];  // value (10 bits) | depth << 10

  void Fill(unsigned path, int depth, uint16_t value) {
    uint16_t e = uint16_t(value | depth << 10);
    for (unsigned i = path; i < (1u << L); i += 1u << depth) table[i] = e;
  }
  void Walk(int node, int depth, unsigned path) {
    for (int bit = 0; bit < 2; ++bit) {
      uint16_t c = tree.child[node][bit];
      unsigned p = path | unsigned(bit) << depth;
      int d = depth + 1;
      if (c == kUnset)
        Fill(p, d, kBadEntry);
      else if (c < N)
        Fill(p, d, c);
      else if (d == L)
        table[p] = uint16_t(c | L << 10);
      else
        Walk(c, d, p);
    }
  }
  void BuildTable() { Walk(CodeTree<N>::kRoot, 0, 0); }
};

// Bits LSB first from a 64-bit buffer. `bits` counts only bits that are in the
// input; past the end the buffer reads as zeros, and a decode that would use
// such a bit fails as truncated.
struct FastBits {
  const uint8_t* start;
  const uint8_t* in;
  const uint8_t* end;
  uint64_t buf = 0;
  int bits = 0;

  void Refill() {
    if (bits > 56) return;
    if constexpr (std::endian::native == std::endian::little) {
      if (end - in >= 8) {
        uint64_t w;
        std::memcpy(&w, in, 8);
        buf |= w << bits;
        in += (63 - bits) >> 3;
        bits |= 56;
        return;
      }
    }
    while (bits <= 56 && in < end) {
      buf |= uint64_t(*in++) << bits;
      bits += 8;
    }
  }
  void Drop(int n) {
    buf >>= n;
    bits -= n;
  }
  uint64_t Consumed() const { return uint64_t(in - start) * 8 - uint64_t(bits); }
};

template <int N, int L>
inline int FastDecode(FastBits& b, const FastTree<N, L>& t, ExplodeStatus& status) {
  uint16_t e = t.table[b.buf & ((1u << L) - 1)];
  int value = e & 0x3FF;
  int depth = e >> 10;
  if (b.bits < depth) {
    status = ExplodeStatus::Truncated;
    return -1;
  }
  b.Drop(depth);
  if (value < N) return value;
  if (value == kBadEntry) {
    status = ExplodeStatus::BadCode;
    return -1;
  }
  int node = value;
  for (;;) {
    if (b.bits == 0) {
      status = ExplodeStatus::Truncated;
      return -1;
    }
    int bit = int(b.buf & 1);
    b.Drop(1);
    uint16_t c = t.tree.child[node][bit];
    if (c == kUnset) {
      status = ExplodeStatus::BadCode;
      return -1;
    }
    if (c < N) return c;
    node = c;
  }
}

// FastDecode where at least 16 bits are known to be there: a table hit needs
// no test of the count, only a longer code's walk does.
template <int N, int L>
inline int FastDecodeInside(FastBits& b, const FastTree<N, L>& t, ExplodeStatus& status) {
  const uint16_t e = t.table[b.buf & ((1u << L) - 1)];
  const int value = e & 0x3FF;
  if (value < N) {
    b.Drop(e >> 10);
    return value;
  }
  return FastDecode(b, t, status);
}

template <int N, int L>
ExplodeStatus FastReadTree(const uint8_t* stream, size_t size, size_t& at, FastTree<N, L>& t) {
  LengthList<N> list;
  if (at >= size) return ExplodeStatus::Truncated;
  int count = stream[at++];
  for (int i = 0; i <= count; ++i) {
    if (at >= size) return ExplodeStatus::Truncated;
    if (!list.Add(stream[at++])) return ExplodeStatus::BadTree;
  }
  if (list.count != N || !BuildTree(list.len, t.tree)) return ExplodeStatus::BadTree;
  t.BuildTable();
  return ExplodeStatus::Ok;
}

// Copies a match of `n` bytes from distance `dist` to out + pos; bytes before
// the first output byte are zeros.
inline void CopyMatch(uint8_t* out, size_t pos, size_t dist, size_t n) {
  uint8_t* d = out + pos;
  if (dist > pos) {
    size_t z = dist - pos < n ? dist - pos : n;
    std::memset(d, 0, z);
    d += z;
    n -= z;
    if (!n) return;
  }
  const uint8_t* s = d - dist;
  if (dist >= n) {
    // Apart: short copies as two fixed-size moves that meet in the middle.
    if (n >= 8 && n <= 16) {
      uint64_t a, b;
      std::memcpy(&a, s, 8);
      std::memcpy(&b, s + n - 8, 8);
      std::memcpy(d, &a, 8);
      std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t a, b;
      std::memcpy(&a, s, 4);
      std::memcpy(&b, s + n - 4, 4);
      std::memcpy(d, &a, 4);
      std::memcpy(d + n - 4, &b, 4);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
    } else {
      std::memcpy(d, s, n);
    }
  } else if (dist == 1) {
    std::memset(d, s[0], n);
  } else {
    // The bytes from s to d repeat with period dist, so copying from s with a
    // growing span continues the pattern.
    while (n) {
      size_t c = size_t(d - s) < n ? size_t(d - s) : n;
      std::memcpy(d, s, c);
      d += c;
      n -= c;
    }
  }
}

// Where the decoder writes: the caller's area, which holds the whole output.
struct WholeArea {
  uint8_t* out;
  size_t room, stopAt;
  static constexpr size_t kStart = 0;  // where the first byte goes
  // Bytes that may be written: up to stopAt (success) or room (overflow).
  size_t Limit(size_t) const { return stopAt && stopAt <= room ? stopAt : room; }
  size_t Written(size_t pos) const { return pos; }
  bool Drain(size_t&, size_t&) { return false; }  // no more room ever
};

// A window of its own: the last 8192 bytes (zeros before the first byte, so
// no distance reaches out of it), then room for a piece of output, which is
// given to the sink when full; the last 8192 bytes slide back to the front.
constexpr size_t kHistory = 8192;
constexpr size_t kPiece = kExplodePiece;

struct StreamWindow {
  uint8_t* out;  // kRoom bytes
  size_t stopAt;
  ExplodeSink& sink;
  const FastBits* bits = nullptr;  // how far the input is read, for the sink
  uint64_t given = 0;
  static constexpr size_t kStart = kHistory;
  static constexpr size_t kRoom = kHistory + kPiece;
  size_t Written(size_t pos) const { return size_t(given) + pos - kHistory; }
  size_t Limit(size_t pos) const {
    return stopAt && stopAt - Written(pos) < kRoom - pos ? pos + (stopAt - Written(pos)) : kRoom;
  }
  void Give(size_t pos, size_t consumed) {
    if (pos == kHistory) return;
    sink.Put(out + kHistory, pos - kHistory, consumed);
    given += pos - kHistory;
  }
  // Gives the piece to the sink and keeps the last kHistory bytes; false if
  // there was nothing to give.
  bool Drain(size_t& pos, size_t& limit) {
    if (pos == kHistory) return false;
    Give(pos, size_t(bits->in - bits->start));
    std::memmove(out, out + pos - kHistory, kHistory);
    pos = kHistory;
    limit = Limit(pos);
    return true;
  }
};

// The table-driven decoder for one setting, fixed at compile time so the
// loop carries no tests of the flags.
template <bool kThreeTrees, int kLowBits, typename Area>
ExplodeResult ExplodeWith(const uint8_t* stream, size_t size, Area& area) {
  uint8_t* const out = area.out;
  const size_t stopAt = area.stopAt;
  constexpr int kMinLength = kThreeTrees ? 3 : 2;
  FastTree<256, 10> literals;
  FastTree<64, 8> lengths;
  FastTree<64, 8> distances;

  ExplodeResult r;
  size_t at = 0;
  if (kThreeTrees && (r.status = FastReadTree(stream, size, at, literals)) != ExplodeStatus::Ok)
    return r;
  if ((r.status = FastReadTree(stream, size, at, lengths)) != ExplodeStatus::Ok) return r;
  if ((r.status = FastReadTree(stream, size, at, distances)) != ExplodeStatus::Ok) return r;
  if (!stopAt && at == size) return r;  // nothing but the trees

  FastBits b{stream, stream + at, stream + size};
  if constexpr (std::is_same_v<Area, StreamWindow>) area.bits = &b;
  // The end rule: the fetched count, (consumed bits / 8) + 1, reaches size.
  const uint64_t endBits = (uint64_t(size) - 1) * 8;
  constexpr unsigned lowMask = (1u << kLowBits) - 1;
  size_t pos = Area::kStart;
  size_t limit = area.Limit(pos);

  auto fail = [&](ExplodeStatus s) {
    r.status = s;
    r.written = area.Written(pos);
    return r;
  };

  // Far from both ends (16 input bytes left, room for a longest match short of
  // the limit) no symbol can run out of bits, fill the room, reach stopAt or
  // meet the end rule, so those checks wait for the careful loop below.
  constexpr size_t kLongestMatch = kMinLength + 63 + 255;
  for (;;) {
    while (b.end - b.in >= 16 && limit - pos > kLongestMatch) {
      b.Refill();  // a whole word: at least 56 bits, and one symbol takes at most 48
      const bool literal = b.buf & 1;
      b.Drop(1);
      if (literal) {
        int c;
        if constexpr (kThreeTrees) {
          c = FastDecodeInside(b, literals, r.status);
          if (c < 0) return fail(r.status);
        } else {
          c = int(b.buf & 255);
          b.Drop(8);
        }
        out[pos++] = uint8_t(c);
      } else {
        const unsigned low = unsigned(b.buf) & lowMask;
        b.Drop(kLowBits);
        const int high = FastDecodeInside(b, distances, r.status);
        if (high < 0) return fail(r.status);
        int len = FastDecodeInside(b, lengths, r.status);
        if (len < 0) return fail(r.status);
        if (len == 63) {
          len += int(b.buf & 255);
          b.Drop(8);
        }
        const size_t n = size_t(len + kMinLength);
        CopyMatch(out, pos, (size_t(high) << kLowBits | low) + 1, n);
        pos += n;
      }
    }
    // Out of room: a window makes more and goes on.
    if (!(b.end - b.in >= 16 && area.Drain(pos, limit))) break;
  }

  for (;;) {
    if (limit - pos <= kLongestMatch) area.Drain(pos, limit);
    b.Refill();  // one symbol takes at most 1 + 7 + 16 + 16 + 8 bits
    if (b.bits == 0) return fail(ExplodeStatus::Truncated);
    bool literal = b.buf & 1;
    b.Drop(1);
    if (literal) {
      int c;
      if constexpr (kThreeTrees) {
        c = FastDecode(b, literals, r.status);
        if (c < 0) return fail(r.status);
      } else {
        if (b.bits < 8) return fail(ExplodeStatus::Truncated);
        c = int(b.buf & 255);
        b.Drop(8);
      }
      if (pos >= limit) return fail(ExplodeStatus::OutputFull);
      out[pos++] = uint8_t(c);
    } else {
      if (b.bits < kLowBits) return fail(ExplodeStatus::Truncated);
      unsigned low = unsigned(b.buf) & lowMask;
      b.Drop(kLowBits);
      int high = FastDecode(b, distances, r.status);
      if (high < 0) return fail(r.status);
      int len = FastDecode(b, lengths, r.status);
      if (len < 0) return fail(r.status);
      if (len == 63) {
        if (b.bits < 8) return fail(ExplodeStatus::Truncated);
        len += int(b.buf & 255);
        b.Drop(8);
      }
      size_t n = size_t(len + kMinLength);
      size_t dist = (size_t(high) << kLowBits | low) + 1;
      if (n > limit - pos) {
        CopyMatch(out, pos, dist, limit - pos);
        pos = limit;
        return fail(stopAt && area.Written(pos) == stopAt ? ExplodeStatus::Ok : ExplodeStatus::OutputFull);
      }
      CopyMatch(out, pos, dist, n);
      pos += n;
    }
    if (stopAt) {
      if (area.Written(pos) == stopAt) return fail(ExplodeStatus::Ok);
    } else if (b.Consumed() >= endBits) {
      return fail(ExplodeStatus::Ok);
    }
  }
}

template <typename Area>
ExplodeResult ExplodeInto(uint16_t flags, const uint8_t* stream, size_t size, Area& area) {
  switch (flags & 6) {
    case 0: return ExplodeWith<false, 6>(stream, size, area);
    case 2: return ExplodeWith<false, 7>(stream, size, area);
    case 4: return ExplodeWith<true, 6>(stream, size, area);
    default: return ExplodeWith<true, 7>(stream, size, area);
  }
}

}  // namespace

ExplodeResult Explode(uint16_t flags, const uint8_t* stream, size_t size, uint8_t* out, size_t room,
                      size_t stopAt) {
  WholeArea area{out, room, stopAt};
  return ExplodeInto(flags, stream, size, area);
}

ExplodeResult ExplodeStream(uint16_t flags, const uint8_t* stream, size_t size, ExplodeSink& sink, size_t stopAt) {
  std::unique_ptr<uint8_t[]> window(new uint8_t[StreamWindow::kRoom]);
  std::memset(window.get(), 0, kHistory);
  StreamWindow area{window.get(), stopAt, sink};
  const ExplodeResult r = ExplodeInto(flags, stream, size, area);
  // The rest, on failure too: the sink has had r.written bytes.
  area.Give(kHistory + (r.written - size_t(area.given)), size);
  return r;
}

const char* ExplodeStatusText(ExplodeStatus s) {
  switch (s) {
    case ExplodeStatus::Ok: return "ok";
    case ExplodeStatus::BadTree: return "bad tree description";
    case ExplodeStatus::BadCode: return "code leads to an unset child";
    case ExplodeStatus::Truncated: return "input ends before the stream does";
    case ExplodeStatus::OutputFull: return "output larger than its room";
  }
  return "unknown";
}

}  // namespace zyn
