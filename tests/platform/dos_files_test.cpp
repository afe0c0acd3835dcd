#include "common/dos_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

class DosDirTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  template <typename F>
  uint16_t CodeOf(F f) {
    try {
      f();
    } catch (const RunError& e) {
      return e.code();
    }
    return 0;
  }
  test::TempDir tmp_{"dosdir"};
  const fs::path root_ = tmp_.path;
};

TEST_F(DosDirTest, NamesMatchWithoutRegardToCase) {
  Touch("ZYNISSUE.MUS", "mod");
  DosDir dir(root_);
  EXPECT_TRUE(dir.Exists("zynissue.mus"));
  EXPECT_TRUE(dir.Exists("ZyNiSsUe.MuS"));
  EXPECT_FALSE(dir.Exists("zynissue.idx"));
  dir.Delete("zynissue.mus", ZYN_AT(kModFiles));
  EXPECT_FALSE(fs::exists(root_ / "ZYNISSUE.MUS"));
}

TEST_F(DosDirTest, CreateReplacesAnExistingFileOfAnyCase) {
  Touch("zynissue.idx", "old contents that are longer");
  DosDir dir(root_);
  DosNewFile f = dir.Create("ZYNISSUE.IDX", "ZYNISSUE.$$$", ZYN_AT(kModFiles));
  f.Write("new", 3, ZYN_AT(kModFiles));
  f.Commit(ZYN_AT(kModFiles));
  EXPECT_EQ(fs::file_size(root_ / "zynissue.idx"), 3u);
  EXPECT_FALSE(fs::exists(root_ / "ZYNISSUE.$$$"));
  EXPECT_FALSE(fs::exists(root_ / "ZYNISSUE.IDX") && !fs::equivalent(root_ / "ZYNISSUE.IDX", root_ / "zynissue.idx"));
}

// The installed screen-shot file: read from the shared folder only when the
// current folder has none, only for that name, and never written or deleted.
TEST_F(DosDirTest, ReadFallbackServesOneFileForReadingOnly) {
  const fs::path shared = root_ / "share";
  const fs::path here = root_ / "here";
  fs::create_directories(shared);
  fs::create_directories(here);
  std::ofstream(shared / "ZYN93-05.DAT") << "installed";
  std::ofstream(shared / "zynissue.txt") << "not ours";
  DosDir dir(here);
  dir.SetReadFallback("ZYN93-05.DAT", shared);
  auto contents = [&](const std::string& name) {
    DosFile f = dir.Open(name, ZYN_AT(kModFiles));
    char buf[32] = {};
    size_t n = f.ReadSome(buf, sizeof buf, ZYN_AT(kModFiles));
    return std::string(buf, n);
  };

  EXPECT_TRUE(dir.Exists("zyn93-05.dat"));
  EXPECT_EQ(contents("Zyn93-05.Dat"), "installed");
  // Other names are not looked up there.
  EXPECT_FALSE(dir.Exists("zynissue.txt"));
  EXPECT_EQ(CodeOf([&] { dir.Open("zynissue.txt", ZYN_AT(kModFiles)); }), kErrFileNotFound);
  // Deleting and creating happen here, never in the shared folder.
  EXPECT_EQ(CodeOf([&] { dir.Delete("ZYN93-05.DAT", ZYN_AT(kModFiles)); }), kErrFileNotFound);
  EXPECT_TRUE(fs::exists(shared / "ZYN93-05.DAT"));
  EXPECT_EQ(dir.PathFor("ZYN93-05.DAT"), here / "ZYN93-05.DAT");

  // The current folder's own file comes first, in any case of its name.
  std::ofstream(here / "zyn93-05.dat") << "local";
  EXPECT_EQ(contents("ZYN93-05.DAT"), "local");
  dir.Delete("ZYN93-05.DAT", ZYN_AT(kModFiles));
  EXPECT_EQ(contents("ZYN93-05.DAT"), "installed");

  // A fallback folder that is missing is simply no file.
  dir.SetReadFallback("ZYN93-05.DAT", root_ / "missing");
  EXPECT_FALSE(dir.Exists("ZYN93-05.DAT"));
}

