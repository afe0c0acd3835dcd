// The real program in its window under faults and bad input: a folder it
// cannot write, a full disk, data files deleted or overwritten while it runs,
// a cut screen-shot file, the keyboard break, SIGTERM and the window closed in
// every kind of screen, no display, no sound device. Each run shows the report
// or the behaviour it should, and loses nothing: no half-written data file
// where a whole one was, earlier extracts intact, no colour left on the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/magazine.h"
#include "embedded/data_files.h"
#include "platform/host_machine.h"
#include "reviews/review_index.h"
#include "screen/canvas.h"
#include "shots/shot_viewer.h"
#include "support/headless_device.h"
#include "support/needs.h"
#include "support/recording_music_player.h"
#include "support/report_texts.h"
#include "support/shots_file.h"
#include "support/text_markup.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::PlainText;

using test::TempDir;
using test::ReadAll;

void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

const char* const kDataFiles[3] = {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"};

// The three data files as the program writes them, by name.
std::map<std::string, std::string> WholeDataFiles() {
  TempDir dir("whole");
  DosDir dos(dir.path);
  WriteMusicFile(TheIssue(), dos);
  WriteIndexFile(TheIssue(), dos);
  WriteTextFile(TheIssue(), dos);
  std::map<std::string, std::string> out;
  for (const char* name : kDataFiles) out[name] = ReadAll(dir.path / name);
  return out;
}

// Files the program may leave half-way: the temporary names of data files and extracts.
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".$$$") out.push_back(e.path().filename().string());
  return out;
}

// Where the pointer rests in the window and on the headless device.
constexpr int kRestX = 620, kRestY = 380;

using Keys = std::vector<std::string>;
using FolderAction = std::function<void(const fs::path&)>;

// Paths from the device menu to each kind of screen.
const Keys kToMenu = {"s", "space"};
const Keys kToReviewPage = {"s", "space", "Return", "Return", "Return"};
const Keys kToOptions = {"s", "space", "Up", "Return"};
const Keys kToStaffList = {"s", "space", "Down", "Down", "Return", "Up", "Return"};
const Keys kToAdvertPicture = {"s", "space", "Down", "Return", "Down", "Return"};
const Keys kToScroller = {"s", "space", "Down", "Return", "Return"};
const Keys kToScreenShot = {"s", "space", "Down", "Down", "Down", "Down", "Return", "Up", "Return", "Return"};
const Keys kToShotMenu = {"s", "space", "Down", "Down", "Down", "Down", "Return", "Up", "Return"};

// The headless magazine after the same keys: what the window should show, or
// the status of the report the run ended in.
struct Replay {
  test::Image on, off;  // the canvas with blinking text in both phases
  std::optional<int> status;
  std::vector<uint8_t> frame;  // the graphics frame buffer at the end
  std::string extractName, extract;
};

Replay Headless(const Keys& keys, const FolderAction& atDeviceMenu = {}, bool shots = false) {
  TempDir dir("headless");
  if (shots) {
    EXPECT_TRUE(test::CopyShotsFile(dir.path / kShotFileName));
  }
  DosDir dos(dir.path);
  test::HeadlessDevice device(true);
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, TheIssue(), machine);
  device.MoveTo(PointerUnderMouse(kRestX, kRestY).x, PointerUnderMouse(kRestX, kRestY).y);
  if (atDeviceMenu) device.Do([&] { atDeviceMenu(dir.path); });
  for (const std::string& k : keys) test::ScriptXKey(device, k);
  Replay r;
  try {
    Outcome o = RunMagazine(m);
    r.status = o.status;
  } catch (const test::ScriptExhausted&) {
  }
  r.on = test::Image{kCanvasWidth, kCanvasHeight, device.Canvas(true)};
  r.off = test::Image{kCanvasWidth, kCanvasHeight, device.Canvas(false)};
  r.frame.assign(device.Frame(), device.Frame() + kFrameBytes);
  for (auto& e : fs::directory_iterator(dir.path))
    if (e.path().extension() == ".rev") {
      r.extractName = e.path().filename().string();
      r.extract = ReadAll(e.path());
    }
  return r;
}

// A replay without folder actions, made once for each path of keys.
const Replay& CachedHeadless(const Keys& keys, bool shots = false) {
  static std::map<std::pair<Keys, bool>, Replay> cache;
  auto it = cache.find({keys, shots});
  if (it == cache.end()) it = cache.emplace(std::make_pair(keys, shots), Headless(keys, {}, shots)).first;
  return it->second;
}

bool HasEscape(const std::string& s) { return s.find('\x1b') != std::string::npos; }

using test::ReportLine;
// The keyboard break's report line, address and all.
constexpr const char* kBreakLine = "  Runtime Error : 255 [Unknown Error code] at 0:0";

class FaultWindowTest : public test::WindowFixture {
 protected:

  std::unique_ptr<test::WindowedProgram> Start(const fs::path& dir, std::vector<std::string> wrapper = {}) {
    std::vector<std::string> args(wrapper.begin() + (wrapper.empty() ? 0 : 1), wrapper.end());
    if (!wrapper.empty()) args.push_back(program_);
    for (const char* a : {"--scale", "1", "--no-aspect", "--no-end-screen"}) args.push_back(a);
    return std::make_unique<test::WindowedProgram>(*display_, dir, wrapper.empty() ? program_ : wrapper[0], args);
  }

