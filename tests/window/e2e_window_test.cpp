// The whole magazine, walked once in a real window as a reader would: the
// start-up screen, the title, every menu in both sort orders, every screenful
// of every review and article, both rankings, the staff list, every advert
// (the scroller too), every screen shot, the options page with each of its
// controls and an extract. After every step the window is compared with the
// headless device's screen after the same input; the headless magazine runs
// alongside, fed one step at a time. The sound the window made is read back
// from SDL's disk driver: the music all through the browsing, quieter at a
// lower volume, the extract's two beeps, and silence once the music is off.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "app/magazine.h"
#include "common/keys.h"
#include "embedded/issue_file.h"
#include "platform/sdl_audio.h"
#include "platform/xmp_music_player.h"
#include "screen/canvas.h"
#include "shots/shot_viewer.h"
#include "support/headless_device.h"
#include "support/needs.h"
#include "support/recording_music_player.h"
#include "support/shots_file.h"
#include "support/shown_machine.h"
#include "support/text_markup.h"
#include "support/temp_dir.h"
#include "support/walk_plan.h"
#include "support/window_fixture.h"
#include "support/xvfb.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

using test::TempDir;
using test::ReadAll;
using test::Image;
using test::ShownMachine;

uint64_t Fingerprint(const std::vector<uint32_t>& px) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : px) h = (h ^ (p & 0xFFFFFF)) * 1099511628211ull;
  return h;
}

// The headless magazine fed one step at a time: when its script is used up and
// it has waited for input a while (its screen has settled, as a reader's would
// before the next key), it asks `feed` for more. If nothing comes it ends as
// the plain device does, with ScriptExhausted.
class SteppedDevice : public test::HeadlessDevice {
 public:
  SteppedDevice() : HeadlessDevice(true) {}
  std::function<void()> feed;

  // Remembers the screen of every retrace and key poll, up to `limit` of them:
  // an animation the window may show at any of its frames.
  void RecordFrames(size_t limit) {
    recorded_.clear();
    recordLimit_ = limit;
    recordCalls_ = 0;
  }
  void StopRecording() { recordLimit_ = 0; }
  const std::unordered_set<uint64_t>& Recorded() const { return recorded_; }

  bool KeyAvailable() override {
    Record();
    if (!ScriptDone()) idle_ = 0;
    else if (++idle_ >= kSettledPolls) Feed();
    return HeadlessDevice::KeyAvailable();
  }
  uint8_t ReadKey() override {
    if (ScriptDone()) Feed();
    return HeadlessDevice::ReadKey();
  }
  void WaitRetrace() override {
    Record();
    HeadlessDevice::WaitRetrace();
  }

 private:
  // Fewer than the plain device's limit for a stuck program (2000 polls).
  static constexpr int kSettledPolls = 1000;
  void Feed() {
    idle_ = 0;
    if (feed) feed();
  }
  void Record() {
    if (recordCalls_ < recordLimit_) {
      ++recordCalls_;
      recorded_.insert(Fingerprint(Canvas()));
    }
  }
  int idle_ = 0;
  std::unordered_set<uint64_t> recorded_;
  size_t recordLimit_ = 0, recordCalls_ = 0;
};

// Where the pointer rests: the lower right corner of the canvas. The window's
// pointer stands 5 pixels left of and above the spot a press counts at.
constexpr int kRestX = 620, kRestY = 380;

// Sound the disk driver wrote: mono signed 16-bit at the rate the program opens.
constexpr int kAudioRate = SdlAudio::kDefaultRate;

// The program's output opens only while something is heard, and the disk
// driver starts its file anew at each opening: the driver writes into a
// pipe instead, and everything from every opening is kept, in order, in one file.
class AudioTap {
 public:
  AudioTap(const fs::path& pipe, const fs::path& file) : out_(file, std::ios::binary) {
    if (mkfifo(pipe.c_str(), 0600) != 0) return;
    // Opened for writing too, so the pipe never ends between the program's openings.
    fd_ = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    if (fd_ >= 0) thread_ = std::thread([this] { Copy(); });
  }
  ~AudioTap() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool Ready() const { return fd_ >= 0 && bool(out_); }

