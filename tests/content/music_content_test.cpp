// The issue's music as a reader's players see it: a four-channel ProTracker
// module, well formed, at least a minute and a half before it starts again,
// loud enough and never clipped, in libxmp and in openmpt123.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/needs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks one module file at three levels: its raw bytes, its playback through the libxmp library,
// and the output of the openmpt123 command. The byte checks walk the headers, order list and
// pattern cells directly. Both playback paths reduce 16-bit samples to peak, RMS and a count of
// samples at the limits, which Dbfs turns into levels for the thresholds. The openmpt123 tests
// first ask HaveOpenmpt and work through Shell, whose text serves as result or as failure message.
const fs::path kModule = fs::path(ZYN_SOURCE_DIR) / "data/music/zynissue.mod";

// A file that cannot be opened gives an empty vector, not an error, so callers assert the size
// before indexing.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Module words are big-endian: bytes 0x01 0x20 give 0x0120 = 288. The caller must ensure that at +
// 1 is inside the data.
unsigned Word(const std::vector<uint8_t>& m, size_t at) { return m[at] << 8 | m[at + 1]; }

TEST(MusicContent, IsAFourChannelProTrackerModule) {
  auto m = ReadBytes(kModule);
  ASSERT_GE(m.size(), 1084u) << kModule;
  EXPECT_LE(m.size(), 100u * 1024) << "at most 100 KB";
  EXPECT_GE(m.size(), 20u * 1024) << "about 40 KB";
  EXPECT_EQ(std::string(m.begin() + 1080, m.begin() + 1084), "M.K.");

  // 31 sample slots of 30 bytes after the 20-byte title.
  size_t sampleBytes = 0;
  int samples = 0;
  for (int s = 0; s < 31; ++s) {
    // Sample 1 starts at byte 20 and sample 31 at 920, so the headers end at 950, where the song
    // length is read.
    size_t h = 20 + 30 * s;
    unsigned len = Word(m, h + 22), fine = m[h + 24], vol = m[h + 25];
    unsigned loopStart = Word(m, h + 26), loopLen = Word(m, h + 28);
    SCOPED_TRACE("sample " + std::to_string(s + 1));
    EXPECT_LE(fine, 15u);
    EXPECT_LE(vol, 64u);
    if (len > 0) {
      ++samples;
      // Lengths and loops count 2-byte words; a loop length of 1 is the format's way of saying no
      // loop.
      if (loopLen > 1) {
        EXPECT_LE(loopStart + loopLen, len) << "the loop lies inside the sample";
      }
    }
    sampleBytes += 2 * size_t(len);
  }
  EXPECT_GE(samples, 6) << "bass, lead, chords and drums";

  int length = m[950];
  ASSERT_GE(length, 1);
  ASSERT_LE(length, 128);
  int patterns = 0;
  // All 128 order entries are scanned, not just those played, because the number of stored
  // patterns follows from the highest entry. A highest entry of 9 means 10 patterns, or 10240
  // bytes.
  for (int i = 0; i < 128; ++i) patterns = std::max(patterns, m[952 + i] + 1);
  // Four channels: 64 rows of 4 cells of 4 bytes, nothing before or after.
  EXPECT_EQ(m.size(), 1084 + 1024 * size_t(patterns) + sampleBytes);

  std::vector<int> notes(4, 0);
  for (int pos = 0; pos < length; ++pos) {
    const uint8_t* pat = &m[1084 + 1024 * size_t(m[952 + pos])];
    for (int cell = 0; cell < 256; ++cell) {
      const uint8_t* c = pat + 4 * cell;
      // The 12-bit period is the low nibble of the first byte plus the second byte; zero means no
      // note, so cells holding only an effect are not counted. A pattern played twice counts
      // twice.
      if (((c[0] & 0x0F) << 8 | c[1]) != 0) ++notes[cell % 4];
    }
  }
  for (int c = 0; c < 4; ++c) EXPECT_GT(notes[c], 100) << "channel " << c + 1 << " carries part of the tune";
}

struct Rendered {
  double seconds = 0;
  int peak = 0;
  long clipped = 0;
  double rms = 0;
  int channelsHeard = 0;
  // The length libxmp reports, kept beside the seconds counted from rendered frames so the two can
  // be compared.
  int totalTimeMs = 0;
};

// One pass through the song, stopping where it would start again.
Rendered RenderWithXmp(int rate, int flags) {
  Rendered r;
  xmp_context ctx = xmp_create_context();
  EXPECT_EQ(xmp_load_module(ctx, kModule.c_str()), 0);
  xmp_module_info mi;
  xmp_get_module_info(ctx, &mi);
  EXPECT_EQ(mi.mod->chn, 4);
  EXPECT_EQ(mi.mod->ins, 31);
  EXPECT_EQ(xmp_start_player(ctx, rate, flags), 0);
  const int outChannels = flags & XMP_FORMAT_MONO ? 1 : 2;
  std::vector<bool> heard(4, false);
  double sum = 0;
  long frames = 0;
  xmp_frame_info fi;
  while (xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    // Leaves before the buffer is measured, so the restarted song adds nothing to the length or
    // levels.
    if (fi.loop_count > 0) break;
    r.totalTimeMs = fi.total_time;
    auto* s = static_cast<const int16_t*>(fi.buffer);
    // buffer_size is in bytes, so n counts 16-bit samples across both channels in stereo; frames
    // divides that by the channel count.
    int n = fi.buffer_size / 2;
    for (int i = 0; i < n; ++i) {
      int v = s[i];
      r.peak = std::max(r.peak, std::abs(v));
      if (v >= 32767 || v <= -32768) ++r.clipped;
      sum += double(v) * v;
    }
    frames += n / outChannels;
    for (int c = 0; c < 4; ++c)
      if (fi.channel_info[c].volume > 0 && fi.channel_info[c].period > 0) heard[c] = true;
  }
  r.seconds = double(frames) / rate;
  // The lower bound of 1 avoids dividing by zero when nothing was rendered.
  r.rms = std::sqrt(sum / std::max(1.0, double(frames) * outChannels));
  r.channelsHeard = int(std::count(heard.begin(), heard.end(), true));
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return r;
}