  // Waits for the window and the device menu (the data files are written then).
  static bool AtDeviceMenu(test::WindowedProgram& p, int timeoutMs = 10000) {
    if (!p.WaitForWindow(std::string(TheIssue().magazineName), timeoutMs)) return false;
    // Through a point beside the rest: xdotool's synchronous move waits for a
    // motion, and the pointer may already rest there from the run before.
    p.MoveMouse(kRestX - 1, kRestY - 1);
    p.MoveMouse(kRestX, kRestY);
    const std::string trace = "zynmag: device menu at";
    for (int waited = 0; waited < timeoutMs && p.Running(); waited += 50) {
      // On a terminal (under script) the trace comes with the output.
      if (p.Stderr().find(trace) != std::string::npos || p.Stdout().find(trace) != std::string::npos) return true;
      SleepMs(50);
    }
    return false;
  }

  static void Type(test::WindowedProgram& p, const Keys& keys) {
    for (const std::string& k : keys) ASSERT_TRUE(p.Key(k));
  }

  // Waits until the window shows what the headless device showed.
  static bool Shows(test::WindowedProgram& p, const Replay& r, int timeoutMs = 4000) {
    test::Image shot;
    for (int waited = 0; waited < timeoutMs && p.Running(); waited += 100) {
      if (p.Screenshot(shot) && (test::DifferingPixels(shot, r.on) == 0 || test::DifferingPixels(shot, r.off) == 0))
        return true;
      SleepMs(100);
    }
    test::WritePng(std::string(ZYN_BINARY_DIR) + "/faults-window.png", shot);
    test::WritePng(std::string(ZYN_BINARY_DIR) + "/faults-headless.png", r.on);
    return false;
  }

  // Waits until the window's picture moves (the scroller, past its fade).
  static bool Moving(test::WindowedProgram& p, int timeoutMs = 4000) {
    test::Image a, b;
    int moves = 0;
    for (int waited = 0; waited < timeoutMs && p.Running(); waited += 100) {
      if (!p.Screenshot(b)) return false;
      if (!a.pixels.empty() && test::DifferingPixels(a, b) != 0 && ++moves >= 3) return true;
      a = b;
      SleepMs(100);
    }
    return false;
  }

  // Brings the window to the screen the keys lead to, and checks it shows it.
  void Reach(test::WindowedProgram& p, const Keys& keys, bool shots = false) {
    Type(p, keys);
    if (keys == kToScroller) {
      EXPECT_TRUE(Moving(p)) << "the scroller does not move";
      SleepMs(300);
      return;
    }
    EXPECT_TRUE(Shows(p, CachedHeadless(keys, shots))) << "the window does not show the screen of the headless device";
  }

  // The normal end: status 0, the closing lines, the data files deleted, no report.
  static void ExpectNormalEnd(test::WindowedProgram& p, const fs::path& dir) {
    EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
    const std::string out = p.Stdout(), err = p.Stderr();
    for (std::string_view line : TheIssue().closingLines) EXPECT_NE(out.find(PlainText(line)), std::string::npos) << out;
    for (const char* name : kDataFiles) EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_EQ(err.find("Runtime Error"), std::string::npos) << err;
    EXPECT_EQ(err.find("the display refused"), std::string::npos) << err;
    EXPECT_FALSE(HasEscape(out) || HasEscape(err)) << "colour codes on a stream that is not a terminal";
  }

  // The error report with `code`, as the exit status and on stderr.
  static void ExpectReport(test::WindowedProgram& p, int code) {
    EXPECT_EQ(p.Wait(15000), code) << p.Stderr();
    const std::string out = p.Stdout(), err = p.Stderr();
    EXPECT_NE(err.find("Our apologies, an error has occured."), std::string::npos) << err;
    EXPECT_NE(err.find(ReportLine(code)), std::string::npos) << err;
    EXPECT_EQ(out.find(PlainText(TheIssue().closingLines[0])), std::string::npos) << out;
    EXPECT_FALSE(HasEscape(out) || HasEscape(err)) << "colour codes on a stream that is not a terminal";
  }

};

// The sanitizers' options (set by the run, as ./test does) for a program that
// runs as another user: each suppressions file they name, which may sit in a
// private folder that user cannot enter, is copied into `dir` (which anyone
// may read) and named there. As `env` arguments, empty where none are set.
std::vector<std::string> SanitizerOptionsFor(const fs::path& dir) {
  std::vector<std::string> out;
  fs::permissions(dir, fs::perms(0755));
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* set = std::getenv(name);
    if (!set) continue;
    std::string options = set;
    const std::string key = "suppressions=";
    for (size_t at = options.find(key); at != std::string::npos; at = options.find(key, at + 1)) {
      const size_t from = at + key.size(), to = std::min(options.find_first_of(": ,\n", from), options.size());
      const fs::path original = options.substr(from, to - from);
      const fs::path copy = dir / (std::string(name) + ".supp");
      std::error_code ec;
      if (!fs::copy_file(original, copy, fs::copy_options::overwrite_existing, ec)) continue;
      fs::permissions(copy, fs::perms(0644));
      options.replace(from, to - from, copy.string());
    }
    out.push_back(std::string(name) + "=" + options);
  }
  return out;
}