 private:
  void Copy() {
    char buf[1 << 16];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) out_.write(buf, n), out_.flush();
    }
  }
  std::ofstream out_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

using test::WalkStep;

class EndToEnd {
 public:
  EndToEnd(test::WindowedProgram& p, SteppedDevice& d, Magazine& m, const fs::path& windowDir)
      : p_(p), d_(d), m_(m), windowDir_(windowDir) {}

  // Work of the test around the plan's tagged steps (audio marks, holds).
  void Before(const std::string& tag, std::function<void()> f) { before_[tag] = std::move(f); }
  void After(const std::string& tag, std::function<void()> f) { after_[tag] = std::move(f); }

  // The screen the magazine settles on first, before any step.
  void ExpectFirst(std::string what) {
    current_ = WalkStep{};
    current_->what = std::move(what);
  }

  // The headless magazine has settled: check the step just taken, take the next.
  void Feed() {
    if (current_) Check(*current_);
    if (failures_ >= 3) return;  // lost: let the run end
    current_ = plan_.Next();
    if (current_) Perform(*current_);
  }

  // The frame the disk driver has written so far.
  size_t AudioFrames() const {
    struct stat st{};
    if (stat((windowDir_ / "audio.raw").c_str(), &st) != 0) return 0;
    return size_t(st.st_size) / 2;
  }
  void Mark(const std::string& name) { marks_[name] = AudioFrames(); }
  void Hold(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  int Compared() const { return compared_; }
  int ScrollerFrames() const { return scrollerFrames_; }
  int Failures() const { return failures_; }
  const test::WalkPlan& Plan() const { return plan_; }
  size_t MarkOf(const std::string& name) const {
    auto it = marks_.find(name);
    EXPECT_NE(it, marks_.end()) << "the walk never reached the mark " << name;
    return it == marks_.end() ? 0 : it->second;
  }

 private:
  void Perform(const WalkStep& s) {
    if (auto it = before_.find(s.tag); it != before_.end()) it->second();
    if (s.restPointer) {
      p_.MoveMouse(kRestX, kRestY);
      d_.MoveTo(PointerUnderMouse(kRestX, kRestY).x, PointerUnderMouse(kRestX, kRestY).y);
    }
    if (s.scroller) d_.RecordFrames(1500);
    if (s.clickX >= 0) {
      EXPECT_TRUE(p_.Click(s.clickX, s.clickY));
      // A later key comes in a later pass, as it does in the window.
      d_.Click(PointerUnderMouse(s.clickX, s.clickY).x, PointerUnderMouse(s.clickX, s.clickY).y).Wait(100);
      return;
    }
    std::string names;
    for (const std::string& k : s.keys) {
      names += (names.empty() ? "" : " ") + k;
      Script(k);
    }
    EXPECT_TRUE(p_.Key(names));
  }

  void Script(const std::string& key) { test::ScriptXKey(d_, key); }

  void Check(const WalkStep& s) {
    ++compared_;
    Image shot;
    if (s.scroller) {
      d_.StopRecording();
      CheckScroller(s);
    } else {
      const Image want{kCanvasWidth, kCanvasHeight, d_.Canvas(true)};
      // Blinking text shows in either phase.
      const std::optional<Image> other =
          d_.Mode() == ScreenMode::Text ? std::optional<Image>(Image{kCanvasWidth, kCanvasHeight, d_.Canvas(false)})
                                        : std::nullopt;
      bool same = false;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
      while (!same && std::chrono::steady_clock::now() < until) {
        if (p_.Grab(shot) &&
            (test::DifferingPixels(shot, want) == 0 || (other && test::DifferingPixels(shot, *other) == 0)))
          same = true;
        else
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!same) {
        ++failures_;
        const std::string base = std::string(ZYN_BINARY_DIR) + "/e2e-step" + std::to_string(compared_);
        test::WritePng(base + "-window.png", shot);
        test::WritePng(base + "-headless.png", want);
        ADD_FAILURE() << "step " << compared_ << " (" << s.what << "): " << test::DifferingPixels(shot, want)
                      << " pixels differ; see " << base << "-*.png";
      }
    }
    if (auto it = after_.find(s.tag); it != after_.end()) it->second();
  }

  // The scroller runs until a key: every window frame looked at must be one the
  // headless device showed, and they must move.
  void CheckScroller(const WalkStep& s) {
    const auto& frames = d_.Recorded();
    std::unordered_set<uint64_t> seen;
    Image shot;
    int strangers = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.size() < 8 && std::chrono::steady_clock::now() < until) {
      if (p_.Grab(shot)) {
        const uint64_t f = Fingerprint(shot.pixels);
        if (frames.count(f)) seen.insert(f);
        else if (!seen.empty()) ++strangers;  // before the first match: the menu, not yet left
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    scrollerFrames_ = int(seen.size());
    std::printf("e2e: scroller, %zu frames of the headless device's %zu seen in the window, %d others\n", seen.size(),
                frames.size(), strangers);
    EXPECT_GE(seen.size(), 8u) << s.what << ": the window's scroller frames are not the headless device's";
    EXPECT_EQ(strangers, 0) << s.what << ": window frames the headless device never showed";
    if (seen.size() < 8) {
      ++failures_;
      test::WritePng(std::string(ZYN_BINARY_DIR) + "/e2e-scroller-window.png", shot);
    }
  }

  test::WindowedProgram& p_;
  SteppedDevice& d_;
  Magazine& m_;
  fs::path windowDir_;
  test::WalkPlan plan_{m_};
  std::optional<WalkStep> current_;
  std::map<std::string, std::function<void()>> before_, after_;
  std::map<std::string, size_t> marks_;
  int compared_ = 0, failures_ = 0, scrollerFrames_ = 0;
};

// The headless magazine alongside the window's, on the same issue in a folder
// of its own, its pointer where the window's rests, fed one step of the walk
// at a time.
struct Alongside {
  Alongside(test::WindowedProgram& p, const fs::path& headlessDir, const fs::path& windowDir, const Issue& issue,
            uint16_t extendedKb)
      : dos(headlessDir), machine(extendedKb), m(d, music, dos, issue, machine), walk(p, d, m, windowDir) {
    d.MoveTo(PointerUnderMouse(kRestX, kRestY).x, PointerUnderMouse(kRestX, kRestY).y);
    d.feed = [this] { walk.Feed(); };
  }
  // Runs it to its end; a walk used up first is a failure.
  Outcome Run() {
    try {
      return RunMagazine(m);
    } catch (const test::ScriptExhausted&) {
      ADD_FAILURE() << "the walk ended before the magazine did";
      return {};
    }
  }
  DosDir dos;
  SteppedDevice d;
  test::RecordingMusicPlayer music;
  ShownMachine machine;
  Magazine m;
  EndToEnd walk;
};

// --- The sound ---------------------------------------------------------------

// Samples [from, from + count) of a sound file, as many of them as it holds.
std::vector<int16_t> ReadAudio(const fs::path& p, size_t from = 0, size_t count = SIZE_MAX / 2) {
  std::ifstream in(p, std::ios::binary);
  std::error_code ec;
  const size_t held = size_t(fs::file_size(p, ec)) / 2;
  if (ec || !in || from >= held) return {};
  std::string bytes(2 * std::min(count, held - from), '\0');
  in.seekg(std::streamoff(2 * from));
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()) / 2 * 2);
  std::vector<int16_t> s(bytes.size() / 2);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
  return s;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  to = std::min(to, s.size());
  if (from >= to) return 0.0;
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from));
}

