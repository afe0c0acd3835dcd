#include "app/error_report.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/report_texts.h"

namespace zyn {
namespace {

// Each code the report knows shows its own text, word for word.
TEST(RunErrorText, EveryKnownCodeHasTheTextTheReportShows) {
  EXPECT_EQ(std::size(test::kReportTexts), 41u);
  for (const test::ReportText& t : test::kReportTexts) EXPECT_EQ(RunErrorText(t.code), t.text) << t.code;
}

// Every other code, the keyboard break's 255 among them, is the unknown error.
TEST(RunErrorText, EveryOtherCodeIsTheUnknownError) {
  std::set<int> known;
  for (const test::ReportText& t : test::kReportTexts) known.insert(t.code);
  std::vector<int> differing;
  for (int code = 0; code <= 0xFFFF; ++code)
    if (!known.count(code) && RunErrorText(uint16_t(code)) != test::kUnknownErrorText) differing.push_back(code);
  EXPECT_TRUE(differing.empty()) << differing.size() << " codes with a text of their own, the first " << differing[0];
  EXPECT_EQ(RunErrorText(255), "Unknown Error code");
}

}  // namespace
}  // namespace zyn
