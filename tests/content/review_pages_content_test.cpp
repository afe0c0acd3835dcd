// The real issue's reviews as the page viewer shows them, a screenful at a
// time: no screenful ends on a heading, and the last screenful of a review
// holds some of its text, not only the closing lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/page_buffer.h"
#include "embedded/data_files.h"
#include "embedded/issue.h"
#include "platform/dos_files.h"
#include "reviews/review_page.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

// A page line as the reader sees it: without its colour codes.
std::string Shown(std::string_view line) {
  std::string s;
  for (size_t i = 0; i < line.size(); ++i) {
    if (uint8_t(line[i]) == 0xFA && i + 1 < line.size()) {
      ++i;
      continue;
    }
    s += line[i];
  }
  return s;
}

// A heading of the review text: its title in colour 1, then a colon in colour 4, and nothing after.
bool IsHeading(std::string_view line) {
  return line.size() > 5 && line.substr(0, 2) == "\xFA" "1" && line.substr(line.size() - 3) == "\xFA" "4:";
}

// The lines that close every review page: a blank, the review time, the reviewer.
bool IsClosingLine(std::string_view line) {
  const std::string s = Shown(line);
  return s.find_first_not_of(' ') == std::string::npos || s.rfind("Review Time:", 0) == 0 ||
         s.rfind("Reviewed By:", 0) == 0;
}

class IssueReviewPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(TheIssue().reviewCount, 0) << "the issue carries no reviews";
    WriteIndexFile(TheIssue(), dos_);
    WriteTextFile(TheIssue(), dos_);
  }
  // Review n's page as the viewer fills it.
  PageBuffer Page(uint8_t n) {
    PageBuffer page;
    FillReviewPage(page, dos_, TheIssue(), n);
    return page;
  }
  test::TempDir dir_{"review-pages"};
  DosDir dos_{dir_.path};
};

TEST_F(IssueReviewPages, NoScreenfulEndsOnAHeading) {
  for (uint8_t n = 0; n < TheIssue().reviewCount; ++n) {
    const PageBuffer page = Page(n);
    SCOPED_TRACE(Shown(page.Line(1)));
    for (int last = kReviewPageLength; last < page.lineCount; last += kReviewPageLength)
      EXPECT_FALSE(IsHeading(page.Line(last))) << "\"" << Shown(page.Line(last)) << "\" ends the screenful of lines "
                                               << last - kReviewPageLength + 1 << " to " << last
                                               << "; what it heads is on the next";
  }
}

TEST_F(IssueReviewPages, TheLastScreenfulHoldsSomeOfTheReview) {
  for (uint8_t n = 0; n < TheIssue().reviewCount; ++n) {
    const PageBuffer page = Page(n);
    SCOPED_TRACE(Shown(page.Line(1)));
    ASSERT_GT(page.lineCount, 0);
    const int first = 1 + (page.lineCount - 1) / kReviewPageLength * kReviewPageLength;
    bool text = false;
    for (int i = first; i <= page.lineCount; ++i) text |= !IsClosingLine(page.Line(i));
    EXPECT_TRUE(text) << "the last screenful (lines " << first << " to " << int(page.lineCount)
                      << ") holds only the closing lines: " << Shown(page.Line(page.lineCount));
  }
}

}  // namespace
}  // namespace zyn
