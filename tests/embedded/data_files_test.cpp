// The start-up writers of the three data files and the picture decoding, on
// the fixture issue and on hand-made blobs; write failures imitated for real
// (a directory in the way, a file-size limit, a read-only mount).
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/dos_files.h"
#include "embedded/data_files.h"
#include "embedded/issue.h"
#include "support/fixture_issue.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class DataFiles : public ::testing::Test {
 protected:
  std::string Slurp(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  void WriteAll() const {
    zyn::DosDir dos(dir_);
    zyn::WriteMusicFile(issue_, dos);
    zyn::WriteIndexFile(issue_, dos);
    zyn::WriteTextFile(issue_, dos);
  }
  // Runs `body` in a child process and returns its exit status (-1 if it died).
  static int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  // The code of the run-time error the writers end in, 0 if none.
  int WriteAllCode() const {
    try {
      WriteAll();
    } catch (const zyn::RunError& e) {
      return e.code();
    }
    return 0;
  }

  const zyn::Issue& issue_ = FixtureIssue();
  zyn::test::TempDir tmp_{"datafiles"};
  const fs::path dir_ = tmp_.path;
};

// A blob of literals only (4 KB window, two trees: 8 raw bits each), which any
// decoder of the format reads by the end rule to exactly `data`.
std::vector<uint8_t> LiteralBlob(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out = {0, 0};
  for (int tree = 0; tree < 2; ++tree) {  // 64 codes of 6 bits: 4 bytes of 16 x length 6
    out.push_back(3);
    for (int i = 0; i < 4; ++i) out.push_back(0xF5);
  }
  uint32_t acc = 0;
  int bits = 0;
  auto put = [&](uint32_t v, int n) {
    acc |= v << bits;
    bits += n;
    while (bits >= 8) {
      out.push_back(uint8_t(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (uint8_t b : data) {
    put(1, 1);
    put(b, 8);
  }
  if (bits) out.push_back(uint8_t(acc));
  return out;
}

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    v[i] = uint8_t(seed >> 16);
  }
  return v;
}

uint32_t U32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
std::string PStr(const std::string& s, size_t at) { return s.substr(at + 1, uint8_t(s[at])); }

TEST_F(DataFiles, WritersCreateTheThreeFilesWithTheSizesTheIssueReports) {
  WriteAll();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"}));
  EXPECT_EQ(fs::file_size(dir_ / "ZYNISSUE.MUS"), issue_.musicFile.PlainSize());
  EXPECT_EQ(fs::file_size(dir_ / "zynissue.idx"), issue_.indexFile.PlainSize());
  EXPECT_EQ(fs::file_size(dir_ / "zynissue.txt"), issue_.textFile.PlainSize());
  EXPECT_EQ(issue_.indexFile.PlainSize(), 440u * issue_.reviewCount);
  EXPECT_EQ(issue_.textFile.PlainSize(), 60u * issue_.textLineCount);
  EXPECT_EQ(issue_.reviewCount, 7);
  EXPECT_EQ(Slurp("ZYNISSUE.MUS").substr(1080, 4), "M.K.");
}

// The fixture's first two records, as the review pages will read them.
TEST_F(DataFiles, IndexRecordsAndTextLinesAreInTheirFormats) {
  WriteAll();
  const std::string idx = Slurp("zynissue.idx");
  ASSERT_EQ(idx.size(), 7u * 440);
  EXPECT_EQ(idx[0] | idx[1] << 8, 0);             // releaseKind
  EXPECT_EQ(U32(idx, 2), 0u);                      // firstTextLine
  EXPECT_EQ(PStr(idx, 8), "Quartz Patrol");        // gameName
  EXPECT_EQ(PStr(idx, 44), "QUARTZ.ZIP");          // fileName
  EXPECT_EQ(uint8_t(idx[74]), 5);                  // diskCount
  EXPECT_EQ(PStr(idx, 86), "Fixture Soft");        // distributor
  EXPECT_EQ(PStr(idx, 117), "06-09-93");           // releaseDate
  EXPECT_EQ(U32(idx, 126), 11614543u);             // installedSize
  EXPECT_EQ(U32(idx, 130), 5801099u);              // zipSize
  EXPECT_EQ(PStr(idx, 171), "SB, AdLib");          // soundText
  EXPECT_EQ(uint8_t(idx[257]), 1);                 // gameType
  EXPECT_EQ(uint8_t(idx[258]), 1);                 // group
  EXPECT_EQ(uint8_t(idx[259]), 12);                // textLineCount
  EXPECT_EQ(PStr(idx, 260), "Unzip and run SETUP");
  EXPECT_EQ(PStr(idx, 413), "Tester");
  EXPECT_EQ(idx.substr(434, 6), std::string("\x06\x06\x03\x05\x00\x00", 6));
  const std::string r1 = idx.substr(440, 440);
  EXPECT_EQ(U32(r1, 2), 12u);
  EXPECT_EQ(uint8_t(r1[6]), 2);  // firstShot
  EXPECT_EQ(uint8_t(r1[7]), 4);  // shotCount
  const std::string r2 = idx.substr(880, 440);
  EXPECT_EQ(uint8_t(r2[258]), 0);
  EXPECT_EQ(PStr(r2, 75), "NONAME");
  EXPECT_EQ(PStr(r2, 135), "Pinball Sim.");

  const std::string txt = Slurp("zynissue.txt");
  const std::string heading = "\xFA" "1Description\xFA" "4:";
  EXPECT_EQ(txt.substr(0, 60), heading + std::string(60 - heading.size(), '\0'));
  const std::string second = "Review text line 1 of the fixture.";
  EXPECT_EQ(txt.substr(60, 60), second + std::string(60 - second.size(), '\0'));
}

TEST_F(DataFiles, SecondRunReplacesFilesOfAnyCase) {
  { std::ofstream(dir_ / "zynissue.mus") << std::string(100000, 'x'); }
  { std::ofstream(dir_ / "ZYNISSUE.IDX") << std::string(5, 'x'); }
  { std::ofstream(dir_ / "zynissue.txt") << std::string(200000, 'x'); }
  WriteAll();
  const std::string mus = Slurp("zynissue.mus"), idx = Slurp("ZYNISSUE.IDX"), txt = Slurp("zynissue.txt");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ZYNISSUE.IDX", "zynissue.mus", "zynissue.txt"}));
  EXPECT_EQ(mus.size(), issue_.musicFile.PlainSize());
  EXPECT_EQ(idx.size(), issue_.indexFile.PlainSize());
  EXPECT_EQ(txt.size(), issue_.textFile.PlainSize());
  WriteAll();
  EXPECT_EQ(Entries().size(), 3u);
  EXPECT_EQ(Slurp("zynissue.mus"), mus);
  EXPECT_EQ(Slurp("ZYNISSUE.IDX"), idx);
  EXPECT_EQ(Slurp("zynissue.txt"), txt);
}

// A file of three parts, like the real issue's review text: their plain bytes
// in order, 64,000 + 64,000 + 10,060.
TEST_F(DataFiles, MultiPartFileIsTheConcatenationOfItsParts) {
  const std::vector<uint8_t> p1 = Pattern(64000, 1), p2 = Pattern(64000, 2), p3 = Pattern(10060, 3);
  const auto b1 = LiteralBlob(p1), b2 = LiteralBlob(p2), b3 = LiteralBlob(p3);
  const zyn::ImplodedBlob parts[] = {{b1, 64000}, {b2, 64000}, {b3, 10060}};
  const zyn::EmbeddedFile file{"zynissue.txt", parts};
  zyn::WriteEmbeddedFile(file, zyn::DosDir(dir_));
  std::string want(p1.begin(), p1.end());
  want.append(p2.begin(), p2.end());
  want.append(p3.begin(), p3.end());
  const std::string got = Slurp("zynissue.txt");
  EXPECT_EQ(got.size(), 138060u);
  EXPECT_TRUE(got == want);
}

TEST_F(DataFiles, BlobThatMissesItsPlainSizeEndsInRunError) {
  const std::vector<uint8_t> good = Pattern(1000, 7), short100 = Pattern(100, 8);
  const auto goodBlob = LiteralBlob(good), shortBlob = LiteralBlob(short100);
  auto truncated = LiteralBlob(Pattern(500, 9));
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* name;
    zyn::ImplodedBlob bad;
  } cases[] = {
      {"decodes to fewer bytes than its plain size", {shortBlob, 101}},
      {"wants more room than its plain size", {shortBlob, 99}},
      {"stream cut in half", {truncated, 500}},
      {"no flags word", {std::span<const uint8_t>(), 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zyn::ImplodedBlob parts[] = {{goodBlob, 1000}, c.bad};
    try {
      zyn::WriteEmbeddedFile({"ZYNISSUE.MUS", parts}, zyn::DosDir(dir_));
      ADD_FAILURE() << "no error";
    } catch (const zyn::RunError& e) {
      EXPECT_EQ(e.code(), zyn::kErrBadBlob);
      EXPECT_EQ(e.segment(), zyn::kModEmbedded);
    }
    // Neither the part before the bad one nor the temporary file is left.
    EXPECT_TRUE(Entries().empty());
  }
}

TEST_F(DataFiles, PictureDecodesItsRowsAndLeavesTheRowBelow) {
  std::vector<uint8_t> frame(64000, 0xEE);
  zyn::ExplodePicture(issue_.advert2, frame.data());
  for (int y = 0; y < 199; ++y)
    for (int x = 0; x < 320; x += 37) ASSERT_EQ(frame[y * 320 + x], 1 + x / 16) << x << "," << y;
  for (int x = 0; x < 320; ++x) ASSERT_EQ(frame[199 * 320 + x], 0xEE);

  zyn::ExplodePicture(issue_.title, frame.data());
  EXPECT_EQ(frame[0], 0);
  EXPECT_EQ(frame[10 * 320 + 10], 16 + 10 / 8);
  EXPECT_EQ(frame[199 * 320 + 100], 0);
  EXPECT_EQ(issue_.title.palette[3 * 20], 20);  // red of entry 20 (i % 64)
}

// A directory where a data file belongs: "File access denied", and the files
// written before it stay.
TEST_F(DataFiles, DirectoryInTheWayIsAccessDenied) {
  fs::create_directory(dir_ / "zynissue.idx");
  EXPECT_EQ(WriteAllCode(), zyn::kErrAccessDenied);
  EXPECT_EQ(fs::file_size(dir_ / "ZYNISSUE.MUS"), issue_.musicFile.PlainSize());
  EXPECT_FALSE(fs::exists(dir_ / "zynissue.txt"));
}

// A full disk, imitated by a file-size limit smaller than the index file: the
// music file before it is written whole, the index ends in "Disk write error".
// No half-written file and no temporary file is left; the files of an earlier
// run that the limit stops stay whole.
TEST_F(DataFiles, FullDiskIsDiskWriteErrorAndLeavesTheEarlierFilesWhole) {
  ASSERT_LT(issue_.musicFile.PlainSize(), 3000u);
  ASSERT_GT(issue_.indexFile.PlainSize(), 3000u);
  const std::string earlierIdx(issue_.indexFile.PlainSize(), 'i'), earlierTxt(issue_.textFile.PlainSize(), 't');
  const struct {
    const char* what;
    std::map<std::string, std::string> earlier;  // the folder's files before the run
  } cases[] = {
      {"an empty folder", {}},
      {"the files of an earlier run",
       {{"ZYNISSUE.MUS", "old"}, {"zynissue.idx", earlierIdx}, {"zynissue.txt", earlierTxt}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& [name, bytes] : c.earlier) std::ofstream(dir_ / name, std::ios::binary) << bytes;
    const int code = InChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{3000, 3000};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 77;
      return WriteAllCode();
    });
    if (code == 77) GTEST_SKIP() << "cannot set a file-size limit here";
    EXPECT_EQ(code, zyn::kErrDiskWrite);
    EXPECT_EQ(fs::file_size(dir_ / "ZYNISSUE.MUS"), issue_.musicFile.PlainSize());
    std::vector<std::string> entries = {"ZYNISSUE.MUS"};
    for (const auto& [name, bytes] : c.earlier)
      if (name != "ZYNISSUE.MUS") {
        EXPECT_EQ(Slurp(name), bytes) << name;
        entries.push_back(name);
      }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(Entries(), entries);
  }
}

// A write-protected disk, imitated by a read-only mount over the folder in a
// mount namespace of a child process.
TEST_F(DataFiles, ReadOnlyFileSystemIsWriteProtected) {
  const int code = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (mount("zyn-ro", dir_.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) return 77;
    return WriteAllCode();
  });
  if (code == 77) GTEST_SKIP() << "no mount namespace for a read-only folder here";
  EXPECT_EQ(code, zyn::kErrWriteProtected);
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
