/*
 * Decodes fixed-size index records and reads the text lines that belong to them. A full pass
 * decodes and mends each record it keeps before the group statistics and the menu lists see it. A
 * single fetch seeks straight to one record and takes the same two steps, so both paths yield the
 * same values for the same bytes. The record's first text line and line count are what
 * ReadReviewText needs to find the review's text in the second file.
 */
#include "reviews/review_index.h"

#include <algorithm>
#include <cstring>

#include "reviews/review_lists.h"
#include "stats/group_stats.h"
#include "stats/group_tables.h"

namespace zyn {

namespace {

using RecordBytes = std::span<const uint8_t, kReviewRecordSize>;
namespace field = review_field;

// Builds the value lowest byte first, whatever the host's byte order: the bytes 34 12 give 0x1234.
// Signed fields go through the same unsigned sum and are cast by the caller.
uint32_t Num(RecordBytes b, field::Number f) {
  uint32_t v = 0;
  for (size_t i = 0; i < f.width; ++i) v |= uint32_t(b[f.offset + i]) << (8 * i);
  return v;
}

// Only the first `length` characters count, and a length beyond the capacity
// is held to it.
template <field::Text F>
PString<F.capacity> Str(RecordBytes b) {
  // The length has to fit the single byte it is stored in.
  static_assert(F.capacity <= 255);
  PString<F.capacity> s;
  s.length = static_cast<uint8_t>(std::min<size_t>(b[F.offset], F.capacity));
  // The characters start one byte after the field's offset, behind the length byte.
  std::memcpy(s.chars.data(), b.data() + F.offset + 1, s.length);
  return s;
}

}  // namespace

ReviewRecord DecodeReviewRecord(RecordBytes b) {
  ReviewRecord r;
  r.releaseKind = uint16_t(Num(b, field::kReleaseKind));
  r.firstTextLine = static_cast<int32_t>(Num(b, field::kFirstTextLine));
  r.firstShot = uint8_t(Num(b, field::kFirstShot));
  r.shotCount = uint8_t(Num(b, field::kShotCount));
  r.gameName = Str<field::kGameName>(b);
  r.fileName = Str<field::kFileName>(b);
  r.diskCount = uint8_t(Num(b, field::kDiskCount));
  r.groupCode = Str<field::kGroupCode>(b);
  r.distributor = Str<field::kDistributor>(b);
  r.releaseDate = Str<field::kReleaseDate>(b);
  r.installedSize = static_cast<int32_t>(Num(b, field::kInstalledSize));
  r.zipSize = static_cast<int32_t>(Num(b, field::kZipSize));
  r.megabits = uint8_t(Num(b, field::kMegabits));
  r.gameTypeText = Str<field::kGameTypeText>(b);
  r.soundText = Str<field::kSoundText>(b);
  r.videoText = Str<field::kVideoText>(b);
  r.formatText = Str<field::kFormatText>(b);
  r.gameType = uint8_t(Num(b, field::kGameType));
  r.group = uint8_t(Num(b, field::kGroup));
  r.textLineCount = uint8_t(Num(b, field::kTextLineCount));
  r.installNote1 = Str<field::kInstallNote1>(b);
  r.installNote2 = Str<field::kInstallNote2>(b);
  r.reviewTime = Str<field::kReviewTime>(b);
  r.docsText = Str<field::kDocsText>(b);
  r.cheatsText = Str<field::kCheatsText>(b);
  r.reviewer = Str<field::kReviewer>(b);
  r.playability = uint8_t(Num(b, field::kPlayability));
  r.graphics = uint8_t(Num(b, field::kGraphics));
  r.originality = uint8_t(Num(b, field::kOriginality));
  r.soundRating = uint8_t(Num(b, field::kSoundRating));
  r.bonus = uint8_t(Num(b, field::kBonus));
  r.penalty = uint8_t(Num(b, field::kPenalty));
  return r;
}

// Must run before a record's group or game type picks a table entry or its line count sizes a
// read. Zero is a valid value for both selectors and switches to the record's own text.
void MendReviewRecord(ReviewRecord& r) {
  if (r.group > GroupTable::kLastRanked) r.group = 0;
  if (r.gameType > GameTypeTable::kLastType) r.gameType = 0;
  if (r.textLineCount > kMaxReviewTextLines) r.textLineCount = kMaxReviewTextLines;
}

uint32_t LoadReviewIndex(const DosDir& dir, uint8_t sortOrder, const Issue& issue, MenuTree& tree,
                         GroupStats& stats) {
  // Headings have to be in place before the first review is appended, and old figures cleared
  // before the first release is added.
  PrepareReviewLists(tree, issue, sortOrder);
  stats.Reset();

  DosFile f = dir.Open(kIndexLoadName, ZYN_AT(kModReviews));
  std::array<uint8_t, kReviewRecordSize> bytes;
  uint32_t counter = 0;
  while (!f.AtEnd(ZYN_AT(kModReviews))) {
    // A trailing partial record is a short read and ends in the error report.
    f.Read(bytes.data(), bytes.size(), ZYN_AT(kModReviews));
    // The limit also keeps the cast to uint8_t below exact; without it record 256 would be listed
    // as review 0.
    if (counter <= kLastReviewNumber) {
      ReviewRecord r = DecodeReviewRecord(bytes);
      MendReviewRecord(r);
      // Group 0 has no row of its own in the league, so its reviews are listed but add no figures.
      if (r.group > 0) stats.AddRelease(r.group, FiguresOf(r));
      AddToReviewLists(tree, r, static_cast<uint8_t>(counter), sortOrder);
    }
    ++counter;
  }
  f.Close(ZYN_AT(kModReviews));

  // Placeholders depend on which lists stayed empty, so this waits for the last record.
  FinishReviewLists(tree, sortOrder);
  return counter;
}

ReviewRecord FetchReview(const DosDir& dir, uint8_t reviewNumber) {
  DosFile f = dir.Open(kIndexFetchName, ZYN_AT(kModReviews));
  // Records have no separators, so number times size is the offset: review 3 starts at byte 1320.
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
  // With no lines wanted the file is still opened and closed, but the first line number is neither
  // checked nor used.
  if (text.count > 0) {
    // A line before the start of the file lies outside it, like one past its end.
    if (firstLine < 0) ZYN_FAIL(kErrDiskRead, kModReviews);
    // The sign test above must come first, as a negative number would turn into a huge offset in
    // this cast.
    f.Seek(uint64_t(firstLine) * kReviewLineSize, ZYN_AT(kModReviews));
    // The block is read straight over the array of lines, which works only while a line has no
    // padding.
    static_assert(sizeof(ReviewLine) == kReviewLineSize);
    f.Read(text.lines.data(), size_t(text.count) * kReviewLineSize, ZYN_AT(kModReviews));
  }
  f.Close(ZYN_AT(kModReviews));
  return text;
}

// Blanks before the last visible character stay in the text, zero bytes included: "A", 0, "B"
// gives three characters. A line of blanks only gives an empty string.
std::string ReviewLineText(const ReviewLine& line) {
  size_t last = 0;
  for (size_t i = 0; i < kShownLineChars; ++i) {
    const uint8_t c = line.bytes[i];
    if (c != 0 && c != ' ') last = i + 1;
  }
  return std::string(reinterpret_cast<const char*>(line.bytes.data()), last);
}

}  // namespace zyn
