// Method-6 archives: their structure, Info-ZIP's unzip accepting every member
// (with every way a stream can end), and the zynpack implode / explode / zip
// commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "zynpack/commands.h"
#include "zynpack/implode.h"
#include "zynpack/zip.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zynpack::ImplodeZip;
using zynpack::ZipInput;
using zynpack::ZipOptions;

// Checks the imploded archives and the command-line tools from both sides: what the program writes
// is read back by the parser and decoder here, and by unzip run as a separate process. Seeded
// generators make the inputs, so a failure comes up again on the next run. Archive tests pass from
// ImplodeZip to ReadArchive to Explode, while command tests call the command functions inside this
// process through Cmd and compare the files left in a temporary folder. The last group takes its
// commands from one table whose argument builders also create the input files, so they have to run
// before links, limits or folder snapshots are set up.
std::vector<uint8_t> Words(size_t n, uint32_t seed) {
  static const char* words[] = {"issue ", "the ", "group ", "release ", "review ", "a ", "of ",
                                "disk ",  "vga ", "sound ", "blaster ", "menu ", ".\n"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += words[rng() % std::size(words)];
  // The loop stops at the first whole word that reaches or passes n, so the surplus is cut off
  // here; with n of 0 the loop adds nothing and the result is empty.
  s.resize(n);
  return {s.begin(), s.end()};
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& d) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
}

using zyn::test::TempDir;

bool HaveUnzip() { return std::system("unzip -v > /dev/null 2>&1") == 0; }

