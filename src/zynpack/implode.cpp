// Our method-6 compressor.
//
// Parsing is optimal for a given set of code lengths: every position gets the
// Pareto front of its matches over the whole window (for each distance bucket
// that gives a longer match than all nearer ones, the longest), and a shortest
// path over the input picks literals and matches by their cost in bits. The
// code lengths of that parse become the next cost model, a few rounds over.
// The window starts as zeros, so matches may reach before the first byte.
//
// Code lengths are length-limited Huffman (package-merge, at most 16 bits, a
// complete code, as the APPNOTE construction needs), arranged so that the
// run-length tree description is short.
//
// The end rule: the decoder stops after a symbol once its fetched count (bits
// consumed / 8, plus one, the eager fetch) reaches the stream size. So the last
// symbol must cross into the last byte from an earlier one, or end exactly on a
// byte boundary with one more byte after it; otherwise decoding would stop a
// symbol early. Matches and two-tree literals are at least 9 bits and always
// cross; a short literal code at the end is the only trouble, and the tail is
// re-parsed (and, failing that, the literal's code lengthened) to fix it.
#include "zynpack/implode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace zynpack {
namespace {

constexpr int kMaxBits = 16;
constexpr uint32_t kInf = std::numeric_limits<uint32_t>::max() / 2;
// Positions are 32-bit in the match finder.
constexpr size_t kLargestInput = size_t(512) << 20;

struct Mode {
  bool large;
  bool three;
  int Window() const { return large ? 8192 : 4096; }
  int LowBits() const { return large ? 7 : 6; }
  int MinLength() const { return three ? 3 : 2; }
  int MaxLength() const { return MinLength() + 63 + 255; }
};

constexpr int kLongestMatch = 3 + 63 + 255;  // with a literal tree

struct Match {
  uint16_t len;
  uint16_t dist;
};

// The threads RunJobs may use: one a core.
size_t Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs job(0, w) .. job(count - 1, w) on up to `threads` threads, the caller's
// among them; w (below `threads`) tells which thread runs it, so that a job
// may reuse what an earlier one on it left. Which thread runs a job changes
// nothing in its result; a job's exception comes out here. With no thread to
// spare it all runs here.
template <typename Job>
void RunJobs(size_t count, size_t threads, const Job& job) {
  std::atomic<size_t> next{0};
  std::mutex failed;
  std::exception_ptr failure;
  auto work = [&](size_t worker) {
    for (size_t k; (k = next++) < count;) {
      try {
        job(k, worker);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failed);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < std::min(threads, count); ++t) {
    try {
      helpers.emplace_back(work, t);
    } catch (const std::system_error&) {
      break;  // no more threads: the ones there take the rest
    }
  }
  work(0);
  for (auto& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

// The matches of every input position, found once and read by every trial.
// The finder gives each position's front over the 8 KB window (each candidate
// longer than all nearer ones); a trial uses those inside its window, and of
// those in one distance bucket only the longest (the last), so at most 64.
// The table keeps each match either window uses, nearest first, mostly in two
// bytes: distance - 1 in 13 bits, a bit set on a position's last match, and
// in 2 bits how much longer it is than the one before (1 to 3; 3 is 4 and
// up, the rest in a byte after, 255 a second one). Which window uses a match
// follows from the next one kept: the matches left out between them share
// its buckets. A bit a position tells whether it has any; a reader starts at
// a chunk's first position and passes over the records before the one it
// wants (the parse reads every position, only a walk along a parse skips).
class MatchTable {
 public:
  static constexpr size_t kChunk = size_t(1) << 16;  // positions found together, a multiple of 64

  explicit MatchTable(std::span<const uint8_t> input);

  // Reads one window's matches of ascending positions.
  class Reader {
   public:
    Reader(const MatchTable& t, const Mode& m) : t_(t), shift_(m.LowBits()), limit_(uint32_t(m.Window())) {}
    // The matches of position p (no smaller than the last one read) into
    // out (room for 65: one past the last may be written), nearest first;
    // returns how many.
    [[gnu::always_inline]] size_t At(size_t p, Match* out) {
      if (next_ > p) next_ = p / kChunk * kChunk;
      for (; next_ < p; ++next_)
        if (Enter()) Pass();
      const bool any = Enter();
      ++next_;
      if (!any) return 0;
      // A match is the last of its bucket when the next one kept is not in
      // it; the 4 KB window's last bucket ends at 4096.
      len_ = 1;
      size_t used = 0;
      uint32_t v = Take();
      while (!(v >> 13 & 1)) {
        const uint32_t d = v & 8191, l = len_;
        v = Take();
        out[used] = {uint16_t(l), uint16_t(d + 1)};
        used += (d >> shift_ != (v & 8191) >> shift_) & (d < limit_);
      }
      const uint32_t d = v & 8191;
      out[used] = {uint16_t(len_), uint16_t(d + 1)};
      return used + (d < limit_);
    }

   private:
    // Whether position next_ has matches, entering its chunk if it starts one.
    bool Enter() {
      if (next_ % kChunk == 0) at_ = t_.chunks_[next_ / kChunk].data();
      return t_.has_[next_ / 64] >> (next_ % 64) & 1;
    }
    // Passes over the record of a position that has one.
    void Pass() {
      for (;;) {
        const uint8_t high = at_[1];
        at_ += 2;
        if (high >> 6 == 3) at_ += 1 + (*at_ == 255);
        if (high >> 5 & 1) return;
      }
    }
    // The next match's word, its length added to len_.
    uint32_t Take() {
      const uint32_t v = uint32_t(at_[0] | at_[1] << 8);
      at_ += 2;
      const uint32_t step = v >> 14;
      if (step < 3) {
        len_ += step + 1;
      } else {
        len_ += 4u + *at_;
        if (*at_++ == 255) len_ += *at_++;
      }
      return v;
    }

    const MatchTable& t_;
    const int shift_;       // a distance bucket's
    const uint32_t limit_;  // the window
    size_t next_ = SIZE_MAX;  // > any p: the first At seeks
    const uint8_t* at_ = nullptr;  // the record of next_ once entered
    uint32_t len_ = 1;
  };

 private:
  // The finder's search trees, made once a thread.
  // A tree's root is found by the first byte of its pair, then the second:
  // only the first bytes the input has take room for the second.
  struct Links {
    std::array<int32_t, 256> first;  // a block of `root`, -1 before the first byte comes
    std::vector<int32_t> root;       // blocks of 256 roots, by the second byte
    std::vector<int32_t> child;
  };
  void FindChunk(std::span<const uint8_t> input, size_t chunk, Links& links);
  size_t n_;
  std::vector<std::vector<uint8_t>> chunks_;
  std::vector<uint64_t> has_;  // a bit a position: it has matches
};

size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t from, size_t limit) {
  size_t n = from;
  while (n + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little)
        return n + size_t(std::countr_zero(x ^ y) >> 3);
      break;
    }
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

constexpr size_t kTableWindow = 8192;

MatchTable::MatchTable(std::span<const uint8_t> input)
    : n_(input.size()),
      chunks_((input.size() + kChunk - 1) / kChunk),
      has_(input.size() / 64 + 1, 0) {
  // A thread's links are up to 384 KB (in text about 200): at most one
  // thread for each 256 KB of input, so that a small input's table is not
  // outweighed by them.
  const size_t threads = std::clamp<size_t>((input.size() >> 18) + 1, 1, Cores());
  std::vector<Links> links(threads);
  RunJobs(chunks_.size(), threads, [&](size_t c, size_t w) { FindChunk(input, c, links[w]); });
}

// A binary tree per leading byte pair holds the window's positions, ordered
// by the strings that start there and, top down, from newest to oldest. The
// search path of the current position passes the newest position of every
// prefix length it shares with others, nearest first, so recording each
// candidate longer than all nearer ones gives exactly the front; the walk
// re-links the tree with the current position as its new root.
//
// A walk never goes past a position outside the window, and below one there
// are only older ones; so the tree's part inside the window depends on the
// window's bytes alone, and a chunk that builds its tree afresh from the
// window before its first position finds exactly the matches a single pass
// over the whole input would (whatever the chunks, whatever the cores). The
// same holds for the 4 KB window inside this one: its matches are the front's
// nearest part. Positions older than the window are never followed, so the
// links live in a ring of twice its size.
void MatchTable::FindChunk(std::span<const uint8_t> input, size_t chunk, Links& links) {
  constexpr size_t w = kTableWindow;
  constexpr int kMaxSteps = 4096;
  constexpr int32_t kNone = -1;
  constexpr size_t kRing = 16384;  // > w
  const size_t from = chunk * kChunk, to = std::min(n_, from + kChunk);  // input positions
  // A position's links are set when it is added, before they are read.
  std::vector<int32_t>& child = links.child;  // [2p]: smaller strings, [2p + 1]: larger
  child.resize(2 * kRing);
  links.first.fill(-1);
  links.root.reserve(65536);  // pages never written cost nothing
  links.root.clear();
  auto root = [&](const uint8_t* at) -> int32_t& {
    int32_t& block = links.first[at[0]];
    if (block < 0) {
      block = int32_t(links.root.size() / 256);
      links.root.resize(links.root.size() + 256, kNone);
    }
    return links.root[size_t(block) * 256 + at[1]];
  };
  // Position i of the window is input byte i - w; the window starts as zeros,
  // so the first chunk reads a copy of its part with them in front, the
  // others the input itself.
  std::vector<uint8_t> head;
  if (chunk == 0) {
    const size_t len = std::min(n_, kChunk + kLongestMatch);
    head.assign(w + len + 16, 0);
    if (len) std::memcpy(head.data() + w, input.data(), len);
  }
  const uint8_t* const first = chunk ? input.data() + (from - w) : head.data();  // position `from`
  auto at = [&](size_t i) { return first + (ptrdiff_t(i) - ptrdiff_t(from)); };
  std::vector<uint8_t>& out = chunks_[chunk];
  // Two matches a position, as text has; pages never written cost nothing,
  // so the room is given back only when much of it went unused.
  out.reserve((to - from) * 5);
  Match raw[kLongestMatch];  // a front's lengths rise from 2

  auto visit = [&](size_t i, bool record) {
    const size_t avail = std::min<size_t>(kLongestMatch, w + n_ - i);
    const uint8_t* cur = at(i);
    int32_t& r = root(cur);
    int32_t c = r;
    r = int32_t(i);
    int32_t* smaller = &child[2 * (i % kRing)];
    int32_t* larger = smaller + 1;
    size_t lenSmaller = 0, lenLarger = 0, best = 1, k = 0;
    for (int steps = 0;; ++steps) {
      if (c == kNone || i - size_t(c) > w || steps == kMaxSteps) {
        *smaller = *larger = kNone;
        break;
      }
      const uint8_t* a = at(size_t(c));
      size_t len = CommonLength(a, cur, std::min(lenSmaller, lenLarger), avail);
      if (record && len > best) {
        raw[k++] = {uint16_t(len), uint16_t(i - size_t(c))};
        best = len;
      }
      int32_t* pair = &child[2 * (size_t(c) % kRing)];
      if (len == avail) {
        // Equal as far as we look: the current position takes its place.
        *smaller = pair[0];
        *larger = pair[1];
        break;
      }
      if (a[len] < cur[len]) {
        *smaller = c;
        smaller = &pair[1];
        c = *smaller;
        lenSmaller = len;
      } else {
        *larger = c;
        larger = &pair[0];
        c = *larger;
        lenLarger = len;
      }
    }
    return k;
  };
  for (size_t p = from; p < w + from; ++p) visit(p, false);
  for (size_t p = from; p < to; ++p) {
    if (n_ - p < 2) continue;
    const size_t k = visit(w + p, true);
    if (!k) continue;
    std::array<Match, kLongestMatch> kept;  // length, distance - 1
    size_t count = 0;
    for (size_t j = 0; j < k; ++j) {
      const int d = raw[j].dist - 1;
      const bool last = j + 1 == k;
      const bool small = d < 4096 && (last || raw[j + 1].dist > 4096 || d >> 6 != (raw[j + 1].dist - 1) >> 6);
      const bool large = last || d >> 7 != (raw[j + 1].dist - 1) >> 7;
      if (small || large) kept[count++] = {raw[j].len, uint16_t(d)};
    }
    has_[p / 64] |= uint64_t(1) << (p % 64);  // the last is always kept
    for (size_t j = 0, len = 1; j < count; ++j) {
      const size_t step = kept[j].len - len;
      len = kept[j].len;
      const uint16_t v = uint16_t(kept[j].dist | size_t(j + 1 == count) << 13 | std::min<size_t>(step - 1, 3) << 14);
      out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
      if (step >= 4) {
        out.push_back(uint8_t(std::min<size_t>(step - 4, 255)));
        if (step - 4 >= 255) out.push_back(uint8_t(step - 4 - 255));
      }
    }
  }
  if (out.capacity() - out.size() > out.size() / 2) out.shrink_to_fit();
}

// A trial's reader: the matches of each ascending position.
class FrontReader {
 public:
  FrontReader(const MatchTable& t, const Mode& m) : reader_(t, m) {}
  // The matches of position p: [begin, end).
  std::pair<const Match*, const Match*> At(size_t p) { return {front_, front_ + reader_.At(p, front_)}; }

 private:
  MatchTable::Reader reader_;
  Match front_[65];
};

// One symbol of the parse: a literal (len 0) or a match.
struct Sym {
  uint16_t len;
  uint16_t dist;
};

struct Lengths {
  std::array<uint8_t, 256> lit{};
  std::array<uint8_t, 64> len{};
  std::array<uint8_t, 64> dist{};
};

struct Counts {
  std::array<uint64_t, 256> lit{};
  std::array<uint64_t, 64> len{};
  std::array<uint64_t, 64> dist{};
};

int LengthSymbol(int len, const Mode& m) { return std::min(len - m.MinLength(), 63); }
int DistanceBucket(int dist, const Mode& m) { return (dist - 1) >> m.LowBits(); }

// Cost in bits of each choice, from a set of code lengths.
struct Costs {
  std::array<uint32_t, 256> lit{};
  std::array<uint32_t, 64> dist{};  // flag + low bits + code
  std::array<uint32_t, kLongestMatch + 1> len{};
  Costs(const Lengths& l, const Mode& m) {
    for (int c = 0; c < 256; ++c) lit[size_t(c)] = m.three ? 1u + l.lit[size_t(c)] : 9u;
    for (int b = 0; b < 64; ++b) dist[size_t(b)] = 1u + uint32_t(m.LowBits()) + l.dist[size_t(b)];
    for (int n = m.MinLength(); n <= m.MaxLength(); ++n) {
      int s = LengthSymbol(n, m);
      len[size_t(n)] = l.len[size_t(s)] + (s == 63 ? 8u : 0u);
    }
  }
};

// The distance a match of `len` from a position takes: the cheapest bucket
// among the matches that reach that far, the nearest of equals.
uint16_t ChosenDistance(const Match* b, const Match* e, int len, const Costs& costs, const Mode& m) {
  while (b->len < len) ++b;
  const Match* at = b;
  for (const Match* x = b + 1; x < e; ++x)
    if (costs.dist[size_t(DistanceBucket(x->dist, m))] < costs.dist[size_t(DistanceBucket(at->dist, m))]) at = x;
  return at->dist;
}

// A parse kept small: a bit for each position where a symbol starts (and one
// for the end). A symbol is as long as the gap to the next start, a literal if
// that is one; a match's distance is chosen again from the table by the costs
// that made the parse, as the parse itself chose it.
struct Parse {
  std::vector<uint64_t> starts;
  Costs costs;

  // Made from the front as the path is settled, ending with Mark(n); its
  // room is taken at once but written only as it is reached.
  Parse(size_t n, const Costs& c) : costs(c) { starts.reserve(n / 64 + 1); }
  void Reach(size_t p) {  // before marking p or below
    if (p / 64 >= starts.size()) starts.resize(p / 64 + 1, 0);
  }
  void Mark(size_t p) { starts[p / 64] |= uint64_t(1) << (p % 64); }
  size_t Prev(size_t p) const {  // the last start before p (> 0)
    size_t w = (p - 1) / 64;
    uint64_t bits = starts[w] & (~uint64_t(0) >> (63 - (p - 1) % 64));
    while (!bits) bits = starts[--w];
    return w * 64 + size_t(63 - std::countl_zero(bits));
  }
  size_t Next(size_t p) const {  // the first start after p
    size_t w = (p + 1) / 64;
    uint64_t bits = starts[w] & (~uint64_t(0) << ((p + 1) % 64));
    while (!bits) bits = starts[++w];
    return w * 64 + size_t(std::countr_zero(bits));
  }
};

// Calls f(pos, symbol) for the parse's symbols from the one at `from` to those
// that start before `stop`, in order, until f returns false.
template <typename F>
void Walk(const Parse& parse, size_t from, size_t stop, const MatchTable& t, const Mode& m, F f) {
  FrontReader fronts(t, m);
  for (size_t p = from; p < stop;) {
    const size_t q = parse.Next(p);
    Sym s{0, 0};
    if (q - p > 1) {
      auto [b, e] = fronts.At(p);
      s = {uint16_t(q - p), ChosenDistance(b, e, int(q - p), parse.costs, m)};
    }
    if (!f(p, s)) break;
    p = q;
  }
}

void Tally(Counts& c, const Sym& s, uint8_t byte, const Mode& m) {
  if (s.len == 0) {
    ++c.lit[byte];
  } else {
    ++c.len[size_t(LengthSymbol(s.len, m))];
    ++c.dist[size_t(DistanceBucket(s.dist, m))];
  }
}


// The way back of a shortest path: the length of the symbol that reaches each
// position (0: a literal), kept only from the last position known to be on
// the path. Every symbol that reaches past position i starts at one of the
// kLongestMatch positions before it, so the path to the end passes through
// one of them; where their ways back meet, the path before is settled, is
// marked in the parse, counted, and forgotten. In text they meet within a
// few symbols, so what is kept stays small; where they do not, it grows. The
// positions kept also keep their matches, so that a settled match's distance
// is chosen (as Walk chooses it) without reading the table again.
class WayBack {
 public:
  WayBack(Parse& parse, Counts& counts, std::span<const uint8_t> input, const Mode& m)
      : parse_(parse),
        counts_(counts),
        input_(input),
        mode_(m),
        len_(size_t(1) << 12),
        end_(len_.size()),
        matches_(size_t(1) << 13) {}
  // The length that reaches p, the position after the last one given.
  void Add(size_t p, uint16_t len) {
    if (p - base_ == span_) Settle(p);
    len_[p - base_] = len;
  }
  // Room for the matches of the position last given, as the table's reader
  // gives them; Keep(p, k) keeps the first k.
  Match* Room() {
    if (kept_ + 65 > room_) matches_.resize(room_ *= 2);
    return matches_.data() + kept_;
  }
  void Keep(size_t p, size_t k) {
    kept_ += k;
    end_[p - base_] = uint32_t(kept_);
  }
  // Marks and counts the rest of the path, back from the end n.
  void Finish(size_t n) { Trace(n, settled_); }

 private:
  size_t Step(size_t p) const {
    const size_t len = len_[p - base_];
    return p - (len ? len : 1);
  }
  void Trace(size_t from, size_t to) {
    parse_.Reach(from);
    for (size_t p = from; p > to;) {
      const size_t q = Step(p);
      parse_.Mark(q);
      if (p - q == 1) {
        Tally(counts_, {0, 0}, input_[q], mode_);
      } else {
        const Match* b = matches_.data() + (q > base_ ? end_[q - 1 - base_] : 0);
        const Match* e = matches_.data() + end_[q - base_];
        Tally(counts_, {uint16_t(p - q), ChosenDistance(b, e, int(p - q), parse_.costs, mode_)}, 0, mode_);
      }
      p = q;
    }
  }
  // All positions before i given: follows every way back from the last
  // kLongestMatch positions at once, always the furthest on, until one is
  // left (ways that meet go on as one; they all stay within kLongestMatch
  // positions of each other).
  void Settle(size_t i) {
    std::array<uint64_t, 8> heads{};  // position % 512
    auto bit = [&](size_t q) -> uint64_t& { return heads[q % 512 / 64]; };
    // The furthest head at or before q.
    auto furthest = [&](size_t q) {
      for (;;) {
        const uint64_t b = bit(q) & (~uint64_t(0) >> (63 - q % 64));
        if (b) return q - q % 64 + size_t(63 - std::countl_zero(b));
        q -= q % 64 + 1;
      }
    };
    const size_t lo = std::max(settled_, i > kLongestMatch ? i - kLongestMatch : 0);
    size_t left = i - lo;
    for (size_t q = lo; q < i; ++q) bit(q) |= uint64_t(1) << (q % 64);
    size_t at = furthest(i - 1);
    while (left > 1) {
      bit(at) &= ~(uint64_t(1) << (at % 64));
      const size_t q = Step(at);
      if (bit(q) >> (q % 64) & 1)
        --left;  // two ways met
      else
        bit(q) |= uint64_t(1) << (q % 64);
      at = furthest(at - 1);
    }
    parse_.Reach(at);
    parse_.Mark(at);
    Trace(at, settled_);
    settled_ = at;
    const size_t keep = i - at;
    const uint32_t gone = at > base_ ? end_[at - 1 - base_] : 0;  // matches before `at`
    std::copy(len_.begin() + long(at - base_), len_.begin() + long(i - base_), len_.begin());
    std::copy(end_.begin() + long(at - base_), end_.begin() + long(i - base_), end_.begin());
    for (size_t k = 0; k < keep; ++k) end_[k] -= gone;
    std::copy(matches_.begin() + gone, matches_.begin() + long(kept_), matches_.begin());
    kept_ -= gone;
    base_ = at;
    if (keep > span_ / 2) len_.resize(span_ *= 2), end_.resize(span_);
  }

  Parse& parse_;
  Counts& counts_;
  const std::span<const uint8_t> input_;
  const Mode& mode_;
  std::vector<uint16_t> len_;  // position base_ + k at k
  std::vector<uint32_t> end_;  // ... and where its matches end in matches_
  std::vector<Match> matches_;
  size_t span_ = len_.size(), room_ = matches_.size();
  size_t kept_ = 0;  // in matches_
  size_t base_ = 0;
  size_t settled_ = 0;  // on the path, and everything before it marked
};

// The cheapest parse under `costs`: a shortest path from position 0 to the end.
// Match lengths from minLen + 63 up all cost the same (symbol 63 and a byte),
// so each match's long lengths are relaxed as one range, applied when the
// walk reaches each position of it.
//
// A position's cost, and the length of the symbol that reaches it most
// cheaply, change only while the walk is within a longest match of it: they
// live in a window that slides along. Passed, a position gives that length
// to the way back, which gives the parse and its counts.
Parse OptimalParse(std::span<const uint8_t> input, const MatchTable& t, const Mode& m, const Costs& costs,
                   Counts& counts) {
  const size_t n = input.size();
  const int minLen = m.MinLength();
  const int maxLen = m.MaxLength();
  const int flat = minLen + 63;
  const int low = m.LowBits();
  constexpr size_t kLive = kLongestMatch + 1;  // positions i .. i + kLongestMatch
  constexpr size_t kSpan = 2048;
  // A position's cost and the length that reaches it (0: a literal) in one
  // word, cost << 16 | length: a candidate of cost x beats one of cost y
  // exactly when (x << 16 | 0xFFFF) < (y << 16 | its length), so ties keep
  // the first found, as they would kept apart.
  constexpr uint64_t kNone = ~uint64_t(0);
  std::vector<uint64_t> reach(kSpan, kNone);
  size_t origin = 0;  // the window's first position
  reach[0] = 0;
  std::array<uint64_t, kLongestMatch + 1> lenKey{};
  for (int len = minLen; len <= maxLen; ++len) lenKey[size_t(len)] = uint64_t(costs.len[size_t(len)]) << 16 | uint64_t(len);
  Parse parse(n, costs);
  WayBack way(parse, counts, input, m);

  struct Range {
    size_t from, to;  // target positions
    uint64_t value;
    uint32_t origin;  // the match's position
  };
  auto laterStart = [](const Range& a, const Range& b) { return a.from > b.from; };
  auto dearer = [](const Range& a, const Range& b) { return a.value > b.value; };
  std::vector<Range> waiting, open;  // heaps: by start, by value

  MatchTable::Reader reader(t, m);
  std::array<uint32_t, 64> dcost{};
  std::array<int, 64> cheapest{};
  for (size_t i = 0;; ++i) {
    if (i - origin + kLive > kSpan) {
      // Slide: what follows i (all symbols before i reach at most i + kLive - 2) to the front.
      const long keep = long(kSpan - (i - origin));
      std::copy(reach.end() - keep, reach.end(), reach.begin());
      std::fill(reach.begin() + keep, reach.end(), kNone);
      origin = i;
    }
    uint64_t* const to = reach.data() + (i - origin);
    while (!waiting.empty() && waiting.front().from <= i) {
      std::pop_heap(waiting.begin(), waiting.end(), laterStart);
      open.push_back(waiting.back());
      waiting.pop_back();
      std::push_heap(open.begin(), open.end(), dearer);
    }
    while (!open.empty() && open.front().to < i) {
      std::pop_heap(open.begin(), open.end(), dearer);
      open.pop_back();
    }
    if (!open.empty() && (open.front().value << 16 | 0xFFFF) < to[0])
      to[0] = open.front().value << 16 | (i - open.front().origin);
    way.Add(i, uint16_t(to[0]));
    if (i == n) break;

    const uint64_t c = to[0] >> 16;
    const uint64_t lc = (c + costs.lit[input[i]]) << 16;
    if ((lc | 0xFFFF) < to[1]) to[1] = lc;
    Match* const room = way.Room();
    const size_t got = reader.At(i, room);
    way.Keep(i, got);
    const Match* b = room;
    const Match* const e = room + got;
    while (b < e && b->len < minLen) ++b;
    const int k = int(e - b);
    if (!k) continue;
    // cheapest[j]: the cheapest distance among matches j..k-1, all of which
    // reach at least as far as match j.
    for (int j = 0; j < k; ++j) dcost[size_t(j)] = costs.dist[size_t(b[j].dist - 1) >> low];
    cheapest[size_t(k - 1)] = k - 1;
    for (int j = k - 2; j >= 0; --j)
      cheapest[size_t(j)] =
          dcost[size_t(j)] <= dcost[size_t(cheapest[size_t(j + 1)])] ? j : cheapest[size_t(j + 1)];
    const int longest = std::min<int>(b[k - 1].len, maxLen);
    const int single = std::min(longest, flat - 1);
    // The lengths up to match j's take its cheapest distance.
    for (int j = 0, len = minLen; len <= single; ++j) {
      const int top = std::min<int>(b[j].len, single);
      const uint64_t base = (c + dcost[size_t(cheapest[size_t(j)])]) << 16;
      for (; len <= top; ++len) {
        // Without branches: which wins is as good as random.
        const uint64_t mc = base + lenKey[size_t(len)];
        to[len] = (mc | 0xFFFF) < to[len] ? mc : to[len];
      }
    }
    // Long lengths: one range per match, the lengths it is the first to reach.
    for (int q = 0, reached = flat - 1; q < k && reached < longest; ++q) {
      const int last = std::min<int>(b[q].len, maxLen);
      if (last <= reached) continue;
      const int at = cheapest[size_t(q)];
      waiting.push_back({i + size_t(reached + 1), i + size_t(last), c + costs.len[size_t(flat)] + dcost[size_t(at)],
                         uint32_t(i)});
      std::push_heap(waiting.begin(), waiting.end(), laterStart);
      reached = last;
    }
  }
  way.Finish(n);
  parse.Reach(n);
  parse.Mark(n);
  return parse;
}

// The longest match everywhere: the first cost model comes from its counts.
Counts GreedyCounts(std::span<const uint8_t> input, const MatchTable& t, const Mode& m) {
  Counts c;
  FrontReader fronts(t, m);
  for (size_t i = 0; i < input.size();) {
    auto [b, e] = fronts.At(i);
    if (e != b && e[-1].len >= m.MinLength()) {
      uint16_t len = uint16_t(std::min<int>(e[-1].len, m.MaxLength()));
      Tally(c, {len, e[-1].dist}, 0, m);
      i += len;
    } else {
      Tally(c, {0, 0}, input[i], m);
      ++i;
    }
  }
  return c;
}

// ---------------------------------------------------------------------------
// Code lengths.

// Package-merge: optimal lengths of at most maxBits for all n symbols (zero
// weights included, every symbol gets a code), forming a complete code.
std::vector<uint8_t> LimitedLengths(std::span<const uint64_t> weight, int maxBits) {
  const int n = int(weight.size());
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return weight[size_t(a)] < weight[size_t(b)]; });
  struct Item {
    uint64_t weight;
    int symbol;  // a leaf, or -1 for a package of items 2*pair, 2*pair+1 one level deeper
    int pair;
  };
  std::vector<std::vector<Item>> level(static_cast<size_t>(maxBits));  // level[0] is depth 1
  for (int d = maxBits - 1; d >= 0; --d) {
    std::vector<Item>& cur = level[size_t(d)];
    std::vector<Item> packages;
    if (d + 1 < maxBits) {
      const std::vector<Item>& deeper = level[size_t(d + 1)];
      for (size_t p = 0; p + 1 < deeper.size(); p += 2)
        packages.push_back({deeper[p].weight + deeper[p + 1].weight, -1, int(p / 2)});
    }
    size_t a = 0, b = 0;
    while (a < size_t(n) || b < packages.size()) {
      if (b >= packages.size() ||
          (a < size_t(n) && weight[size_t(order[a])] <= packages[b].weight)) {
        cur.push_back({weight[size_t(order[a])], order[a], 0});
        ++a;
      } else {
        cur.push_back(packages[b++]);
      }
    }
  }
  std::vector<uint8_t> len(size_t(n), 0);
  // Take the cheapest 2n-2 items of the top level; every leaf taken adds one
  // to its symbol's length.
  std::vector<std::pair<int, int>> stack;
  for (int i = 0; i < 2 * n - 2; ++i) stack.push_back({0, i});
  while (!stack.empty()) {
    auto [d, i] = stack.back();
    stack.pop_back();
    const Item& it = level[size_t(d)][size_t(i)];
    if (it.symbol >= 0) {
      ++len[size_t(it.symbol)];
    } else {
      stack.push_back({d + 1, 2 * it.pair});
      stack.push_back({d + 1, 2 * it.pair + 1});
    }
  }
  return len;
}

// The run-length tree description: a count byte, then per run of up to 16
// equal lengths one byte (run - 1) << 4 | (length - 1).
std::vector<uint8_t> Describe(std::span<const uint8_t> len) {
  std::vector<uint8_t> out(1);  // the count, known once the runs are
  for (size_t i = 0; i < len.size();) {
    size_t j = i;
    while (j < len.size() && j - i < 16 && len[j] == len[i]) ++j;
    out.push_back(uint8_t((j - i - 1) << 4 | (len[i] - 1)));
    i = j;
  }
  out[0] = uint8_t(out.size() - 2);  // runs - 1
  return out;
}

// Bytes of the description of these lengths.
size_t DescriptionSize(std::span<const uint8_t> len) {
  size_t bytes = 1;
  for (size_t i = 0; i < len.size();) {
    size_t j = i;
    while (j < len.size() && j - i < 16 && len[j] == len[i]) ++j;
    ++bytes;
    i = j;
  }
  return bytes;
}

// The maximal run of equal lengths around i: its first and last symbol.
size_t SegmentStart(std::span<const uint8_t> len, size_t i) {
  while (i > 0 && len[i - 1] == len[i]) --i;
  return i;
}
size_t SegmentEnd(std::span<const uint8_t> len, size_t i) {
  while (i + 1 < len.size() && len[i + 1] == len[i]) ++i;
  return i;
}
// Description bytes of the runs within [lo, hi], which start and end runs.
size_t RunBytes(std::span<const uint8_t> len, size_t lo, size_t hi) {
  size_t bytes = 0;
  for (size_t i = lo; i <= hi;) {
    size_t j = SegmentEnd(len, i) + 1;
    if (j > hi + 1) j = hi + 1;
    bytes += (j - i + 15) / 16;
    i = j;
  }
  return bytes;
}

// Symbols of equal weight may exchange lengths at no cost in data bits, and
// others at a small one; rearrange the lengths (the multiset stays, so the
// code stays complete) while that shortens the description by more than it
// costs. Moves: every rotation of a weight class's sorted lengths along the
// class, then single exchanges between any two symbols.
void ArrangeForRuns(std::span<const uint64_t> weight, std::span<uint8_t> len) {
  const size_t n = len.size();
  std::vector<std::vector<size_t>> classes;
  {
    std::vector<size_t> byWeight(n);
    std::iota(byWeight.begin(), byWeight.end(), 0);
    std::stable_sort(byWeight.begin(), byWeight.end(),
                     [&](size_t a, size_t b) { return weight[a] < weight[b]; });
    for (size_t k = 0; k < n; ++k) {
      if (k == 0 || weight[byWeight[k]] != weight[byWeight[k - 1]]) classes.emplace_back();
      classes.back().push_back(byWeight[k]);
    }
    for (auto& c : classes) std::sort(c.begin(), c.end());
  }
  size_t desc = DescriptionSize(len);
  // Sets symbol p to length v, keeping `desc` up to date: only the runs next
  // to p change.
  auto set = [&](size_t p, uint8_t v) {
    if (len[p] == v) return;
    size_t lo = p ? SegmentStart(len, p - 1) : 0, hi = p + 1 < n ? SegmentEnd(len, p + 1) : p;
    int64_t old = int64_t(RunBytes(len, lo, hi));
    len[p] = v;
    desc = size_t(int64_t(desc) + int64_t(RunBytes(len, lo, hi)) - old);
  };
  for (int pass = 0; pass < 4; ++pass) {
    const size_t before = desc;
    for (const auto& c : classes) {
      const size_t u = c.size();
      std::vector<uint8_t> vals;
      for (size_t s : c) vals.push_back(len[s]);
      std::sort(vals.begin(), vals.end());
      if (vals.front() == vals.back()) continue;
      std::vector<uint8_t> keep(u);
      for (size_t j = 0; j < u; ++j) keep[j] = len[c[j]];
      size_t bestDesc = desc;
      for (int dir = 0; dir < 2; ++dir) {
        if (dir) std::reverse(vals.begin(), vals.end());
        std::vector<size_t> starts;  // where a new length begins in vals
        for (size_t i = 0; i < u; ++i)
          if (vals[i] != vals[(i + u - 1) % u]) starts.push_back(i);
        for (size_t j = 0; j < u; ++j) set(c[j], vals[j]);
        // Rotation k gives member j the length vals[(j + k) % u]; from k - 1
        // to k only the members meeting a block start change.
        for (size_t k = 0; k < u; ++k) {
          if (k)
            for (size_t st : starts) set(c[(st + u - k) % u], vals[st]);
          if (desc < bestDesc) {
            bestDesc = desc;
            for (size_t j = 0; j < u; ++j) keep[j] = len[c[j]];
          }
        }
      }
      for (size_t j = 0; j < u; ++j) set(c[j], keep[j]);
    }
    // Changing a symbol inside a run only splits the run; one of the two must
    // end or start a run for the exchange to help.
    auto edge = [&](size_t i) {
      return i == 0 || i + 1 == n || len[i - 1] != len[i] || len[i + 1] != len[i];
    };
    for (size_t a = 0; a < n; ++a) {
      const bool edgeA = edge(a);
      for (size_t b = a + 1; b < n; ++b) {
        if (len[a] == len[b] || (!edgeA && !edge(b))) continue;
        // Data bits change by (w_a - w_b)(l_b - l_a).
        int64_t data = (int64_t(weight[a]) - int64_t(weight[b])) * (int64_t(len[b]) - int64_t(len[a]));
        if (data >= 8) continue;
        // Only the runs next to a and b change.
        size_t lo = SegmentStart(len, a ? a - 1 : 0), hi = SegmentEnd(len, std::min(b + 1, n - 1));
        size_t mid1 = SegmentEnd(len, std::min(a + 1, n - 1)), mid2 = SegmentStart(len, b - 1);
        bool apart = mid1 < mid2;
        auto local = [&] {
          return apart ? RunBytes(len, lo, mid1) + RunBytes(len, mid2, hi) : RunBytes(len, lo, hi);
        };
        int64_t old = int64_t(local());
        std::swap(len[a], len[b]);
        int64_t change = int64_t(local()) - old;
        if (data + 8 * change < 0)
          desc = size_t(int64_t(desc) + change);
        else
          std::swap(len[a], len[b]);
      }
    }
    if (desc == before) break;
  }
}

// The lengths for one tree that make data plus description smallest.
// `arrange`: also search for shorter descriptions (for the final code; the
// parsing rounds do without).
template <size_t N>
std::array<uint8_t, N> ChooseLengths(const std::array<uint64_t, N>& weight, bool arrange) {
  auto bits = [&](std::span<const uint8_t> len) {
    uint64_t b = DescriptionSize(len) * 8;
    for (size_t s = 0; s < N; ++s) b += weight[s] * len[s];
    return b;
  };
  std::vector<uint8_t> arranged = LimitedLengths(weight, kMaxBits);
  if (arrange) ArrangeForRuns(weight, arranged);
  std::vector<uint8_t> uniform(N, uint8_t(std::countr_zero(N)));
  const std::vector<uint8_t>* best = bits(uniform) < bits(arranged) ? &uniform : &arranged;
  std::array<uint8_t, N> out;
  std::copy(best->begin(), best->end(), out.begin());
  return out;
}

Lengths ChooseAll(const Counts& c, const Mode& m, bool arrange) {
  Lengths l;
  if (m.three) l.lit = ChooseLengths(c.lit, arrange);
  l.len = ChooseLengths(c.len, arrange);
  l.dist = ChooseLengths(c.dist, arrange);
  return l;
}

// The APPNOTE's construction: codes from lengths, as the decoder makes them.
template <size_t N>
std::array<uint16_t, N> Codes(const std::array<uint8_t, N>& len) {
  std::array<uint16_t, N> code{};
  std::array<uint16_t, N> sorted{};
  size_t k = 0;
  for (int l = 1; l <= kMaxBits; ++l)
    for (size_t s = 0; s < N; ++s)
      if (len[s] == l) sorted[k++] = uint16_t(s);
  uint32_t c = 0, increment = 0;
  int last = 0;
  for (size_t i = N; i-- > 0;) {
    c = (c + increment) & 0xFFFF;
    int l = len[sorted[i]];
    if (l != last) {
      last = l;
      increment = 1u << (16 - l);
    }
    code[sorted[i]] = uint16_t(c >> (16 - l));
  }
  return code;
}

struct CodeBook {
  Mode mode;
  Lengths len;
  std::array<uint16_t, 256> lit{};
  std::array<uint16_t, 64> lcode{};
  std::array<uint16_t, 64> dcode{};
  std::vector<uint8_t> trees;  // the descriptions, in stream order
  CodeBook(const Mode& m, const Lengths& l) : mode(m), len(l) {
    if (m.three) {
      lit = Codes(l.lit);
      auto d = Describe(l.lit);
      trees.insert(trees.end(), d.begin(), d.end());
    }
    lcode = Codes(l.len);
    dcode = Codes(l.dist);
    for (auto d : {Describe(l.len), Describe(l.dist)}) trees.insert(trees.end(), d.begin(), d.end());
  }
  uint32_t Bits(const Sym& s, uint8_t byte) const {
    if (s.len == 0) return mode.three ? 1u + len.lit[byte] : 9u;
    int ls = LengthSymbol(s.len, mode);
    return 1u + uint32_t(mode.LowBits()) + len.dist[size_t(DistanceBucket(s.dist, mode))] +
           len.len[size_t(ls)] + (ls == 63 ? 8u : 0u);
  }
};

// The data bits of a parse with these counts: each symbol's bits are its
// codes' lengths and fixed parts.
uint64_t DataBits(const Counts& c, const CodeBook& book) {
  const Mode& m = book.mode;
  uint64_t b = 0;
  for (size_t x = 0; x < 256; ++x) b += c.lit[x] * (m.three ? 1u + book.len.lit[x] : 9u);
  for (size_t x = 0; x < 64; ++x) {
    b += c.dist[x] * book.len.dist[x];
    b += c.len[x] * (1u + uint32_t(m.LowBits()) + book.len.len[x] + (x == 63 ? 8u : 0u));
  }
  return b;
}

class BitWriter {
 public:
  explicit BitWriter(size_t size) { out_.reserve(size); }
  void Put(uint32_t value, int bits) {
    acc_ |= uint64_t(value) << n_;
    n_ += bits;
    while (n_ >= 8) {
      out_.push_back(uint8_t(acc_));
      acc_ >>= 8;
      n_ -= 8;
    }
  }
  void Bytes(std::span<const uint8_t> b) {
    for (uint8_t x : b) Put(x, 8);
  }
  std::vector<uint8_t> Finish(size_t size) {
    if (n_) out_.push_back(uint8_t(acc_));
    out_.resize(size, 0);
    return std::move(out_);
  }