// Full scale, 32768, gives 0 and half of it about -6.02. Silence gives minus infinity, which fails
// the lower limits.
double Dbfs(double v) { return 20 * std::log10(v / 32768.0); }

TEST(MusicContent, LibxmpPlaysAMinuteAndAHalfNeitherSilentNorClipped) {
  // As a listener's player renders it, and as the magazine does (mono, 10 kHz).
  struct Case {
    const char* what;
    int rate, flags;
  } cases[] = {{"44.1 kHz stereo", 44100, 0}, {"10 kHz mono", 10000, XMP_FORMAT_MONO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rendered r = RenderWithXmp(c.rate, c.flags);
    EXPECT_GE(r.totalTimeMs, 90000);
    EXPECT_GE(r.seconds, 90.0);
    EXPECT_NEAR(r.seconds * 1000, r.totalTimeMs, 100) << "the estimate and the playing agree";
    EXPECT_EQ(r.channelsHeard, 4);
    EXPECT_EQ(r.clipped, 0);
    // In sample values the peak must lie between about 8231 and 30935, and the RMS below must
    // exceed about 2068.
    EXPECT_LT(Dbfs(r.peak), -0.5);
    EXPECT_GT(Dbfs(r.peak), -12.0);
    EXPECT_GT(Dbfs(r.rms), -24.0);
    RecordProperty(std::string(c.rate == 44100 ? "stereo" : "mono") + "_peak", r.peak);
    RecordProperty(std::string(c.rate == 44100 ? "stereo" : "mono") + "_rms", int(r.rms));
  }
}

bool HaveOpenmpt() { return std::system("command -v openmpt123 >/dev/null 2>&1") == 0; }

// Error output is merged in, so warnings reach the text searched. The exit status is dropped and a
// failed popen gives an empty string; callers judge by the output.
std::string Shell(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string Quoted(const fs::path& p) { return '\'' + p.string() + '\''; }

TEST(MusicContent, OpenmptSeesTheSameSongWithoutWarnings) {
  ZYN_NEED_TOOL(HaveOpenmpt(), "openmpt123 is not installed");
  std::string info = Shell("openmpt123 --info -- " + Quoted(kModule));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Duration\.*: (\d+):(\d+\.\d+))"))) << info;
  // A duration of 1:35.5 becomes 95.5 seconds.
  double seconds = std::stoi(m[1]) * 60 + std::stod(m[2]);
  EXPECT_GE(seconds, 90.0);
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Type\.*: mod .*M\.K\.)"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Channels\.*: 4\b)"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Samples\.*: 31\b)"))) << info;
  EXPECT_FALSE(std::regex_search(info, std::regex("warn|error", std::regex::icase))) << info;
  RecordProperty("openmpt_seconds", int(seconds));
}

TEST(MusicContent, OpenmptRendersItNeitherSilentNorClipped) {
  ZYN_NEED_TOOL(HaveOpenmpt(), "openmpt123 is not installed");
  const zyn::test::TempDir tmp("mod");
  const fs::path& dir = tmp.path;
  // The renderer writes song.mod.wav beside its input, so a copy keeps the output in the temporary
  // directory.
  fs::copy_file(kModule, dir / "song.mod");
  std::string log = Shell("cd " + Quoted(dir) +
                        " && openmpt123 --quiet --render --force --no-float --output-type wav -- song.mod");
  auto wav = ReadBytes(dir / "song.mod.wav");
  ASSERT_GT(wav.size(), 44u) << log;
  // Find the data chunk of the 16-bit stereo RIFF file.
  size_t at = 12, data = 0, size = 0;
  // Chunks start after the 12-byte RIFF header; each has a 4-byte id, a 4-byte length and a body
  // padded to an even size. A 16-byte chunk at 12 puts the next at 36.
  while (at + 8 <= wav.size()) {
    uint32_t len;
    std::memcpy(&len, &wav[at + 4], 4);
    if (std::memcmp(&wav[at], "data", 4) == 0) {
      data = at + 8;
      // Limits a declared length that runs past the end of the file to the bytes present.
      size = std::min<size_t>(len, wav.size() - data);
      break;
    }
    at += 8 + len + (len & 1);
  }
  ASSERT_GT(size, 0u) << "no data chunk";
  const int16_t* s = reinterpret_cast<const int16_t*>(&wav[data]);
  size_t n = size / 2;
  int peak = 0;
  long clipped = 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    int v = s[i];
    peak = std::max(peak, std::abs(v));
    if (v >= 32767 || v <= -32768) ++clipped;
    sum += double(v) * v;
  }
  double rms = std::sqrt(sum / double(n));
  // n covers both channels, so 90 seconds at 48000 Hz needs 8,640,000 samples.
  EXPECT_GE(double(n) / 2 / 48000, 90.0);
  EXPECT_EQ(clipped, 0);
  EXPECT_LT(Dbfs(peak), -0.5);
  EXPECT_GT(Dbfs(rms), -24.0);
  RecordProperty("openmpt_peak", peak);
  RecordProperty("openmpt_rms", int(rms));
}

}  // namespace