// The start-up's first file creation fails: a read-only file system is a
// write-protected disk, a folder the reader may not write is access denied.
TEST_F(FaultWindowTest, ReadOnlyFolderEndsInTheReportOfTheFirstFile) {
  const bool root = geteuid() == 0;
  const std::string unshare = root ? "unshare -m" : "unshare -rm";
  const bool canMount =
      OnPath("unshare") && std::system((unshare + " sh -c 'mount -t tmpfs none /mnt' >/dev/null 2>&1").c_str()) == 0;

  struct Case {
    const char* what;
    int code;
    const char* line;  // the report's line up to the address
  } cases[] = {{"read-only file system", kErrWriteProtected, "  Runtime Error : 150 [Disk is write-protected] at "},
               {"no write permission", kErrAccessDenied, "  Runtime Error : 5 [File access denied] at "}};
  std::string notRun;
  TempDir options("readonly-options");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("readonly");
    std::vector<std::string> wrapper;
    if (c.code == kErrWriteProtected) {
      if (!canMount) {
        notRun += std::string(c.what) + ": no mount namespace here; ";
        continue;
      }
      // The folder mounted read-only over itself; the program starts in the new mount.
      const std::string script = "d=$(pwd -P) && mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" && "
                                 "cd \"$d\" && exec \"$0\" \"$@\"";
      wrapper = {"/usr/bin/env", "unshare", root ? "-m" : "-rm", "sh", "-c", script};
    } else if (root) {
      // Root may write anywhere: the program runs as nobody.
      if (!OnPath("setpriv")) {
        notRun += std::string(c.what) + ": no setpriv here; ";
        continue;
      }
      wrapper = {"/usr/bin/env"};
      for (const std::string& o : SanitizerOptionsFor(options.path)) wrapper.push_back(o);
      for (const char* a : {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}) wrapper.push_back(a);
    }
    if (c.code == kErrAccessDenied) fs::permissions(dir.path, fs::perms(0555));
    auto p = Start(dir.path, wrapper);
    ExpectReport(*p, c.code);
    // The report names the data file layer as the place.
    EXPECT_NE(p->Stderr().find(c.line + std::to_string(kModEmbedded) + ":"), std::string::npos) << p->Stderr();
    fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
    for (const char* name : kDataFiles) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    EXPECT_TRUE(TemporaryFiles(dir.path).empty());
  }
  if (!notRun.empty()) GTEST_SKIP() << notRun;
}

// A file-size limit the review text outgrows: the disk write error, the files
// before it whole, and no half of the text file, over an earlier whole one or none.
TEST_F(FaultWindowTest, FullDiskWhileTheDataFilesAreWritten) {
  ZYN_NEED_TOOL(OnPath("prlimit"), "prlimit is not installed");
  const auto whole = WholeDataFiles();
  constexpr uint64_t kLimit = 100000;
  ASSERT_LT(whole.at("ZYNISSUE.MUS").size(), kLimit);
  ASSERT_LT(whole.at("zynissue.idx").size(), kLimit);
  ASSERT_GT(whole.at("zynissue.txt").size(), kLimit);
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over the files of an earlier run" : "in an empty folder");
    TempDir dir("fulldisk");
    if (earlier)
      for (auto& [name, bytes] : whole) WriteAll(dir.path / name, bytes);
    auto p = Start(dir.path, {"/usr/bin/env", "SDL_DISKAUDIOFILE=/dev/null", "prlimit",
                              "--fsize=" + std::to_string(kLimit)});
    ExpectReport(*p, kErrDiskWrite);
    EXPECT_EQ(ReadAll(dir.path / "ZYNISSUE.MUS"), whole.at("ZYNISSUE.MUS"));
    EXPECT_EQ(ReadAll(dir.path / "zynissue.idx"), whole.at("zynissue.idx"));
    if (earlier) EXPECT_EQ(ReadAll(dir.path / "zynissue.txt"), whole.at("zynissue.txt"));
    else EXPECT_FALSE(fs::exists(dir.path / "zynissue.txt"));
    EXPECT_TRUE(TemporaryFiles(dir.path).empty());
  }
}