 private:
  std::vector<uint8_t> out_;
  uint64_t acc_ = 0;
  int n_ = 0;
};

// A code goes out most significant bit first: its bits reversed, for Put.
template <size_t N>
std::array<uint16_t, N> Reversed(const std::array<uint16_t, N>& code, const std::array<uint8_t, N>& len) {
  std::array<uint16_t, N> r{};
  for (size_t s = 0; s < N; ++s)
    for (int i = 0; i < len[s]; ++i) r[s] = uint16_t(r[s] | ((code[s] >> i) & 1u) << (len[s] - 1 - i));
  return r;
}

// The parse that goes out: the kept one's symbols before `start`, then `tail`.
struct TailFix {
  size_t start = 0;
  uint64_t startBits = 0;  // where the symbol before `start` ends
  std::vector<Sym> tail;
  size_t size = 0;  // 0: no parse of the tail meets the end rule
  std::pair<uint64_t, uint64_t> keptEnds;  // where the kept parse's last two symbols end
};

template <typename F>
void WalkFinal(const MatchTable& t, const Parse& parse, const TailFix& fix, const Mode& m, F f) {
  Walk(parse, 0, fix.start, t, m, [&](size_t p, const Sym& s) { return f(p, s), true; });
  size_t pos = fix.start;
  for (const Sym& s : fix.tail) {
    f(pos, s);
    pos += s.len ? s.len : 1;
  }
}

// The stream behind `head`.
std::vector<uint8_t> Emit(std::span<const uint8_t> input, const MatchTable& t, const Parse& parse,
                          const TailFix& fix, const CodeBook& book, std::span<const uint8_t> head) {
  const size_t size = head.size() + fix.size;
  const Mode& m = book.mode;
  const auto lit = Reversed(book.lit, book.len.lit);
  const auto lcode = Reversed(book.lcode, book.len.len);
  const auto dcode = Reversed(book.dcode, book.len.dist);
  BitWriter w(size);
  w.Bytes(head);
  w.Bytes(book.trees);
  WalkFinal(t, parse, fix, m, [&](size_t pos, const Sym& s) {
    if (s.len == 0) {
      w.Put(1, 1);
      if (m.three)
        w.Put(lit[input[pos]], book.len.lit[input[pos]]);
      else
        w.Put(input[pos], 8);
    } else {
      w.Put(0, 1);
      uint32_t d = s.dist - 1u;
      w.Put(d & ((1u << m.LowBits()) - 1), m.LowBits());
      size_t b = d >> m.LowBits();
      w.Put(dcode[b], book.len.dist[b]);
      int ls = LengthSymbol(s.len, m);
      w.Put(lcode[size_t(ls)], book.len.len[size_t(ls)]);
      if (ls == 63) w.Put(uint32_t(s.len - m.MinLength() - 63), 8);
    }
  });
  return w.Finish(size);
}

// The stream size at which the decoder, by the end rule, stops right after a
// last symbol that ends at bit `end` and follows one ending at `prevEnd`
// (`first`: no symbol before it). Zero if there is none.
size_t EndRuleSize(uint64_t prevEnd, uint64_t end, bool first) {
  for (uint64_t s = (end + 7) / 8; s <= end / 8 + 1; ++s) {
    // Stops after the last symbol: fetched = end / 8 + 1 >= s. Not before it.
    if (first || prevEnd / 8 + 1 < s) return size_t(s);
  }
  return 0;
}

// Re-parses the last few input bytes so that the stream ends by the end rule
// with the fewest bytes, keeping the code book.
TailFix FixTail(std::span<const uint8_t> input, const MatchTable& t, const Parse& parse, const Counts& counts,
                const CodeBook& book) {
  const size_t n = input.size();
  const Mode& m = book.mode;
  constexpr size_t kTail = 40;
  // Keep the parse up to its last symbol boundary at or before n - kTail.
  // The whole parse ends where its counts say; the bits before `start` are
  // those less the ones of the symbols after it, and the last of these
  // ends where the one before the end does.
  const size_t start = n > kTail ? parse.Prev(n - kTail + 1) : 0;
  const uint64_t end = book.trees.size() * 8 + DataBits(counts, book);
  uint64_t base = end, last = 0;
  Walk(parse, start, n, t, m, [&](size_t pos, const Sym& s) {
    base -= last = book.Bits(s, input[pos]);
    return true;
  });
  const uint64_t prev = end - last;
  // Shortest paths from `start` with the bit offset mod 8 as part of the state.
  struct State {
    uint32_t bits = kInf;
    uint32_t from = 0;  // position
    uint8_t fromR = 0;
    Sym sym{0, 0};
  };
  const size_t span = n - start;
  std::vector<State> st((span + 1) * 8);
  auto at = [&](size_t p, uint64_t r) -> State& { return st[(p - start) * 8 + size_t(r)]; };
  at(start, base % 8).bits = 0;
  size_t bestSize = 0;
  size_t bestP = 0, bestR = 0;
  Sym bestSym{0, 0};
  auto transition = [&](size_t p, size_t r, const Sym& s) {
    const State& from = at(p, r);
    uint32_t b = book.Bits(s, input[p]);
    size_t q = p + (s.len ? s.len : 1);
    uint64_t prevEnd = base + from.bits;
    if (q == n) {
      size_t size = EndRuleSize(prevEnd, prevEnd + b, p == 0);
      if (size && (!bestSize || size < bestSize)) {
        bestSize = size;
        bestP = p;
        bestR = r;
        bestSym = s;
      }
      return;
    }
    State& to = at(q, (r + b) % 8);
    if (from.bits + b < to.bits) to = {from.bits + b, uint32_t(p), uint8_t(r), s};
  };
  FrontReader fronts(t, m);
  for (size_t p = start; p < n; ++p) {
    auto [b, e] = fronts.At(p);
    for (size_t r = 0; r < 8; ++r) {
      if (at(p, r).bits >= kInf) continue;
      transition(p, r, Sym{0, 0});
      for (const Match* x = b; x != e; ++x) {
        int longest = std::min<int>(x->len, m.MaxLength());
        for (int len = m.MinLength(); len <= longest; ++len)
          transition(p, r, Sym{uint16_t(len), x->dist});
      }
    }
  }
  TailFix fix;
  fix.keptEnds = {prev, end};
  if (!bestSize) return fix;
  fix.size = bestSize;
  std::vector<Sym> tail{bestSym};
  for (size_t p = bestP, r = bestR; p != start;) {
    const State& s = at(p, r);
    tail.push_back(s.sym);
    p = s.from;
    r = s.fromR;
  }
  fix.start = start;
  fix.startBits = base;
  fix.tail.assign(tail.rbegin(), tail.rend());
  return fix;
}

// The bit positions where the last two symbols of the parse that goes out
// end (0 before the first).
std::pair<uint64_t, uint64_t> LastEnds(std::span<const uint8_t> input, const TailFix& fix, const CodeBook& book) {
  uint64_t prev = 0, end = fix.startBits;
  size_t pos = fix.start;
  for (const Sym& s : fix.tail) {
    prev = end;
    end += book.Bits(s, input[pos]);
    pos += s.len ? s.len : 1;
  }
  return {prev, end};
}

// A trial made as far as its size: what it takes to write it. The trials are
// made at once and only the smallest is written.
struct Plan {
  std::optional<Parse> parse;  // none: no input, the stream is the trees alone
  TailFix fix;
  std::optional<CodeBook> book;
  ImplodeReport info;
};

// The plan's stream behind `head` (the flags word of a blob, or nothing).
std::vector<uint8_t> Write(std::span<const uint8_t> input, const MatchTable& t, const Plan& plan,
                           std::span<const uint8_t> head) {
  if (plan.parse) return Emit(input, t, *plan.parse, plan.fix, *plan.book, head);
  std::vector<uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), plan.book->trees.begin(), plan.book->trees.end());
  return out;
}

