// The music really plays: SDL's disk audio driver writes what the output
// would have sounded to a file, and the tests read it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_audio.h"
#include "platform/xmp_music_player.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// A module of one pattern of `rows` rows: each of the first `voices`
// channels starts a looped sample at C-3 on row 0 (a saw, or white noise),
// cut at `cutTick` if that is 0..15. A pattern break on the last row ends
// the song there.
std::vector<uint8_t> TinyModule(int rows, int cutTick, int voices, bool noise = false) {
  std::vector<uint8_t> m(1084 + 1024 + 64, 0);
  std::copy_n("tiny", 4, m.begin());
  uint8_t* s = &m[20];
  s[22] = 0, s[23] = 32;  // 32 words
  s[25] = 64;             // volume
  s[28] = 0, s[29] = 32;  // the whole sample loops
  for (int i = 1; i < 31; ++i) m[20 + 30 * i + 29] = 1;
  m[950] = 1;
  m[951] = 127;
  std::copy_n("M.K.", 4, m.begin() + 1080);
  uint8_t* pat = &m[1084];
  for (int c = 0; c < voices; ++c) {
    uint8_t* cell = pat + 4 * c;
    cell[0] = 0x00, cell[1] = 214;  // C-3
    cell[2] = 0x10;                 // sample 1
    if (cutTick >= 0) cell[2] |= 0xE, cell[3] = uint8_t(0xC0 | cutTick);
  }
  if (rows < 64) pat[(rows - 1) * 16 + 3 * 4 + 2] = 0x0D;  // break on channel 4
  uint32_t seed = 1;
  for (int i = 0; i < 64; ++i) {
    seed = seed * 1664525u + 1013904223u;
    m[1084 + 1024 + i] = noise ? uint8_t(seed >> 24) : uint8_t(int8_t(i * 4 - 128));
  }
  return m;
}

double Rms(const std::vector<int16_t>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Share of a stretch's energy between lo and hi Hz (Hann-windowed DFT).
double BandShare(const std::vector<int16_t>& v, size_t from, int rate, double lo, double hi) {
  const int n = 2048;
  double band = 0, all = 0;
  for (int k = 1; k < n / 2; ++k) {
    double re = 0, im = 0;
    for (int i = 0; i < n; ++i) {
      double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
      double x = w * v[from + i];
      re += x * std::cos(2 * std::numbers::pi * k * i / n);
      im -= x * std::sin(2 * std::numbers::pi * k * i / n);
    }
    double e = re * re + im * im, f = double(k) * rate / n;
    all += e;
    if (f >= lo && f <= hi) band += e;
  }
  return all > 0 ? band / all : 0.0;
}

class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = dir_ / "capture.raw";
    // Read when the audio subsystem starts, i.e. when SdlAudio opens its output.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // ms per buffer: faster than real time
    // The driver announces itself at critical level on every open.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    SDL_LogResetPriorities();
  }

  size_t CapturedFrames() const {
    std::error_code ec;
    auto size = fs::file_size(capture_, ec);
    return ec ? 0 : size / sizeof(int16_t);
  }
  // Lets the output run until the capture holds `frames` samples.
  bool RunUntil(size_t frames) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CapturedFrames() < frames) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // What was played, once the output is closed.
  std::vector<int16_t> Capture() const {
    auto bytes = ReadBytes(capture_);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
  }
  void CopyIssueModule(const std::string& name) const {
    fs::copy_file(fs::path(ZYN_SOURCE_DIR) / "data/music/zynissue.mod", dir_ / name);
  }

  test::TempDir tmp_{"music"};
  const fs::path dir_ = tmp_.path;
  fs::path capture_;
};

// Samples the stdio buffer of the capture file and the buffers in flight may
// still carry after a change has been made.
size_t Slack(const SdlAudio& audio) { return 8192 + 4 * size_t(audio.BufferFrames()); }

