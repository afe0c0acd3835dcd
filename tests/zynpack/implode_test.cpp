// The imploder: whatever goes in comes out by the end rule alone, for all four
// settings, including the endings the eager fetch makes subtle; its codes are
// complete (as the APPNOTE construction and other decoders need), and it beats
// the DOS-era tools on their own test files.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "support/explode_walk.h"
#include "support/needs.h"
#include "zynpack/implode.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zynpack::ImplodeReport;
using zynpack::ImplodeSettings;

const ImplodeSettings kAll[] = {{false, false}, {true, false}, {false, true}, {true, true}};

std::string Name(const ImplodeSettings& s) {
  return std::string(s.largeWindow ? "8k" : "4k") + (s.threeTrees ? "/3" : "/2");
}

// Bytes right before an inaccessible page.
class Guarded {
 public:
  explicit Guarded(std::span<const uint8_t> bytes) : size_(bytes.size()) {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    span_ = (size_ + page - 1) / page * page + page;
    void* p = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<uint8_t*>(p);
    mprotect(base_ + span_ - page, page, PROT_NONE);
    data_ = base_ + span_ - page - size_;
    if (size_) std::memcpy(data_, bytes.data(), size_);
  }
  ~Guarded() { munmap(base_, span_); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  uint8_t* data() { return data_; }

 private:
  size_t size_, span_;
  uint8_t* base_;
  uint8_t* data_;
};

// Implodes and decodes by the end rule alone, from input that ends at a guard
// page into room for exactly the input; both decoder forms must give it back.
ImplodeReport RoundTrip(std::span<const uint8_t> input, ImplodeSettings s) {
  ImplodeReport report;
  std::vector<uint8_t> stream = zynpack::ImplodeStream(input, s, &report);
  EXPECT_EQ(stream.size(), (report.bits + 7) / 8 + (report.padded ? 1 : 0));
  Guarded in(stream);
  std::vector<uint8_t> out(input.size() + 1);
  for (bool walk : {false, true}) {
    out[input.size()] = 0xA5;  // room ends before it
    zyn::ExplodeResult r =
        walk ? zyn::ExplodeByTreeWalk(s.Flags(), in.data(), stream.size(), out.data(), input.size())
             : zyn::Explode(s.Flags(), in.data(), stream.size(), out.data(), input.size());
    EXPECT_TRUE(r.ok()) << Name(s) << " " << zyn::ExplodeStatusText(r.status) << " at " << r.written
                        << " of " << input.size();
    EXPECT_EQ(r.written, input.size()) << Name(s);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), out.begin())) << Name(s);
    EXPECT_EQ(out[input.size()], 0xA5);
  }
  return report;
}

std::vector<uint8_t> Random(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(rng() % unsigned(alphabet));
  return v;
}

std::vector<uint8_t> Words(size_t n, uint32_t seed) {
  static const char* words[] = {"the ",     "zyn ",  "magazine ", "disk ",   "a ",      "of ",
                                "review ",  "group ", "and ",      "release ", "crack ",  "intro ",
                                "trainer ", "menu ", "scroller ", "vga ",     ".\n",      "music "};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += words[rng() % std::size(words)];
  s.resize(n);
  return {s.begin(), s.end()};
}

// Runs of 200 to 1099 bytes of three values, each followed by one random byte.
std::vector<uint8_t> Runs(size_t n, uint32_t seed) {
  std::vector<uint8_t> v;
  std::mt19937 rng(seed);
  while (v.size() < n) {
    v.insert(v.end(), 200 + rng() % 900, uint8_t(rng() % 3));
    v.push_back(uint8_t(rng()));
  }
  return v;
}

// ---------------------------------------------------------------------------

TEST(Implode, RoundTripsInputsOfManyShapes) {
  std::map<std::string, std::vector<uint8_t>> shapes;
  shapes["empty"] = {};
  shapes["one zero"] = {0};
  shapes["one 0xFF"] = {0xFF};
  shapes["two"] = {'h', 'i'};
  shapes["zeros 100000"] = std::vector<uint8_t>(100000, 0);
  shapes["run 70000"] = std::vector<uint8_t>(70000, 'a');
  shapes["random 20000"] = Random(20000, 1);
  shapes["four letters 20000"] = Random(20000, 2, 4);
  shapes["words 40000"] = Words(40000, 3);
  {
    std::vector<uint8_t> v;
    for (int i = 0; i < 30000; ++i) v.push_back(uint8_t(i * 7 >> 3));
    shapes["ramp"] = v;
  }
  {
    // A random block repeated: matches at a distance of exactly 5000, within
    // one window and beyond the other.
    std::vector<uint8_t> block = Random(5000, 4), v;
    for (int i = 0; i < 6; ++i) v.insert(v.end(), block.begin(), block.end());
    shapes["block 5000 x6"] = v;
  }
  // Long runs broken by single bytes: the long-length escape back to back.
  shapes["runs"] = Runs(60000, 5);
  for (const auto& [name, input] : shapes) {
    SCOPED_TRACE(name);
    for (const auto& s : kAll) RoundTrip(input, s);
  }
}