Plan Compress(std::span<const uint8_t> input, const MatchTable& t, const Mode& m) {
  Plan plan;
  ImplodeReport& info = plan.info;
  if (input.empty()) {
    // Nothing but the trees; the decoder outputs nothing.
    plan.book.emplace(m, ChooseAll(Counts{}, m, true));
    plan.fix.size = plan.book->trees.size();
    info.bits = plan.fix.size * 8;
    return plan;
  }
  const size_t n = input.size();
  Lengths lengths = ChooseAll(GreedyCounts(input, t, m), m, false);
  // The first round always gives the best so far; a parse is dropped as
  // soon as its counts are taken, the best moved, never copied.
  std::optional<Parse> best;
  Counts bestCounts;
  uint64_t bestBits = ~uint64_t(0);
  int worse = 0;
  for (int round = 0; round < 8 && worse < 2; ++round) {
    Counts counts;
    Parse parse = OptimalParse(input, t, m, Costs(lengths, m), counts);
    lengths = ChooseAll(counts, m, false);
    CodeBook book(m, lengths);
    uint64_t bits = book.trees.size() * 8 + DataBits(counts, book);
    if (bits < bestBits) {
      bestBits = bits;
      best = std::move(parse);
      bestCounts = counts;
      worse = 0;
    } else {
      ++worse;
    }
  }

  const Lengths bestLengths = ChooseAll(bestCounts, m, true);
  CodeBook book(m, bestLengths);
  TailFix fix = FixTail(input, t, *best, bestCounts, book);
  info.endingRecoded = EndRuleSize(fix.keptEnds.first, fix.keptEnds.second, best->Next(0) == n) == 0;
  if (!fix.size) {
    // Only a short literal code can end a stream badly. Give the last byte a
    // code of at least 8 bits (9 with its flag, so it always crosses a byte
    // boundary) by swapping lengths with the rarest symbol that has one.
    Lengths l = bestLengths;
    const Counts& c = bestCounts;
    uint8_t x = input.back();
    int swap = -1;
    for (int s = 0; s < 256; ++s)
      if (l.lit[size_t(s)] >= 8 && (swap < 0 || c.lit[size_t(s)] < c.lit[size_t(swap)])) swap = s;
    std::swap(l.lit[x], l.lit[size_t(swap)]);
    book = CodeBook(m, l);
    fix = FixTail(input, t, *best, bestCounts, book);
    info.literalLengthened = true;
  }
  auto [prev, end] = LastEnds(input, fix, book);
  (void)prev;
  info.bits = end;
  info.endsOnByteBoundary = end % 8 == 0;
  info.padded = fix.size * 8 > ((end + 7) & ~uint64_t(7));
  plan.parse = std::move(best);
  plan.fix = std::move(fix);
  plan.book.emplace(std::move(book));
  return plan;
}

}  // namespace