// The power of one frequency in a stretch of samples (Goertzel), per sample.
double Power(const std::vector<int16_t>& s, size_t from, size_t to, double hz) {
  const double w = 2.0 * std::numbers::pi * hz / kAudioRate, c = 2.0 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = s[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = double(to - from);
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * n);
}

// Stretches of sound in an otherwise silent stretch: [start, end) in frames.
std::vector<std::pair<size_t, size_t>> Sounds(const std::vector<int16_t>& s, size_t from, size_t to) {
  std::vector<std::pair<size_t, size_t>> out;
  to = std::min(to, s.size());
  for (size_t i = from; i < to; ++i) {
    if (s[i] == 0) continue;
    // A pause shorter than a few milliseconds is part of the same sound.
    size_t end = i, quiet = 0;
    for (size_t j = i; j < to && quiet < 200; ++j) {
      if (s[j] != 0) {
        end = j + 1;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    out.push_back({i, end});
    i = end;
  }
  return out;
}

size_t FirstSound(const std::vector<int16_t>& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == 0) ++i;
  return i;
}

// The music as the program sounds at full volume, `frames` of it from its first
// sound: its own audio output and player, here in the test, into the disk
// driver's file as fast as it renders. The driver writes silence until the
// player starts, as much as the machine's load makes it, so the rendering is
// cut where the song begins.
std::vector<int16_t> ReferenceMusic(const fs::path& dir, size_t frames) {
  const fs::path file = dir / "reference.raw";
  const std::vector<std::pair<const char*, std::string>> env = {
      {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.string()}, {"SDL_DISKAUDIODELAY", "0"}};
  std::vector<std::optional<std::string>> saved;
  for (auto& [name, value] : env) {
    const char* was = std::getenv(name);
    saved.push_back(was ? std::optional<std::string>(was) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  // SDL warns loudly that the disk driver is no sound card; that is the point here.
  SDL_LogOutputFunction log = nullptr;
  void* logData = nullptr;
  SDL_LogGetOutputFunction(&log, &logData);
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  bool played = false;
  std::optional<size_t> first;  // the song's first sound in the file
  {
    SdlAudio audio(kAudioRate);
    if (audio.Open() && audio.Rate() == kAudioRate) {
      XmpMusicPlayer player(audio, DosDir(dir));
      player.PrepareDevices();
      player.SetVolume(255, 255, 255, 255);
      played = player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "ZYNISSUE.MUS") == kPlayOk;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      std::error_code ec;
      size_t scanned = 0;
      while (played && std::chrono::steady_clock::now() < until) {
        const size_t written = size_t(fs::file_size(file, ec)) / 2;
        // What was written so far, a piece at a time: the file grows as it is read.
        while (!first && scanned < written) {
          const std::vector<int16_t> piece = ReadAudio(file, scanned, std::min(written - scanned, size_t(1) << 20));
          if (piece.empty()) break;
          if (const size_t at = FirstSound(piece); at < piece.size()) first = scanned + at;
          scanned += piece.size();
        }
        if (first && written >= *first + frames) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  SDL_LogSetOutputFunction(log, logData);
  for (size_t i = 0; i < env.size(); ++i) {
    if (saved[i]) setenv(env[i].first, saved[i]->c_str(), 1);
    else unsetenv(env[i].first);
  }
  if (!played || !first) return {};
  std::printf("e2e: the reference rendering's song begins after %zu silent samples\n", *first);
  return ReadAudio(file, *first, frames);
}

double Ms(size_t frames) { return 1000.0 * double(frames) / kAudioRate; }

// How many files of a kind an issue's sources hold.
size_t FilesIn(const fs::path& dir, const char* extension) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(dir)) n += e.path().extension() == extension;
  return n;
}

// The window's issue: the one the program carries, or the same sources packed
// by `zynpack pack data x.zyn` and given as its argument. Either way every
// screen and the sound must be the headless device's with the built-in issue.
enum class WindowIssue { BuiltIn, Packed };

class EndToEndWindowTest : public test::WindowFixture, public ::testing::WithParamInterface<WindowIssue> {};

INSTANTIATE_TEST_SUITE_P(Issue, EndToEndWindowTest, ::testing::Values(WindowIssue::BuiltIn, WindowIssue::Packed),
                         [](const auto& info) {
                           return info.param == WindowIssue::BuiltIn ? "BuiltIn" : "PackedFromData";
                         });

TEST_P(EndToEndWindowTest, EveryScreenInTheWindowIsTheHeadlessDevicesAndTheSoundFollows) {
  const auto started = std::chrono::steady_clock::now();
  TempDir windowDir("window"), headlessDir("headless"), packDir("pack");
  std::vector<std::string> args = {"--scale", "1", "--no-aspect", "--no-end-screen"};
  if (GetParam() == WindowIssue::Packed) {
    // Under the sanitizer the walk would only repeat the built-in one's: after
    // the reader (whose own tests run there) both issues take the same path.
    if (test::Sanitized())
      GTEST_SKIP() << "the packed issue's walk is the plain build's; the reader is checked here by its own tests";
    // The issue file carries its screen shots: none beside the window's magazine.
    const fs::path packed = packDir.path / "x.zyn";
    const std::string pack = std::string(ZYN_BINARY_DIR) + "/zynpack pack '" + ZYN_SOURCE_DIR + "/data' '" +
                             packed.string() + "' >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
    args.push_back(packed.string());
    ASSERT_TRUE(test::CopyShotsFile(headlessDir.path / kShotFileName));
  } else {
    // The screen-shot file the build packed from the issue's sources, beside both magazines.
    ASSERT_TRUE(test::CopyShotsFile(windowDir.path / kShotFileName));
    fs::copy_file(windowDir.path / kShotFileName, headlessDir.path / kShotFileName);
  }

  // The disk driver writes a buffer every 23 ms, about as fast as a sound card
  // plays it, so the beeps keep their lengths in the file.
  AudioTap tap(windowDir.path / "audio.pipe", windowDir.path / "audio.raw");
  ASSERT_TRUE(tap.Ready());
  test::WindowedProgram p(*display_, windowDir.path, program_, args,
                          {{"SDL_DISKAUDIODELAY", "23"}, {"SDL_DISKAUDIOFILE", "audio.pipe"}});
  ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
  std::optional<uint16_t> kb = p.ExtendedMemoryKb();
  ASSERT_TRUE(kb.has_value()) << "the program did not say its free-memory figure\n" << p.Stderr();
  ASSERT_TRUE(p.MoveMouse(kRestX, kRestY));

  Alongside headless(p, headlessDir.path, windowDir.path, TheIssue(), *kb);
  SteppedDevice& d = headless.d;
  EndToEnd& walk = headless.walk;

  // The start-up screen in text mode is the first screen compared; then the
  // walk through every screen (tests/support/walk_plan.h). Around its steps:
  // the music from the main menu on; each volume level of the options page
  // held a while for the sound; the music off, then an extract with the beeps
  // alone; the quit.
  walk.ExpectFirst(test::WalkPlan::kFirstScreen);
  TempDir musicDir("music");
  walk.Before("device key", [&] {
    // The module the magazine plays, from its data file, for the sound check.
    fs::copy_file(headlessDir.path / "ZYNISSUE.MUS", musicDir.path / "ZYNISSUE.MUS");
  });
  walk.After("main menu", [&] { walk.Mark("music"); });
  constexpr int kHoldMs = 2500;
  auto hold = [&](const std::string& mark) {
    walk.Hold(300);
    walk.Mark(mark);
    walk.Hold(kHoldMs);
    walk.Mark(mark + " end");
  };
  walk.After("options", [&] { hold("full A"); });
  walk.After("volume 125", [&] { hold("half"); });
  walk.After("volume 255", [&] { hold("full B"); });
  walk.Before("music off", [&] { walk.Mark("off key"); });
  walk.After("music off", [&] {
    walk.Mark("off");
    walk.Hold(1500);
  });
  walk.Before("extract", [&] { walk.Mark("extract key"); });
  walk.After("extract", [&] {
    walk.Hold(1500);  // the beeps take 700 ms after the key
    walk.Mark("extract end");
  });
  walk.Before("quit", [&] { walk.Mark("quit"); });

  const Outcome o = headless.Run();
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(o.reported);
  const int status = p.Wait(15000);
  const double walkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("e2e: %d screens compared in %.1f s: %d reviews, %d articles, %d rankings, %zu screen shots, %zu menu items\n",
              walk.Compared(), walkSeconds, walk.Plan().Reviews(), walk.Plan().Articles(), walk.Plan().Rankings(),
              walk.Plan().ShotsSeen(), walk.Plan().Visited().size());
  ASSERT_EQ(walk.Failures(), 0);
  EXPECT_EQ(status, 0) << p.Stderr();

  // Everything the magazine holds was seen: each review, article and screen shot.
  const size_t shotFiles = FilesIn(fs::path(ZYN_SOURCE_DIR) / "data" / "shots", ".png");
  EXPECT_EQ(walk.Plan().Reviews(), 77);
  EXPECT_EQ(walk.Plan().Articles(), int(TheIssue().articles.size()));
  EXPECT_EQ(walk.Plan().Rankings(), 2);
  EXPECT_EQ(walk.Plan().ShotsSeen(), shotFiles);
  EXPECT_GE(walk.ScrollerFrames(), 8);

  // The closing lines, the data files gone, the extract as the headless run wrote it.
  const std::string out = p.Stdout();
  for (std::string_view line : TheIssue().closingLines)
    EXPECT_NE(out.find(test::PlainText(line)), std::string::npos) << out;
  for (const char* name : {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"})
    EXPECT_FALSE(fs::exists(windowDir.path / name)) << name;
  int extracts = 0;
  for (auto& e : fs::directory_iterator(headlessDir.path))
    if (e.path().extension() == ".rev") {
      ++extracts;
      EXPECT_EQ(ReadAll(windowDir.path / e.path().filename()), ReadAll(e.path())) << e.path().filename();
    }
  EXPECT_EQ(extracts, 1);

  // --- The sound, read back from the disk driver's file.
  const std::vector<int16_t> audio = ReadAudio(windowDir.path / "audio.raw");
  ASSERT_FALSE(audio.empty());
  const size_t musicFrom = walk.MarkOf("music"), offKey = walk.MarkOf("off key"), off = walk.MarkOf("off");
  const size_t extractKey = walk.MarkOf("extract key"), extractEnd = walk.MarkOf("extract end");
  ASSERT_GT(offKey, musicFrom + 60 * kAudioRate) << "less than a minute of browsing in the sound file";
  // The music as it should sound, lined up by the first sound of each: the
  // file holds nothing before the device key starts the music, and the
  // reference starts at the song's first sound.
  const size_t f0 = FirstSound(audio);
  ASSERT_LT(f0, musicFrom);
  const std::vector<int16_t> reference = ReferenceMusic(musicDir.path, offKey - f0 + kAudioRate);
  ASSERT_FALSE(reference.empty()) << "the music could not be rendered for reference";
  ASSERT_GE(reference.size(), offKey - f0 + kAudioRate) << "the reference rendering stopped short";
  // The level of the file against the music at full volume, at the same place in the song.
  auto gain = [&](size_t from, size_t to) { return Rms(audio, from, to) / Rms(reference, from - f0, to - f0); };
  size_t sameSamples = 0;
  const size_t fullAFrom = walk.MarkOf("full A");
  for (size_t i = musicFrom; i < fullAFrom; ++i) sameSamples += audio[i] == reference[i - f0];

  // Music through all the browsing: every second from the main menu to the
  // music switched off is the song, never below the lowest volume set (125).
  double quietest = 1e9, lowest = 1e9, highest = 0;
  size_t quietestAt = 0;
  for (size_t at = musicFrom; at + kAudioRate <= offKey; at += kAudioRate / 2) {
    const double r = Rms(audio, at, at + kAudioRate), g = gain(at, at + kAudioRate);
    if (r < quietest) quietest = r, quietestAt = at;
    lowest = std::min(lowest, g);
    highest = std::max(highest, g);
  }
  std::printf(
      "e2e: %.1f s of music while browsing; the quietest second at RMS %.0f (%.1f s into the file); level against "
      "the song at full volume %.2f to %.2f; %.1f%% of the samples before the options page as rendered\n",
      double(offKey - musicFrom) / kAudioRate, quietest, double(quietestAt) / kAudioRate, lowest, highest,
      100.0 * double(sameSamples) / double(fullAFrom - musicFrom));
  EXPECT_GT(quietest, 200.0) << "a second without music at " << double(quietestAt) / kAudioRate << " s";
  EXPECT_GT(lowest, 0.4);
  EXPECT_LT(highest, 1.1);
  // Up to the options page it is the song as the player renders it, uncut.
  EXPECT_GT(double(sameSamples), 0.9 * double(fullAFrom - musicFrom)) << "the browsing is not the song, uncut";

  // The volume scales it: 125 of 255 is about half of the song's level at
  // full volume, before and after.
  const double fullA = gain(walk.MarkOf("full A"), walk.MarkOf("full A end"));
  const double half = gain(walk.MarkOf("half"), walk.MarkOf("half end"));
  const double fullB = gain(walk.MarkOf("full B"), walk.MarkOf("full B end"));
  const double plain = Rms(audio, walk.MarkOf("half"), walk.MarkOf("half end")) /
                       ((Rms(audio, walk.MarkOf("full A"), walk.MarkOf("full A end")) +
                         Rms(audio, walk.MarkOf("full B"), walk.MarkOf("full B end"))) / 2);
  std::printf(
      "e2e: level against the song at volume 255 %.3f, at 125 %.3f, at 255 again %.3f (125/255 = 0.490); "
      "plain RMS ratio of those stretches %.2f\n",
      fullA, half, fullB, plain);
  EXPECT_NEAR(fullA, 1.0, 0.1);
  EXPECT_NEAR(fullB, 1.0, 0.1);
  EXPECT_NEAR(half / ((fullA + fullB) / 2), 125.0 / 255.0, 0.08);

  // Once the music is off the output closes: over the 1.5 s before the
  // extract an open output would write 1.5 s of silence; it writes a few of
  // its buffers at most. Then nothing but the extract's two beeps: 1000 Hz,
  // then 500 Hz, 100 ms each, from an output opened for them (200 ms after
  // the key) and closed again when the page waits for keys (700 ms after it):
  // over the 1.5 s held after the key, an output left open would write it all.
  std::printf("e2e: the output wrote %.0f ms after the music went off, %.0f ms from the extract's key on\n",
              Ms(extractKey - off), Ms(extractEnd - extractKey));
  EXPECT_LT(extractKey - off, size_t(kAudioRate / 4)) << "the output stays open with the music off";
  EXPECT_LT(extractEnd - extractKey, size_t(kAudioRate)) << "the output stays open after the beeps";
  auto sounds = Sounds(audio, extractKey, audio.size());
  ASSERT_EQ(sounds.size(), 2u) << "the extract's two beeps, and nothing else, after the music was switched off";
  const auto [a1, a2] = sounds[0];
  const auto [b1, b2] = sounds[1];
  EXPECT_GE(a1, extractKey);
  EXPECT_LE(b2, extractEnd);
  const double high1 = Power(audio, a1, a2, 1000), low1 = Power(audio, a1, a2, 500);
  const double high2 = Power(audio, b1, b2, 1000), low2 = Power(audio, b1, b2, 500);
  std::printf(
      "e2e: beeps %.0f ms after the key: %.0f ms (1000 Hz %.0f, 500 Hz %.0f), a gap of %.0f ms, %.0f ms "
      "(1000 Hz %.0f, 500 Hz %.0f)\n",
      Ms(a1 - extractKey), Ms(a2 - a1), std::sqrt(high1), std::sqrt(low1), Ms(b1 - a2), Ms(b2 - b1),
      std::sqrt(high2), std::sqrt(low2));
  EXPECT_GT(high1, 100 * low1) << "the first beep is not 1000 Hz";
  EXPECT_GT(low2, 100 * high2) << "the second beep is not 500 Hz";
  // Lengths in the file follow the driver's pace, about real time, a buffer
  // (23 ms) at a time: lenient bounds.
  for (double len : {Ms(a2 - a1), Ms(b2 - b1), Ms(b1 - a2)}) {
    EXPECT_GT(len, 20.0);
    EXPECT_LT(len, 300.0);
  }
  // The first beep begins the output's new opening.
  EXPECT_LT(a1 - extractKey, size_t(1024));
  // The headless device sounded the same two tones.
  ASSERT_EQ(d.Tones().size(), 2u);
  EXPECT_EQ(d.Tones()[0].hz, 1000u);
  EXPECT_EQ(d.Tones()[1].hz, 500u);
}

// --- The second issue ----------------------------------------------------------

// The second issue (issues/second/, packed by the build into second.zyn) as its
// file's reader opens it: every screen the walk plans from its own menus and
// pages, each the headless device's with the same file read in the test, and
// all of what its sources hold seen.
class SecondIssueWindowTest : public test::WindowFixture {};

TEST_F(SecondIssueWindowTest, ShowsItsOwnMenusAndPagesAsTheHeadlessDeviceDoes) {
  const fs::path file = fs::path(ZYN_BINARY_DIR) / "second.zyn", sources = fs::path(ZYN_SOURCE_DIR) / "issues/second";
  const std::string bytes = ReadAll(file);
  ASSERT_FALSE(bytes.empty()) << file << " is not built";
  const std::unique_ptr<LoadedIssue> second = ReadIssueFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  TempDir windowDir("window"), headlessDir("headless");
  test::WindowedProgram p(*display_, windowDir.path, program_,
                          {"--scale", "1", "--no-aspect", "--no-end-screen", file.string()});
  // Its name and label, as its issue.toml gives them.
  ASSERT_TRUE(p.WaitForWindow("Zyn Second Issue")) << p.Stderr();
  const std::optional<uint16_t> kb = p.ExtendedMemoryKb();
  ASSERT_TRUE(kb.has_value()) << p.Stderr();
  ASSERT_TRUE(p.MoveMouse(kRestX, kRestY));

  Alongside headless(p, headlessDir.path, windowDir.path, second->issue(), *kb);
  EndToEnd& walk = headless.walk;
  walk.ExpectFirst(test::WalkPlan::kFirstScreen);
  const Outcome o = headless.Run();
  EXPECT_EQ(o.status, 0);
  const int status = p.Wait(15000);
  std::printf("second issue: %d screens compared: %d reviews, %d articles, %zu screen shots\n", walk.Compared(),
              walk.Plan().Reviews(), walk.Plan().Articles(), walk.Plan().ShotsSeen());
  ASSERT_EQ(walk.Failures(), 0);
  EXPECT_EQ(status, 0) << p.Stderr();
  EXPECT_EQ(size_t(walk.Plan().Reviews()), FilesIn(sources / "reviews", ".toml"));
  EXPECT_EQ(size_t(walk.Plan().Articles()), FilesIn(sources / "articles", ".txt"));
  EXPECT_EQ(walk.Plan().ShotsSeen(), FilesIn(sources / "shots", ".png"));
  EXPECT_GE(walk.ScrollerFrames(), 8);
  // Its own closing lines (screens/lines.toml), and its data files gone.
  EXPECT_NE(p.Stdout().find("Currently Programmed By Obol"), std::string::npos) << p.Stdout();
  for (const char* name : {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"})
    EXPECT_FALSE(fs::exists(windowDir.path / name)) << name;
}

}  // namespace
}  // namespace zyn
