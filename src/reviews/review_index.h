#pragma once
// The review index (zynissue.idx: 440-byte records) and the review text
// (zynissue.txt: 60-byte lines). Both sit in the current directory while the
// magazine runs and are read afresh every time; nothing here trusts what they
// hold beyond the record layout.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/dos_files.h"
#include "common/pstring.h"
#include "common/review_record.h"
#include "embedded/issue.h"
#include "menu/menu_tree.h"
#include "stats/group_stats.h"

namespace zyn {

// The loading pass and the fetch name the one file differently; DosDir matches
// names without regard to case.
inline constexpr const char* kIndexLoadName = "ZYNISSUE.IDX";
inline constexpr const char* kIndexFetchName = "zynissue.idx";
inline constexpr const char* kTextFileName = "zynissue.txt";

// One review as the index stores it (review_field gives each field's place).
struct ReviewRecord {
  template <review_field::Text F>
  using TextField = PString<F.capacity>;

  uint16_t releaseKind = 0;  // 0 = PC release; otherwise listed in menu 9
  int32_t firstTextLine = 0;
  uint8_t firstShot = 0;
  uint8_t shotCount = 0;
  TextField<review_field::kGameName> gameName;
  TextField<review_field::kFileName> fileName;
  uint8_t diskCount = 0;
  TextField<review_field::kGroupCode> groupCode;  // used when group is 0
  TextField<review_field::kDistributor> distributor;
  TextField<review_field::kReleaseDate> releaseDate;
  int32_t installedSize = 0;
  int32_t zipSize = 0;
  uint8_t megabits = 0;
  TextField<review_field::kGameTypeText> gameTypeText;  // used when gameType is 0
  TextField<review_field::kSoundText> soundText;
  TextField<review_field::kVideoText> videoText;
  TextField<review_field::kFormatText> formatText;
  uint8_t gameType = 0;       // 1..17, 0 = other
  uint8_t group = 0;          // 1..11, 0 = other
  uint8_t textLineCount = 0;  // 0..105
  TextField<review_field::kInstallNote1> installNote1;
  TextField<review_field::kInstallNote2> installNote2;
  TextField<review_field::kReviewTime> reviewTime;
  TextField<review_field::kDocsText> docsText;
  TextField<review_field::kCheatsText> cheatsText;
  TextField<review_field::kReviewer> reviewer;
  uint8_t playability = 0;
  uint8_t graphics = 0;
  uint8_t originality = 0;
  uint8_t soundRating = 0;
  uint8_t bonus = 0;
  uint8_t penalty = 0;

  bool operator==(const ReviewRecord&) const = default;
};

// One line of review text: 60 bytes, zero after the text, no length byte.
struct ReviewLine {
  std::array<uint8_t, kReviewLineSize> bytes{};
  bool operator==(const ReviewLine&) const = default;
};

// The lines of one review, read in one block into a buffer of 105 lines.
struct ReviewText {
  std::array<ReviewLine, kMaxReviewTextLines> lines{};
  uint8_t count = 0;
  std::span<const ReviewLine> Lines() const { return {lines.data(), count}; }
};

// The record exactly as stored (a string's length byte is capped at its
// capacity; the unused character bytes are not kept).
ReviewRecord DecodeReviewRecord(std::span<const uint8_t, kReviewRecordSize> bytes);

// Brings the fields that select tables, lists and buffers into their ranges:
// a group above 11 becomes 0 (the record's own group code then applies), a
// game type above 17 becomes 0 (its own type text), a text line count above
// 105 becomes 105. Every record the engine reads from the index passes here.
void MendReviewRecord(ReviewRecord& r);

// What the review brings to its group's figures in the league.
inline ReleaseFigures FiguresOf(const ReviewRecord& r) {
  return {r.zipSize, r.playability + r.graphics + r.originality + r.soundRating, r.bonus, r.penalty};
}

inline double ReviewScore(const ReviewRecord& r) { return AddReleaseScore(0.0, FiguresOf(r)); }

// The loading pass: prepares the review lists for the sort order, resets the
// group statistics, streams the whole index (opened as "ZYNISSUE.IDX"), counts
// and lists each record, and finishes the lists. Records beyond number 150 are
// read (so a broken tail is still reported) but neither listed nor counted.
// Returns the number of records the file held.
uint32_t LoadReviewIndex(const DosDir& dir, uint8_t sortOrder, const Issue& issue, MenuTree& tree,
                         GroupStats& stats);

// What the reviews, lists and league of one run are made of: the issue, the
// directory its data files sit in, the menu tree and the group statistics.
struct IssueModel {
  IssueModel(const Issue& is, const DosDir& d) : issue(is), dir(d), stats(is) {}
  IssueModel(const IssueModel&) = delete;
  IssueModel& operator=(const IssueModel&) = delete;

  const Issue& issue;
  const DosDir& dir;
  MenuTree menus;
  GroupStats stats;
};

inline uint32_t LoadReviewIndex(IssueModel& m, uint8_t sortOrder) {
  return LoadReviewIndex(m.dir, sortOrder, m.issue, m.menus, m.stats);
}

// One record by its number, read from "zynissue.idx" and mended. A number past
// the end of the index is a short read (error 100).
ReviewRecord FetchReview(const DosDir& dir, uint8_t reviewNumber);

// `count` lines (at most 105 are read) from line `firstLine` of the text file,
// in one block read. Running past the end of the file is error 100.
ReviewText ReadReviewText(const DosDir& dir, int32_t firstLine, uint8_t count);

// The shown text of a line: positions 1 to L, where L is the last of positions
// 1..50 holding neither a zero byte nor a space.
std::string ReviewLineText(const ReviewLine& line);

}  // namespace zyn
