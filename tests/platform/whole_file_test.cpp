// Files written whole in a folder where anything may sit at their names (links
// pointing out of the folder, dangling links, FIFOs, folders), and data files
// that are not regular files.
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/dos_files.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;

void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A folder for the magazine and one beside it standing for everything outside.
struct Folders {
  test::TempDir here{"whole-here"}, outside{"whole-outside"};
  fs::path In(const std::string& n) const { return here.path / n; }
  fs::path Out(const std::string& n) const { return outside.path / n; }
};

// Runs `f` in a child process and returns its exit status, or -1 if it was
// still running after 10 s (a hang is a failure here, not a stuck test).
int InChild(const std::function<int()>& f) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    _exit(f());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The index written as the magazine writes its data files, over whatever the
// folder holds at its name and its temporary name.
TEST(WholeFile, NothingAtEitherNameIsWrittenThrough) {
  const std::string kNew = "the new index", kOld = "the old index", kElsewhere = "a file outside the folder";
  struct Case {
    const char* what;
    std::function<void(const Folders&)> plant;
    bool written;  // else the report, and the old index as it was
  } cases[] = {
      {"a link at the temporary name to a file outside",
       [&](const Folders& f) { fs::create_symlink(f.Out("victim"), f.In("zynissue.$$$")); }, true},
      {"a link at the final name to a file outside",
       [&](const Folders& f) {
         fs::remove(f.In("zynissue.idx"));
         fs::create_symlink(f.Out("victim"), f.In("zynissue.idx"));
       },
       true},
      {"dangling links at both names",
       [&](const Folders& f) {
         fs::remove(f.In("zynissue.idx"));
         fs::create_symlink(f.Out("none1"), f.In("zynissue.$$$"));
         fs::create_symlink(f.Out("none2"), f.In("zynissue.idx"));
       },
       true},
      {"a link at the temporary name to a folder outside",
       [&](const Folders& f) { fs::create_symlink(f.outside.path, f.In("zynissue.$$$")); }, true},
      {"a FIFO at each name",
       [&](const Folders& f) {
         fs::remove(f.In("zynissue.idx"));
         mkfifo(f.In("zynissue.$$$").c_str(), 0644);
         mkfifo(f.In("zynissue.idx").c_str(), 0644);
       },
       true},
      {"a file at the temporary name, left by a run that was killed",
       [&](const Folders& f) { Put(f.In("zynissue.$$$"), "half a file"); }, true},
      {"a folder at the temporary name", [&](const Folders& f) { fs::create_directories(f.In("zynissue.$$$") / "x"); },
       false},
  };
  const mode_t mask = umask(0);
  umask(mask);
  const fs::perms kMode = fs::perms(0644 & ~mask);  // as any new file of the reader's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folders f;
    Put(f.Out("victim"), kElsewhere);
    Put(f.In("zynissue.idx"), kOld);
    c.plant(f);
    const auto outsideBefore = Entries(f.outside.path);
    DosDir dir(f.here.path);
    std::optional<RunError> error;
    try {
      DosNewFile file = dir.Create("zynissue.idx", "zynissue.$$$", ZYN_AT(kModEmbedded));
      file.Write(kNew.data(), kNew.size(), ZYN_AT(kModEmbedded));
      file.Commit(ZYN_AT(kModEmbedded));
    } catch (const RunError& e) {
      error = e;
    }
    EXPECT_EQ(ReadAll(f.Out("victim")), kElsewhere);
    EXPECT_EQ(Entries(f.outside.path), outsideBefore);
    if (c.written) {
      EXPECT_FALSE(error.has_value()) << error->what();
      // (Checked first: reading a FIFO left there would wait for ever.)
      ASSERT_EQ(fs::symlink_status(f.In("zynissue.idx")).type(), fs::file_type::regular);
      EXPECT_EQ(ReadAll(f.In("zynissue.idx")), kNew);
      EXPECT_EQ(Entries(f.here.path), std::vector<std::string>{"zynissue.idx"});
      EXPECT_EQ(fs::status(f.In("zynissue.idx")).permissions() & fs::perms::all, kMode);
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->code(), kErrAccessDenied);
      EXPECT_NE(std::string(error->what()).find(std::strerror(EISDIR)), std::string::npos) << error->what();
      EXPECT_EQ(ReadAll(f.In("zynissue.idx")), kOld);
    }
  }
}

