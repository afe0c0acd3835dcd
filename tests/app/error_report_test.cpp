#include "app/error_report.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {

TEST(RunErrorText, KnownCodesHaveTheirTextsAndOthersAreUnknown) {
  struct Case {
    uint16_t code;
    const char* text;
  } cases[] = {
      {1, "Invalid DOS function code"}, {2, "File not found"},       {17, "Cannot rename across drives"},
      {100, "Disk read error"},         {106, "Invalid numeric format"}, {150, "Disk is write-protected"},
      {159, "Printer out of Paper"},    {162, "Hardware failure"},     {203, "Heap overflow error"},
      {209, "Overlay file read error"}, {0, "Unknown Error code"},     {7, "Unknown Error code"},
      {107, "Unknown Error code"},      {210, "Unknown Error code"},   {255, "Unknown Error code"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace zyn
