#pragma once
// The code trees of an imploded stream, shared by the table-driven decoder and
// the bit-by-bit reference the tests check it against: the run-length
// description of a tree's bit lengths and the prefix code built from them.
#include <cstdint>

namespace zyn::explode_tree {

inline constexpr uint16_t kUnset = 0xFFFF;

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

}  // namespace zyn::explode_tree
