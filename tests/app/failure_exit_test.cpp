#include "app/failure_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/run_error.h"

namespace zyn {
namespace {

// An error the error report did not show ends the program with its status and
// a line on stderr, the same in the window and in the browser.
TEST(FailureExit, SaysTheErrorAndGivesItsStatus) {
  struct Case {
    std::exception_ptr error;
    std::string text;
    int status;
  };
  const Case cases[] = {
      {std::make_exception_ptr(RunError(101, 2, 40, "write ZYNISSUE.IDX: disk full")),
       "run-time error 101 at 2:40 (write ZYNISSUE.IDX: disk full)", 101},
      {std::make_exception_ptr(KeyboardBreak()), "run-time error 255 at 0:0 (keyboard break)", 255},
      {std::make_exception_ptr(RunError(0, 12, 7, "no code")), "run-time error 0 at 12:7 (no code)", 255},
      {std::make_exception_ptr(std::runtime_error("no display")), "no display", 1},
      {std::make_exception_ptr(WindowClosed()), "window closed", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStderr();
    const Failure f = ReportFailure(c.error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zynmag: " + c.text + "\n");
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.status, c.status);
  }
}

TEST(FailureExit, WhatIsNoErrorOfOursIsThrownOn) {
  EXPECT_THROW(ReportFailure(std::make_exception_ptr(42)), int);
}

}  // namespace
}  // namespace zyn
