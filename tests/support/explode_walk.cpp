// The reference exploder: the stream followed a bit at a time through the code
// trees, with a window of its own. Nothing in it is tuned, so it is easy to
// read against the format; the shipped table-driven Explode must give the same
// result for every input.
#include "support/explode_walk.h"

#include <cstring>

#include "embedded/code_tree.h"

namespace zyn {
namespace {

using namespace explode_tree;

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

}  // namespace zyn
