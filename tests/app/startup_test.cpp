// The start-up and shut-down of a whole magazine under the headless device,
// with the fixture issue, in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "embedded/data_files.h"
#include "screen/coloured_line.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"
#include "support/text_markup.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::HeadlessDevice;
using test::RecordingMusicPlayer;

// A machine whose report the test sets through its fields. An empty memory size leaves its line
// out of the report, while 0 still gives a "0k" line. The defaults give a processor line and an
// extended memory line, which puts the screen-shot line on row 16.
class FakeMachine : public MachineInfo {
 public:
  int cls = 4;
  // The initialiser belongs to xms alone; ems starts empty.
  std::optional<uint16_t> ems, xms = uint16_t(65535);
  int ProcessorClass() const override { return cls; }
  std::optional<uint16_t> EmsFreeKilobytes() const override { return ems; }
  std::optional<uint16_t> XmsFreeKilobytes() const override { return xms; }
};

// The visible characters of a text with its 0xF9/0xFE codes taken out.
using test::PlainText;

// Takes off the blanks that pad a screen row. Leading spaces stay, and the error line's two-space
// indent is compared with them.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Holds what outlives a run: the folder, the screen and the player's call list, so a test can look
// at them after the Magazine is gone. Input has to be scripted on device_ before Run or
// RunUntilIdle. tmp_ is declared ahead of root_, which is initialised from it.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.emplace(root_); }

  // Runs a whole magazine; the script must carry it to the end.
  Outcome Run() {
    Magazine m(device_, music_, *dir_, FixtureIssue(), machine_);
    return RunMagazine(m);
  }
  // Runs until the script is used up and returns with the magazine waiting.
  void RunUntilIdle() {
    // ScriptExhausted is the expected way out here. It bypasses the normal quit, so the data files
    // are still in the folder afterwards.
    Magazine m(device_, music_, *dir_, FixtureIssue(), machine_);
    EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  }
  // Rows count from 1, as in Attr, whereas the cells under Text().At count from 0.
  std::string Row(int r) { return Trimmed(device_.TextRow(r)); }
  uint8_t Attr(int col, int row) { return device_.Text().At(col - 1, row - 1).attr; }
  bool Exists(const char* name) { return fs::exists(root_ / name); }

  test::TempDir tmp_{"startup"};
  const fs::path root_ = tmp_.path;
  std::optional<DosDir> dir_;
  HeadlessDevice device_;
  // Filled by a script step while the magazine runs; empty means that the step was not reached.
  std::optional<TextConsole::Cells> snapshot_;
  RecordingMusicPlayer music_;
  FakeMachine machine_;
};

TEST_F(StartUpTest, ShowsTheStartUpScreenWithMachineReportAndDeviceMenu) {
  RunUntilIdle();
  const Issue& issue = FixtureIssue();
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 80; ++c) {
      // The stored screen is character and attribute pairs, 80 to a row. Row 1, column 2 counted
      // from 0 is cell 82, so its character is byte 164 and its attribute byte 165.
      ASSERT_EQ(device_.Text().At(c, r).ch, issue.startupScreen[(r * 80 + c) * 2]) << "row " << r + 1 << " col " << c + 1;
      ASSERT_EQ(device_.Text().At(c, r).attr, issue.startupScreen[(r * 80 + c) * 2 + 1]) << "row " << r + 1;
    }
  const std::vector<std::string> expected = {
      "80486 CPU Detected (32 Bit Code Enabled",
      "65535k Extended Memory Available",
      "Screen Shots Are Off",
      "Select Sound Output Device",
      "[S]ound Blaster (OR COMPATIBLE)",
      "[D]isney Sound Source",
      "[P]C Speaker",
      "[N]o Sound (QUIET)",
  };
  // The eight lines fill rows 14 to 21, directly under the 13 rows of the stored screen.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Row(14 + int(i)), expected[i]);
  EXPECT_EQ(Row(22), "");
  // Colour 9 for the report lines; brackets in colour 1 and the rest in 9.
  EXPECT_EQ(Attr(1, 14), 9);
  EXPECT_EQ(Attr(1, 16), 9);
  // Row 18 is the Sound Blaster line: "[" in column 1, "S" in 2, "]" in 3 and "o" in 4.
  EXPECT_EQ(Attr(1, 18), 1);
  EXPECT_EQ(Attr(2, 18), 9);
  EXPECT_EQ(Attr(3, 18), 1);
  EXPECT_EQ(Attr(4, 18), 9);
  // The cursor is hidden; the data files were written before the report.
  EXPECT_FALSE(device_.Text().CursorVisible());
  EXPECT_TRUE(Exists("ZYNISSUE.MUS"));
  EXPECT_TRUE(Exists("zynissue.idx"));
  EXPECT_TRUE(Exists("zynissue.txt"));
  // The player is left alone until a device has been chosen.
  EXPECT_TRUE(music_.calls.empty());
}

