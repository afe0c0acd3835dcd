#pragma once
// Test writers for the review index and text: records built byte by byte at
// their stored offsets (unused string bytes filled with junk on purpose).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/review_record.h"

namespace zyn::test {

// One index record, every field at its place in the record layout. The
// offset forms write bytes where a test says, to pin the layout itself.
class RecordBytes {
 public:
  RecordBytes() {
    for (size_t i = 0; i < b_.size(); ++i) b_[i] = static_cast<uint8_t>(0x5A ^ (i * 7));  // junk
    // Numbers zero, strings empty (their character bytes keep the junk).
    for (const review_field::Field& f : review_field::kFields)
      f.IsText() ? Str(f.AsText(), "") : Num(f.AsNumber(), 0);
  }

  RecordBytes& U8(size_t at, uint8_t v) { return Num({at, 1}, v); }
  RecordBytes& U16(size_t at, uint16_t v) { return Num({at, 2}, v); }
  RecordBytes& I32(size_t at, int32_t v) { return Num({at, 4}, v); }
  // Length byte and the text; the rest of the field is left as it is.
  RecordBytes& Str(size_t at, std::string_view s) {
    b_[at] = static_cast<uint8_t>(s.size());
    std::memcpy(b_.data() + at + 1, s.data(), s.size());
    return *this;
  }
  RecordBytes& Num(review_field::Number f, int64_t v) {
    for (size_t k = 0; k < f.width; ++k) b_[f.offset + k] = uint8_t(uint64_t(v) >> (8 * k));
    return *this;
  }
  RecordBytes& Str(review_field::Text f, std::string_view s) { return Str(f.offset, s); }

  RecordBytes& Kind(uint16_t k) { return Num(review_field::kReleaseKind, k); }
  RecordBytes& Text(int32_t first, uint8_t count) {
    return Num(review_field::kFirstTextLine, first).Num(review_field::kTextLineCount, count);
  }
  RecordBytes& Name(std::string_view s) { return Str(review_field::kGameName, s); }
  RecordBytes& GroupCode(std::string_view s) { return Str(review_field::kGroupCode, s); }
  RecordBytes& Zip(int32_t z) { return Num(review_field::kZipSize, z); }
  RecordBytes& TypeText(std::string_view s) { return Str(review_field::kGameTypeText, s); }
  RecordBytes& Type(uint8_t t) { return Num(review_field::kGameType, t); }
  RecordBytes& Group(uint8_t g) { return Num(review_field::kGroup, g); }
  RecordBytes& Ratings(uint8_t p, uint8_t g, uint8_t o, uint8_t s) {
    return Num(review_field::kPlayability, p)
        .Num(review_field::kGraphics, g)
        .Num(review_field::kOriginality, o)
        .Num(review_field::kSoundRating, s);
  }
  RecordBytes& Bonus(uint8_t v) { return Num(review_field::kBonus, v); }
  RecordBytes& Penalty(uint8_t v) { return Num(review_field::kPenalty, v); }

  const std::array<uint8_t, kReviewRecordSize>& bytes() const { return b_; }

 private:
  std::array<uint8_t, kReviewRecordSize> b_{};
};

inline std::vector<uint8_t> IndexBytes(const std::vector<RecordBytes>& records, size_t tailBytes = 0) {
  std::vector<uint8_t> out;
  for (const auto& r : records) out.insert(out.end(), r.bytes().begin(), r.bytes().end());
  for (size_t i = 0; i < tailBytes; ++i) out.push_back(uint8_t(i));
  return out;
}

// Text lines: the given bytes, then zeros.
inline std::vector<uint8_t> TextBytes(const std::vector<std::string>& lines) {
  std::vector<uint8_t> out;
  for (const auto& l : lines) {
    std::array<uint8_t, kReviewLineSize> line{};
    std::memcpy(line.data(), l.data(), std::min(l.size(), kReviewLineSize));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

}  // namespace zyn::test