// A full disk (a file-size limit) while the new file is written: the old one
// stays, no temporary is left, and the message says why.
TEST(WholeFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  Folders f;
  const std::string old = "the extract of an earlier run\r\n";
  Put(f.In("SKYHOOK.rev"), old);
  const fs::path message = f.outside.path / "message";
  const int status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 77;
    try {
      DosNewFile file = DosDir(f.here.path).Create("Skyhook.rev", "Skyhook.$$$", ZYN_AT(kModReviews));
      const std::string big(4000, 'x');
      file.Write(big.data(), big.size(), ZYN_AT(kModReviews));
      file.Commit(ZYN_AT(kModReviews));
    } catch (const RunError& e) {
      std::ofstream(message) << e.what();
      return int(e.code());
    }
    return 0;
  });
  if (status == 77) GTEST_SKIP() << "cannot set a file-size limit here";
  EXPECT_EQ(status, kErrDiskWrite);
  EXPECT_EQ(ReadAll(f.In("SKYHOOK.rev")), old);
  EXPECT_EQ(Entries(f.here.path), std::vector<std::string>{"SKYHOOK.rev"});
  EXPECT_NE(ReadAll(message).find(std::strerror(EFBIG)), std::string::npos) << ReadAll(message);
}

// The temporary name made to point elsewhere while the file is written (by a
// neighbour's program): what it now holds does not take the final name, and
// is left alone.
TEST(WholeFile, ATemporaryNameTakenMeanwhileIsNotRenamed) {
  Folders f;
  Put(f.In("zynissue.idx"), "old");
  Put(f.Out("victim"), "outside");
  {
    WholeFile file(f.In("zynissue.$$$"));
    file.Write("new", 3);
    fs::remove(f.In("zynissue.$$$"));
    fs::create_symlink(f.Out("victim"), f.In("zynissue.$$$"));
    EXPECT_THROW(file.Replace(f.In("zynissue.idx")), std::system_error);
  }
  EXPECT_EQ(ReadAll(f.In("zynissue.idx")), "old");
  EXPECT_EQ(fs::symlink_status(f.In("zynissue.idx")).type(), fs::file_type::regular);
  EXPECT_EQ(fs::symlink_status(f.In("zynissue.$$$")).type(), fs::file_type::symlink);
  EXPECT_EQ(ReadAll(f.Out("victim")), "outside");
}

// A name taken by anything, a dangling link too, is not given: the next one is.
TEST(WholeFile, ANewNameIsOnlyOneNothingHas) {
  Folders f;
  fs::create_symlink(f.Out("none"), f.In("SHOT0.PNG"));
  Put(f.In("SHOT1.PNG"), "the first");
  WholeFile file(f.In("SHOT.$$$"));
  file.Write("png", 3);
  EXPECT_FALSE(file.TakeNewName(f.In("SHOT0.PNG")));
  EXPECT_FALSE(file.TakeNewName(f.In("SHOT1.PNG")));
  EXPECT_TRUE(file.TakeNewName(f.In("SHOT2.PNG")));
  EXPECT_FALSE(fs::exists(f.Out("none")));
  EXPECT_EQ(ReadAll(f.In("SHOT1.PNG")), "the first");
  EXPECT_EQ(ReadAll(f.In("SHOT2.PNG")), "png");
  EXPECT_EQ(Entries(f.here.path), (std::vector<std::string>{"SHOT0.PNG", "SHOT1.PNG", "SHOT2.PNG"}));
}