// The number of report lines varies with the machine and the menu moves with it: two lines put its
// heading on row 16, three on row 17. The wide flag is expected from class 3 but not from 1 or 2.
TEST_F(StartUpTest, MachineReportFollowsTheMachine) {
  struct Case {
    int cls;
    std::optional<uint16_t> ems, xms;
    std::vector<std::string> lines;
    bool wide;
  } cases[] = {
      {1, {}, {}, {"8088 CPU Detected", "Screen Shots Are Off"}, false},
      {2, uint16_t(0), {}, {"80286 CPU Detected", "0k Expanded Memory Available", "Screen Shots Are Off"}, false},
      {3, {}, uint16_t(0), {"80386 CPU Detected (32 Bit Code Enabled)", "0k Extended Memory Available", "Screen Shots Are Off"}, true},
  };
  for (const Case& c : cases) {
    HeadlessDevice device;
    FakeMachine machine;
    machine.cls = c.cls;
    machine.ems = c.ems;
    machine.xms = c.xms;
    Magazine m(device, music_, *dir_, FixtureIssue(), machine);
    EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Trimmed(device.TextRow(14 + int(i))), c.lines[i]) << c.cls;
    EXPECT_EQ(Trimmed(device.TextRow(14 + int(c.lines.size()))), "Select Sound Output Device") << c.cls;
    EXPECT_EQ(m.blocks.wide, c.wide) << c.cls;
  }
}

// The file has to exist before the run, since the report is written at start-up.
TEST_F(StartUpTest, ScreenShotLineSaysOnWhenTheFileIsThere) {
  std::ofstream(root_ / "zyn93-05.dat") << "x";
  RunUntilIdle();
  EXPECT_EQ(Row(16), "Screen Shots Are On");
}

