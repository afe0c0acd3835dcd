// `zynmag ISSUE` with a damaged, truncated or hostile issue: the real program,
// without a display, refuses it before it would open its window, with one line
// on stderr naming the file and what is wrong, status 2, and nothing written
// in the folder it runs in. A sound issue gets as far as the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/issue_format.h"
#include "embedded/issue_file.h"
#include "support/fixture_issue.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::string kZynmag = std::string(ZYN_BINARY_DIR) + "/zynmag";

void Write(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

// zynmag run in an empty folder of its own with the issue at `issue`, and no
// display to open a window on.
test::ProgramRun RunWithoutDisplay(const fs::path& issue, const fs::path& cwd) {
  return test::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" + kZynmag + "' --no-end-screen '" +
                              issue.string() + "'",
                          cwd);
}

TEST(IssueArgument, ABadIssueIsRefusedBeforeTheWindowWithItsReason) {
  const Bytes good = WriteIssueFile(FixtureIssue());
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // makes the issue at this path
    std::string reason;                         // the line begins "zynmag: PATH: REASON"
  };
  const Case cases[] = {
      {"cut.zyn", [&](const fs::path& p) { Write(p, Bytes(good.begin(), good.begin() + 5000)); },
       "truncated: 5000 of its " + std::to_string(good.size()) + " bytes"},
      {"bit.zyn",
       [&](const fs::path& p) {
         Bytes b = good;
         b[b.size() / 2] ^= 0x10;
         Write(p, b);
       },
       "CRC-32 mismatch"},
      {"escape.zyn",
       [&](const fs::path& p) {
         Issue issue = FixtureIssue();
         issue.musicFile.name = "../ZYN.MUS";
         Write(p, WriteIssueFile(issue));
       },
       "files: data file 1's name \"../ZYN.MUS\" is not a DOS 8.3 file name"},
      {"count.zyn",
       [&](const fs::path& p) {
         Bytes b = good;
         // The text count (the first field of the first section) at its largest, the CRC made right.
         const uint32_t at = issue_format::Get32(&b[issue_format::kTableAt + 4]);
         issue_format::Put32(&b[at], 0xFFFFFFFFu);
         issue_format::Put32(&b[issue_format::kCrcAt],
                             issue_format::Crc32(std::span<const uint8_t>(b).subspan(issue_format::kCrcAt + 4)));
         Write(p, b);
       },
       "texts: the text count is 4294967295; it must be 50"},
      {"empty.zyn", [&](const fs::path& p) { Write(p, {}); }, "too short for an issue file (0 bytes)"},
      {"fifo.zyn", [&](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"missing.zyn", [](const fs::path&) {}, "No such file or directory"},
  };
  test::TempDir issues("issues");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path issue = issues.path / c.name;
    c.make(issue);
    test::TempDir run("run");
    const test::ProgramRun r = RunWithoutDisplay(issue, run.path);
    EXPECT_EQ(r.status, 2);
    const std::string head = "zynmag: " + issue.string() + ": " + c.reason;
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Entries(run.path).empty());
  }
}

TEST(IssueArgument, ABrokenSourceFolderIsRefusedWithItsFileAndLine) {
  test::TempDir dir("source");
  const fs::path src = dir.path / "issue";
  fs::copy(fs::path(ZYN_SOURCE_DIR) / "tests" / "fixture-issue", src, fs::copy_options::recursive);
  // A line of issue.toml that is no TOML.
  std::string toml = test::ReadAll(src / "issue.toml");
  const size_t second = toml.find('\n') + 1;
  toml.insert(second, "this is = = not toml\n");
  std::ofstream(src / "issue.toml", std::ios::binary | std::ios::trunc) << toml;
  test::TempDir run("run");
  const test::ProgramRun r = RunWithoutDisplay(src, run.path);
  EXPECT_EQ(r.status, 2);
  const std::string head = "zynmag: " + (src / "issue.toml").string() + ":2: ";
  EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_TRUE(Entries(run.path).empty());
}

TEST(IssueArgument, ASoundIssueFileAndFolderGetAsFarAsTheWindow) {
  test::TempDir issues("issues");
  Write(issues.path / "good.zyn", WriteIssueFile(FixtureIssue()));
  for (const fs::path& issue : {issues.path / "good.zyn", fs::path(ZYN_SOURCE_DIR) / "tests" / "fixture-issue"}) {
    SCOPED_TRACE(issue);
    test::TempDir run("run");
    const test::ProgramRun r = RunWithoutDisplay(issue, run.path);
    // Read and accepted: the run stops only at the display it does not have.
    EXPECT_NE(r.status, 2);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot start the display"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace zyn