namespace {

std::vector<uint8_t> Implode(std::span<const uint8_t> input, ImplodeSettings settings, std::span<const uint8_t> head,
                             ImplodeReport* report) {
  if (input.size() > kLargestInput) throw std::length_error("imploder input larger than 512 MB");
  const MatchTable t(input);
  const Plan plan = Compress(input, t, Mode{settings.largeWindow, settings.threeTrees});
  if (report) *report = plan.info;
  return Write(input, t, plan, head);
}

}  // namespace

std::vector<uint8_t> ImplodeStream(std::span<const uint8_t> input, ImplodeSettings settings,
                                   ImplodeReport* report) {
  return Implode(input, settings, {}, report);
}

std::vector<uint8_t> ImplodeBlob(std::span<const uint8_t> input, ImplodeSettings settings) {
  const uint16_t f = settings.Flags();
  const uint8_t head[] = {uint8_t(f), uint8_t(f >> 8)};
  return Implode(input, settings, head, nullptr);
}

std::vector<uint8_t> ImplodeSmallest(std::span<const uint8_t> input, std::optional<bool> largeWindow,
                                     std::optional<bool> threeTrees, ImplodeReport* report) {
  if (input.size() > kLargestInput) throw std::length_error("imploder input larger than 512 MB");
  struct Trial {
    Mode mode;
    Plan plan;
  };
  std::vector<Trial> trials;
  for (bool large : {false, true})
    for (bool three : {false, true})
      if ((!largeWindow || *largeWindow == large) && (!threeTrees || *threeTrees == three))
        trials.push_back({Mode{large, three}, {}});
  // One table for all; the trials at once, the smallest written (the first of equals).
  const MatchTable t(input);
  RunJobs(trials.size(), Cores(), [&](size_t k, size_t) { trials[k].plan = Compress(input, t, trials[k].mode); });
  Trial* best = nullptr;
  for (Trial& trial : trials)
    if (!best || trial.plan.fix.size < best->plan.fix.size) best = &trial;
  if (report) *report = best->plan.info;
  for (Trial& trial : trials)
    if (&trial != best) trial.plan.parse.reset();  // the others' parses are not needed to write
  const uint16_t f = ImplodeSettings{best->mode.large, best->mode.three}.Flags();
  const uint8_t head[] = {uint8_t(f), uint8_t(f >> 8)};
  return Write(input, t, best->plan, head);
}

}  // namespace zynpack
