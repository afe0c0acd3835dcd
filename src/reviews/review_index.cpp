#include "reviews/review_index.h"

#include <algorithm>
#include <cstring>

#include "reviews/review_lists.h"
#include "stats/group_stats.h"
#include "stats/group_tables.h"

namespace zyn {

namespace {

using RecordBytes = std::span<const uint8_t, kReviewRecordSize>;

uint8_t U8(RecordBytes b, size_t at) { return b[at]; }
uint16_t U16(RecordBytes b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
int32_t I32(RecordBytes b, size_t at) {
  const uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                     uint32_t(b[at + 3]) << 24;
  return static_cast<int32_t>(v);
}

// A length byte and N character bytes; only the first `length` count, and a
// length beyond the capacity is held to it.
template <size_t N>
PString<N> Str(RecordBytes b, size_t at) {
  static_assert(N <= 255);
  PString<N> s;
  s.length = static_cast<uint8_t>(std::min<size_t>(b[at], N));
  std::memcpy(s.chars.data(), b.data() + at + 1, s.length);
  return s;
}

}  // namespace

ReviewRecord DecodeReviewRecord(RecordBytes b) {
  ReviewRecord r;
  r.releaseKind = U16(b, 0);
  r.firstTextLine = I32(b, 2);
  r.firstShot = U8(b, 6);
  r.shotCount = U8(b, 7);
  r.gameName = Str<35>(b, 8);
  r.fileName = Str<29>(b, 44);
  r.diskCount = U8(b, 74);
  r.groupCode = Str<10>(b, 75);
  r.distributor = Str<30>(b, 86);
  r.releaseDate = Str<8>(b, 117);
  r.installedSize = I32(b, 126);
  r.zipSize = I32(b, 130);
  r.megabits = U8(b, 134);
  r.gameTypeText = Str<35>(b, 135);
  r.soundText = Str<40>(b, 171);
  r.videoText = Str<40>(b, 212);
  r.formatText = Str<3>(b, 253);
  r.gameType = U8(b, 257);
  r.group = U8(b, 258);
  r.textLineCount = U8(b, 259);
  r.installNote1 = Str<29>(b, 260);
  r.installNote2 = Str<29>(b, 290);
  r.reviewTime = Str<10>(b, 320);
  r.docsText = Str<40>(b, 331);
  r.cheatsText = Str<40>(b, 372);
  r.reviewer = Str<20>(b, 413);
  r.playability = U8(b, 434);
  r.graphics = U8(b, 435);
  r.originality = U8(b, 436);
  r.soundRating = U8(b, 437);
  r.bonus = U8(b, 438);
  r.penalty = U8(b, 439);
  return r;
}

void MendReviewRecord(ReviewRecord& r) {
  if (r.group > GroupTable::kLastRanked) r.group = 0;
  if (r.gameType > GameTypeTable::kLastType) r.gameType = 0;
  if (r.textLineCount > kMaxReviewTextLines) r.textLineCount = kMaxReviewTextLines;
}

uint32_t LoadReviewIndex(const DosDir& dir, uint8_t sortOrder, const Issue& issue, MenuTree& tree,
                         GroupStats& stats) {
  PrepareReviewLists(tree, issue, sortOrder);
  stats.Reset();

  DosFile f = dir.Open(kIndexLoadName, ZYN_AT(kModReviews));
  std::array<uint8_t, kReviewRecordSize> bytes;
  uint32_t counter = 0;
  while (!f.AtEnd(ZYN_AT(kModReviews))) {
    // A trailing partial record is a short read and ends in the error report.
    f.Read(bytes.data(), bytes.size(), ZYN_AT(kModReviews));
    if (counter <= kLastReviewNumber) {
      ReviewRecord r = DecodeReviewRecord(bytes);
      MendReviewRecord(r);
      if (r.group > 0) stats.AddRelease(r.group, FiguresOf(r));
      AddToReviewLists(tree, r, static_cast<uint8_t>(counter), sortOrder);
    }
    ++counter;
  }
  f.Close(ZYN_AT(kModReviews));

  FinishReviewLists(tree, sortOrder);
  return counter;
}

ReviewRecord FetchReview(const DosDir& dir, uint8_t reviewNumber) {
  DosFile f = dir.Open(kIndexFetchName, ZYN_AT(kModReviews));
  f.Seek(uint64_t(reviewNumber) * kReviewRecordSize, ZYN_AT(kModReviews));
  std::array<uint8_t, kReviewRecordSize> bytes;
  f.Read(bytes.data(), bytes.size(), ZYN_AT(kModReviews));
  f.Close(ZYN_AT(kModReviews));
  ReviewRecord r = DecodeReviewRecord(bytes);
  MendReviewRecord(r);
  return r;
}

ReviewText ReadReviewText(const DosDir& dir, int32_t firstLine, uint8_t count) {
  ReviewText text;
  text.count = std::min(count, kMaxReviewTextLines);
  DosFile f = dir.Open(kTextFileName, ZYN_AT(kModReviews));
  if (text.count > 0) {
    // A line before the start of the file lies outside it, like one past its end.
    if (firstLine < 0) ZYN_FAIL(kErrDiskRead, kModReviews);
    f.Seek(uint64_t(firstLine) * kReviewLineSize, ZYN_AT(kModReviews));
    static_assert(sizeof(ReviewLine) == kReviewLineSize);
    f.Read(text.lines.data(), size_t(text.count) * kReviewLineSize, ZYN_AT(kModReviews));
  }
  f.Close(ZYN_AT(kModReviews));
  return text;
}

std::string ReviewLineText(const ReviewLine& line) {
  size_t last = 0;
  for (size_t i = 0; i < kShownLineChars; ++i) {
    const uint8_t c = line.bytes[i];
    if (c != 0 && c != ' ') last = i + 1;
  }
  return std::string(reinterpret_cast<const char*>(line.bytes.data()), last);
}

}  // namespace zyn