// The disk fills up (a file-size limit set on the running program) as a review
// is saved: the disk write error, and the extract saved earlier is untouched.
TEST_F(FaultWindowTest, FullDiskWhileAnExtractIsWrittenKeepsTheEarlierExtract) {
  Keys keys = kToReviewPage;
  keys.push_back("e");
  const Replay saved = Headless(keys);
  ASSERT_FALSE(saved.extractName.empty());
  ASSERT_GT(saved.extract.size(), 1000u);
  const std::string earlier = "An extract saved by an earlier run.\r\n";

  TempDir dir("extract");
  WriteAll(dir.path / saved.extractName, earlier);
  // The disk audio goes elsewhere, so only the extract meets the limit.
  auto p = Start(dir.path, {"/usr/bin/env", "SDL_DISKAUDIOFILE=/dev/null"});
  ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
  Reach(*p, kToReviewPage);
  // Room for the report on stderr, not for the extract's last byte.
  const rlimit limit{rlim_t(saved.extract.size() - 1), rlim_t(saved.extract.size() - 1)};
  ASSERT_LT(fs::file_size(dir.path / "stderr.txt") + 800, limit.rlim_cur);
  ASSERT_EQ(prlimit(p->Pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
  ASSERT_TRUE(p->Key("e"));
  ExpectReport(*p, kErrDiskWrite);
  EXPECT_EQ(ReadAll(dir.path / saved.extractName), earlier);
  EXPECT_TRUE(TemporaryFiles(dir.path).empty());
  // After a report the data files stay, whole.
  const auto whole = WholeDataFiles();
  for (const char* name : kDataFiles) EXPECT_EQ(ReadAll(dir.path / name), whole.at(name)) << name;
}

// A data file deleted while the magazine runs: the next review page, or the
// quit, ends in "File not found"; the files after it in the deleting order stay.
TEST_F(FaultWindowTest, DataFileDeletedWhileTheMagazineRuns) {
  struct Case {
    const char* what;
    const char* deleted;
    Keys keys;
    std::vector<const char*> left;
  } cases[] = {
      {"the next review page", "zynissue.idx", kToReviewPage, {"ZYNISSUE.MUS", "zynissue.txt"}},
      {"the quit, index gone", "zynissue.idx", {"s", "space", "Escape"}, {"zynissue.txt"}},
      {"the quit, music gone while playing", "ZYNISSUE.MUS", {"s", "space", "Escape"}, {"zynissue.idx", "zynissue.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("deleted");
    auto p = Start(dir.path);
    ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
    ASSERT_TRUE(fs::remove(dir.path / c.deleted));
    Type(*p, c.keys);
    ExpectReport(*p, kErrFileNotFound);
    std::vector<const char*> present;
    for (const char* name : kDataFiles)
      if (fs::exists(dir.path / name)) present.push_back(name);
    EXPECT_EQ(present, c.left);
  }
}

// A screen-shot file cut inside the picture asked for: "Disk read error", and
// the picture was never drawn in part.
TEST_F(FaultWindowTest, TruncatedScreenShotFileIsADiskReadError) {
  const uint8_t picture = 12;  // the first of the shot menu
  const uintmax_t cut = uintmax_t(kShotPictureBytes) * picture + kShotPictureBytes / 2;
  auto truncate = [&](const fs::path& dir) { fs::resize_file(dir / kShotFileName, cut); };

  // The headless device at the same step: the frame buffer still holds the menu.
  const Replay menu = Headless(kToShotMenu, {}, true);
  const Replay failed = Headless(kToScreenShot, truncate, true);
  ASSERT_TRUE(failed.status.has_value());
  EXPECT_EQ(*failed.status, kErrDiskRead);
  EXPECT_TRUE(failed.frame == menu.frame) << "part of the picture was drawn";

  TempDir dir("shots");
  ASSERT_TRUE(test::CopyShotsFile(dir.path / kShotFileName));
  ASSERT_GT(fs::file_size(dir.path / kShotFileName), cut);
  truncate(dir.path);
  auto p = Start(dir.path);
  ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
  Type(*p, kToShotMenu);
  EXPECT_TRUE(Shows(*p, menu));
  ASSERT_TRUE(p->Key("Return"));
  ExpectReport(*p, kErrDiskRead);
  EXPECT_EQ(fs::file_size(dir.path / kShotFileName), cut);
}

// One 440-byte record with every byte `fill` and the given first text line.
std::string Record(uint8_t fill, int32_t firstLine) {
  std::string r(kReviewRecordSize, char(fill));
  for (int i = 0; i < 4; ++i) r[2 + i] = char(uint32_t(firstLine) >> (8 * i));
  return r;
}
std::string EveryRecord(const std::string& index, const std::string& record) {
  std::string out;
  for (size_t i = 0; i < index.size() / kReviewRecordSize; ++i) out += record;
  return out;
}
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (char& c : out) c = char(gen());
  return out;
}

// The index and the review text overwritten while the magazine runs (after the
// review lists were made from the good index): the review page shows the
// mended record, as the headless device does, or ends in the report the
// headless device ends in. Never a crash.
TEST_F(FaultWindowTest, OverwrittenIndexAndTextShowMendedValuesOrTheReport) {
  const auto whole = WholeDataFiles();
  const std::string& idx = whole.at("zynissue.idx");
  const std::string& txt = whole.at("zynissue.txt");
  const int32_t lines = int32_t(txt.size() / kReviewLineSize);
  struct Case {
    const char* what;
    std::string index, text;
    std::optional<int> expected;  // the report, where the bytes decide it
  } cases[] = {
      {"every field at its top (group, type, line count, lengths, ratings 255)", EveryRecord(idx, Record(0xFF, 0)), txt,
       std::nullopt},
      {"every field zero", EveryRecord(idx, Record(0x00, 0)), txt, std::nullopt},
      {"first line past the end", EveryRecord(idx, Record(0xFF, lines)), txt, kErrDiskRead},
      {"first line before the start", EveryRecord(idx, Record(0xFF, -1)), txt, kErrDiskRead},
      {"the 105th line one past the end", EveryRecord(idx, Record(0xFF, lines - 104)), txt, kErrDiskRead},
      {"the record cut off", idx.substr(0, 100), txt, kErrDiskRead},
      {"random index and text", RandomBytes(idx.size(), 1), RandomBytes(txt.size(), 2), std::nullopt},
      {"random text", idx, RandomBytes(txt.size(), 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto overwrite = [&](const fs::path& dir) {
      WriteAll(dir / "zynissue.idx", c.index);
      WriteAll(dir / "zynissue.txt", c.text);
    };
    const Replay r = Headless(kToReviewPage, overwrite);
    std::printf("overwritten, %s: %s\n", c.what,
                r.status ? ("report " + std::to_string(*r.status)).c_str() : "the review page");
    if (std::getenv("ZYN_KEEP_STEPS"))
      test::WritePng(std::string(ZYN_BINARY_DIR) + "/faults-overwritten-" + std::to_string(&c - cases) + ".png", r.on);
    if (c.expected) {
      EXPECT_EQ(r.status, c.expected);
    }

    TempDir dir("overwritten");
    auto p = Start(dir.path);
    ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
    overwrite(dir.path);
    Type(*p, kToReviewPage);
    if (r.status) {
      ExpectReport(*p, *r.status);
      continue;
    }
    EXPECT_TRUE(Shows(*p, r)) << "the review page differs from the headless device's";
    ASSERT_TRUE(p->Signal(SIGTERM));
    ExpectNormalEnd(*p, dir.path);
  }
}

// The keyboard break, typed or sent from outside, at the device menu, in a
// page and during the scroller: the report with 255 at 0:0, the data files kept.
TEST_F(FaultWindowTest, KeyboardBreakEndsInTheReport) {
  const auto whole = WholeDataFiles();
  struct Where {
    const char* what;
    Keys keys;
  } wheres[] = {{"the device menu", {}}, {"a review page", kToReviewPage}, {"the scroller", kToScroller}};
  for (const Where& w : wheres)
    for (bool typed : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + (typed ? ", Ctrl+C" : ", SIGINT"));
      TempDir dir("break");
      auto p = Start(dir.path);
      ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
      if (!w.keys.empty()) Reach(*p, w.keys);
      ASSERT_TRUE(typed ? p->Key("ctrl+c") : p->Signal(SIGINT));
      ExpectReport(*p, 255);
      EXPECT_NE(p->Stderr().find(kBreakLine), std::string::npos) << p->Stderr();
      for (const char* name : kDataFiles) EXPECT_EQ(ReadAll(dir.path / name), whole.at(name)) << name;
    }
}

// SIGTERM and the window closed end through the normal shut-down in every kind of screen.
TEST_F(FaultWindowTest, SigtermAndTheWindowClosedEndNormallyInEveryScreen) {
  struct Where {
    const char* what;
    Keys keys;
    bool shots = false;
  } wheres[] = {
      {"the main menu", kToMenu},          {"a review page", kToReviewPage},
      {"the options page", kToOptions},    {"the staff list (text mode)", kToStaffList},
      {"an advert picture", kToAdvertPicture}, {"the scroller", kToScroller},
      {"a screen shot", kToScreenShot, true},
  };
  for (const Where& w : wheres)
    for (bool term : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + (term ? ", SIGTERM" : ", window closed"));
      TempDir dir("term");
      if (w.shots) {
        ASSERT_TRUE(test::CopyShotsFile(dir.path / kShotFileName));
      }
      auto p = Start(dir.path);
      ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
      Reach(*p, w.keys, w.shots);
      ASSERT_TRUE(term ? p->Signal(SIGTERM) : p->CloseWindow());
      ExpectNormalEnd(*p, dir.path);
      if (w.shots) {
        EXPECT_TRUE(fs::exists(dir.path / kShotFileName));
      }
    }
}

// No display: a clear message on stderr and a plain non-zero status, before
// any data file is written.
TEST_F(FaultWindowTest, NoDisplayIsAClearErrorWithoutACrash) {
  const std::vector<std::vector<std::string>> wrappers = {
      {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"},
      {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "DISPLAY=:59999"},
      {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "DISPLAY=no-such-display"},
  };
  for (const auto& w : wrappers) {
    SCOPED_TRACE(w.back());
    TempDir dir("nodisplay");
    auto p = Start(dir.path, w);
    const int status = p->Wait(10000);
    EXPECT_EQ(status, 1) << p->Stderr();  // not a signal's 128 + n, not a hang
    EXPECT_NE(p->Stderr().find("zynmag: cannot start the display"), std::string::npos) << p->Stderr();
    EXPECT_EQ(p->Stdout(), "");
    for (const char* name : kDataFiles) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    EXPECT_TRUE(TemporaryFiles(dir.path).empty());
  }
}

// No sound device: silent, and the rest of the magazine works, the extract's
// beeps included.
TEST_F(FaultWindowTest, NoAudioDeviceIsSilentAndEverythingElseWorks) {
  Keys keys = kToReviewPage;
  keys.push_back("e");
  const Replay saved = Headless(keys);
  TempDir dir("noaudio");
  auto p = Start(dir.path, {"/usr/bin/env", "SDL_AUDIODRIVER=no-such-driver"});
  ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
  Reach(*p, kToReviewPage);
  ASSERT_TRUE(p->Key("e"));
  EXPECT_TRUE(Shows(*p, saved));
  std::string written;
  for (int i = 0; i < 30 && (written = ReadAll(dir.path / saved.extractName)) != saved.extract; ++i) SleepMs(100);
  EXPECT_EQ(written, saved.extract);
  Type(*p, {"Escape", "Escape", "Escape", "Escape"});  // page, list, group menu, quit
  ExpectNormalEnd(*p, dir.path);
  EXPECT_FALSE(fs::exists(dir.path / "audio.raw"));
}

// On a terminal the last text screen is echoed in colour: every coloured line
// ends with the reset, so the terminal is left in its own colours.
TEST_F(FaultWindowTest, TheTerminalIsLeftInItsOwnColours) {
  ZYN_NEED_TOOL(OnPath("script"), "script (util-linux) is not installed");
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "the closing lines" : "the error report");
    TempDir dir("tty");
    // script gives the program a terminal and copies what it shows to stdout.
    const std::string command = Quote(program_) + " --scale 1 --no-aspect --no-end-screen";
    test::WindowedProgram p(*display_, dir.path, "/usr/bin/script", {"-qec", command, "/dev/null"});
    ASSERT_TRUE(AtDeviceMenu(p)) << p.Stdout();
    if (quit) {
      Type(p, {"s", "space", "Escape"});
      EXPECT_EQ(p.Wait(15000), 0) << p.Stdout();
    } else {
      ASSERT_TRUE(p.Key("ctrl+c"));
      EXPECT_EQ(p.Wait(15000), 255) << p.Stdout();
    }
    const std::string out = p.Stdout();
    // The closing lines colour each word in pieces: read them without the codes.
    std::string plain;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\x1b') {
        while (i < out.size() && out[i] != 'm') ++i;
        continue;
      }
      plain += out[i];
    }
    EXPECT_NE(plain.find(quit ? PlainText(TheIssue().closingLines[2]) : std::string(kBreakLine)), std::string::npos)
        << plain;
    ASSERT_TRUE(HasEscape(out)) << "no colours on a terminal";
    // Line by line: a line that sets a colour ends with the reset.
    size_t start = 0;
    while (start < out.size()) {
      size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(start, end - start);
      while (!line.empty() && line.back() == '\r') line.pop_back();
      if (HasEscape(line) && line.find("\x1b[0;") != std::string::npos) {
        EXPECT_TRUE(line.size() >= 4 && line.compare(line.size() - 4, 4, "\x1b[0m") == 0) << line;
      }
      start = end + 1;
    }
    EXPECT_EQ(out.rfind("\x1b["), out.rfind("\x1b[0m")) << "the last colour code is not the reset";
  }
}

