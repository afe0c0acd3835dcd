// The exploder: real archives made by other tools, hand-made streams for the
// rules of the format, the end rule and its eager fetch at the very end of the
// input, and malformed streams. The table-driven decoder is checked against
// the bit-by-bit tree walk throughout.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <stdexcept>
#include <algorithm>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "support/explode_walk.h"
#include "support/needs.h"

namespace {

using zyn::Explode;
using zyn::ExplodeByTreeWalk;
using zyn::ExplodeResult;
using zyn::ExplodeStatus;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Helpers

// Bytes placed right before an inaccessible page: touching data()[size()]
// faults. Writable, so it serves as an output area as well.
class Guarded {
 public:
  explicit Guarded(size_t size) : size_(size) {
    page_ = size_t(sysconf(_SC_PAGESIZE));
    span_ = (size + page_ - 1) / page_ * page_ + page_;
    void* p = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<uint8_t*>(p);
    mprotect(base_ + span_ - page_, page_, PROT_NONE);
  }
  Guarded(std::span<const uint8_t> bytes) : Guarded(bytes.size()) {
    if (!bytes.empty()) std::memcpy(data(), bytes.data(), bytes.size());
  }
  ~Guarded() { munmap(base_, span_); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  uint8_t* data() { return base_ + span_ - page_ - size_; }
  size_t size() const { return size_; }

 private:
  size_t size_, page_, span_;
  uint8_t* base_;
};

// Bits least significant first; codes most significant bit first.
class Bits {
 public:
  void Put(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) Bit((v >> i) & 1);
  }
  void Code(uint32_t code, int n) {
    for (int i = n - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void Bytes(std::initializer_list<uint8_t> b) {
    for (uint8_t x : b) Put(x, 8);
  }
  void Bytes(const std::vector<uint8_t>& b) {
    for (uint8_t x : b) Put(x, 8);
  }
  size_t BitCount() const { return n_; }
  std::vector<uint8_t> Done() const { return out_; }

 private:
  void Bit(uint32_t b) {
    if (n_ % 8 == 0) out_.push_back(0);
    out_.back() |= uint8_t(b << (n_ % 8));
    ++n_;
  }
  std::vector<uint8_t> out_;
  size_t n_ = 0;
};

// Trees with every symbol the same length: 64 symbols of 6 bits and 256 of 8.
// The APPNOTE construction then gives symbol s the code (n - 1 - s).
const std::vector<uint8_t> kUniform64 = {0x03, 0xF5, 0xF5, 0xF5, 0xF5};
const std::vector<uint8_t> kUniform256 = {0x0F, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7,
                                          0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7};

// A stream over uniform trees, written symbol by symbol.
struct Crafted {
  uint16_t flags;
  Bits bits;
  bool three() const { return flags & 4; }
  int lowBits() const { return flags & 2 ? 7 : 6; }
  int minLen() const { return three() ? 3 : 2; }
  explicit Crafted(uint16_t f, bool trees = true) : flags(f) {
    if (!trees) return;
    if (three()) bits.Bytes(kUniform256);
    bits.Bytes(kUniform64);
    bits.Bytes(kUniform64);
  }
  Crafted& Literal(uint8_t c) {
    bits.Put(1, 1);
    if (three())
      bits.Code(255u - c, 8);
    else
      bits.Put(c, 8);
    return *this;
  }
  Crafted& Match(uint32_t dist, uint32_t len) {
    bits.Put(0, 1);
    uint32_t d = dist - 1;
    bits.Put(d & ((1u << lowBits()) - 1), lowBits());
    bits.Code(63 - (d >> lowBits()), 6);
    uint32_t s = len - uint32_t(minLen());
    if (s >= 63) {
      bits.Code(0, 6);  // symbol 63
      bits.Put(s - 63, 8);
    } else {
      bits.Code(63 - s, 6);
    }
    return *this;
  }
  std::vector<uint8_t> Done() const { return bits.Done(); }
};

struct Decoded {
  ExplodeResult r;
  std::vector<uint8_t> out;
};

// Keeps what the streaming form gives, and checks the input it says it is done
// with only grows and stays inside the stream.
struct Collected : zyn::ExplodeSink {
  size_t streamSize;
  std::vector<uint8_t> bytes;
  size_t pieces = 0, consumed = 0;
  explicit Collected(size_t size) : streamSize(size) {}
  void Put(const uint8_t* data, size_t size, size_t done) override {
    EXPECT_GT(size, 0u);
    EXPECT_GE(done, consumed);
    EXPECT_LE(done, streamSize);
    consumed = done;
    bytes.insert(bytes.end(), data, data + size);
    ++pieces;
  }
};

// Decodes with both forms from guarded input into guarded output of exactly
// `room` bytes, and checks they agree.
Decoded DecodeBoth(uint16_t flags, std::span<const uint8_t> stream, size_t room, size_t stopAt = 0) {
  Guarded in(stream);
  Guarded fast(room), walk(room);
  ExplodeResult a = Explode(flags, in.data(), in.size(), fast.data(), room, stopAt);
  ExplodeResult b = ExplodeByTreeWalk(flags, in.data(), in.size(), walk.data(), room, stopAt);
  EXPECT_EQ(a.status, b.status) << zyn::ExplodeStatusText(a.status) << " / "
                                << zyn::ExplodeStatusText(b.status);
  EXPECT_EQ(a.written, b.written);
  EXPECT_LE(a.written, room);
  Decoded d{a, std::vector<uint8_t>(fast.data(), fast.data() + std::min(a.written, room))};
  EXPECT_EQ(0, std::memcmp(fast.data(), walk.data(), std::min({a.written, b.written, room})));
  // The streaming form has no room to fill: where the area sufficed it agrees
  // in everything, elsewhere it has at least as much, the same bytes first.
  Collected sink(in.size());
  ExplodeResult c = zyn::ExplodeStream(flags, in.data(), in.size(), sink, stopAt);
  EXPECT_EQ(sink.bytes.size(), c.written);
  if (a.status != ExplodeStatus::OutputFull) {
    EXPECT_EQ(c.status, a.status) << zyn::ExplodeStatusText(c.status);
    EXPECT_EQ(c.written, a.written);
  } else {
    EXPECT_GE(c.written, a.written);
  }
  EXPECT_EQ(0, std::memcmp(sink.bytes.data(), fast.data(), std::min(c.written, a.written)));
  return d;
}

std::vector<uint8_t> Str(const std::string& s) { return {s.begin(), s.end()}; }

// ---------------------------------------------------------------------------
// Archives made by other tools.

struct ZipMember {
  std::string name;
  uint16_t flags, method;
  uint32_t crc, packedSize, plainSize;
  const uint8_t* data;
};

// The members of an archive, by walking its local headers.
std::vector<ZipMember> LocalMembers(const std::vector<uint8_t>& zip) {
  auto u16 = [&](size_t o) { return uint16_t(zip[o] | zip[o + 1] << 8); };
  auto u32 = [&](size_t o) { return uint32_t(u16(o) | uint32_t(u16(o + 2)) << 16); };
  std::vector<ZipMember> out;
  for (size_t at = 0; at + 30 <= zip.size() && u32(at) == 0x04034b50;) {
    ZipMember m{};
    m.flags = u16(at + 6);
    m.method = u16(at + 8);
    m.crc = u32(at + 14);
    m.packedSize = u32(at + 18);
    m.plainSize = u32(at + 22);
    size_t nameLen = u16(at + 26), extra = u16(at + 28);
    m.name.assign(reinterpret_cast<const char*>(&zip[at + 30]), nameLen);
    m.data = &zip[at + 30 + nameLen + extra];
    EXPECT_EQ(m.flags & 8, 0) << "no data descriptors in these archives";
    out.push_back(m);
    at += 30 + nameLen + extra + m.packedSize;
  }
  return out;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class FixtureArchives : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureArchives, EveryImplodedMemberDecodesToItsCrc) {
  fs::path zipPath = fs::path(ZYN_SHARED_FIXTURES) / "implode" / GetParam();
  ZYN_NEED_FIXTURES(fs::exists(zipPath), zipPath.string() + " is not there");
  std::vector<uint8_t> zip = ReadAll(zipPath);
  int imploded = 0;
  for (const ZipMember& m : LocalMembers(zip)) {
    if (m.method != 6) continue;
    ++imploded;
    SCOPED_TRACE(m.name);
    std::vector<uint8_t> out(m.plainSize);
    // Archive form: stop at the plain size.
    ExplodeResult r = Explode(m.flags, m.data, m.packedSize, out.data(), out.size(), m.plainSize);
    ASSERT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
    ASSERT_EQ(r.written, m.plainSize);
    EXPECT_EQ(crc32_z(0, out.data(), out.size()), m.crc);
    // These streams also end by the end rule alone at exactly the plain size.
    std::vector<uint8_t> byRule(m.plainSize);
    r = Explode(m.flags, m.data, m.packedSize, byRule.data(), byRule.size());
    EXPECT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
    EXPECT_EQ(r.written, m.plainSize);
    EXPECT_EQ(byRule, out);
    // The plain form agrees (the big member is slow that way: skip it).
    if (m.plainSize <= 1000000) {
      std::vector<uint8_t> walk(m.plainSize);
      r = ExplodeByTreeWalk(m.flags, m.data, m.packedSize, walk.data(), walk.size(), m.plainSize);
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(walk, out);
    }
  }
  EXPECT_GE(imploded, 5);
}

TEST_P(FixtureArchives, StreamsAtTheEndOfTheirMemoryAndRoomExactlyTheSize) {
  fs::path zipPath = fs::path(ZYN_SHARED_FIXTURES) / "implode" / GetParam();
  ZYN_NEED_FIXTURES(fs::exists(zipPath), zipPath.string() + " is not there");
  std::vector<uint8_t> zip = ReadAll(zipPath);
  for (const ZipMember& m : LocalMembers(zip)) {
    if (m.method != 6 || m.plainSize > 1000000) continue;
    SCOPED_TRACE(m.name);
    Decoded d = DecodeBoth(m.flags, {m.data, m.packedSize}, m.plainSize);
    EXPECT_TRUE(d.r.ok());
    EXPECT_EQ(crc32_z(0, d.out.data(), d.out.size()), m.crc);
    // One byte less room: the decoder fills it and refuses the rest.
    d = DecodeBoth(m.flags, {m.data, m.packedSize}, m.plainSize - 1);
    EXPECT_EQ(d.r.status, ExplodeStatus::OutputFull);
    EXPECT_EQ(d.r.written, m.plainSize - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Implode, FixtureArchives, ::testing::Values("PKZ110.ZIP", "IMPLODE.ZIP"));

// ---------------------------------------------------------------------------
// The format's own cases, for all four settings.

class AllSettings : public ::testing::TestWithParam<uint16_t> {};

TEST_P(AllSettings, DistanceOneRepeatsTheLastByte) {
  auto s = Crafted(GetParam()).Literal('A').Match(1, 10).Done();
  Decoded d = DecodeBoth(GetParam(), s, 64);
  EXPECT_TRUE(d.r.ok());
  EXPECT_EQ(d.out, Str(std::string(11, 'A')));
}

TEST_P(AllSettings, DistancesBeforeTheFirstByteGiveZeros) {
  auto s = Crafted(GetParam()).Match(5, 4).Literal('x').Match(3, 6).Done();
  Decoded d = DecodeBoth(GetParam(), s, 64);
  EXPECT_TRUE(d.r.ok());
  // x at 4; the second match copies from 3 back, overtaking its own output.
  EXPECT_EQ(d.out, (std::vector<uint8_t>{0, 0, 0, 0, 'x', 0, 0, 'x', 0, 0, 'x'}));

  // Starting one byte in: two zeros from before the start, then the copy
  // catches up with its own output.
  s = Crafted(GetParam()).Literal('a').Match(3, 6).Done();
  d = DecodeBoth(GetParam(), s, 64);
  EXPECT_EQ(d.out, (std::vector<uint8_t>{'a', 0, 0, 'a', 0, 0, 'a'}));
}

TEST_P(AllSettings, LongestMatchUsesTheExtraByte) {
  const bool three = GetParam() & 4;
  const size_t longest = three ? 321 : 320;
  auto s = Crafted(GetParam()).Literal('z').Match(1, uint32_t(longest)).Done();
  Decoded d = DecodeBoth(GetParam(), s, 1000);
  EXPECT_TRUE(d.r.ok());
  EXPECT_EQ(d.out.size(), 1 + longest);
  EXPECT_EQ(d.out, std::vector<uint8_t>(1 + longest, 'z'));

  // Symbol 63 with extra byte 0 is the shortest escaped length.
  s = Crafted(GetParam()).Literal('z').Match(1, three ? 66 : 65).Done();
  d = DecodeBoth(GetParam(), s, 1000);
  EXPECT_EQ(d.out.size(), three ? 67u : 66u);
}

TEST_P(AllSettings, FarthestDistanceReachesTheWholeWindow) {
  const uint32_t window = GetParam() & 2 ? 8192 : 4096;
  // A literal, a stretch of zeros as long as the window, then a match at the
  // window's full distance that must find the literal again.
  Crafted c(GetParam());
  c.Literal('q');
  for (uint32_t left = window - 1; left > 0;) {
    uint32_t n = std::min<uint32_t>(left, c.three() ? 321 : 320);
    if (n < uint32_t(c.minLen())) {
      c.Literal(0);
      --left;
      continue;
    }
    c.Match(window, n);  // reaches before the start: zeros
    left -= n;
  }
  c.Match(window, 5);
  Decoded d = DecodeBoth(GetParam(), c.Done(), window + 10);
  ASSERT_TRUE(d.r.ok());
  ASSERT_EQ(d.out.size(), window + 5);
  EXPECT_EQ(d.out[window], 'q');
  EXPECT_EQ(d.out[window + 1], 0);
}

TEST_P(AllSettings, OnlyBitValues2And4OfTheFlagsCount) {
  auto s = Crafted(GetParam()).Literal('k').Match(1, 7).Literal('!').Done();
  Decoded plain = DecodeBoth(GetParam(), s, 64);
  Decoded noisy = DecodeBoth(uint16_t(GetParam() | 0xFFF9), s, 64);
  EXPECT_TRUE(noisy.r.ok());
  EXPECT_EQ(plain.out, noisy.out);
}

TEST_P(AllSettings, StopAtEndsInsideAMatchAndIgnoresTheEndRule) {
  auto s = Crafted(GetParam()).Literal('m').Match(1, 20).Literal('n').Done();
  Decoded d = DecodeBoth(GetParam(), s, 64, 7);
  EXPECT_TRUE(d.r.ok());
  EXPECT_EQ(d.out, Str("mmmmmmm"));
  d = DecodeBoth(GetParam(), s, 64, 22);
  EXPECT_TRUE(d.r.ok());
  EXPECT_EQ(d.out, Str(std::string(21, 'm') + "n"));
  // Asking for more than the stream holds runs into its end.
  d = DecodeBoth(GetParam(), s, 64, 40);
  EXPECT_EQ(d.r.status, ExplodeStatus::Truncated);
}

TEST_P(AllSettings, OutputRoomIsNeverExceeded) {
  auto s = Crafted(GetParam()).Literal('r').Match(1, 100).Done();
  for (size_t room : {size_t(0), size_t(1), size_t(2), size_t(50), size_t(100)}) {
    Decoded d = DecodeBoth(GetParam(), s, room);  // guarded: a byte more faults
    EXPECT_EQ(d.r.status, ExplodeStatus::OutputFull);
    EXPECT_EQ(d.r.written, room);
    EXPECT_EQ(d.out, std::vector<uint8_t>(room, 'r'));
  }
  EXPECT_TRUE(DecodeBoth(GetParam(), s, 101).r.ok());
}

INSTANTIATE_TEST_SUITE_P(Flags, AllSettings, ::testing::Values(0, 2, 4, 6, 0x8000),
                         [](const auto& info) { return "flags" + std::to_string(info.param); });

TEST(ExplodeTrees, DescriptionRunsAndMixedLengthsFollowTheAppnoteCodes) {
  // Length tree: symbol 0 one bit, 1 two bits, 2 and 3 seven, 4..63 eight;
  // the last byte gives 12 symbols one length, 0xF7 sixteen (high nibble 15).
  // The construction assigns: 0 "1", 1 "01", 2 0011111, 3 0011110, s >= 4:
  // 63 - s in eight bits.
  const std::vector<uint8_t> lengthTree = {0x06, 0x00, 0x01, 0x16, 0xF7, 0xF7, 0xF7, 0xB7};
  auto code = [](int s) -> std::pair<uint32_t, int> {
    if (s == 0) return {1, 1};
    if (s == 1) return {1, 2};
    if (s == 2) return {31, 7};
    if (s == 3) return {30, 7};
    return {uint32_t(63 - s), 8};
  };
  Bits b;
  b.Bytes(lengthTree);
  b.Bytes(kUniform64);
  std::string expect;
  int letter = 0;
  for (int sym : {0, 1, 2, 3, 4, 37, 62, 63}) {
    char c = char('a' + letter++);
    b.Put(1, 1);
    b.Put(uint8_t(c), 8);
    expect += c;
    b.Put(0, 1);
    b.Put(0, 6);   // distance 1: low bits 0,
    b.Code(63, 6); // high part 0
    auto [cd, n] = code(sym);
    b.Code(cd, n);
    int len = sym + 2;
    if (sym == 63) {
      b.Put(4, 8);
      len += 4;
    }
    expect += std::string(size_t(len), c);
  }
  Decoded d = DecodeBoth(0, b.Done(), 1000);
  EXPECT_TRUE(d.r.ok()) << zyn::ExplodeStatusText(d.r.status);
  EXPECT_EQ(std::string(d.out.begin(), d.out.end()), expect);
}

// ---------------------------------------------------------------------------
// The end rule and the eager fetch.

TEST(ExplodeEndRule, LastSymbolEndingOnAByteBoundaryIsNotFollowedByARead) {
  // Trees are 10 bytes; eight 9-bit literals fill exactly 9 more. The fetch
  // after the last bit counts byte 20, which does not exist: the guard page
  // right after the stream proves it is never read.
  Crafted c(0);
  for (char ch : std::string("ABCDEFGH")) c.Literal(uint8_t(ch));
  auto s = c.Done();
  ASSERT_EQ(c.bits.BitCount() % 8, 0u);
  ASSERT_EQ(s.size(), 19u);
  Decoded d = DecodeBoth(0, s, 8);
  EXPECT_TRUE(d.r.ok());
  EXPECT_EQ(d.out, Str("ABCDEFGH"));
}

TEST(ExplodeEndRule, ASymbolStartingAtTheFirstBitOfTheLastByteIsNotDecoded) {
  // A literal tree where 'a' has a one-bit code, so a literal 'a' is 2 bits:
  // symbol 0 eight bits, 1..96 nine, 'a' (97) one, 98..255 nine.
  std::vector<uint8_t> lit = {0x07, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0x00};
  for (int i = 0; i < 9; ++i) lit.push_back(0xF8);
  lit.push_back(0xD8);
  lit.insert(lit.begin(), uint8_t(lit.size() - 1));
  // Four literals fill a byte. The fetch after a symbol that ends a byte, or
  // any symbol inside the last byte, reaches the stream's size: 1 to 4 'a'
  // (one byte) stop after the first; a fifth, starting at the first bit of
  // the last byte, is never decoded.
  const std::vector<std::pair<int, size_t>> cases = {{1, 1}, {4, 1}, {5, 4}, {7, 4}, {8, 4}, {9, 8}};
  for (auto [count, expect] : cases) {
    SCOPED_TRACE(count);
    Bits b;
    b.Bytes(lit);
    b.Bytes(kUniform64);
    b.Bytes(kUniform64);
    for (int i = 0; i < count; ++i) {
      b.Put(1, 1);
      b.Code(1, 1);
    }
    auto s = b.Done();
    Decoded d = DecodeBoth(6, s, 16);
    EXPECT_TRUE(d.r.ok());
    EXPECT_EQ(d.out, std::vector<uint8_t>(expect, 'a'));
  }
}

TEST(ExplodeEndRule, StreamOfTreesAloneDecodesToNothing) {
  for (uint16_t flags : {0, 6}) {
    Crafted c(flags);
    Decoded d = DecodeBoth(flags, c.Done(), 0);
    EXPECT_TRUE(d.r.ok());
    EXPECT_EQ(d.r.written, 0u);
    // ...but an archive member of one byte needs more.
    EXPECT_EQ(DecodeBoth(flags, c.Done(), 1, 1).r.status, ExplodeStatus::Truncated);
  }
}

// ---------------------------------------------------------------------------
// Malformed streams.

TEST(ExplodeMalformed, TreeDescriptionsThatDoNotFitTheTree) {
  struct Case {
    const char* what;
    std::vector<uint8_t> lengthTree;
    ExplodeStatus expect;
  };
  const std::vector<Case> cases = {
      {"63 symbols", {0x03, 0xF5, 0xF5, 0xF5, 0xE5}, ExplodeStatus::BadTree},
      {"65 symbols", {0x04, 0xF5, 0xF5, 0xF5, 0xF5, 0x05}, ExplodeStatus::BadTree},
      {"246 runs of 16", std::vector<uint8_t>(247, 0xF5), ExplodeStatus::BadTree},
      {"over-full: 64 codes of 5 bits", {0x03, 0xF4, 0xF4, 0xF4, 0xF4}, ExplodeStatus::BadTree},
      {"codes through a leaf: lengths 1 and 2 (and 62 of 16)",
       {0x05, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xDF},
       ExplodeStatus::BadTree},
      {"description longer than the input", {0x09, 0xF5, 0xF5}, ExplodeStatus::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bits b;
    b.Bytes(c.lengthTree);
    b.Bytes(kUniform64);
    b.Put(0xFFFF, 16);
    std::vector<uint8_t> s = b.Done();
    if (c.expect == ExplodeStatus::Truncated) s = c.lengthTree;
    Decoded d = DecodeBoth(0, s, 100);
    EXPECT_EQ(d.r.status, c.expect) << zyn::ExplodeStatusText(d.r.status);
    EXPECT_EQ(d.r.written, 0u);
  }
}

TEST(ExplodeMalformed, ACodeReachingAnUnsetChild) {
  // 64 codes of 7 bits fill half the tree: every code starts with 0, so a
  // distance code starting with 1 leads nowhere.
  Bits b;
  b.Bytes(kUniform64);
  b.Bytes({0x03, 0xF6, 0xF6, 0xF6, 0xF6});
  b.Put(1, 1);
  b.Put('y', 8);  // a literal decodes fine
  b.Put(0, 1);
  b.Put(0, 6);
  b.Code(1, 1);
  b.Put(0, 16);
  Decoded d = DecodeBoth(0, b.Done(), 100);
  EXPECT_EQ(d.r.status, ExplodeStatus::BadCode);
  EXPECT_EQ(d.out, Str("y"));
}

TEST(ExplodeMalformed, EmptyAndCutShortInput) {
  EXPECT_EQ(DecodeBoth(0, {}, 10).r.status, ExplodeStatus::Truncated);
  EXPECT_EQ(DecodeBoth(6, {}, 10, 5).r.status, ExplodeStatus::Truncated);
  // Every prefix of a good stream fails cleanly or stops early by the end
  // rule; never more output than the whole stream gives.
  for (uint16_t flags : {0, 6}) {
    Crafted c(flags);
    c.Literal('p').Match(1, 30).Literal('q').Match(2, 300).Match(40, 5).Literal('r');
    auto s = c.Done();
    for (size_t n = 0; n < s.size(); ++n) {
      Decoded d = DecodeBoth(flags, {s.data(), n}, 400);
      EXPECT_LE(d.r.written, 338u);
      Decoded arch = DecodeBoth(flags, {s.data(), n}, 400, 338);
      EXPECT_EQ(arch.r.status, ExplodeStatus::Truncated) << n;
    }
  }
}

// Damaged copies of real and made streams: both forms agree on every one, and
// the guards show nothing outside input or output is touched.
TEST(ExplodeMalformed, DamagedStreamsGiveTheSameResultInBothForms) {
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> seeds;
  for (uint16_t flags : {0, 2, 4, 6}) {
    Crafted c(flags);
    c.Literal('s').Match(1, 12).Literal('t').Match(2, 80).Match(7, 3).Literal('u').Match(300, 9);
    seeds.push_back({flags, c.Done()});
  }
  fs::path zipPath = fs::path(ZYN_SHARED_FIXTURES) / "implode" / "IMPLODE.ZIP";
  std::vector<uint8_t> zip;
  if (fs::exists(zipPath)) {
    zip = ReadAll(zipPath);
    for (const ZipMember& m : LocalMembers(zip))
      if (m.packedSize < 4000) seeds.push_back({m.flags, {m.data, m.data + m.packedSize}});
  }
  std::mt19937 rng(20240517);
  for (int round = 0; round < 1500; ++round) {
    auto [flags, s] = seeds[size_t(round) % seeds.size()];
    int flips = 1 + int(rng() % 4);
    for (int f = 0; f < flips; ++f) s[rng() % s.size()] ^= uint8_t(1u << (rng() % 8));
    if (rng() % 3 == 0) s.resize(rng() % s.size());
    size_t room = rng() % 5000;
    size_t stopAt = rng() % 2 ? 0 : rng() % 5000;
    DecodeBoth(flags, s, room, stopAt);
  }
}

// ---------------------------------------------------------------------------
// The streaming form over outputs of many pieces.

// A stream far longer than the window's piece, with matches across every
// place where a piece ends and the window slides, decodes exactly as into one
// area, in several pieces; stopped anywhere, also just at or after a piece's
// end, it gives exactly that many bytes.
TEST_P(AllSettings, StreamingGivesTheOutputInPiecesWhateverItsLength) {
  Crafted c(GetParam());
  std::mt19937 rng(7);
  for (int i = 0; i < 64; ++i) c.Literal(uint8_t(rng()));
  const uint32_t window = GetParam() & 2 ? 8192 : 4096;
  size_t plain = 64;
  while (plain < 1200000) {
    const uint32_t len = uint32_t(c.minLen()) + rng() % 319;
    c.Match(1 + rng() % std::min<uint32_t>(window, uint32_t(plain)), len);
    plain += len;
    if (rng() % 4 == 0) {
      c.Literal(uint8_t(rng()));
      ++plain;
    }
  }
  c.Literal('!');
  c.Literal('!');  // the end rule stops after a literal that crosses into the last byte
  const std::vector<uint8_t> s = c.Done();
  std::vector<uint8_t> whole(plain + 2 + 64);
  ExplodeResult r = Explode(GetParam(), s.data(), s.size(), whole.data(), whole.size());
  ASSERT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
  whole.resize(r.written);
  Collected all(s.size());
  r = zyn::ExplodeStream(GetParam(), s.data(), s.size(), all);
  EXPECT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
  EXPECT_EQ(all.bytes, whole);
  EXPECT_GE(all.pieces, 16u);
  constexpr size_t kPiece = zyn::kExplodePiece;
  for (size_t stop : {size_t(1), kPiece - 1, kPiece, kPiece + 1, 3 * kPiece + 8191, whole.size() - 1, whole.size()}) {
    SCOPED_TRACE(stop);
    Collected part(s.size());
    r = zyn::ExplodeStream(GetParam(), s.data(), s.size(), part, stop);
    EXPECT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
    EXPECT_EQ(r.written, stop);
    EXPECT_TRUE(std::equal(part.bytes.begin(), part.bytes.end(), whole.begin(), whole.begin() + long(stop)));
    EXPECT_EQ(part.bytes.size(), stop);
  }
}

}  // namespace