// Runs a shell command; its status and what it printed.
std::pair<int, std::string> Shell(const std::string& cmd) {
  std::string out;
  // Standard error is folded into the same pipe, so a search of the returned text for a warning
  // sees both streams.
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return {-1, out};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  // pclose gives a wait status, not an exit code. A shell ended by a signal has no exit code and
  // yields -1, the same value as a failed popen.
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// The archive read back: every local header against its central record.
struct Read {
  std::string name;
  uint16_t flags = 0;
  uint32_t crc = 0;
  // Still compressed, exactly the packed size long; the test that asked for the archive decodes it
  // with the flags above.
  std::vector<uint8_t> stream;
  uint32_t plain = 0;
};

// Starts at the end record, follows it to the central directory, and from each central record
// jumps to the local header it points at. The checks are EXPECTs because a function that returns a
// value cannot use ASSERT, so parsing goes on after a mismatch.
std::vector<Read> ReadArchive(const std::vector<uint8_t>& z) {
  // Fields are little-endian: the bytes 0x50 0x4B read as 0x4B50. u32 joins two such halves, the
  // low one first.
  auto u16 = [&](size_t o) { return uint32_t(z[o] | z[o + 1] << 8); };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  std::vector<Read> out;
  EXPECT_GE(z.size(), 22u);
  // The end record is 22 bytes when it carries no archive comment, so it is looked for only at the
  // very end; an archive with a comment would fail the signature check below.
  size_t end = z.size() - 22;
  EXPECT_EQ(u32(end), 0x06054b50u);
  size_t count = u16(end + 10), dirSize = u32(end + 12), dir = u32(end + 16);
  EXPECT_EQ(u16(end + 8), count);
  // Directory and end record must touch: a gap or an overlap between them means that a size or an
  // offset was counted wrong.
  EXPECT_EQ(dir + dirSize, end);
  size_t at = dir;
  for (size_t k = 0; k < count; ++k) {
    EXPECT_EQ(u32(at), 0x02014b50u);
    EXPECT_EQ(u16(at + 4), 10u);  // made by 1.0
    EXPECT_EQ(u16(at + 6), 10u);  // needs 1.0
    EXPECT_EQ(u16(at + 10), 6u);  // imploded
    Read r;
    r.flags = uint16_t(u16(at + 8));
    r.crc = u32(at + 16);
    uint32_t packed = u32(at + 20);
    r.plain = u32(at + 24);
    size_t nameLen = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
    r.name.assign(reinterpret_cast<const char*>(&z[at + 46]), nameLen);
    size_t local = u32(at + 42);
    // The local header says the same.
    EXPECT_EQ(u32(local), 0x04034b50u);
    EXPECT_EQ(u16(local + 4), 10u);
    EXPECT_EQ(u16(local + 6), r.flags);
    EXPECT_EQ(u16(local + 8), 6u);
    EXPECT_EQ(u32(local + 10), u32(at + 12));  // time and date
    EXPECT_EQ(u32(local + 14), r.crc);
    EXPECT_EQ(u32(local + 18), packed);
    EXPECT_EQ(u32(local + 22), r.plain);
    EXPECT_EQ(u16(local + 26), nameLen);
    // The length of the extra field is taken from the local header, not the central one, because
    // ZIP lets the two differ. A wrong value here would shift the start of the stream.
    size_t data = local + 30 + nameLen + u16(local + 28);
    r.stream.assign(z.begin() + long(data), z.begin() + long(data + packed));
    out.push_back(r);
    // A central record is 46 fixed bytes and three variable parts, and the next one follows
    // directly.
    at += 46 + nameLen + extra + comment;
  }
  // After the counted records the walk must stand exactly on the end record, which ties the record
  // count to the directory size.
  EXPECT_EQ(at, end);
  return out;
}

// ---------------------------------------------------------------------------

TEST(ImplodeZip, MembersReadBackAndDecodeToTheirBytes) {
  // The extremes a member can have: nothing, a single byte, ordinary text, one long run and, added
  // below, random bytes that hardly compress.
  std::vector<std::vector<uint8_t>> data = {{}, {'x'}, Words(5000, 1), std::vector<uint8_t>(70000, 0)};
  std::mt19937 rng(2);
  data.push_back(std::vector<uint8_t>(3000));
  for (auto& b : data.back()) b = uint8_t(rng());
  std::vector<ZipInput> in;
  for (size_t k = 0; k < data.size(); ++k) in.push_back({"M" + std::to_string(k) + ".DAT", data[k], 0});
  // An option left empty leaves that choice to ImplodeZip. The list covers both left open, both
  // fixed low, both fixed high, and the window fixed with the tree count open.
  for (ZipOptions o : {ZipOptions{}, ZipOptions{false, false}, ZipOptions{true, true}, ZipOptions{true, {}}}) {
    std::vector<Read> rd = ReadArchive(ImplodeZip(in, o));
    ASSERT_EQ(rd.size(), data.size());
    for (size_t k = 0; k < rd.size(); ++k) {
      SCOPED_TRACE(rd[k].name);
      EXPECT_EQ(rd[k].name, in[k].name);
      EXPECT_EQ(rd[k].plain, data[k].size());
      EXPECT_EQ(rd[k].crc, crc32_z(0, data[k].data(), data[k].size()));
      // Flag bit 1 (value 2) stands for the 8K window and bit 2 (value 4) for three trees. They
      // are compared only when the option was given, since otherwise either value is right.
      if (o.largeWindow) {
        EXPECT_EQ(bool(rd[k].flags & 2), *o.largeWindow);
      }
      if (o.threeTrees) {
        EXPECT_EQ(bool(rd[k].flags & 4), *o.threeTrees);
      }
      // Everything but those two bits must be clear; in ZIP the other bits announce things such as
      // encryption or sizes stored after the data.
      EXPECT_EQ(rd[k].flags & ~6, 0);
      std::vector<uint8_t> out(data[k].size());
      zyn::ExplodeResult r = zyn::Explode(rd[k].flags, rd[k].stream.data(), rd[k].stream.size(), out.data(),
                                          out.size(), data[k].size());
      // The empty member too: its stream is the trees alone and decodes to nothing.
      EXPECT_TRUE(r.ok()) << zyn::ExplodeStatusText(r.status);
      EXPECT_EQ(r.written, data[k].size());
      EXPECT_EQ(out, data[k]);
    }
  }
}

TEST(ImplodeZip, RefusesWhatTheFormatCannotHold) {
  std::vector<uint8_t> d = {1, 2, 3};
  // The bytes are the same in both, so it is the repeated name alone that must be refused.
  std::vector<ZipInput> twice = {{"A.TXT", d, 0}, {"A.TXT", d, 0}};
  EXPECT_THROW(ImplodeZip(twice), zynpack::ZipError);
  std::vector<ZipInput> unnamed = {{"", d, 0}};
  EXPECT_THROW(ImplodeZip(unnamed), zynpack::ZipError);
}

TEST(ImplodeZip, DosDateAndTime) {
  std::tm tm{};
  tm.tm_year = 93;
  tm.tm_mon = 4;
  tm.tm_mday = 14;
  tm.tm_hour = 12;
  tm.tm_min = 34;
  tm.tm_sec = 57;
  // -1 lets mktime work out whether daylight saving applies, so that the local hour stays 12
  // whatever the time zone.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // DOS counts years from 1980 and months from 1: tm_year 93 is 1993, giving 13, and tm_mon 4
  // gives 5. The fields pack as year, month and day from the top down.
  EXPECT_EQ(zynpack::DosDate(t), (13 << 9) | (5 << 5) | 14);
  // Seconds have only five bits and are kept in units of two, so 57 is stored as 28 and the odd
  // second is lost.
  EXPECT_EQ(zynpack::DosTime(t), (12 << 11) | (34 << 5) | 28);
  // Before 1980 DOS has no date: the first day it has.
  EXPECT_EQ(zynpack::DosDate(0), (0 << 9) | (1 << 5) | 1);
}

// unzip accepts every member without a warning, whatever way its stream ends;
// members whose blob needed a byte after the last symbol (for the end rule)
// are stored without it.
TEST(ImplodeZip, UnzipAcceptsEveryMember) {
  ZYN_NEED_TOOL(HaveUnzip(), "unzip is not installed");
  TempDir tmp;
  const std::vector<uint8_t> words = Words(160, 3);
  std::vector<uint8_t> skewed;
  std::mt19937 rng(4);
  // About eleven bytes in twelve are 'a', which makes its code very short and so brings up other
  // stream endings than the words do.
  for (int i = 0; i < 160; ++i) skewed.push_back(rng() % 12 ? 'a' : 'b');
  int padded = 0;
  const ZipOptions settings[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const ZipOptions& o : settings) {
    std::vector<ZipInput> in;
    const std::vector<uint8_t>* sources[] = {&words, &skewed};
    for (const std::vector<uint8_t>* src : sources) {
      // Each prefix from 0 to 160 bytes becomes a member, 161 from each source and 322 in an
      // archive, so the last symbol lands on many different bit positions.
      for (size_t n = 0; n <= src->size(); ++n) {
        std::span<const uint8_t> d(src->data(), n);
        zynpack::ImplodeReport rep;
        // This stream is made only for its report. The archive is built separately with the same
        // settings, and the count proves that inputs needing the extra byte were among the
        // members.
        std::vector<uint8_t> blob = zynpack::ImplodeStream(d, {*o.largeWindow, *o.threeTrees}, &rep);
        padded += rep.padded;
        // The letter keeps equal lengths from the two sources apart, as ImplodeZip refuses a
        // repeated name.
        in.push_back({std::string(src == &words ? "W" : "S") + std::to_string(n), d, std::time(nullptr)});
      }
    }
    fs::path zip = tmp.path / "all.zip";
    WriteAll(zip, ImplodeZip(in, o));
    auto [status, out] = Shell("unzip -t '" + zip.string() + "'");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    // And what it extracts is what went in.
    auto [st2, text] = Shell("unzip -p '" + zip.string() + "' W160");
    EXPECT_EQ(st2, 0);
    // W160 is the whole of the words input. Since Shell merges standard error into the text, a
    // message from unzip would break this equality too.
    EXPECT_EQ(text, std::string(words.begin(), words.end()));
  }
  EXPECT_GT(padded, 0) << "no member needed the end-rule byte; the case went untested";
}

// ---------------------------------------------------------------------------
// The commands.

int Cmd(int (*cmd)(int, char**), std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return cmd(int(args.size()), argv.data());
}

TEST(ZynpackCodec, ImplodeThenExplodeGivesTheFileBack) {
  TempDir tmp;
  const std::vector<uint8_t> data = Words(30000, 5);
  WriteAll(tmp.path / "in.txt", data);
  const std::string in = (tmp.path / "in.txt").string(), blob = (tmp.path / "in.blob").string(),
                    out = (tmp.path / "out.txt").string();
  struct Case {
    std::vector<std::string> options;
    int flags;  // -1: any
  };
  // Only a case that fixes both options has a known flags word: 0 for 4k with two trees, and 2 + 4
  // = 6 for 8k with three.
  for (const Case& c : std::vector<Case>{{{}, -1},
                                         {{"--dict", "4k", "--trees", "2"}, 0},
                                         {{"--dict", "8k", "--trees", "3"}, 6},
                                         {{"--trees", "3"}, -1},
                                         {{"--dict", "8k"}, -1}}) {
    std::vector<std::string> args = {"implode"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(in);
    args.push_back(blob);
    ASSERT_EQ(Cmd(zynpack::CmdImplode, args), 0);
    std::vector<uint8_t> b = ReadAll(blob);
    ASSERT_GE(b.size(), 2u);
    if (c.flags >= 0) {
      EXPECT_EQ(b[0] | b[1] << 8, c.flags);
    }
    ASSERT_EQ(Cmd(zynpack::CmdExplode, {"explode", blob, out}), 0);
    EXPECT_EQ(ReadAll(out), data);
    // The blob holds 30000 bytes, so a size of 1000 has to stop the decoder midway and leave just
    // that prefix, replacing the longer file from the run before.
    ASSERT_EQ(Cmd(zynpack::CmdExplode, {"explode", "--size", "1000", blob, out}), 0);
    EXPECT_EQ(ReadAll(out), std::vector<uint8_t>(data.begin(), data.begin() + 1000));
  }
}

// explode maps its input and writes its output whole in place of whatever
// file was there: the result is the decoded bytes and nothing else, from a
// file or a pipe, however far the stream expands.
TEST(ZynpackCodec, ExplodeOutputIsExactlyTheDecodedBytes) {
  TempDir tmp;
  const std::string in = (tmp.path / "in").string(), blob = (tmp.path / "b").string(),
                    out = (tmp.path / "out").string();
  const std::vector<uint8_t> text = Words(20000, 9);
  std::vector<uint8_t> zeros(600000, 0);  // expands far beyond 8 times its blob
  // One odd byte inside the run acts as a landmark: output that was shifted or put together in the
  // wrong order would no longer compare equal.
  zeros[1000] = 7;
  for (const auto& data : {text, zeros}) {
    WriteAll(in, data);
    ASSERT_EQ(Cmd(zynpack::CmdImplode, {"implode", in, blob}), 0);
    // Before: no file, a longer one, a shorter one.
    for (size_t before : {size_t(0), data.size() * 2 + 5, size_t(3)}) {
      fs::remove(out);
      // 0xAA occurs in neither input, so any byte left over from the old file shows up in the
      // comparison.
      if (before) WriteAll(out, std::vector<uint8_t>(before, 0xAA));
      ASSERT_EQ(Cmd(zynpack::CmdExplode, {"explode", blob, out}), 0);
      EXPECT_EQ(ReadAll(out), data) << "over a file of " << before << " bytes";
    }
  }

  // From a pipe, which cannot be mapped (blob and text fit a pipe's buffer).
  WriteAll(in, text);
  ASSERT_EQ(Cmd(zynpack::CmdImplode, {"implode", in, blob}), 0);
  const std::vector<uint8_t> b = ReadAll(blob);
  ASSERT_LT(b.size(), 60000u);
  ASSERT_LT(text.size(), 60000u);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The whole blob is written before anything reads it, in the same thread. If it did not fit the
  // pipe's buffer, this write would block for good, hence the size checks above.
  ASSERT_EQ(write(fds[1], b.data(), b.size()), ssize_t(b.size()));
  // The reader sees the end of its input only once the last write end is closed; with this one
  // open, explode would wait forever.
  close(fds[1]);
  ASSERT_EQ(Cmd(zynpack::CmdExplode, {"explode", "/dev/fd/" + std::to_string(fds[0]), out}), 0);
  close(fds[0]);
  EXPECT_EQ(ReadAll(out), text);
  // Into a pipe as standard output (OUT "-"), which cannot be cut to length,
  // written at an offset or renamed over; the command's own line goes to stderr.
  ASSERT_EQ(pipe(fds), 0);
  // Text the test program has buffered must go out before descriptor 1 is switched, or it would
  // land in the pipe ahead of the decoded bytes.
  std::fflush(stdout);
  const int savedStdout = dup(STDOUT_FILENO);
  dup2(fds[1], STDOUT_FILENO);
  close(fds[1]);
  const int piping = Cmd(zynpack::CmdExplode, {"explode", blob, "-"});
  // Flushed again before switching back, so that anything the command left in the stdio buffer
  // goes to the pipe and not to the real standard output.
  std::fflush(stdout);
  // Putting standard output back also closes the pipe's last write end, which lets the read loop
  // below finish. The result is asserted only afterwards, so a failure message does not vanish
  // into the pipe.
  dup2(savedStdout, STDOUT_FILENO);
  close(savedStdout);
  ASSERT_EQ(piping, 0);
  // One byte more than expected, so surplus output makes the size differ instead of going
  // unnoticed.
  std::vector<uint8_t> piped(text.size() + 1);
  size_t got = 0;
  for (ssize_t n; (n = read(fds[0], piped.data() + got, piped.size() - got)) > 0;) got += size_t(n);
  close(fds[0]);
  piped.resize(got);
  EXPECT_EQ(piped, text);

  // A blob that does not decode leaves the file that was there as it was.
  WriteAll(blob, std::vector<uint8_t>(b.begin(), b.begin() + long(b.size() / 2)));
  WriteAll(out, {1, 2, 3});
  EXPECT_NE(Cmd(zynpack::CmdExplode, {"explode", blob, out}), 0);
  EXPECT_EQ(ReadAll(out), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(out + ".tmp"));  // what was decoded before the fault is gone
}

TEST(ZynpackCodec, RefusesBadInputAndArguments) {
  TempDir tmp;
  const std::string in = (tmp.path / "in").string(), blob = (tmp.path / "b").string(),
                    out = (tmp.path / "out").string();
  WriteAll(in, Words(2000, 6));
  ASSERT_EQ(Cmd(zynpack::CmdImplode, {"implode", in, blob}), 0);
  std::vector<uint8_t> good = ReadAll(blob);

  // Malformed blobs: nothing written, non-zero status.
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> badTree = good;
  // Bytes 0 and 1 are the flags, so byte 2 opens the first tree description. It holds the number
  // of bytes that follow, less one.
  badTree[2] = 0xFF;  // the first description claims 256 bytes
  // No bytes at all, half a flags word, a stream that breaks off, and a broken tree: each fails at
  // a different stage of decoding.
  for (const auto& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>{0}, cut, badTree}) {
    WriteAll(blob, bad);
    fs::remove(out);
    EXPECT_NE(Cmd(zynpack::CmdExplode, {"explode", blob, out}), 0);
    EXPECT_FALSE(fs::exists(out));
  }
  // The good blob goes back first, so the explode calls below can fail only because of their
  // arguments.
  WriteAll(blob, good);
  // More than the stream holds.
  EXPECT_NE(Cmd(zynpack::CmdExplode, {"explode", "--size", "999999", blob, out}), 0);

  EXPECT_NE(Cmd(zynpack::CmdImplode, {"implode", in}), 0);
  EXPECT_NE(Cmd(zynpack::CmdImplode, {"implode", "--dict", "16k", in, blob}), 0);
  // The input path stands where the option's value belongs, so it is taken for neither 2 nor 3
  // trees.
  EXPECT_NE(Cmd(zynpack::CmdImplode, {"implode", "--trees", in, blob}), 0);
  EXPECT_NE(Cmd(zynpack::CmdImplode, {"implode", "--fast", in, blob}), 0);
  EXPECT_NE(Cmd(zynpack::CmdImplode, {"implode", (tmp.path / "missing").string(), blob}), 0);
  EXPECT_NE(Cmd(zynpack::CmdExplode, {"explode", "--size", "-3", blob, out}), 0);
  EXPECT_NE(Cmd(zynpack::CmdExplode, {"explode", "--size", "12x", blob, out}), 0);
  EXPECT_NE(Cmd(zynpack::CmdZip, {"zip", (tmp.path / "z.zip").string()}), 0);
  EXPECT_NE(Cmd(zynpack::CmdZip, {"zip", (tmp.path / "z.zip").string(), in, in}), 0);  // named twice
  for (auto cmd : {zynpack::CmdImplode, zynpack::CmdExplode, zynpack::CmdZip})
    EXPECT_EQ(Cmd(cmd, {"x", "--help"}), 0);
}

TEST(ZynpackCodec, ZipCommandWritesAnArchiveUnzipAccepts) {
  ZYN_NEED_TOOL(HaveUnzip(), "unzip is not installed");
  TempDir tmp;
  std::vector<std::string> args = {"zip", (tmp.path / "out.zip").string()};
  for (int k = 0; k < 4; ++k) {
    fs::path p = tmp.path / ("FILE" + std::to_string(k) + ".TXT");
    // The sizes are 1, 16, 256 and 4096 bytes: 1 shifted left by 0, 4, 8 and 12.
    WriteAll(p, Words(size_t(1) << (4 * k), uint32_t(k)));
    args.push_back(p.string());
  }
  ASSERT_EQ(Cmd(zynpack::CmdZip, args), 0);
  auto [status, out] = Shell("unzip -t '" + (tmp.path / "out.zip").string() + "'");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("FILE3.TXT"), std::string::npos) << out;  // stored without directories
}