// ---------------------------------------------------------------------------
// A hostile folder: something placed at every name the program writes or
// reads, by a neighbour who shares the folder.

// Links at every name the program writes (the data files and their temporary
// names, an extract and its temporary name) point out of the folder, and a
// dangling one sits at the first screenshot's name: nothing outside changes,
// the program works (the extract, a screenshot under the next free number)
// and ends normally.
TEST_F(FaultWindowTest, LinksAtEveryNameItWritesChangeNothingOutside) {
  Keys keys = kToReviewPage;
  keys.push_back("e");
  const Replay saved = Headless(keys);
  ASSERT_FALSE(saved.extractName.empty());
  const std::string extractStem = saved.extractName.substr(0, saved.extractName.size() - 4);

  TempDir dir("hostile"), outside("hostile-outside");
  std::vector<std::string> names = {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt", "ZYNISSUE.$$$", "zynissue.$$$",
                                    saved.extractName, extractStem + ".$$$"};
  for (const std::string& name : names) {
    WriteAll(outside.path / ("victim-" + name), "not the magazine's: " + name);
    fs::create_symlink(outside.path / ("victim-" + name), dir.path / name);
  }
  fs::create_symlink(outside.path / "no-such-shot", dir.path / "ZYNSHOT0.PNG");
  auto outsideNow = [&] {
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(outside.path)) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
  };
  const auto before = outsideNow();
  // The names outside that were changed, made or removed.
  auto changedOutside = [&] {
    std::vector<std::string> changed;
    auto now = outsideNow();
    for (auto& [name, bytes] : now)
      if (!before.count(name) || before.at(name) != bytes) changed.push_back(name);
    for (auto& [name, bytes] : before)
      if (!now.count(name)) changed.push_back(name);
    return changed;
  };

  auto p = Start(dir.path);
  const bool started = AtDeviceMenu(*p);
  EXPECT_EQ(changedOutside(), std::vector<std::string>{}) << "a data file was written through a link";
  ASSERT_TRUE(started) << p->Stderr();
  Reach(*p, kToReviewPage);
  ASSERT_TRUE(p->Key("F12"));
  ASSERT_TRUE(p->Key("e"));
  EXPECT_TRUE(Shows(*p, saved));
  std::string written;
  for (int i = 0; i < 30 && (written = ReadAll(dir.path / saved.extractName)) != saved.extract; ++i) SleepMs(100);
  EXPECT_EQ(written, saved.extract);
  EXPECT_EQ(fs::symlink_status(dir.path / saved.extractName).type(), fs::file_type::regular);
  test::Image shot;
  EXPECT_TRUE(test::ReadPng((dir.path / "ZYNSHOT1.PNG").string(), shot));
  EXPECT_EQ(shot.width, kCanvasWidth);
  EXPECT_EQ(fs::symlink_status(dir.path / "ZYNSHOT0.PNG").type(), fs::file_type::symlink);
  Type(*p, {"Escape", "Escape", "Escape", "Escape"});  // page, list, group menu, quit
  ExpectNormalEnd(*p, dir.path);
  EXPECT_EQ(changedOutside(), std::vector<std::string>{});
  EXPECT_TRUE(TemporaryFiles(dir.path).empty());
}