TEST_F(DiskAudio, ModulePlaysAndVolumeZeroIsSilenceAtOnce) {
  CopyIssueModule("zynissue.mus");  // written in lower case, asked for in upper case
  size_t switchAt = 0, slack = 0, rate = 0;
  {
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    rate = size_t(audio.Rate());
    XmpMusicPlayer player(audio, DosDir(dir_));
    player.PrepareDevices();
    player.SetVolume(255, 255, 255, 255);
    ASSERT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "ZYNISSUE.MUS"), kPlayOk);
    ASSERT_TRUE(RunUntil(3 * rate));
    switchAt = CapturedFrames();
    player.SetVolume(0, 0, 0, 0);
    slack = Slack(audio);
    ASSERT_TRUE(RunUntil(switchAt + slack + 2 * rate));
    EXPECT_TRUE(player.Playing());  // muted, not stopped
  }
  auto pcm = Capture();
  ASSERT_GE(pcm.size(), switchAt + slack + 2 * rate);
  double loud = Rms(pcm, 0, switchAt);
  int peak = 0;
  for (size_t i = 0; i < switchAt; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
  EXPECT_GT(loud, 300.0) << "the song's opening should be heard";
  EXPECT_LT(peak, 32767) << "and not clipped";
  size_t lastSound = 0;
  for (size_t i = 0; i < pcm.size(); ++i)
    if (pcm[i] != 0) lastSound = i;
  EXPECT_LT(lastSound, switchAt + slack) << "volume 0 must silence what follows the call";
  RecordProperty("opening_rms", int(loud));
  RecordProperty("opening_peak", peak);
}

TEST_F(DiskAudio, PlayFileResults) {
  WriteBytes(dir_ / "readme.txt", std::vector<uint8_t>(4000, 'x'));
  auto truncated = ReadBytes(fs::path(ZYN_SOURCE_DIR) / "data/music/zynissue.mod");
  truncated.resize(700);
  WriteBytes(dir_ / "HALF.MUS", truncated);
  fs::create_directory(dir_ / "FOLDER.MUS");
  CopyIssueModule("ZYNISSUE.MUS");

  SdlAudio audio;
  XmpMusicPlayer player(audio, DosDir(dir_));
  player.PrepareDevices();
  for (const char* name : {"README.TXT", "half.mus", "missing.mus", "folder.mus"}) {
    EXPECT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, name), kPlayNotAMod) << name;
    EXPECT_FALSE(player.Playing()) << name;
  }
  EXPECT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "zynissue.mus"), kPlayOk);
  EXPECT_EQ(player.PlayFile(kMusicDisney, 10000, 0, 4, "ZYNISSUE.MUS"), kPlayAlreadyPlaying);
  EXPECT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "README.TXT"), kPlayAlreadyPlaying);
  EXPECT_TRUE(player.Playing());
  player.StopPlaying();
  EXPECT_FALSE(player.Playing());
  player.StopPlaying();  // stopping twice is harmless
  player.PrepareDevices();
  EXPECT_EQ(player.PlayFile(kMusicPcSpeaker, 10000, 0, 4, "ZYNISSUE.MUS"), kPlayOk);
}

// A burst of sound at the start of a 4-row song (under half a second): end
// mode 4 brings it back again and again, any other end mode plays it once.
TEST_F(DiskAudio, EndModeFourStartsTheSongAgain) {
  WriteBytes(dir_ / "BURST.MOD", TinyModule(4, 2, 1));
  for (uint8_t endMode : {4, 0}) {
    size_t rate = 0;
    {
      SdlAudio audio;
      ASSERT_TRUE(audio.Open());
      rate = size_t(audio.Rate());
      XmpMusicPlayer player(audio, DosDir(dir_));
      ASSERT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, endMode, "BURST.MOD"), kPlayOk);
      ASSERT_TRUE(RunUntil(3 * rate + Slack(audio)));
    }
    auto pcm = Capture();
    // Count the bursts: sound after at least 0.2 s of silence.
    int bursts = 0;
    size_t quiet = rate;
    for (size_t i = 0; i < 3 * rate; ++i) {
      if (std::abs(pcm[i]) > 64) {
        if (quiet > rate / 5) ++bursts;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    if (endMode == 4) {
      EXPECT_GE(bursts, 5) << "a 0.48 s song over 3 s";
    } else {
      EXPECT_EQ(bursts, 1);
    }
    fs::remove(capture_);
  }
}