// ---------------------------------------------------------------------------
// Every file a command writes: made whole under OUT.tmp and renamed over OUT,
// so a link at OUT is replaced, not written through, and a failed write
// leaves the old OUT, no temporary, and the reason in the message.

const fs::path kFixtureIssue = fs::path(ZYN_SOURCE_DIR) / "tests" / "fixture-issue";

// Each command with its OUT in `dir`, from inputs made there.
struct WritingCommand {
  const char* what;
  int (*cmd)(int, char**);
  // Creates the inputs in `dir` as a side effect and returns the full argument list. It may be
  // called again for the same folder, because inputs already there are kept.
  std::function<std::vector<std::string>(const fs::path& dir, const std::string& out)> args;
};

std::vector<WritingCommand> WritingCommands() {
  auto input = [](const fs::path& dir) {
    const fs::path in = dir / "in.txt";
    if (!fs::exists(in)) WriteAll(in, Words(30000, 11));
    return in.string();
  };
  return {
      {"implode", zynpack::CmdImplode,
       [=](const fs::path& dir, const std::string& out) -> std::vector<std::string> {
         return {"implode", input(dir), out};
       }},
      {"explode", zynpack::CmdExplode,
       [=](const fs::path& dir, const std::string& out) -> std::vector<std::string> {
         const std::string blob = (dir / "in.blob").string();
         if (!fs::exists(blob)) WriteAll(blob, zynpack::ImplodeSmallest(Words(30000, 11), {}, {}));
         return {"explode", blob, out};
       }},
      {"zip", zynpack::CmdZip,
       [=](const fs::path& dir, const std::string& out) -> std::vector<std::string> {
         return {"zip", out, input(dir)};
       }},
      {"shots", zynpack::CmdShots,
       [](const fs::path&, const std::string& out) -> std::vector<std::string> {
         return {"shots", kFixtureIssue.string(), out};
       }},
      {"build", zynpack::CmdBuild,
       [](const fs::path&, const std::string& out) -> std::vector<std::string> {
         return {"build", "--symbol", "Fixture", "--out", out, kFixtureIssue.string()};
       }},
  };
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  // A directory is listed in no particular order; sorting lets two listings be compared with ==.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ZynpackFiles, ALinkAtOutIsReplacedNotWrittenThrough) {
  for (const WritingCommand& c : WritingCommands()) {
    SCOPED_TRACE(c.what);
    TempDir here, outside;
    const std::vector<uint8_t> elsewhere = {'k', 'e', 'e', 'p'};
    WriteAll(outside.path / "victim", elsewhere);
    const fs::path out = here.path / "OUT";
    // The inputs first, so the link is all the folder holds at OUT's names.
    c.args(here.path, out.string());
    fs::create_symlink(outside.path / "victim", out);
    // The temporary name is linked too, since writing through either link would change the victim
    // or, by truncating it, empty it.
    fs::create_symlink(outside.path / "victim", out.string() + ".tmp");
    ASSERT_EQ(Cmd(c.cmd, c.args(here.path, out.string())), 0);
    EXPECT_EQ(ReadAll(outside.path / "victim"), elsewhere);
    EXPECT_EQ(Entries(outside.path), std::vector<std::string>{"victim"});
    // symlink_status looks at OUT itself. Plain status would follow a link left in place and
    // report the victim, which is a regular file as well.
    EXPECT_EQ(fs::symlink_status(out).type(), fs::file_type::regular);
    EXPECT_GT(fs::file_size(out), 100u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(out.string() + ".tmp")));
  }
}