// The index replaced while the magazine runs by a link to /dev/zero or by a
// FIFO no one writes, then the sort order toggled on the options page (which
// loads the index again): "Disk read error", not an endless loading or a wait.
TEST_F(FaultWindowTest, ASpecialFileAsTheIndexIsADiskReadError) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("special");
    auto p = Start(dir.path);
    ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
    Reach(*p, kToOptions);
    ASSERT_TRUE(fs::remove(dir.path / "zynissue.idx"));
    c.make(dir.path / "zynissue.idx");
    ASSERT_TRUE(p->Key("t"));
    ExpectReport(*p, kErrDiskRead);
  }
}



// ---------------------------------------------------------------------------
// The ends from outside: the terminal hung up, the window's client killed, the
// window destroyed, the X server stopped, and the break at the first and the
// last moments of a run.

// The processes whose folder is `dir`: the program and any child it started.
std::vector<int> ProcessesIn(const fs::path& dir) {
  std::vector<int> out;
  std::error_code ec;
  const fs::path want = fs::canonical(dir, ec);
  for (auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code lec;
    if (fs::read_symlink(e.path() / "cwd", lec) == want && !lec) out.push_back(std::stoi(name));
  }
  return out;
}

// The lines the program and Xlib wrote on stderr, without the trace lines the
// window tests ask for (SDL's and the sanitizers' notes are neither).
std::vector<std::string> MessageLines(const std::string& err) {
  std::vector<std::string> out;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    const bool trace = line.rfind("zynmag: extended memory ", 0) == 0 || line.rfind("zynmag: key to frame ", 0) == 0 ||
                       (line.find(" at ") != std::string::npos &&
                        line.find_last_not_of("0123456789") == line.rfind(' '));
    const bool ours = line.rfind("zynmag: ", 0) == 0, xlib = line.rfind("X", 0) == 0;
    if ((ours || xlib) && !trace) out.push_back(line);
  }
  return out;
}