TEST_F(StartUpTest, EitherCaseOfSChoosesTheSoundBlaster) {
  for (const char* key : {"s", "S"}) {
    RecordingMusicPlayer music;
    HeadlessDevice device;
    device.Keys(key);
    Magazine m(device, music, *dir_, FixtureIssue(), machine_);
    EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
    // An ASSERT, because the checks below index the calls; their order is part of what is tested.
    ASSERT_EQ(music.calls.size(), 3u) << key;
    EXPECT_EQ(music.calls[0].op, "PrepareDevices");
    EXPECT_EQ(music.calls[1].op, "SetVolume");
    EXPECT_EQ(music.calls[1].volumes, (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(music.calls[2].op, "PlayFile");
    EXPECT_EQ(music.calls[2].device, kMusicSoundBlaster);
    EXPECT_EQ(music.calls[2].rate, 10000);
    EXPECT_EQ(music.calls[2].effects, 0);
    EXPECT_EQ(music.calls[2].endMode, 4);
    EXPECT_EQ(music.calls[2].fileName, "ZYNISSUE.MUS");
    EXPECT_TRUE(m.settings.musicOption && m.settings.musicStarted);
    EXPECT_EQ(device.Mode(), ScreenMode::Graphics);
  }
}

// The step after "n" runs once the title is up and waiting, so it sees the finished picture and
// the full palette. What it measures is copied to fadeMs for the check after the run.
TEST_F(StartUpTest, TheTitleFadesInAfterTheDeviceKey) {
  const Issue& issue = FixtureIssue();
  std::vector<uint8_t> title(kFrameBytes);
  ExplodePicture(issue.title, title.data());
  uint64_t fadeMs = 0;
  device_.Keys("n").Do([&] {
    fadeMs = device_.DelayedMs();
    EXPECT_EQ(device_.Mode(), ScreenMode::Graphics);
    EXPECT_TRUE(std::equal(title.begin(), title.end(), device_.Frame()));
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(device_.Palette()[i], (Rgb{issue.title.palette[3 * i], issue.title.palette[3 * i + 1],
                                           issue.title.palette[3 * i + 2]})) << "entry " << i;
  });
  RunUntilIdle();  // waiting for the key after the title
  // The device counts its delays from its creation, so an exact 512 ms also shows that nothing
  // before the fade waited.
  EXPECT_EQ(fadeMs, 64u * 8);  // the fade-in's 64 steps of 8 ms
}

// The device menu takes keys alone: a click (a tap) there is for no screen,
// and the title after it waits for its own key or click.
TEST_F(StartUpTest, AClickAtTheDeviceMenuDoesNotLeaveTheTitle) {
  std::vector<uint8_t> title(kFrameBytes);
  ExplodePicture(FixtureIssue().title, title.data());
  // Both clicks come before the device key. Had one been kept for later, it would have ended the
  // title's wait and the frame would no longer match.
  device_.Click(300, 100).Wait(50).Click(200, 120).Keys("n");
  RunUntilIdle();
  EXPECT_EQ(device_.Mode(), ScreenMode::Graphics);
  EXPECT_TRUE(std::equal(title.begin(), title.end(), device_.Frame())) << "the title was left";
}

TEST_F(StartUpTest, OtherKeysAtTheDeviceMenuChangeNothing) {
  // Plain keys that are no choice, and extended keys whose scan codes equal
  // the codes of S, D, P and N (Del, F10, cursor down, keypad plus).
  device_.Do([this] { snapshot_ = device_.Text().cells(); });
  // Esc is among them: it quits from the main menu but does nothing here.
  device_.Keys("xq1 \r\x1b").Extended(83).Extended(68).Extended(80).Extended(78);
  device_.Do([this] {
    EXPECT_TRUE(device_.Text().cells() == *snapshot_);
    EXPECT_TRUE(music_.calls.empty());
    EXPECT_EQ(device_.Mode(), ScreenMode::Text);
  });
  // A real choice after the ignored keys shows that the menu was still waiting.
  device_.Keys("d");
  RunUntilIdle();
  // Guards against a script that stopped early, in which case the comparisons inside the steps
  // would not have run at all.
  ASSERT_TRUE(snapshot_.has_value());
  ASSERT_EQ(music_.calls.size(), 3u);
  EXPECT_EQ(music_.calls[2].device, kMusicDisney);
}

// N is absent because it makes no player call whose device could be compared.
TEST_F(StartUpTest, DeviceKeysGiveTheirDeviceCodes) {
  struct Case {
    const char* key;
    uint8_t device;
  } cases[] = {{"p", kMusicPcSpeaker}, {"D", kMusicDisney}, {"S", kMusicSoundBlaster}};
  for (const Case& c : cases) {
    RecordingMusicPlayer music;
    HeadlessDevice device;
    device.Keys(c.key);
    Magazine m(device, music, *dir_, FixtureIssue(), machine_);
    EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
    ASSERT_EQ(music.calls.size(), 3u);
    EXPECT_EQ(music.calls[2].device, c.device) << c.key;
  }
}

// The normal way out: no report, status 0, the data files deleted and the screen back in text
// mode.
TEST_F(StartUpTest, NoSoundNeverCallsThePlayerAndAQuitEndsWithTheClosingLines) {
  device_.Keys("n").Keys(" \x1b");  // the title's key, then Quit in the main menu
  Outcome o = Run();
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(o.reported);
  EXPECT_TRUE(music_.calls.empty());
  const Issue& issue = FixtureIssue();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Row(1 + i), PlainText(issue.closingLines[i]));
  EXPECT_EQ(Row(4), "");
  // Three closing lines and a blank row lie above the cursor, which was hidden at start-up and now
  // has its shape back.
  EXPECT_EQ(device_.Text().CursorRow(), 5);
  EXPECT_EQ(device_.Text().CursorStart(), 6);
  EXPECT_EQ(device_.Text().CursorEnd(), 7);
  EXPECT_FALSE(Exists("ZYNISSUE.MUS"));
  EXPECT_FALSE(Exists("zynissue.idx"));
  EXPECT_FALSE(Exists("zynissue.txt"));
  EXPECT_EQ(device_.Mode(), ScreenMode::Text);
}

TEST_F(StartUpTest, ClosingLinesAreColouredPieceByPiece) {
  device_.Keys("n \x1b");
  Run();
  // Every character of the three lines in the colour its pieces name; the
  // pieces run dark grey, light grey, white.
  const Issue& issue = FixtureIssue();
  for (int row = 1; row <= 3; ++row) {
    std::string_view line = issue.closingLines[row - 1];
    // No colour masked to four bits equals 0xFF, so a character ahead of the first colour code
    // fails the test.
    uint8_t colour = 0xFF;
    std::vector<uint8_t> seen;
    int col = 1;
    for (size_t i = 0; i < line.size(); ++i) {
      // 0xF9 and the digit after it set the colour and take no screen column, so col stays put
      // while i moves past both.
      if (line[i] == '\xF9' && i + 1 < line.size()) {
        char d = line[++i];
        // The digit is hexadecimal: '8' gives 8 and 'F' gives 70 - 65 + 10 = 15.
        colour = uint8_t(d <= '9' ? d - '0' : d - 'A' + 10);
        if (seen.empty() || seen.back() != colour) seen.push_back(colour);
        continue;
      }
      // The low four bits are the text colour; the background bits are left out of the comparison.
      EXPECT_EQ(Attr(col, row) & 15, colour) << "row " << row << " col " << col;
      ++col;
    }
    ASSERT_GE(seen.size(), 3u) << "row " << row;
    EXPECT_EQ(seen[0], 8);
    EXPECT_EQ(seen[1], 7);
    EXPECT_EQ(seen[2], 15);
  }
}

TEST_F(StartUpTest, MusicIsStoppedAtShutDownWhenStarted) {
  device_.Keys("s \x1b");
  Outcome o = Run();
  EXPECT_EQ(o.status, 0);
  ASSERT_FALSE(music_.calls.empty());
  // Being the last call, the stop is not followed by another start or volume change.
  EXPECT_EQ(music_.calls.back().op, "StopPlaying");
}

TEST_F(StartUpTest, AFailedMusicStartWritesItsLineAndGoesOn) {
  struct Case {
    int result;
    const char* line;
  } cases[] = {{kPlayNotAMod, "Not a mod"}, {kPlayAlreadyPlaying, "Already playing"}, {kPlayOutOfMemory, "Out of memory"}};
  for (const Case& c : cases) {
    RecordingMusicPlayer music;
    music.playResult = c.result;
    HeadlessDevice device;
    // Row 22 is the one just below the device menu, blank until the player's answer is written
    // there.
    device.Keys("s").Do([&] { EXPECT_EQ(Trimmed(device.TextRow(22)), c.line); });
    Magazine m(device, music, *dir_, FixtureIssue(), machine_);
    EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
    // The flag is set even when the player refuses, so it does not prove that music is playing.
    EXPECT_TRUE(m.settings.musicStarted);
    EXPECT_EQ(device.Mode(), ScreenMode::Graphics);
  }
}

TEST_F(StartUpTest, DataFilesLeftByAnEarlierRunAreReplaced) {
  // The two leftovers differ in case on purpose: the magazine must find both, whichever way their
  // names are spelt.
  std::ofstream(root_ / "zynissue.idx") << "stale";
  std::ofstream(root_ / "ZYNISSUE.TXT") << "stale";
  RunUntilIdle();
  // The stale text is 5 bytes long, so a file that was kept or appended to would show in its size.
  // Looking it up under the leftover's own name shows that this very file was rewritten.
  EXPECT_EQ(fs::file_size(root_ / "zynissue.idx"), FixtureIssue().indexFile.PlainSize());
  EXPECT_EQ(fs::file_size(root_ / "ZYNISSUE.TXT"), FixtureIssue().textFile.PlainSize());
}

// --- the error report ---------------------------------------------------------

const char* kReport[] = {
    "Our apologies, an error has occured.  Please contact a ZYN member with the",
    "following information:",
    "",
    nullptr,  // the error line
    "",
    "Please also include a brief description of what the magazine was doing when",
    "the error occured.",
    "",
};

TEST_F(StartUpTest, AFileFailureEndsInTheReportWithItsCode) {
  // A folder where the index file should go: it cannot be created.
  fs::create_directories(root_ / "ZYNISSUE.IDX");
  device_.Keys("n ");
  Outcome o = Run();
  EXPECT_TRUE(o.reported);
  EXPECT_EQ(o.status, kErrAccessDenied);
  for (int i = 0; i < 8; ++i) {
    // The null entry is row 4, whose text depends on the error and is checked on its own below.
    if (kReport[i]) {
      EXPECT_EQ(Row(1 + i), kReport[i]);
    }
  }
  // Taken from the untrimmed row: the 22 characters of the text and the blank after them.
  EXPECT_EQ(device_.TextRow(2).substr(0, 23), "following information: ");
  // rfind with position 0 matches at the start alone. The number after the colon is left open, so
  // the test fixes the module but not the place within it.
  EXPECT_EQ(Row(4).rfind("  Runtime Error : 5 [File access denied] at " + std::to_string(kModEmbedded) + ":", 0), 0u);
  // The music file written before stays.
  EXPECT_TRUE(Exists("ZYNISSUE.MUS"));
}

TEST_F(StartUpTest, AMissingDataFileAtQuitEndsInFileNotFound) {
  // The index file vanishes while the title waits, after start-up has written it; the space then
  // leaves the title and Esc quits.
  device_.Keys("s").Do([this] { fs::remove(root_ / "zynissue.idx"); }).Keys(" \x1b");
  Outcome o = Run();
  EXPECT_TRUE(o.reported);
  EXPECT_EQ(o.status, kErrFileNotFound);
  EXPECT_EQ(Row(4).rfind("  Runtime Error : 2 [File not found] at ", 0), 0u);
  // Deleted in order: the music file went, the text file after the missing one stays.
  EXPECT_FALSE(Exists("ZYNISSUE.MUS"));
  EXPECT_TRUE(Exists("zynissue.txt"));
  // The failed deletion does not keep the music from being stopped.
  EXPECT_EQ(music_.calls.back().op, "StopPlaying");
}

// A break comes with no place of its own, hence 0:0, and 255 has no text in the report. Unlike a
// quit, it leaves the three data files in the folder.
TEST_F(StartUpTest, TheKeyboardBreakEndsInReport255At0_0) {
  device_.Keys("s").Break();
  Outcome o = Run();
  EXPECT_TRUE(o.reported);
  EXPECT_EQ(o.status, 255);
  EXPECT_EQ(Row(4), "  Runtime Error : 255 [Unknown Error code] at 0:0");
  EXPECT_EQ(music_.calls.back().op, "StopPlaying");
  EXPECT_TRUE(Exists("ZYNISSUE.MUS"));
  EXPECT_TRUE(Exists("zynissue.idx"));
  EXPECT_TRUE(Exists("zynissue.txt"));
}

TEST_F(StartUpTest, TheReportKeepsTheLastTextColour) {
  // With no key before it, the break arrives while the device menu waits.
  device_.Break();
  Run();
  // The device menu's last write was colour 9.
  EXPECT_EQ(Attr(1, 1), 9);
}

// Both runs use the same folder: the first deletes its data files on quitting and the second has
// to write them afresh. A separate device and player keep the first run's screen and calls out of
// the second's results.
TEST_F(StartUpTest, TwoMagazinesRunOneAfterTheOther) {
  device_.Keys("n \x1b");
  EXPECT_EQ(Run().status, 0);
  HeadlessDevice second;
  second.Keys("s \x1b");
  RecordingMusicPlayer music;
  Magazine m(second, music, *dir_, FixtureIssue(), machine_);
  EXPECT_EQ(RunMagazine(m).status, 0);
  EXPECT_EQ(Trimmed(second.TextRow(1)), Trimmed(PlainText(FixtureIssue().closingLines[0])));
}

}  // namespace
}  // namespace zyn

namespace zyn {
namespace {

TEST_F(StartUpTest, MemoryExhaustionIsTheHeapOverflowError) {
  // Thrown from a script step, so it rises from inside the running magazine as a failed allocation
  // would. RunMagazine has to turn it into error 203, with 0:0 as the place because a bad_alloc
  // carries none.
  device_.Keys("n").Do([] { throw std::bad_alloc(); });
  Outcome o = Run();
  EXPECT_TRUE(o.reported);
  EXPECT_EQ(o.status, kErrHeapOverflow);
  EXPECT_EQ(Row(4), "  Runtime Error : 203 [Heap overflow error] at 0:0");
}

}  // namespace
}  // namespace zyn
