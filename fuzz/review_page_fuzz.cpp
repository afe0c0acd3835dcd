// libFuzzer target for the review page: the input becomes zynissue.idx and
// zynissue.txt (see SplitReviewFiles), byte 0 the review number. The page is
// filled into a buffer on the heap of exactly its own size, so AddressSanitizer
// sees any write past it. The fill ends with a page of the record's text
// lines and twenty more, or in a short read (error 100), never otherwise.
#include <memory>

#include "common/page_buffer.h"
#include "embedded/issue.h"
#include "fuzz_support.h"
#include "reviews/review_index.h"
#include "reviews/review_page.h"
#include "support/fixture_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zynfuzz::ReviewFiles in;
  if (!zynfuzz::SplitReviewFiles(data, size, in)) return 0;
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  scratch.Write(zyn::kIndexFetchName, in.index);
  scratch.Write(zyn::kTextFileName, in.text);
  const zyn::DosDir dir(scratch.root());
  const uint8_t review = in.pick;

  auto page = std::make_unique<zyn::PageBuffer>();
  page->Clear();
  try {
    const zyn::ReviewRecord r = zyn::FillReviewPage(*page, dir, FixtureIssue(), review);
    ZYN_FUZZ_CHECK(in.index.size() >= (size_t(review) + 1) * zyn::kReviewRecordSize);
    ZYN_FUZZ_CHECK(r.textLineCount <= zyn::kMaxReviewTextLines);
    ZYN_FUZZ_CHECK(page->lineCount == r.textLineCount + 20);
    ZYN_FUZZ_CHECK(page->Line(1).size() > 0 && page->Line(page->lineCount).size() > 0);
    for (int n = page->lineCount + 1; n <= zyn::kPageBufferLines; ++n) ZYN_FUZZ_CHECK(page->Line(n).empty());
  } catch (const zyn::RunError& e) {
    ZYN_FUZZ_CHECK(e.code() == zyn::kErrDiskRead);
  }
  for (int n = 0; n <= zyn::kPageBufferLines; ++n)
    ZYN_FUZZ_CHECK(page->lines[size_t(n)].length <= zyn::kPageLineChars);
  return 0;
}
