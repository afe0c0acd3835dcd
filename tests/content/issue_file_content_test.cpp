// The real issue packed by `zynpack pack` is the issue the program carries:
// read back, every field and byte is the built-in issue's, and its screen
// shots are the build's screen-shot file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "embedded/issue.h"
#include "embedded/issue_file.h"
#include "support/program_run.h"
#include "support/same_issue.h"
#include "support/shots_file.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

TEST(IssueFileContent, PackedDataIsTheBuiltInIssueAndItsScreenShots) {
  ASSERT_TRUE(test::ShotsFileBuilt());
  test::TempDir dir("pack");
  const test::ProgramRun r = test::RunProgram(
      std::string(ZYN_BINARY_DIR) + "/zynpack pack '" + ZYN_SOURCE_DIR + "/data' x.zyn", dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  // Written whole under its temporary name and renamed: nothing else is left.
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir.path)) entries.push_back(e.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"x.zyn"});

  const std::string bytes = test::ReadAll(dir.path / "x.zyn");
  const auto loaded = ReadIssueFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  test::ExpectSameIssue(loaded->issue(), TheIssue());
  const std::string file = test::ReadAll(test::ShotsFile());
  const std::vector<uint8_t> shots(file.begin(), file.end());
  ASSERT_FALSE(shots.empty());
  EXPECT_TRUE(std::equal(loaded->shots().begin(), loaded->shots().end(), shots.begin(), shots.end()))
      << loaded->shots().size() << " bytes of shots in the issue file, " << shots.size() << " in the screen-shot file";
  EXPECT_TRUE(TheIssue().shots.empty());
}

}  // namespace
}  // namespace zyn
