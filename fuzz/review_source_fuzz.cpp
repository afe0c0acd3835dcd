// libFuzzer target for a review's source (reviews/*.toml): the input is the
// file, read by the builder's review loader (toml++ and its field checks).
// Whatever the file holds, the loader reports problems as diagnostics and
// still makes one 440-byte record. When it reports none, the engine reads
// what it made: the record is already in range (mending changes nothing), its
// strings fit their fields, its lines fit the shown width, and the review page
// fills from the two files without an error.
#include <memory>

#include "common/page_buffer.h"
#include "common/review_record.h"
#include "embedded/issue.h"
#include "fuzz_support.h"
#include "reviews/review_index.h"
#include "reviews/review_page.h"
#include "support/fixture_issue.h"
#include "zynpack/build_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  const auto file = scratch.Write("reviews/000-fuzz.toml", {data, size});
  zynpack::IssueData issue;
  issue.shotPictures = 21;
  zynpack::Diag diag;
  zynpack::LoadReviews(file.parent_path(), issue, diag);
  ZYN_FUZZ_CHECK(issue.index.size() == zyn::kReviewRecordSize && issue.reviewCount == 1);
  for (const std::string& m : diag.Messages()) ZYN_FUZZ_CHECK(m.rfind(file.string() + ":", 0) == 0);
  if (diag.Failed()) return 0;

  const std::span<const uint8_t, zyn::kReviewRecordSize> rec(issue.index.data(), zyn::kReviewRecordSize);
  for (const zyn::review_field::Field& f : zyn::review_field::kFields)
    if (f.IsText()) ZYN_FUZZ_CHECK(rec[f.offset] <= f.capacity);
  const zyn::ReviewRecord r = zyn::DecodeReviewRecord(rec);
  zyn::ReviewRecord mended = r;
  zyn::MendReviewRecord(mended);
  ZYN_FUZZ_CHECK(mended == r);
  ZYN_FUZZ_CHECK(r.firstTextLine == 0 && r.textLineCount == issue.textLineCount);
  ZYN_FUZZ_CHECK(issue.text.size() == size_t(issue.textLineCount) * zyn::kReviewLineSize);
  for (size_t i = 0; i < issue.text.size(); ++i)
    if (i % zyn::kReviewLineSize >= zyn::kShownLineChars) ZYN_FUZZ_CHECK(issue.text[i] == 0);

  scratch.Write(zyn::kIndexFetchName, issue.index);
  scratch.Write(zyn::kTextFileName, issue.text);
  auto page = std::make_unique<zyn::PageBuffer>();
  page->Clear();
  const zyn::ReviewRecord shown = zyn::FillReviewPage(*page, zyn::DosDir(scratch.root()), FixtureIssue(), 0);
  ZYN_FUZZ_CHECK(shown == r && page->lineCount == r.textLineCount + 20);
  return 0;
}
