#pragma once
// The two review files as stored: the index (zynissue.idx), records of 440
// bytes, and the text (zynissue.txt), lines of 60. This is the one layout the
// engine reads, zynpack writes and the tests and fuzz targets build records by.
#include <cstddef>
#include <cstdint>

namespace zyn {

inline constexpr size_t kReviewRecordSize = 440;
inline constexpr size_t kReviewLineSize = 60;  // the text, then zeros; no length byte
inline constexpr uint8_t kMaxReviewTextLines = 105;
inline constexpr uint8_t kLastReviewNumber = 150;  // review page ids are 0..150
inline constexpr size_t kShownLineChars = 50;      // positions 51..60 of a line never show

// The fields of a record, in their order.
namespace review_field {

// A little-endian number of `width` bytes.
struct Number {
  size_t offset;
  size_t width;
  constexpr size_t End() const { return offset + width; }
};

// A length byte and `capacity` character bytes. Only the first `length` count;
// the rest of the field holds whatever it held.
struct Text {
  size_t offset;
  size_t capacity;
  constexpr size_t End() const { return offset + 1 + capacity; }
};

inline constexpr Number kReleaseKind{0, 2};  // 0 = PC release; otherwise listed in menu 9
inline constexpr Number kFirstTextLine{2, 4};  // signed
inline constexpr Number kFirstShot{6, 1};
inline constexpr Number kShotCount{7, 1};
inline constexpr Text kGameName{8, 35};
inline constexpr Text kFileName{44, 29};
inline constexpr Number kDiskCount{74, 1};
inline constexpr Text kGroupCode{75, 10};  // used when the group is 0
inline constexpr Text kDistributor{86, 30};
inline constexpr Text kReleaseDate{117, 8};
inline constexpr Number kInstalledSize{126, 4};  // signed
inline constexpr Number kZipSize{130, 4};        // signed
inline constexpr Number kMegabits{134, 1};
inline constexpr Text kGameTypeText{135, 35};  // used when the game type is 0
inline constexpr Text kSoundText{171, 40};
inline constexpr Text kVideoText{212, 40};
inline constexpr Text kFormatText{253, 3};
inline constexpr Number kGameType{257, 1};       // 1..17, 0 = other
inline constexpr Number kGroup{258, 1};          // 1..11, 0 = other
inline constexpr Number kTextLineCount{259, 1};  // 0..105
inline constexpr Text kInstallNote1{260, 29};
inline constexpr Text kInstallNote2{290, 29};
inline constexpr Text kReviewTime{320, 10};
inline constexpr Text kDocsText{331, 40};
inline constexpr Text kCheatsText{372, 40};
inline constexpr Text kReviewer{413, 20};
inline constexpr Number kPlayability{434, 1};
inline constexpr Number kGraphics{435, 1};
inline constexpr Number kOriginality{436, 1};
inline constexpr Number kSoundRating{437, 1};
inline constexpr Number kBonus{438, 1};
inline constexpr Number kPenalty{439, 1};

// Every field in its order, for what walks the whole record (the tests'
// writer, the fuzz targets' checks).
struct Field {
  size_t offset;
  size_t width;     // bytes of a number; 0 for a text
  size_t capacity;  // characters of a text; 0 for a number
  constexpr Field(Number n) : offset(n.offset), width(n.width), capacity(0) {}
  constexpr Field(Text t) : offset(t.offset), width(0), capacity(t.capacity) {}
  constexpr bool IsText() const { return width == 0; }
  constexpr Text AsText() const { return {offset, capacity}; }
  constexpr Number AsNumber() const { return {offset, width}; }
  constexpr size_t End() const { return IsText() ? AsText().End() : AsNumber().End(); }
};
inline constexpr Field kFields[] = {
    kReleaseKind,  kFirstTextLine, kFirstShot,    kShotCount,     kGameName,     kFileName,
    kDiskCount,    kGroupCode,     kDistributor,  kReleaseDate,   kInstalledSize, kZipSize,
    kMegabits,     kGameTypeText,  kSoundText,    kVideoText,     kFormatText,   kGameType,
    kGroup,        kTextLineCount, kInstallNote1, kInstallNote2,  kReviewTime,   kDocsText,
    kCheatsText,   kReviewer,      kPlayability,  kGraphics,      kOriginality,  kSoundRating,
    kBonus,        kPenalty,
};

// The fields follow one another without a gap and fill the record exactly.
constexpr bool FieldsTileTheRecord() {
  size_t at = 0;
  for (const Field& f : kFields) {
    if (f.offset != at) return false;
    at = f.End();
  }
  return at == kReviewRecordSize;
}
static_assert(FieldsTileTheRecord(), "the record's fields must fill its 440 bytes in order");

}  // namespace review_field
}  // namespace zyn
