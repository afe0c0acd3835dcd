#pragma once
// Test writers for the review index and text: records built byte by byte at
// their stored offsets (unused string bytes filled with junk on purpose), and
// a scratch directory that removes itself.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace zyn::test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zyn-model-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// One 440-byte index record, every field at its offset.
class RecordBytes {
 public:
  RecordBytes() {
    for (size_t i = 0; i < b_.size(); ++i) b_[i] = static_cast<uint8_t>(0x5A ^ (i * 7));  // junk
    // Numbers zero, strings empty (their character bytes keep the junk).
    U16(0, 0); I32(2, 0); U8(6, 0); U8(7, 0); Str(8, ""); Str(44, ""); U8(74, 0); Str(75, "");
    Str(86, ""); Str(117, ""); I32(126, 0); I32(130, 0); U8(134, 0); Str(135, ""); Str(171, "");
    Str(212, ""); Str(253, ""); U8(257, 0); U8(258, 0); U8(259, 0); Str(260, ""); Str(290, "");
    Str(320, ""); Str(331, ""); Str(372, ""); Str(413, "");
    for (size_t at = 434; at < 440; ++at) U8(at, 0);
  }

  RecordBytes& U8(size_t at, uint8_t v) { b_[at] = v; return *this; }
  RecordBytes& U16(size_t at, uint16_t v) { b_[at] = uint8_t(v); b_[at + 1] = uint8_t(v >> 8); return *this; }
  RecordBytes& I32(size_t at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) b_[at + k] = uint8_t(u >> (8 * k));
    return *this;
  }
  // Length byte and the text; the rest of the field is left as it is.
  RecordBytes& Str(size_t at, std::string_view s) {
    b_[at] = static_cast<uint8_t>(s.size());
    std::memcpy(b_.data() + at + 1, s.data(), s.size());
    return *this;
  }

  RecordBytes& Kind(uint16_t k) { return U16(0, k); }
  RecordBytes& Text(int32_t first, uint8_t count) { I32(2, first); return U8(259, count); }
  RecordBytes& Name(std::string_view s) { return Str(8, s); }
  RecordBytes& GroupCode(std::string_view s) { return Str(75, s); }
  RecordBytes& Zip(int32_t z) { return I32(130, z); }
  RecordBytes& TypeText(std::string_view s) { return Str(135, s); }
  RecordBytes& Type(uint8_t t) { return U8(257, t); }
  RecordBytes& Group(uint8_t g) { return U8(258, g); }
  RecordBytes& Ratings(uint8_t p, uint8_t g, uint8_t o, uint8_t s) {
    return U8(434, p).U8(435, g).U8(436, o).U8(437, s);
  }
  RecordBytes& Bonus(uint8_t v) { return U8(438, v); }
  RecordBytes& Penalty(uint8_t v) { return U8(439, v); }

  const std::array<uint8_t, 440>& bytes() const { return b_; }

 private:
  std::array<uint8_t, 440> b_{};
};

inline std::vector<uint8_t> IndexBytes(const std::vector<RecordBytes>& records, size_t tailBytes = 0) {
  std::vector<uint8_t> out;
  for (const auto& r : records) out.insert(out.end(), r.bytes().begin(), r.bytes().end());
  for (size_t i = 0; i < tailBytes; ++i) out.push_back(uint8_t(i));
  return out;
}

// Text lines of 60 bytes: the given bytes, then zeros.
inline std::vector<uint8_t> TextBytes(const std::vector<std::string>& lines) {
  std::vector<uint8_t> out;
  for (const auto& l : lines) {
    std::array<uint8_t, 60> line{};
    std::memcpy(line.data(), l.data(), std::min<size_t>(l.size(), 60));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace zyn::test
