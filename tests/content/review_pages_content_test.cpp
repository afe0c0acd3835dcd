// The real issue's reviews as the page viewer shows them, a screenful at a
// time: no screenful ends on a heading, the last screenful of a review holds
// some of its text, not only the closing lines, and no rule of the page
// background runs through a row the page draws on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "common/page_buffer.h"
#include "embedded/data_files.h"
#include "embedded/issue.h"
#include "common/dos_files.h"
#include "reviews/page_viewer.h"
#include "reviews/review_page.h"
#include "screen/screen_layer.h"
#include "stats/group_stats.h"
#include "support/headless_device.h"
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

// A rule of the page background: a row clearly brighter (in its blue ramp,
// entries 50 to 100) than the rows on either side, along the width inside the frame.
bool IsRule(const Issue& issue, int y) {
  if (y < 1 || y + 1 >= kScreenHeight) return false;
  auto mean = [&](int row) {
    int sum = 0;
    for (int x = 4; x < kScreenWidth - 4; ++x) sum += issue.pageBackground[size_t(row) * kScreenWidth + size_t(x)];
    return double(sum) / (kScreenWidth - 8);
  };
  return mean(y) >= mean(y - 1) + 4 && mean(y) >= mean(y + 1) + 4;
}

TEST_F(IssueReviewPages, NoRuleOfTheBackgroundRunsThroughWhatThePageDraws) {
  const Issue& issue = TheIssue();
  test::HeadlessDevice device;
  device.SetGraphicsMode();
  ScreenLayer screen(device, issue);
  Settings settings;
  GroupStats stats(issue);
  PageState state;
  PageViewer viewer{screen, dos_, issue, settings, stats, state};
  std::set<int> drawn;  // rows where some page of a review differs from the background
  for (uint8_t n = 0; n < issue.reviewCount; ++n) {
    FillPage(viewer, n);
    for (state.topLine = 1; state.topLine <= state.buffer.lineCount; state.topLine += kReviewPageLength) {
      DrawPage(viewer);
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
          if (device.Pixel(x, y) != issue.pageBackground[size_t(y) * kScreenWidth + size_t(x)]) {
            drawn.insert(y);
            break;
          }
    }
  }
  ASSERT_FALSE(drawn.empty());
  int rules = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (!IsRule(issue, y)) continue;
    ++rules;
    EXPECT_EQ(drawn.count(y), 0u) << "the background's rule on row " << y << " runs through the page's text or bars";
  }
  EXPECT_GT(rules, 0) << "the page background has lost its rules; this test then checks nothing";
}

}  // namespace
}  // namespace zyn
