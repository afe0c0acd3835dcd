// The review extract: its name, its contents (the whole page without codes,
// CR LF), the two confirmation tones, and an old extract that survives a
// failed write.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/text_markup.h"
#include "common/keys.h"
#include "reviews/page_fixture.h"
#include "reviews/review_extract.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::PageFixture;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page line without its two-byte 0xFA and 0xFB codes.
std::string Plain(std::string_view s) { return test::VisibleText(s); }

TEST(ReviewExtractName, EightCharactersCleanedPlusRev) {
  const std::pair<const char*, const char*> cases[] = {
      {"Mr. Jones, P.I.", "Mr__Jone.rev"},
      {"Rock & Roll", "Rock___R.rev"},
      {"TETRIS", "TETRIS.rev"},
      {"Bob's Quest", "Bob's_Qu.rev"},
      {"Space Ace 2.0", "Space_Ac.rev"},
      {"AC/DC Rocks", "AC_DC_Ro.rev"},
      {"..\\..\\x", "______x.rev"},
      {"/etc/pw", "_etc_pw.rev"},
      {"x:y;z\"w", "x_y_z_w.rev"},
      {"tab\there\x7F", "tab_here.rev"},
      {"\x01\x1F" "ab-9", "__ab-9.rev"},
      {"Mixed-Case", "Mixed-Ca.rev"},
  };
  for (auto [title, name] : cases) EXPECT_EQ(ReviewExtractName(title), name) << title;
  // Never a way out of the current folder.
  for (int c = 0; c < 256; ++c) {
    const std::string name = ReviewExtractName(std::string(8, char(c)));
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find('\\'), std::string::npos);
    EXPECT_NE(name.substr(0, 2), "..");
  }
}

// Every review of the fixture, extracted from its last screenful: the whole
// page from line 1, codes out, CR LF after every line, and the screen and the
// place on the page as they were.
TEST_F(PageFixture, ExtractHoldsTheWholePageWhateverIsOnScreen) {
  for (uint8_t n = 0; n < issue_.reviewCount; ++n) {
    const ReviewRecord r = Record(n);
    SCOPED_TRACE(r.gameName.Str());
    std::vector<uint8_t> before;
    int top = 0;
    for (int k = 0; k < 5; ++k) device_.Extended(scan::kPgDn);
    device_.Do([&] {
      before = FrameCopy();
      top = page_.topLine;
    });
    device_.Key('e').Do([&] {
      EXPECT_TRUE(FrameCopy() == before);
      EXPECT_EQ(page_.topLine, top);
    });
    device_.Key(27);
    ShowPage(viewer_, n);

    const std::string file = Slurp(dir_.path / ReviewExtractName(r.gameName.View()));
    std::string want;
    for (int i = 1; i <= page_.buffer.lineCount; ++i) want += Plain(page_.buffer.Line(i)) + "\r\n";
    EXPECT_EQ(file, want);
    EXPECT_EQ(size_t(std::count(file.begin(), file.end(), '\n')), r.textLineCount + 20u);
    EXPECT_EQ(file.find('\xFA'), std::string::npos);
    EXPECT_EQ(file.find('\xFB'), std::string::npos);
    EXPECT_EQ(file.substr(0, file.find('\r')), "Game Name:" + r.gameName.Str());
  }
  const std::string quartz = Slurp(dir_.path / "Quartz_P.rev");
  EXPECT_NE(quartz.find("\r\nGame Score:21.6\r\n  [Bonus  :0   Penalty:0]\r\n\r\n"), std::string::npos);
  EXPECT_NE(quartz.find("\r\nReviewed By: Tester\r\n"), std::string::npos);
  EXPECT_EQ(quartz.substr(quartz.size() - 2), "\r\n");
}

