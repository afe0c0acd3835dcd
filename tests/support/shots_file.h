#pragma once
// The screen-shot file the build packs from the sources (target
// zyn_shots_file), for the tests that put it beside a magazine: the same file
// ./run and the install use, so no test packs one of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace zyn::test {

inline std::filesystem::path ShotsFile() { return std::filesystem::path(ZYN_BINARY_DIR) / "ZYN93-05.DAT"; }

inline ::testing::AssertionResult ShotsFileBuilt() {
  std::error_code ec;
  if (std::filesystem::is_regular_file(ShotsFile(), ec)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ShotsFile() << " is not built (target zyn_shots_file)";
}

// Puts a copy of the file at `to`, replacing one there.
inline ::testing::AssertionResult CopyShotsFile(const std::filesystem::path& to) {
  if (::testing::AssertionResult built = ShotsFileBuilt(); !built) return built;
  std::error_code ec;
  if (!std::filesystem::copy_file(ShotsFile(), to, std::filesystem::copy_options::overwrite_existing, ec))
    return ::testing::AssertionFailure() << "copying " << ShotsFile() << " to " << to << ": " << ec.message();
  return ::testing::AssertionSuccess();
}

}  // namespace zyn::test