// Whether the process has its own handler for `sig` (so it has reached main).
bool Catches(pid_t pid, int sig) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  return false;
}

// At the main menu, each: the program has ended through the shut-down (the
// closing lines, the data files deleted, nothing of it left running), with the
// status of how it ended and, where the window went, one line saying why.
TEST_F(FaultWindowTest, HangUpLostDisplayAndDestroyedWindowEndThroughTheShutDown) {
  enum How { HangUp, WindowClose, WindowKill, ServerStop };
  struct Case {
    const char* what;
    How how;
    int status;
    const char* message;  // a word of the one line on stderr, or none
  } cases[] = {
      {"SIGHUP", HangUp, 0, nullptr},
      {"the window destroyed (xdotool windowclose)", WindowClose, 0, "window"},
      {"the window's client killed (xdotool windowkill)", WindowKill, 1, "display"},
      {"the X server stopped", ServerStop, 1, "display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!display_->ok()) display_.emplace();  // a case before stopped it
    ASSERT_TRUE(display_->ok());
    TempDir dir("gone");
    auto p = Start(dir.path);
    ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
    Reach(*p, kToMenu);
    const std::string xdotool = "DISPLAY=" + display_->name() + " xdotool ";
    switch (c.how) {
      case HangUp: ASSERT_TRUE(p->Signal(SIGHUP)); break;
      case WindowClose: ASSERT_EQ(std::system((xdotool + "windowclose " + p->WindowId()).c_str()), 0); break;
      case WindowKill: ASSERT_EQ(std::system((xdotool + "windowkill " + p->WindowId()).c_str()), 0); break;
      case ServerStop: display_->Stop(); break;
    }
    EXPECT_EQ(p->Wait(10000), c.status) << p->Stderr();
    const std::string out = p->Stdout(), err = p->Stderr();
    for (std::string_view line : TheIssue().closingLines) EXPECT_NE(out.find(PlainText(line)), std::string::npos) << out;
    for (const char* name : kDataFiles) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    EXPECT_TRUE(TemporaryFiles(dir.path).empty());
    EXPECT_EQ(ProcessesIn(dir.path), std::vector<int>{}) << "left running";
    const std::vector<std::string> lines = MessageLines(err);
    if (c.message) {
      EXPECT_EQ(lines.size(), 1u) << err;
      EXPECT_TRUE(!lines.empty() && lines[0].find(c.message) != std::string::npos) << err;
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{}) << err;
    }
  }
}