// Each device number has its own sound. At an output rate of 10000 the
// Sound Blaster's and the speaker's signals reach the capture unresampled,
// so their resolution can be counted; the Sound Source's 7 kHz signal
// carries nothing above 3.5 kHz.
TEST_F(DiskAudio, DeviceNumbersSoundTheirOwnWay) {
  WriteBytes(dir_ / "HISS.MOD", TinyModule(64, -1, 4, true));
  struct Heard {
    size_t levels;
    double high;  // share of energy between 3.7 and 4.9 kHz
    double rms;
  };
  auto listen = [&](uint8_t device) -> Heard {
    {
      SdlAudio audio(10000);
      EXPECT_TRUE(audio.Open());
      EXPECT_EQ(audio.Rate(), 10000);
      XmpMusicPlayer player(audio, DosDir(dir_));
      EXPECT_EQ(player.PlayFile(device, 10000, 0, 4, "HISS.MOD"), kPlayOk);
      EXPECT_TRUE(RunUntil(20000 + Slack(audio)));
    }
    auto pcm = Capture();
    fs::remove(capture_);
    if (pcm.size() < 20000) return {0, 0, 0};
    std::set<int16_t> levels(pcm.begin() + 10000, pcm.begin() + 20000);
    return {levels.size(), BandShare(pcm, 12000, 10000, 3700, 4900), Rms(pcm, 10000, 20000)};
  };
  Heard blaster = listen(kMusicSoundBlaster);
  Heard disney = listen(kMusicDisney);
  Heard speaker = listen(kMusicPcSpeaker);

  for (const Heard& h : {blaster, disney, speaker}) EXPECT_GT(h.rms, 1000.0);
  EXPECT_LE(speaker.levels, 64u) << "6 bits";
  EXPECT_GT(speaker.levels, 16u);
  EXPECT_GE(blaster.levels, 3 * speaker.levels) << "8 bits against 6";
  EXPECT_LE(blaster.levels, 256u) << "8 bits";
  EXPECT_GT(blaster.high, 0.1);
  EXPECT_LT(disney.high, blaster.high / 10) << "a 7 kHz signal has nothing above 3.5 kHz";
  RecordProperty("levels_blaster", int(blaster.levels));
  RecordProperty("levels_speaker", int(speaker.levels));
  RecordProperty("high_share_blaster_permille", int(blaster.high * 1000));
  RecordProperty("high_share_disney_permille", int(disney.high * 1000));
}

TEST_F(DiskAudio, ToneIsASquareWaveUntilStopped) {
  size_t stopAt = 0, slack = 0;
  {
    SdlAudio audio(10000);
    ASSERT_TRUE(audio.Open());
    slack = Slack(audio);
    audio.StartTone(500);
    ASSERT_TRUE(RunUntil(20000));
    audio.StopTone();
    stopAt = CapturedFrames();
    ASSERT_TRUE(RunUntil(stopAt + slack + 10000));
  }
  auto pcm = Capture();
  // One second of tone alone: 500 periods, two level changes each.
  int changes = 0;
  for (size_t i = 5001; i < 15000; ++i) changes += (pcm[i] > 0) != (pcm[i - 1] > 0);
  EXPECT_NEAR(changes, 1000, 4);
  EXPECT_EQ(*std::max_element(pcm.begin() + 5000, pcm.begin() + 15000), 8192);
  EXPECT_EQ(*std::min_element(pcm.begin() + 5000, pcm.begin() + 15000), -8192);
  for (size_t i = stopAt + slack; i < pcm.size(); ++i) ASSERT_EQ(pcm[i], 0) << "after StopTone, at " << i;
}