// Wait 200 ms, 1000 Hz for 100 ms, 100 ms gap, 500 Hz for 100 ms, 200 ms;
// a second extract writes the same file and sounds again.
TEST_F(PageFixture, ExtractSoundsTwoTonesEachTime) {
  uint64_t t0 = 0, t1 = 0, t2 = 0;
  device_.Do([&] { t0 = device_.NowMs(); }).Key('E').Do([&] { t1 = device_.NowMs(); });
  device_.Extended(18).Do([&] { t2 = device_.NowMs(); }).Key(27);
  ShowPage(viewer_, 0);
  EXPECT_EQ(t1 - t0, 700u);
  ASSERT_EQ(device_.Tones().size(), 4u);
  const auto& tones = device_.Tones();
  EXPECT_EQ(tones[0].hz, 1000u);
  EXPECT_EQ(tones[0].startMs, t0 + 200);
  EXPECT_EQ(tones[0].stopMs, t0 + 300);
  EXPECT_EQ(tones[1].hz, 500u);
  EXPECT_EQ(tones[1].startMs, t0 + 400);
  EXPECT_EQ(tones[1].stopMs, t0 + 500);
  EXPECT_EQ(tones[2].hz, 1000u);
  EXPECT_GE(tones[2].startMs, t1 + 200);
  EXPECT_EQ(tones[3].stopMs, tones[2].startMs + 300);
  EXPECT_GE(t2, tones[3].stopMs + 200);

  // Only the extract is left beside the data files.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Quartz_P.rev", "zynissue.idx", "zynissue.txt"}));
}

// Codes come out in pairs wherever they stand, a code as a line's last byte
// alone; 0xF9 stays; empty lines stay empty.
TEST(ReviewExtract, CodesOutEmptyLinesKept) {
  test::TempDir dir;
  DosDir files(dir.path);
  test::HeadlessDevice device;
  PageBuffer page;
  page.SetLine(1, "\xFA" "1Label:\xFA" "4\xFB" "2Value");
  page.SetLine(3, "\xFA\xFA" "x\xFB");
  page.SetLine(4, std::string(59, 'y') + "\xFA");
  page.SetLine(5, "keep \xF9" "1 this");
  page.lineCount = 6;
  WriteReviewExtract(device, files, page, "Code Test");
  EXPECT_EQ(Slurp(dir.path / "Code_Tes.rev"),
            "Label:Value\r\n\r\nx\r\n" + std::string(59, 'y') + "\r\nkeep \xF9" "1 this\r\n\r\n");
}

// An existing extract is replaced, also one whose name differs in case; a
// rename onto something that is no file fails in the report and leaves it.
TEST(ReviewExtract, ReplacesTheOldExtractAndReportsAFailedRename) {
  test::TempDir dir;
  DosDir files(dir.path);
  test::HeadlessDevice device;
  PageBuffer page;
  page.SetLine(1, "new");
  page.lineCount = 1;
  dir.WriteBytes("tetris.rev", {'o', 'l', 'd'});
  WriteReviewExtract(device, files, page, "TETRIS");
  EXPECT_EQ(Slurp(dir.path / "tetris.rev"), "new\r\n");
  EXPECT_FALSE(fs::exists(dir.path / "TETRIS.rev") && !fs::equivalent(dir.path / "TETRIS.rev", dir.path / "tetris.rev"));

  fs::create_directory(dir.path / "Blocked.rev");
  fs::create_directory(dir.path / "Blocked.rev" / "inside");
  try {
    WriteReviewExtract(device, files, page, "Blocked");
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_NE(e.code(), 0);
    EXPECT_EQ(e.segment(), kModReviews);
  }
  EXPECT_TRUE(fs::is_directory(dir.path / "Blocked.rev" / "inside"));
  EXPECT_FALSE(fs::exists(dir.path / "Blocked.$$$"));
  EXPECT_EQ(device.Tones().size(), 2u);  // only the first extract sounded
}

// A disk that fills up mid-write (a file-size limit in a child process): the
// report's code is the write error, the old extract is whole, no temporary
// file is left, no tone sounds.
TEST(ReviewExtract, AFullDiskLeavesTheOldExtract) {
  test::TempDir dir;
  DosDir files(dir.path);
  PageBuffer page;
  for (int n = 1; n <= 125; ++n) page.SetLine(n, std::string(60, char('A' + n % 26)));
  page.lineCount = 125;
  const std::string old = "Game Name:Tetris\r\nthe earlier extract\r\n";
  dir.WriteBytes("TETRIS.rev", std::vector<uint8_t>(old.begin(), old.end()));

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    test::HeadlessDevice device;
    int code = 0;
    try {
      WriteReviewExtract(device, files, page, "TETRIS");
    } catch (const RunError& e) {
      code = e.code();
    }
    _exit(device.Tones().empty() ? code : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kErrDiskWrite);
  EXPECT_EQ(Slurp(dir.path / "TETRIS.rev"), old);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"TETRIS.rev"}));
}

}  // namespace
}  // namespace zyn