TEST_F(DosDirTest, FailuresCarryTheirRunTimeErrorCodes) {
  Touch("short.dat", "abc");
  fs::create_directories(root_ / "adir");
  DosDir dir(root_);
  EXPECT_EQ(CodeOf([&] { dir.Open("missing.dat", ZYN_AT(kModFiles)); }), kErrFileNotFound);
  EXPECT_EQ(CodeOf([&] { dir.Delete("missing.dat", ZYN_AT(kModFiles)); }), kErrFileNotFound);
  EXPECT_EQ(CodeOf([&] {
              DosFile f = dir.Open("short.dat", ZYN_AT(kModFiles));
              char buf[10];
              f.Read(buf, sizeof buf, ZYN_AT(kModFiles));
            }),
            kErrDiskRead);
  EXPECT_EQ(CodeOf([&] { dir.Create("x", "adir", ZYN_AT(kModFiles)); }), kErrAccessDenied);
  EXPECT_EQ(CodeOf([&] { dir.Create("adir", "x.$$$", ZYN_AT(kModFiles)).Commit(ZYN_AT(kModFiles)); }), kErrAccessDenied);
  EXPECT_EQ(CodeOf([&] { DosDir(root_ / "short.dat").Create("x", "x.$$$", ZYN_AT(kModFiles)); }), kErrPathNotFound);
}

// A file that cannot take its final name (a folder is there) is gone again,
// and what was at the final name stays as it was.
TEST_F(DosDirTest, AFileThatCannotTakeItsNameLeavesNoTemporary) {
  fs::create_directories(root_ / "full.rev" / "inside");
  DosDir dir(root_);
  EXPECT_NE(CodeOf([&] {
              DosNewFile f = dir.Create("FULL.REV", "full.$$$", ZYN_AT(kModFiles));
              f.Write("a", 1, ZYN_AT(kModFiles));
              f.Commit(ZYN_AT(kModFiles));
            }),
            0);
  EXPECT_FALSE(fs::exists(root_ / "full.$$$"));
  EXPECT_TRUE(fs::is_directory(root_ / "full.rev" / "inside"));
  // Dropped before its commit (an error on the way), a file is not left either.
  { DosNewFile f = dir.Create("half.rev", "half.$$$", ZYN_AT(kModFiles)); }
  EXPECT_FALSE(fs::exists(root_ / "half.$$$"));
  EXPECT_FALSE(fs::exists(root_ / "half.rev"));
}

TEST_F(DosDirTest, TheErrorAddressNamesTheCallingPlace) {
  DosDir dir(root_);
  try {
    dir.Open("missing.dat", kModReviews, 1234);
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.segment(), kModReviews);
    EXPECT_EQ(e.offset(), 1234);
  }
}

TEST_F(DosDirTest, AFullDiskIsADiskWriteError) {
  // A file-size limit imitates a full disk; done in a child so the limit stays there.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &lim);
    DosDir dir(root_);
    std::vector<char> block(4000, 'x');
    try {
      DosNewFile f = dir.Create("big.dat", "big.$$$", ZYN_AT(kModFiles));
      f.Write(block.data(), block.size(), ZYN_AT(kModFiles));
      f.Commit(ZYN_AT(kModFiles));
    } catch (const RunError& e) {
      _exit(e.code() == kErrDiskWrite ? 0 : 1);
    }
    _exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RunErrorCodes, SystemErrorsMapToTheirDosCodes) {
  struct Case {
    int err;
    uint16_t code;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5},
               {EROFS, 150}, {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101}, {ENOMEM, 203}, {EIO, 100}};
  for (const Case& c : cases) EXPECT_EQ(RunErrorCodeForErrno(c.err, 100), c.code) << c.err;
}

// The open hook (how the browser fetches a file at its first opening) sees the
// path of the file about to be opened, at every opening and at no other call;
// a file the hook removes is not found.
TEST_F(DosDirTest, TheOpenHookRunsBeforeEachOpening) {
  Touch("ZYNISSUE.TXT", "text");
  Touch("GONE.DAT", "never fetched");
  DosDir dir(root_);
  std::vector<fs::path> seen;
  dir.SetOpenHook([&](const fs::path& p) {
    seen.push_back(p);
    if (p.filename() == "GONE.DAT") fs::remove(p);
  });

  EXPECT_TRUE(dir.Exists("zynissue.txt"));
  dir.Create("extract.rev", "extract.$$$", ZYN_AT(kModFiles)).Commit(ZYN_AT(kModFiles));
  dir.Delete("extract.rev", ZYN_AT(kModFiles));
  EXPECT_TRUE(seen.empty());

  for (int i = 0; i < 2; ++i) {
    DosFile f = dir.Open("zynissue.txt", ZYN_AT(kModFiles));
    char buf[4];
    f.Read(buf, 4, ZYN_AT(kModFiles));
    EXPECT_EQ(std::string(buf, 4), "text");
  }
  EXPECT_EQ(seen, (std::vector<fs::path>{root_ / "ZYNISSUE.TXT", root_ / "ZYNISSUE.TXT"}));

  EXPECT_EQ(CodeOf([&] { dir.Open("gone.dat", ZYN_AT(kModFiles)); }), kErrFileNotFound);
  EXPECT_EQ(seen.back(), root_ / "GONE.DAT");
}

}  // namespace
}  // namespace zyn