// The output is open only while something is to be heard: the music above
// volume 0, or the speaker's tone, which keeps it open until the program next
// waits for input (so the extract's two beeps share one opening).
TEST_F(DiskAudio, TheOutputIsOpenOnlyWhileSomethingIsHeard) {
  CopyIssueModule("ZYNISSUE.MUS");
  SdlAudio audio;
  XmpMusicPlayer player(audio, DosDir(dir_));
  // Frames written over a while: a running output writes a buffer every 2 ms.
  auto grows = [&] {
    const size_t before = CapturedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return CapturedFrames() > before;
  };
  player.PrepareDevices();
  audio.CloseIfUnheard();
  EXPECT_FALSE(audio.IsOpen()) << "nothing asked for sound yet";
  EXPECT_FALSE(fs::exists(capture_));

  player.SetVolume(255, 255, 255, 255);
  ASSERT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "ZYNISSUE.MUS"), kPlayOk);
  audio.CloseIfUnheard();
  EXPECT_TRUE(audio.IsOpen()) << "the music is heard";
  EXPECT_TRUE(grows());

  player.SetVolume(0, 0, 0, 0);
  audio.CloseIfUnheard();
  EXPECT_FALSE(audio.IsOpen()) << "the music at volume 0";
  EXPECT_FALSE(grows());
  EXPECT_TRUE(player.Playing());

  player.SetVolume(255, 255, 255, 255);
  EXPECT_TRUE(audio.IsOpen()) << "the music heard again";
  ASSERT_TRUE(RunUntil(size_t(audio.Rate())));
  EXPECT_GT(Rms(Capture(), 0, size_t(audio.Rate())), 300.0) << "the song goes on";

  player.StopPlaying();
  audio.CloseIfUnheard();
  EXPECT_FALSE(audio.IsOpen()) << "the music stopped";

  audio.StartTone(1000);
  EXPECT_TRUE(audio.IsOpen()) << "the speaker sounds without music too";
  audio.StopTone();
  EXPECT_TRUE(audio.IsOpen()) << "open until the program waits for input";
  audio.CloseIfUnheard();
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_FALSE(grows());
}

TEST_F(DiskAudio, WithoutAnAudioDeviceEverythingWorksSilently) {
  setenv("SDL_AUDIODRIVER", "zyn-no-such-driver", 1);
  CopyIssueModule("ZYNISSUE.MUS");
  WriteBytes(dir_ / "README.TXT", std::vector<uint8_t>(100, 'x'));
  SdlAudio audio;
  EXPECT_FALSE(audio.Open());
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_EQ(audio.Rate(), 0);
  audio.StartTone(440);
  audio.StopTone();
  XmpMusicPlayer player(audio, DosDir(dir_));
  player.PrepareDevices();
  player.SetVolume(255, 255, 255, 255);
  EXPECT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "README.TXT"), kPlayNotAMod);
  EXPECT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "ZYNISSUE.MUS"), kPlayOk);
  EXPECT_EQ(player.PlayFile(kMusicSoundBlaster, 10000, 0, 4, "ZYNISSUE.MUS"), kPlayAlreadyPlaying);
  player.SetVolume(0, 0, 0, 0);
  player.StopPlaying();
  EXPECT_FALSE(player.Playing());
}

TEST(DeviceVoices, EachDeviceNumberHasItsRateAndResolution) {
  struct Case {
    uint8_t device;
    int signalRate, bits;
  } cases[] = {
      {kMusicSoundBlaster, 10000, 8},
      {kMusicDisney, 7000, 8},
      {kMusicPcSpeaker, 10000, 6},
  };
  for (const Case& c : cases) {
    DeviceVoice v = XmpMusicPlayer::VoiceFor(c.device, 10000);
    EXPECT_EQ(v.signalRate, c.signalRate) << int(c.device);
    EXPECT_EQ(v.bits, c.bits) << int(c.device);
    EXPECT_GE(v.renderRate, 8000) << "libxmp renders 8 to 48 kHz";
    EXPECT_LE(v.renderRate, 48000);
  }
  // Rates outside what libxmp renders are brought into its range.
  EXPECT_EQ(XmpMusicPlayer::VoiceFor(kMusicSoundBlaster, 4000).renderRate, 8000);
  EXPECT_EQ(XmpMusicPlayer::VoiceFor(kMusicSoundBlaster, 60000).renderRate, 48000);
}

}  // namespace
}  // namespace zyn