// The break the moment the program can take it, and a little after: still
// the report with 255, never the normal end of a quit.
TEST_F(FaultWindowTest, KeyboardBreakRightAfterLaunchEndsInTheReport) {
  for (int delayMs : {0, 3, 10, 20, 30}) {
    SCOPED_TRACE("SIGINT " + std::to_string(delayMs) + " ms after the program catches it");
    TempDir dir("early");
    auto p = Start(dir.path);
    bool caught = false;
    for (int i = 0; i < 20000 && p->Running() && !(caught = Catches(p->Pid(), SIGINT)); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    ASSERT_TRUE(caught) << "the program never caught SIGINT";
    if (delayMs) SleepMs(delayMs);
    ASSERT_TRUE(p->Signal(SIGINT));
    ExpectReport(*p, 255);
    EXPECT_NE(p->Stderr().find(ReportLine(255) + "0:0"), std::string::npos) << p->Stderr();
    EXPECT_EQ(ProcessesIn(dir.path), std::vector<int>{}) << "left running";
  }
}

// The break while the quit fades the menu out: the report is installed to the
// last step of the shut-down, so the break ends in it.
TEST_F(FaultWindowTest, KeyboardBreakDuringTheQuitFadeEndsInTheReport) {
  auto brightness = [](const test::Image& img) {
    uint64_t sum = 0;
    for (uint32_t px : img.pixels) sum += (px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF);
    return sum;
  };
  TempDir dir("fade");
  auto p = Start(dir.path);
  ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
  Reach(*p, kToMenu);
  test::Image shot;
  ASSERT_TRUE(p->Grab(shot));
  const uint64_t menu = brightness(shot);
  ASSERT_GT(menu, 0u);
  ASSERT_TRUE(p->Key("Escape"));
  // Each pass of the fade takes every colour one step (of 63) down, so while
  // the picture keeps a quarter of its light, a quarter of the fade is still
  // to come: more than 60 ms, against the few a grab and a signal take.
  bool sent = false;
  for (int i = 0; i < 2000 && p->Running(); ++i) {
    if (!p->Grab(shot)) continue;
    const uint64_t now = brightness(shot);
    if (now * 100 >= menu * 98) continue;  // not fading yet
    ASSERT_GT(now * 4, menu) << "the fade was past its first three quarters before it was seen";
    sent = p->Signal(SIGINT);
    break;
  }
  ASSERT_TRUE(sent) << "no fade seen";
  ExpectReport(*p, 255);
  EXPECT_NE(p->Stderr().find(ReportLine(255) + "0:0"), std::string::npos) << p->Stderr();
}

// --- The audio output, open only while something is heard ----------------

// The program's audio threads (SDL names them SDLAudio...), as /proc lists them.
int AudioThreads(pid_t pid) {
  int n = 0;
  std::error_code ec;
  for (const auto& t : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec))
    n += ReadAll(t.path() / "comm").rfind("SDLAudio", 0) == 0;
  return n;
}

// With No Sound the magazine opens no audio output through the title, the
// menus and a review page: no audio thread, nothing written to the sound
// file. The extract's beeps (the speaker sounds whatever the sound device)
// open it for themselves, and it closes again once the page waits for keys.
// With the Sound Blaster the output runs all the while.
TEST_F(FaultWindowTest, NoSoundOpensTheAudioOutputOnlyForTheBeeps) {
  struct Case {
    const char* device;
    bool music;
  };
  for (const Case c : {Case{"n", false}, Case{"s", true}}) {
    SCOPED_TRACE(c.device);
    TempDir dir("sound");
    const fs::path sound = dir.path / "audio.raw";
    auto written = [&] {
      std::error_code ec;
      const auto size = fs::file_size(sound, ec);
      return ec ? uintmax_t(0) : size;
    };
    // Whether the output writes over half a second (a buffer every 10 ms when open).
    auto running = [&] {
      const uintmax_t before = written();
      SleepMs(500);
      return written() > before;
    };
    auto p = Start(dir.path);
    ASSERT_TRUE(AtDeviceMenu(*p)) << p->Stderr();
    Keys keys = kToReviewPage;
    keys[0] = c.device;
    Reach(*p, keys);
    EXPECT_EQ(running(), c.music);
    EXPECT_EQ(AudioThreads(p->Pid()) > 0, c.music);
    if (!c.music) {
      EXPECT_FALSE(fs::exists(sound)) << "an output was opened with No Sound";
    }
    ASSERT_TRUE(p->Key("e"));
    for (int i = 0; i < 40 && written() == 0; ++i) SleepMs(50);
    EXPECT_GT(written(), 0u) << "the beeps";
    SleepMs(1500);  // the beeps take 700 ms after the key
    EXPECT_EQ(running(), c.music);
    EXPECT_EQ(AudioThreads(p->Pid()) > 0, c.music);
    Type(*p, {"Escape", "Escape", "Escape", "Escape"});  // page, list, group menu, quit
    ExpectNormalEnd(*p, dir.path);
  }
}

}  // namespace
}  // namespace zyn