// Only a regular file is read as a data file (a link to one too); a device,
// a FIFO or a folder at its name is the disk read error at once, not a hang
// or an endless stream.
TEST(DataFileReading, OnlyRegularFilesAreRead) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    uint16_t code;
  } cases[] = {
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, kErrDiskRead},
      {"a FIFO no one writes", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, kErrDiskRead},
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }, kErrDiskRead},
      {"a link to a regular file",
       [](const fs::path& p) {
         Put(p.string() + ".real", std::string(880, 'r'));
         fs::create_symlink(p.string() + ".real", p);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir("whole-read");
    c.make(dir.path / "zynissue.idx");
    const int status = InChild([&] {
      try {
        DosFile file = DosDir(dir.path).Open("zynissue.idx", ZYN_AT(kModReviews));
        char record[440];
        int records = 0;
        while (!file.AtEnd(ZYN_AT(kModReviews)) && records < 100) {
          file.Read(record, sizeof record, ZYN_AT(kModReviews));
          ++records;
        }
        return records == 2 ? 0 : 200;
      } catch (const RunError& e) {
        return e.code() == kErrDiskRead && std::string(e.what()).find("not a regular file") != std::string::npos
                   ? int(e.code())
                   : 201;
      }
    });
    EXPECT_EQ(status, c.code);
  }
}

// A data file read no further than the size it had when opened: one that grows
// meanwhile (a writer appending for ever) does not keep the reading going.
TEST(DataFileReading, ReadsEndAtTheSizeAtOpening) {
  test::TempDir dir("whole-grow");
  Put(dir.path / "zynissue.idx", std::string(440, 'a'));
  DosFile file = DosDir(dir.path).Open("zynissue.idx", ZYN_AT(kModReviews));
  std::ofstream(dir.path / "zynissue.idx", std::ios::app | std::ios::binary) << std::string(440, 'b');
  char record[440];
  EXPECT_FALSE(file.AtEnd(ZYN_AT(kModReviews)));
  file.Read(record, sizeof record, ZYN_AT(kModReviews));
  EXPECT_TRUE(file.AtEnd(ZYN_AT(kModReviews)));
  EXPECT_EQ(file.ReadSome(record, sizeof record, ZYN_AT(kModReviews)), 0u);
}

// ---------------------------------------------------------------------------
// Written in pieces, as `zynpack explode` writes its output while it decodes.

// Pieces written and then no rename (the producer failed between pieces, or a
// piece was refused by the disk): the old file stays whole, no temporary is
// left, and a refused piece says why. Given its name, the file is all pieces.
TEST(WholeFile, WrittenInPiecesItReplacesTheOldFileOnlyWhenComplete) {
  Folders f;
  const std::string old = "the old output\n";
  const std::string piece(3000, 'p');
  struct Case {
    const char* what;
    bool limitSize;  // a file-size limit under the pieces' total
    bool fail;       // the producer stops after two pieces
  };
  for (const Case& c : {Case{"producer fails", false, true}, Case{"disk refuses", true, false},
                        Case{"complete", false, false}}) {
    SCOPED_TRACE(c.what);
    Put(f.In("out.bin"), old);
    const fs::path message = f.outside.path / "message";
    fs::remove(message);
    const int status = InChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{5000, 5000};
      if (c.limitSize && setrlimit(RLIMIT_FSIZE, &lim) != 0) return 77;
      try {
        WholeFile file(f.In("out.bin.tmp"));
        for (int k = 0; k < 4; ++k) {
          if (c.fail && k == 2) throw std::runtime_error("the decoder found a bad code");
          file.Write(piece.data(), piece.size());
        }
        file.Replace(f.In("out.bin"));
      } catch (const std::exception& e) {
        std::ofstream(message) << e.what();
        return 1;
      }
      return 0;
    });
    if (status == 77) GTEST_SKIP() << "cannot set a file-size limit here";
    EXPECT_EQ(Entries(f.here.path), std::vector<std::string>{"out.bin"});
    if (c.fail || c.limitSize) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(ReadAll(f.In("out.bin")), old);
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ReadAll(f.In("out.bin")), piece + piece + piece + piece);
    }
    if (c.limitSize) {
      EXPECT_NE(ReadAll(message).find(std::strerror(EFBIG)), std::string::npos) << ReadAll(message);
    }
  }
}

}  // namespace
}  // namespace zyn