// Every tail length of two inputs in every setting: each way a stream can end
// comes up, and each decodes exactly.
TEST(Implode, EveryEndingMeetsTheEndRule) {
  const std::vector<uint8_t> words = Words(400, 7);
  std::vector<uint8_t> skewed;  // 'a' gets a one-bit literal code with three trees
  std::mt19937 rng(8);
  for (int i = 0; i < 400; ++i) skewed.push_back(rng() % 12 ? 'a' : 'b' + rng() % 3);
  int onBoundary = 0, padded = 0, recoded = 0, lengthened = 0;
  const std::vector<uint8_t>* inputs[] = {&words, &skewed};
  for (const std::vector<uint8_t>* input : inputs) {
    for (const auto& s : kAll) {
      for (size_t n = 0; n <= input->size(); ++n) {
        SCOPED_TRACE(Name(s) + " length " + std::to_string(n));
        ImplodeReport r = RoundTrip({input->data(), n}, s);
        onBoundary += r.endsOnByteBoundary && !r.padded;
        padded += r.padded;
        recoded += r.endingRecoded;
        lengthened += r.literalLengthened;
        if (HasFailure()) return;
      }
    }
  }
  // The cases the end rule makes subtle all occurred: a last symbol taking the
  // last bit of the stream (the eager fetch counts a byte past it, which the
  // guard page shows is never read), one followed by a byte so the decoder
  // stops, a cheapest parse whose last symbol would not have been decoded, and
  // one that needed a longer literal code.
  EXPECT_GT(onBoundary, 0);
  EXPECT_GT(padded, 0);
  EXPECT_GT(recoded, 0);
  EXPECT_GT(lengthened, 0);
}

// The tree descriptions: every tree covers its symbols with a complete code of
// at most 16 bits (what the APPNOTE construction needs to give a prefix code).
TEST(Implode, CodesAreCompleteAndAtMost16Bits) {
  const std::vector<std::vector<uint8_t>> inputs = {{}, {42}, Words(3000, 9), Random(3000, 10, 16),
                                                    std::vector<uint8_t>(5000, 7)};
  for (const auto& input : inputs) {
    for (const auto& s : kAll) {
      std::vector<uint8_t> stream = zynpack::ImplodeStream(input, s);
      size_t at = 0;
      for (int tree = s.threeTrees ? 0 : 1; tree < 3; ++tree) {
        const size_t symbols = tree == 0 ? 256 : 64;
        ASSERT_LT(at, stream.size());
        size_t bytes = size_t(stream[at++]) + 1, count = 0;
        uint64_t kraft = 0;  // in units of 2^-16
        for (size_t k = 0; k < bytes; ++k) {
          ASSERT_LT(at, stream.size());
          uint8_t b = stream[at++];
          int len = (b & 15) + 1;
          count += (b >> 4) + 1u;
          kraft += uint64_t((b >> 4) + 1) << (16 - len);
        }
        EXPECT_EQ(count, symbols) << Name(s) << " tree " << tree;
        EXPECT_EQ(kraft, uint64_t(1) << 16) << Name(s) << " tree " << tree;
      }
    }
  }
}

TEST(Implode, BlobsCarryTheirFlagsAndTheSmallestIsTheSmallest) {
  for (const auto& input : {Words(20000, 11), Random(3000, 12), std::vector<uint8_t>(9000, 0)}) {
    size_t smallest = SIZE_MAX;
    for (const auto& s : kAll) {
      std::vector<uint8_t> blob = zynpack::ImplodeBlob(input, s);
      ASSERT_GE(blob.size(), 2u);
      EXPECT_EQ(blob[0] | blob[1] << 8, s.Flags());
      EXPECT_EQ(std::vector<uint8_t>(blob.begin() + 2, blob.end()), zynpack::ImplodeStream(input, s));
      smallest = std::min(smallest, blob.size());
    }
    std::vector<uint8_t> best = zynpack::ImplodeSmallest(input);
    EXPECT_EQ(best.size(), smallest);
    uint16_t flags = uint16_t(best[0] | best[1] << 8);
    std::vector<uint8_t> out(input.size());
    zyn::ExplodeResult r = zyn::Explode(flags, best.data() + 2, best.size() - 2, out.data(), out.size());
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(out, input);
    // A fixed tree count leaves two settings to choose from.
    std::vector<uint8_t> three = zynpack::ImplodeSmallest(input, std::nullopt, true);
    EXPECT_TRUE(three[0] & 4);
  }
}

