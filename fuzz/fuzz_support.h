#pragma once
// What the fuzz targets share: a scratch folder for the files a reader opens
// by name, the split of one input into the two review files, and the way a
// target reports a broken promise (an abort, which libFuzzer keeps as a crash).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "support/temp_dir.h"

namespace zynfuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
  std::abort();
}

#define ZYN_FUZZ_CHECK(cond) \
  do {                       \
    if (!(cond)) ::zynfuzz::Broken(#cond, __FILE__, __LINE__); \
  } while (0)

// A folder of its own under the temporary directory, removed when the run ends.
class Scratch {
 public:
  const std::filesystem::path& root() const { return root_; }

  // Writes `bytes` as root/name (folders made as needed) and returns its path.
  std::filesystem::path Write(const std::filesystem::path& name, std::span<const uint8_t> bytes) const {
    const std::filesystem::path p = root_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::abort();
    return p;
  }
  void Remove(const std::filesystem::path& name) const {
    std::error_code ec;
    std::filesystem::remove(root_ / name, ec);
  }

 private:
  zyn::test::TempDir dir_{"fuzz"};
  const std::filesystem::path root_ = dir_.path;
};

// libFuzzer calls the target with nothing but the input, so the one folder a
// process uses is made on the first call and kept for the rest.
inline Scratch& TheScratch() {
  static Scratch s;
  return s;
}

// One input as the index and the text file of a review folder:
//   byte 0     a choice the target makes (sort order, review number)
//   bytes 1-3  length of the index, little-endian, held to what follows
//   then       the index, then the text file
struct ReviewFiles {
  uint8_t pick = 0;
  std::span<const uint8_t> index, text;
};

inline bool SplitReviewFiles(const uint8_t* data, size_t size, ReviewFiles& out) {
  if (size < 4) return false;
  out.pick = data[0];
  size_t n = size_t(data[1]) | size_t(data[2]) << 8 | size_t(data[3]) << 16;
  const std::span<const uint8_t> rest(data + 4, size - 4);
  if (n > rest.size()) n = rest.size();
  out.index = rest.first(n);
  out.text = rest.subspan(n);
  return true;
}

}  // namespace zynfuzz