// The build's other tools (the icon and the embedded console font) write the
// same one way: a link at their output or its temporary name is replaced.
TEST(ZynpackFiles, TheBuildsToolsReplaceALinkToo) {
  const std::string tools = std::string(ZYN_BINARY_DIR) + "/tools/";
  const struct {
    const char* what;
    std::string command;  // OUT appended
  } cases[] = {
      {"iconmake", tools + "iconmake '" + std::string(ZYN_SOURCE_DIR) + "/data/pictures/title.png' 48 "},
      {"fontembed", tools + "fontembed '" + std::string(ZYN_CONSOLE_FONT) + "' "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here, outside;
    const std::vector<uint8_t> elsewhere = {'k', 'e', 'e', 'p'};
    WriteAll(outside.path / "victim", elsewhere);
    const fs::path out = here.path / "OUT";
    fs::create_symlink(outside.path / "victim", out);
    fs::create_symlink(outside.path / "victim", out.string() + ".tmp");
    const zyn::test::ProgramRun r = zyn::test::RunProgram(c.command + "'" + out.string() + "'", here.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(outside.path / "victim"), elsewhere);
    EXPECT_EQ(fs::symlink_status(out).type(), fs::file_type::regular);
    EXPECT_GT(fs::file_size(out), 100u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(out.string() + ".tmp")));
  }
}

