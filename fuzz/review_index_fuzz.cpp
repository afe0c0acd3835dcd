// libFuzzer target for the review-file readers: the input becomes zynissue.idx
// and zynissue.txt (see SplitReviewFiles), byte 0 bit 0 the sort order. The
// loading pass, every fetch and every text read run over those files. They
// end normally or in a short read (error 100), exactly where the file sizes
// say; a fetched record is the decoded one mended, its fields in range.
#include <cstring>

#include "common/page_buffer.h"
#include "common/review_record.h"
#include "embedded/issue.h"
#include "fuzz_support.h"
#include "menu/menu_tree.h"
#include "reviews/review_index.h"
#include "stats/group_pages.h"
#include "stats/group_stats.h"
#include "support/fixture_issue.h"

namespace {

using zyn::kReviewRecordSize;
using zyn::kReviewLineSize;

namespace field = zyn::review_field;

template <size_t N>
void CheckString(const zyn::PString<N>& s, std::span<const uint8_t, kReviewRecordSize> rec, field::Text f) {
  ZYN_FUZZ_CHECK(N == f.capacity);
  ZYN_FUZZ_CHECK(s.length == std::min<size_t>(rec[f.offset], N));
  ZYN_FUZZ_CHECK(std::memcmp(s.chars.data(), rec.data() + f.offset + 1, s.length) == 0);
}

void CheckDecoded(std::span<const uint8_t, kReviewRecordSize> rec) {
  const zyn::ReviewRecord r = zyn::DecodeReviewRecord(rec);
  CheckString(r.gameName, rec, field::kGameName);
  CheckString(r.groupCode, rec, field::kGroupCode);
  CheckString(r.formatText, rec, field::kFormatText);
  CheckString(r.reviewer, rec, field::kReviewer);
  ZYN_FUZZ_CHECK(r.group == rec[field::kGroup.offset] && r.gameType == rec[field::kGameType.offset] &&
                 r.textLineCount == rec[field::kTextLineCount.offset]);

  zyn::ReviewRecord m = r;
  zyn::MendReviewRecord(m);
  ZYN_FUZZ_CHECK(m.group <= 11 && m.gameType <= 17 && m.textLineCount <= zyn::kMaxReviewTextLines);
  // Mending touches only the three selecting fields, and only when out of range.
  zyn::ReviewRecord back = m;
  back.group = r.group;
  back.gameType = r.gameType;
  back.textLineCount = r.textLineCount;
  ZYN_FUZZ_CHECK(back == r);
  if (r.group <= 11) ZYN_FUZZ_CHECK(m.group == r.group);
  zyn::ReviewRecord twice = m;
  zyn::MendReviewRecord(twice);
  ZYN_FUZZ_CHECK(twice == m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zynfuzz::ReviewFiles in;
  if (!zynfuzz::SplitReviewFiles(data, size, in)) return 0;
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  scratch.Write(zyn::kIndexFetchName, in.index);
  scratch.Write(zyn::kTextFileName, in.text);
  const zyn::DosDir dir(scratch.root());
  const zyn::Issue& issue = FixtureIssue();
  const uint8_t sortOrder = (in.pick & 1) ? 2 : 1;
  const size_t records = in.index.size() / kReviewRecordSize;
  const bool whole = in.index.size() % kReviewRecordSize == 0;

  zyn::MenuTree tree;
  zyn::BuildIssueMenus(tree, issue, sortOrder);
  zyn::GroupStats stats(issue);
  try {
    const uint32_t n = zyn::LoadReviewIndex(dir, sortOrder, issue, tree, stats);
    ZYN_FUZZ_CHECK(whole && n == records);
    // The league pages are filled from what the pass counted.
    zyn::PageBuffer page;
    zyn::FillRankingsBySize(page, stats, issue);
    zyn::FillRankingsByScore(page, stats, issue);
  } catch (const zyn::RunError& e) {
    ZYN_FUZZ_CHECK(!whole && e.code() == zyn::kErrDiskRead);
  }
  // Every list entry is a review the index holds.
  for (uint8_t m = zyn::kFirstListMenu; m <= zyn::kLastListMenu; ++m) {
    ZYN_FUZZ_CHECK(tree.Count(m) <= zyn::MenuTree::kSlots);
    for (uint8_t i = 1; i <= tree.Count(m); ++i) {
      const zyn::MenuItem* it = tree.Item(m, i);
      ZYN_FUZZ_CHECK(it != nullptr);
      if (it->kind == zyn::ActionKind::TextPage)
        ZYN_FUZZ_CHECK(it->argument < records && it->argument <= zyn::kLastReviewNumber);
    }
  }

  for (size_t k = 0; k < records && k <= zyn::kLastReviewNumber; ++k) {
    const std::span<const uint8_t, kReviewRecordSize> rec(in.index.data() + k * kReviewRecordSize,
                                                          kReviewRecordSize);
    CheckDecoded(rec);
    zyn::ReviewRecord want = zyn::DecodeReviewRecord(rec);
    zyn::MendReviewRecord(want);
    const zyn::ReviewRecord got = zyn::FetchReview(dir, uint8_t(k));
    ZYN_FUZZ_CHECK(got == want);

    const int64_t first = got.firstTextLine;
    const size_t count = got.textLineCount;
    const bool inside = count == 0 || (first >= 0 && uint64_t(first + int64_t(count)) * kReviewLineSize <= in.text.size());
    try {
      const zyn::ReviewText t = zyn::ReadReviewText(dir, got.firstTextLine, got.textLineCount);
      ZYN_FUZZ_CHECK(inside && t.count == count);
      if (count)
        ZYN_FUZZ_CHECK(std::memcmp(t.lines.data(), in.text.data() + first * kReviewLineSize, count * kReviewLineSize) == 0);
      for (const zyn::ReviewLine& l : t.Lines()) ZYN_FUZZ_CHECK(zyn::ReviewLineText(l).size() <= zyn::kShownLineChars);
    } catch (const zyn::RunError& e) {
      ZYN_FUZZ_CHECK(!inside && e.code() == zyn::kErrDiskRead);
    }
  }
  // One past the last record is a short read.
  if (records <= 255) {
    bool failed = false;
    try {
      zyn::FetchReview(dir, uint8_t(records));
    } catch (const zyn::RunError& e) {
      failed = e.code() == zyn::kErrDiskRead;
    }
    ZYN_FUZZ_CHECK(failed);
  }
  return 0;
}
