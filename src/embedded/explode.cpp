// Exploding: the decoder of PKZIP method 6 streams, in two forms that give the
// same result for every input. ExplodeByTreeWalk follows the stream a bit at a
// time through the code trees and keeps its own window; Explode resolves most
// codes with one table look-up and uses its output area as the window (the
// window only ever holds the last 8192 output bytes, and a distance never
// exceeds the window, so the byte at distance d is out[pos - d], or zero before
// the first byte).
//
// Both keep everything in fixed storage on the stack. Bytes past the input are
// never read: the eager fetch after the last bit of the last byte only counts.
#include "embedded/explode.h"

#include <bit>
#include <cstring>

namespace zyn {
namespace {

constexpr uint16_t kUnset = 0xFFFF;

struct Settings {
  bool threeTrees;
  int lowBits;     // 7 with the 8 KB window, else 6
  int minLength;   // 3 with a literal tree, else 2
  uint32_t mask;   // 8191 or 4095
  explicit Settings(uint16_t flags)
      : threeTrees((flags & 4) != 0),
        lowBits((flags & 2) ? 7 : 6),
        minLength((flags & 4) ? 3 : 2),
        mask((flags & 2) ? 8191u : 4095u) {}
};

// A code tree of N symbols: nodes N..2N-1 each hold a child for bit 0 and for
// bit 1; a child below N is a leaf (the symbol), kUnset means no child. The
// root is 2N-1, further nodes are taken downward as the codes need them.
template <int N>
struct CodeTree {
  static constexpr int kSymbols = N;
  static constexpr int kRoot = 2 * N - 1;
  uint16_t child[2 * N][2];
};

// Bit lengths of one tree, collected from its run-length description.
template <int N>
struct LengthList {
  uint8_t len[N];
  int count = 0;
  // One description byte: (high nibble + 1) symbols of length (low nibble + 1).
  bool Add(uint8_t b) {
    int runs = (b >> 4) + 1;
    if (count + runs > N) return false;
    for (int i = 0; i < runs; ++i) len[count++] = uint8_t((b & 15) + 1);
    return true;
  }
};

// The APPNOTE's code construction, then the tree. Lengths that are not a
// prefix code (a code passing through a leaf, two symbols on one place, more
// internal nodes than the tree has) make the tree unusable.
template <int N>
bool BuildTree(const uint8_t* len, CodeTree<N>& tree) {
  struct Entry {
    uint8_t len;
    uint16_t symbol;
    uint16_t code;
  } work[N];
  int k = 0;
  for (int l = 1; l <= 16; ++l)
    for (int s = 0; s < N; ++s)
      if (len[s] == l) work[k++] = {uint8_t(l), uint16_t(s), 0};
  uint32_t code = 0, increment = 0;
  int last = 0;
  for (int i = N - 1; i >= 0; --i) {
    code = (code + increment) & 0xFFFF;
    if (work[i].len != last) {
      last = work[i].len;
      increment = 1u << (16 - last);
    }
    work[i].code = uint16_t(code >> (16 - last));
  }

  for (int n = N; n < 2 * N; ++n) tree.child[n][0] = tree.child[n][1] = kUnset;
  int next = CodeTree<N>::kRoot - 1;
  for (int i = 0; i < N; ++i) {
    const Entry& e = work[i];
    int node = CodeTree<N>::kRoot;
    for (int b = e.len - 1; b >= 1; --b) {
      int bit = (e.code >> b) & 1;
      uint16_t c = tree.child[node][bit];
      if (c == kUnset) {
        if (next < N) return false;
        c = uint16_t(next--);
        tree.child[node][bit] = c;
      } else if (c < N) {
        return false;
      }
      node = c;
    }
    uint16_t& slot = tree.child[node][e.code & 1];
    if (slot != kUnset) return false;
    slot = e.symbol;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The plain form.

struct SlowBits {
  const uint8_t* in;
  size_t size;
  size_t fetched = 1;
  uint8_t current = 0;
  int left = 8;
  SlowBits(const uint8_t* s, size_t n) : in(s), size(n) {
    if (n) current = s[0];
  }
  bool Past() const { return fetched > size; }
  // One bit, or -1 when the current byte lies past the input.
  int Bit() {
    if (fetched > size) return -1;
    int b = current & 1;
    current >>= 1;
    if (--left == 0) {
      if (fetched < size) current = in[fetched];
      ++fetched;
      left = 8;
    }
    return b;
  }
  // n bits, first one as bit 0; -1 when the input ends first.
  int Bits(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      int b = Bit();
      if (b < 0) return -1;
      v |= b << i;
    }
    return v;
  }
};

template <int N>
int WalkDecode(SlowBits& bits, const CodeTree<N>& tree, ExplodeStatus& status) {
  int node = CodeTree<N>::kRoot;
  for (;;) {
    int b = bits.Bit();
    if (b < 0) {
      status = ExplodeStatus::Truncated;
      return -1;
    }
    uint16_t c = tree.child[node][b];
    if (c == kUnset) {
      status = ExplodeStatus::BadCode;
      return -1;
    }
    if (c < N) return c;
    node = c;
  }
}

template <int N>
ExplodeStatus SlowReadTree(SlowBits& bits, CodeTree<N>& tree) {
  LengthList<N> list;
  int count = bits.Bits(8);
  if (count < 0) return ExplodeStatus::Truncated;
  for (int i = 0; i <= count; ++i) {
    int b = bits.Bits(8);
    if (b < 0) return ExplodeStatus::Truncated;
    if (!list.Add(uint8_t(b))) return ExplodeStatus::BadTree;
  }
  if (list.count != N || !BuildTree(list.len, tree)) return ExplodeStatus::BadTree;
  return ExplodeStatus::Ok;
}

// ---------------------------------------------------------------------------
// The table-driven form. A table of 2^L entries, indexed by the next L bits of
// the stream (first bit lowest), gives for each the symbol and its code length,
// or the node reached after L bits (the walk goes on from there), or the depth
// at which the code meets an unset child.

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

}  // namespace

ExplodeResult ExplodeByTreeWalk(uint16_t flags, const uint8_t* stream, size_t size, uint8_t* out,
                                size_t room, size_t stopAt) {
  const Settings set(flags);
  CodeTree<256> literals;
  CodeTree<64> lengths;
  CodeTree<64> distances;
  uint8_t window[8192];
  std::memset(window, 0, sizeof window);

  ExplodeResult r;
  SlowBits bits(stream, size);
  if (set.threeTrees && (r.status = SlowReadTree(bits, literals)) != ExplodeStatus::Ok) return r;
  if ((r.status = SlowReadTree(bits, lengths)) != ExplodeStatus::Ok) return r;
  if ((r.status = SlowReadTree(bits, distances)) != ExplodeStatus::Ok) return r;
  if (!stopAt && bits.Past()) return r;  // nothing but the trees

  uint32_t wpos = 0;
  // Returns false when decoding ends at this byte (status set).
  auto emit = [&](uint8_t c) {
    if (r.written >= room) {
      r.status = ExplodeStatus::OutputFull;
      return false;
    }
    out[r.written++] = c;
    window[wpos] = c;
    wpos = (wpos + 1) & set.mask;
    return !(stopAt && r.written == stopAt);
  };

  for (;;) {
    int flag = bits.Bit();
    if (flag < 0) {
      r.status = ExplodeStatus::Truncated;
      return r;
    }
    if (flag) {
      int c = set.threeTrees ? WalkDecode(bits, literals, r.status) : bits.Bits(8);
      if (c < 0) {
        if (!set.threeTrees) r.status = ExplodeStatus::Truncated;
        return r;
      }
      if (!emit(uint8_t(c))) return r;
    } else {
      int low = bits.Bits(set.lowBits);
      if (low < 0) {
        r.status = ExplodeStatus::Truncated;
        return r;
      }
      int high = WalkDecode(bits, distances, r.status);
      if (high < 0) return r;
      int len = WalkDecode(bits, lengths, r.status);
      if (len < 0) return r;
      if (len == 63) {
        int extra = bits.Bits(8);
        if (extra < 0) {
          r.status = ExplodeStatus::Truncated;
          return r;
        }
        len += extra;
      }
      len += set.minLength;
      uint32_t dist = uint32_t(high << set.lowBits | low) + 1;
      uint32_t src = (wpos - dist) & set.mask;
      for (int i = 0; i < len; ++i) {
        if (!emit(window[src])) return r;
        src = (src + 1) & set.mask;
      }
    }
    if (!stopAt && bits.fetched >= size) return r;
  }
}

namespace {

// The table-driven decoder for one setting, fixed at compile time so the
// loop carries no tests of the flags.
template <bool kThreeTrees, int kLowBits>
ExplodeResult ExplodeWith(const uint8_t* stream, size_t size, uint8_t* out, size_t room, size_t stopAt) {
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
  // The end rule: the fetched count, (consumed bits / 8) + 1, reaches size.
  const uint64_t endBits = (uint64_t(size) - 1) * 8;
  // Bytes that may be written: up to stopAt (success) or room (overflow).
  const size_t limit = stopAt && stopAt <= room ? stopAt : room;
  constexpr unsigned lowMask = (1u << kLowBits) - 1;
  size_t pos = 0;

  auto fail = [&](ExplodeStatus s) {
    r.status = s;
    r.written = pos;
    return r;
  };

  // Far from both ends (16 input bytes left, room for a longest match short of
  // the limit) no symbol can run out of bits, fill the room, reach stopAt or
  // meet the end rule, so those checks wait for the careful loop below.
  constexpr size_t kLongestMatch = kMinLength + 63 + 255;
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

  for (;;) {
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
        return fail(stopAt && pos == stopAt ? ExplodeStatus::Ok : ExplodeStatus::OutputFull);
      }
      CopyMatch(out, pos, dist, n);
      pos += n;
    }
    if (stopAt) {
      if (pos == stopAt) return fail(ExplodeStatus::Ok);
    } else if (b.Consumed() >= endBits) {
      return fail(ExplodeStatus::Ok);
    }
  }
}

}  // namespace

ExplodeResult Explode(uint16_t flags, const uint8_t* stream, size_t size, uint8_t* out, size_t room,
                      size_t stopAt) {
  switch (flags & 6) {
    case 0: return ExplodeWith<false, 6>(stream, size, out, room, stopAt);
    case 2: return ExplodeWith<false, 7>(stream, size, out, room, stopAt);
    case 4: return ExplodeWith<true, 6>(stream, size, out, room, stopAt);
    default: return ExplodeWith<true, 7>(stream, size, out, room, stopAt);
  }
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