TEST(ZynpackFiles, AFailedWriteLeavesTheOldOutAndSaysWhy) {
  for (const WritingCommand& c : WritingCommands()) {
    SCOPED_TRACE(c.what);
    // The child's messages are kept in a second folder, so they do not disturb the comparison of
    // listings in the first.
    TempDir here, elsewhere;
    const fs::path out = here.path / "OUT", err = elsewhere.path / "stderr";
    // Built in the parent, before the limit exists: the input text is 30000 bytes and could not be
    // written under a limit of 1000.
    const std::vector<std::string> args = c.args(here.path, out.string());
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteAll(out, old);
    const auto before = Entries(here.path);
    // A file-size limit imitates a full disk, in a child so the limit stays there.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Left alone, this signal would kill the child at the first write past the limit. Ignored,
      // it lets the write fail with EFBIG, which the command can report.
      signal(SIGXFSZ, SIG_IGN);  // as zynpack's main does
      const rlimit lim{1000, 1000};
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // 77 marks a failed setup, so the parent can tell it from a command's own status and skip.
      // The limit covers the redirected messages as well, so they have to stay under 1000 bytes.
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0 || fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(77);
      // _exit ends the child without running exit handlers or flushing the stdio buffers copied
      // from the parent, which would print the test output twice.
      _exit(Cmd(c.cmd, args));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot set a file-size limit here";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadAll(out), old);
    // The snapshot was taken with the inputs and the old OUT in place, so an OUT.tmp left behind
    // would show up as an extra entry.
    EXPECT_EQ(Entries(here.path), before);
    const std::vector<uint8_t> said = ReadAll(err);
    const std::string message(said.begin(), said.end());
    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
  }
}

