#pragma once
// Where every test of the real program in a window starts: the window tools,
// the built program and a private display. A missing tool skips the test, or
// fails it under ./test; a program not built always fails it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/needs.h"
#include "support/xvfb.h"

namespace zyn::test {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZYN_NEED_TOOL(WindowToolsAvailable(), "Xvfb, xdotool or ImageMagick is not installed");
    program_ = std::string(ZYN_BINARY_DIR) + "/zynmag";
    ASSERT_TRUE(std::filesystem::exists(program_)) << program_ << " is not built (the window tests depend on it)";
    display_.emplace();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
  }
  std::string program_;
  std::optional<VirtualDisplay> display_;
};

}  // namespace zyn::test