TEST(Implode, UsesTheWholeWindowAndTheLongLengths) {
  // A random block repeated at the largest distance each window allows: only
  // matches that reach the far end of the window make this small.
  for (const auto& s : kAll) {
    const size_t w = s.largeWindow ? 8192 : 4096;
    std::vector<uint8_t> block = Random(w, 13), input;
    for (int i = 0; i < 4; ++i) input.insert(input.end(), block.begin(), block.end());
    RoundTrip(input, s);
    EXPECT_LT(zynpack::ImplodeStream(input, s).size(), w + w / 4) << Name(s);
  }
  // A megabyte of one byte: matches of the longest length, 2 to 3 bytes each.
  std::vector<uint8_t> zeros(1 << 20, 0);
  for (const auto& s : kAll) EXPECT_LT(zynpack::ImplodeStream(zeros, s).size(), 10000u) << Name(s);
}

// ---------------------------------------------------------------------------
// Against the DOS-era tools, on the files of their own archives.

struct Member {
  std::string name;
  uint32_t packed = 0, plain = 0;
};

std::map<std::string, Member> ImplodedMembers(const fs::path& zip) {
  std::ifstream f(zip, std::ios::binary);
  std::vector<uint8_t> d{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  auto u16 = [&](size_t o) { return uint32_t(d[o] | d[o + 1] << 8); };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  std::map<std::string, Member> out;
  for (size_t at = 0; at + 30 <= d.size() && u32(at) == 0x04034b50;) {
    Member m;
    m.packed = u32(at + 18);
    m.plain = u32(at + 22);
    size_t nameLen = u16(at + 26), extra = u16(at + 28);
    m.name.assign(reinterpret_cast<const char*>(&d[at + 30]), nameLen);
    if (u16(at + 8) == 6) out[m.name] = m;
    at += 30 + nameLen + extra + m.packed;
  }
  return out;
}

class AgainstTheirs : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures_ = fs::path(ZYN_SHARED_FIXTURES) / "implode";
    ZYN_NEED_FIXTURES(fs::exists(fixtures_ / "PKZ110.ZIP") && fs::exists(fixtures_ / "IMPLODE.ZIP"),
                      "the reference archives are not in " + fixtures_.string());
    ZYN_NEED_TOOL(std::system("unzip -v > /dev/null 2>&1") == 0, "unzip is not installed");
    dir_ = tmp_.emplace("implode").path;
    std::string cmd = "unzip -o -qq '" + (fixtures_ / "PKZ110.ZIP").string() + "' -d '" + dir_.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::vector<uint8_t> Input(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  void Beat(const char* archive, ImplodeSettings s) {
    auto theirs = ImplodedMembers(fixtures_ / archive);
    ASSERT_GE(theirs.size(), 5u);
    for (const auto& [name, m] : theirs) {
      std::vector<uint8_t> input = Input(name);
      ASSERT_EQ(input.size(), m.plain) << name;
      ImplodeReport r = RoundTrip(input, s);
      size_t ours = (r.bits + 7) / 8 + r.padded;
      EXPECT_LT(ours, m.packed) << name << " with " << Name(s);
      std::printf("  %-9s %-11s plain %9u  theirs %7u  ours %7zu\n", Name(s).c_str(), name.c_str(),
                  m.plain, m.packed, ours);
    }
  }
  fs::path fixtures_, dir_;
  std::optional<zyn::test::TempDir> tmp_;
};

TEST_F(AgainstTheirs, SmallerThanPkzip110With4KAndTwoTrees) { Beat("PKZ110.ZIP", {false, false}); }

TEST_F(AgainstTheirs, SmallerThanImplodeZipWith8KAndThreeTrees) { Beat("IMPLODE.ZIP", {true, true}); }

// ---------------------------------------------------------------------------
// The output itself, pinned: the parse, the codes and the choice of setting
// are the imploder's own, and a change to how it works (its match table, its
// threads, its memory) must not change one byte. The sizes and CRC-32s are
// those of the imploder before its trials ran at once on one shared table,
// taken by imploding these inputs with it (each setting's blob, then the
// smallest); "words 150000" spans three of the table's chunks. "a long
// front" has a position with more matches than the table's short count holds;
// its figures are those of the imploder that ran the trials at once, before
// its table and parses were made smaller.
TEST(Implode, BlobsAreExactlyThoseOfTheSingleThreadedImploder) {
  struct Blob {
    size_t size;
    uint32_t crc;
  };
  struct Case {
    const char* name;
    Blob blobs[5];  // 4k/2, 8k/2, 4k/3, 8k/3, the smallest
  };
  std::map<std::string, std::vector<uint8_t>> input;
  input["empty"] = {};
  input["one byte"] = {'z'};
  input["words 30000"] = Words(30000, 3);
  input["random 8000"] = Random(8000, 1);
  input["four letters 20000"] = Random(20000, 2, 4);
  {
    std::vector<uint8_t> block = Random(5000, 4), v;
    for (int i = 0; i < 4; ++i) v.insert(v.end(), block.begin(), block.end());
    input["block 5000 x4"] = v;
  }
  input["runs"] = Runs(40000, 5);
  input["words 150000"] = Words(150000, 6);
  {
    // Ever longer starts of one string, ever farther back: its last copy has
    // a front of 44 matches in as many distance buckets.
    const std::vector<uint8_t> r = Random(60, 7);
    std::vector<uint8_t> v;
    for (size_t k = 45; k >= 2; --k) {
      const std::vector<uint8_t> gap = Random(130, uint32_t(100 + k));
      v.insert(v.end(), r.begin(), r.begin() + long(k));
      v.insert(v.end(), gap.begin(), gap.end());
    }
    v.insert(v.end(), r.begin(), r.end());
    input["a long front"] = v;
  }
  const Case cases[] = {
      {"empty", {{12, 0x691A4256}, {12, 0x8521DCC9}, {29, 0xD4D4C7F2}, {29, 0x12DB75BA}, {12, 0x691A4256}}},
      {"one byte", {{14, 0x5C21B473}, {14, 0xBD4F70DE}, {31, 0xCE003E57}, {31, 0xD3CFEFF5}, {14, 0x5C21B473}}},
      {"words 30000", {{5517, 0xEE5DF093}, {5390, 0xF9226243}, {5399, 0x7A8CFB40}, {5285, 0x1C38E7A4}, {5285, 0x1C38E7A4}}},
      {"random 8000", {{8847, 0x7D050626}, {8843, 0x9D4C7FB3}, {9028, 0x93FD0BD9}, {9029, 0xAEDF39DD}, {8843, 0x9D4C7FB3}}},
      {"four letters 20000", {{6280, 0xB54B8B43}, {6254, 0xBCD290C4}, {5849, 0xC5367EE1}, {5872, 0x93AC6C52}, {5849, 0xC5367EE1}}},
      {"block 5000 x4", {{22013, 0xFDE226F3}, {5691, 0xB9192CFB}, {22519, 0xCA92A95B}, {5765, 0xB15AC90C}, {5691, 0xB9192CFB}}},
      {"runs", {{467, 0x2C9B063A}, {478, 0x8D83FFCB}, {485, 0x8347403B}, {497, 0xF23836E3}, {467, 0x2C9B063A}}},
      {"words 150000", {{26416, 0xFEA788EC}, {25480, 0x90DAEA0B}, {25859, 0x1FF1E65A}, {24993, 0xD700C0E2}, {24993, 0xD700C0E2}}},
      {"a long front", {{6544, 0x305A94FE}, {6530, 0x18AD8760}, {6631, 0x2FE2638D}, {6620, 0x886EF866}, {6530, 0x18AD8760}}},
  };
  const ImplodeSettings order[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t>& in = input.at(c.name);
    for (size_t k = 0; k < 5; ++k) {
      const std::vector<uint8_t> blob = k < 4 ? zynpack::ImplodeBlob(in, order[k]) : zynpack::ImplodeSmallest(in);
      EXPECT_EQ(blob.size(), c.blobs[k].size) << "blob " << k;
      EXPECT_EQ(crc32_z(0, blob.data(), blob.size()), c.blobs[k].crc) << "blob " << k;
      std::vector<uint8_t> out(in.size() + 1);
      const zyn::ExplodeResult r =
          zyn::Explode(uint16_t(blob[0] | blob[1] << 8), blob.data() + 2, blob.size() - 2, out.data(), out.size());
      EXPECT_TRUE(r.ok() && r.written == in.size() && std::equal(in.begin(), in.end(), out.begin())) << "blob " << k;
    }
  }
}

}  // namespace