// `zynpack --help`, each command's --help and the manual page name every option.
TEST(ZynpackFiles, HelpAndManualPageNameEveryOption) {
  const fs::path zynpack = fs::path(ZYN_BINARY_DIR) / "zynpack";
  ASSERT_TRUE(fs::exists(zynpack));
  auto [status, help] = Shell("'" + zynpack.string() + "' --help");
  ASSERT_EQ(status, 0) << help;
  std::ifstream manFile(fs::path(ZYN_SOURCE_DIR) / "man" / "zynpack.1.in");
  // The extra parentheses around the first argument keep this from being parsed as the declaration
  // of a function.
  const std::string man((std::istreambuf_iterator<char>(manFile)), std::istreambuf_iterator<char>());
  struct Option {
    const char* name;
    std::vector<const char*> commands;
  } options[] = {{"--dict", {"implode", "zip"}}, {"--trees", {"implode", "zip"}}, {"--size", {"explode"}},
                 {"--check", {"build"}},         {"--plain", {"build"}},          {"--threads", {"build"}},
                 {"--symbol", {"build"}},        {"--out", {"build"}},            {"--help", {}}};
  for (const Option& o : options) {
    SCOPED_TRACE(o.name);
    EXPECT_NE(help.find(o.name), std::string::npos) << help;
    std::string roff;
    // The manual page source writes a hyphen as \-, so --dict has to be searched for as \-\-dict.
    for (const char* ch = o.name; *ch; ++ch) roff += *ch == '-' ? std::string("\\-") : std::string(1, *ch);
    EXPECT_NE(man.find(roff), std::string::npos);
    for (const char* command : o.commands) {
      auto [s, usage] = Shell("'" + zynpack.string() + "' " + command + " --help");
      EXPECT_NE(usage.find(o.name), std::string::npos) << usage;
    }
  }
}

}  // namespace
