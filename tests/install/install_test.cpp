// The magazine installed as a user gets it: `cmake --install` under a prefix,
// and the Debian package made by CPack, unpacked with dpkg. Every file in its
// place, the package's dependencies declared, and the installed zynmag, run in
// an empty folder in a real window, finding its screen shots in the shared
// data folder (the current folder's own file first).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "common/issue_format.h"
#include "platform/host_machine.h"
#include "screen/canvas.h"
#include "support/headless_device.h"
#include "support/needs.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;

const fs::path kBinary = ZYN_BINARY_DIR;

// Runs a shell command; its exit status and standard output.
std::pair<int, std::string> Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, out};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One prefix install and one unpacked package for the whole suite.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::Sanitized()) return;  // the package is made from the plain build
    root_ = tmp_.emplace("install").path;
    auto [st, out] = Shell(std::string(ZYN_CMAKE) + " --install " + Quote(kBinary) + " --prefix " +
                           Quote(root_ / "prefix/usr") + " 2>&1");
    installLog_ = out;
    installed_ = st == 0;
    auto [cst, cout] = Shell(std::string(ZYN_CPACK) + " -G DEB --config " + Quote(kBinary / "CPackConfig.cmake") +
                             " -B " + Quote(root_ / "deb") + " 2>&1");
    packLog_ = cout;
    for (const auto& e : fs::directory_iterator(root_ / "deb"))
      if (e.path().extension() == ".deb") deb_ = e.path();
    if (cst == 0 && !deb_.empty())
      unpacked_ = Shell("dpkg-deb -x " + Quote(deb_) + " " + Quote(root_ / "unpacked") + " 2>&1").first == 0;
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  void SetUp() override {
    if (test::Sanitized()) GTEST_SKIP() << "packaging is tried in the plain build";
    ASSERT_TRUE(installed_) << installLog_;
    ASSERT_FALSE(deb_.empty()) << packLog_;
    ASSERT_TRUE(unpacked_) << "dpkg-deb -x failed";
  }
  // Both trees: the prefix install and the unpacked package (prefix /usr).
  static std::vector<fs::path> Trees() { return {root_ / "prefix/usr", root_ / "unpacked/usr"}; }

  static inline std::optional<test::TempDir> tmp_;
  static inline fs::path root_, deb_;
  static inline bool installed_ = false, unpacked_ = false;
  static inline std::string installLog_, packLog_;
};

TEST_F(Installed, EveryFileIsInItsPlace) {
  const std::string shots = ReadAll(kBinary / "ZYN93-05.DAT");
  ASSERT_FALSE(shots.empty());
  for (const fs::path& usr : Trees()) {
    SCOPED_TRACE(usr.string());
    for (const char* prog : {"bin/zynmag", "bin/zynpack"}) {
      EXPECT_TRUE(fs::is_regular_file(usr / prog)) << prog;
      EXPECT_EQ(access((usr / prog).c_str(), X_OK), 0) << prog;
    }
    EXPECT_TRUE(ReadAll(usr / "share/zynmag/ZYN93-05.DAT") == shots) << "the build's screen-shot file";

    const std::string desktop = ReadAll(usr / "share/applications/zynmag.desktop");
    for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nExec=zynmag %f\n", "\nIcon=zynmag\n",
                             "\nTerminal=false\n", "\nCategories=Game;", "\nMimeType=application/x-zynmag-issue;\n"})
      EXPECT_NE(desktop.find(line), std::string::npos) << line;

    for (int size : {48, 128, 256}) {
      const fs::path icon = usr / ("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                   "/apps/zynmag.png");
      test::Image img;
      ASSERT_TRUE(test::ReadPng(icon.string(), img)) << icon;
      EXPECT_EQ(img.width, size);
      EXPECT_EQ(img.height, size);
      // The title picture in its middle: not one flat colour.
      std::set<uint32_t> colours(img.pixels.begin() + long(img.pixels.size() / 2) - size,
                                 img.pixels.begin() + long(img.pixels.size() / 2) + size);
      EXPECT_GT(colours.size(), 4u) << icon;
    }

    struct Page {
      const char* path;
      const char* title;
    };
    for (const Page& page : {Page{"share/man/man6/zynmag.6.gz", ".TH ZYNMAG 6"},
                             Page{"share/man/man1/zynpack.1.gz", ".TH ZYNPACK 1"}}) {
      auto [st, text] = Shell("gzip -dc " + Quote(usr / page.path));
      EXPECT_EQ(st, 0) << page.path;
      EXPECT_NE(text.find(page.title), std::string::npos) << page.path;
      EXPECT_NE(text.find("\"zynmag " ZYN_VERSION "\""), std::string::npos) << page.path;
      // man formats it without a warning.
      auto [mst, warnings] = Shell("MANWIDTH=80 man --warnings -l " + Quote(usr / page.path) + " 2>&1 >/dev/null");
      EXPECT_EQ(mst, 0);
      EXPECT_EQ(warnings, "") << page.path;
    }
    EXPECT_TRUE(fs::exists(usr / "share/doc/zynmag/copyright"));
  }
}

TEST_F(Installed, PackageDeclaresEveryLibraryItsProgramsLoad) {
  auto [st, control] = Shell("dpkg-deb -f " + Quote(deb_));
  ASSERT_EQ(st, 0);
  EXPECT_NE(control.find("Package: zynmag\n"), std::string::npos) << control;
  EXPECT_NE(control.find("Version: " ZYN_VERSION "\n"), std::string::npos) << control;
  EXPECT_NE(control.find("Section: games\n"), std::string::npos) << control;
  auto [dst, depends] = Shell("dpkg-deb -f " + Quote(deb_) + " Depends");
  ASSERT_EQ(dst, 0);
  for (const char* pkg : {"libsdl2-2.0-0", "libxmp4", "libpng16-16", "zlib1g", "libc6"})
    EXPECT_NE(depends.find(pkg), std::string::npos) << pkg << " in " << depends;

  // Each library a program names directly comes from a package the package depends on.
  for (const char* prog : {"usr/bin/zynmag", "usr/bin/zynpack"}) {
    const fs::path exe = root_ / "unpacked" / prog;
    auto [lst, libs] = Shell("ldd " + Quote(exe));
    auto [nst, needed] = Shell("readelf -d " + Quote(exe) + " | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
    ASSERT_EQ(nst, 0);
    std::istringstream names(needed);
    for (std::string lib; std::getline(names, lib);) {
      if (lib.rfind("ld-linux", 0) == 0) continue;
      size_t at = libs.find(lib + " => ");
      ASSERT_NE(at, std::string::npos) << lib << " not found by ldd";
      std::string path = libs.substr(at + lib.size() + 4);
      path = path.substr(0, path.find(' '));
      // dpkg knows a library by the path its package ships, before or after the /usr merge.
      auto [pst, owner] = Shell("{ dpkg -S " + Quote(path) + " 2>/dev/null || dpkg -S " + Quote(fs::canonical(path)) +
                                "; } | head -1 | cut -d: -f1");
      ASSERT_EQ(pst, 0);
      while (!owner.empty() && owner.back() == '\n') owner.pop_back();
      ASSERT_FALSE(owner.empty()) << path;
      EXPECT_NE(depends.find(owner), std::string::npos) << prog << " loads " << lib << " of " << owner;
    }
  }
}

TEST_F(Installed, ProgramsRunFromTheUnpackedPackage) {
  const fs::path bin = root_ / "unpacked/usr/bin";
  auto [vst, version] = Shell(Quote(bin / "zynmag") + " --version");
  EXPECT_EQ(vst, 0);
  EXPECT_EQ(version.rfind("zynmag " ZYN_VERSION " ", 0), 0u) << version;
  EXPECT_NE(version.find(std::string(TheIssue().magazineName)), std::string::npos) << version;
  auto [hst, help] = Shell(Quote(bin / "zynmag") + " --help");
  EXPECT_EQ(hst, 0);
  EXPECT_NE(help.find("usage: zynmag"), std::string::npos);
  EXPECT_NE(help.find("ZYN93-05.DAT"), std::string::npos);

  // The packed zynpack does its work: a round trip through implode and explode.
  const fs::path work = root_ / "zynpack-run";
  fs::create_directories(work);
  std::ofstream(work / "in.txt") << std::string(5000, 'z') << "the magazine of the scene\n";
  auto [ist, iout] = Shell(Quote(bin / "zynpack") + " implode " + Quote(work / "in.txt") + " " +
                           Quote(work / "in.blob") + " 2>&1");
  ASSERT_EQ(ist, 0) << iout;
  auto [est, eout] = Shell(Quote(bin / "zynpack") + " explode " + Quote(work / "in.blob") + " " +
                           Quote(work / "out.txt") + " 2>&1");
  ASSERT_EQ(est, 0) << eout;
  EXPECT_EQ(ReadAll(work / "out.txt"), ReadAll(work / "in.txt"));
}

// The headless device's screens at the device menu (both blink phases), with
// or without the screen-shot file in the folder.
std::pair<test::Image, test::Image> HeadlessDeviceMenu(bool withShots) {
  const test::TempDir tmp("install-headless");
  const fs::path& dir = tmp.path;
  if (withShots) fs::copy_file(kBinary / "ZYN93-05.DAT", dir / "ZYN93-05.DAT");
  DosDir dos(dir);
  test::HeadlessDevice device;
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(device, music, dos, TheIssue(), machine);
  EXPECT_THROW(RunMagazine(m), test::ScriptExhausted);
  return {test::Image{kCanvasWidth, kCanvasHeight, device.Canvas(true)},
          test::Image{kCanvasWidth, kCanvasHeight, device.Canvas(false)}};
}

TEST_F(Installed, InstalledMagazineFindsItsScreenShotsFromAnyFolder) {
  if (!test::WindowToolsAvailable()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
  test::VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  const auto on = HeadlessDeviceMenu(true), off = HeadlessDeviceMenu(false);
  ASSERT_GT(test::DifferingPixels(on.first, off.first), 0u) << "the start-up screen shows whether shots are on";

  const fs::path usr = root_ / "unpacked/usr";
  const fs::path installedCopy = usr / "share/zynmag/ZYN93-05.DAT";
  const fs::path spare = root_ / "spare.dat";
  fs::copy_file(installedCopy, spare, fs::copy_options::overwrite_existing);
  struct Case {
    const char* what;
    bool installed, here, shotsOn;
  };
  for (const Case& c : {Case{"installed copy only", true, false, true},
                        Case{"neither", false, false, false},
                        Case{"the current folder's file only", false, true, true}}) {
    SCOPED_TRACE(c.what);
    if (c.installed)
      fs::copy_file(spare, installedCopy, fs::copy_options::overwrite_existing);
    else
      fs::remove(installedCopy);
    const fs::path work = root_ / ("run-" + std::string(c.what).substr(0, 4));
    fs::remove_all(work);
    fs::create_directories(work);
    if (c.here) fs::copy_file(spare, work / "zyn93-05.dat");

    test::WindowedProgram p(display, work, (usr / "bin/zynmag").string(), {"--scale", "1", "--no-aspect"});
    ASSERT_TRUE(p.WaitForWindow(std::string(TheIssue().magazineName))) << p.Stderr();
    const auto& expected = c.shotsOn ? on : off;
    test::Image shot;
    bool same = p.WaitForPicture(expected.first, shot, 8000) || test::DifferingPixels(shot, expected.second) == 0;
    EXPECT_TRUE(same) << "the device menu differs from the headless one in "
                      << test::DifferingPixels(shot, expected.first) << " pixels";
    EXPECT_TRUE(fs::exists(work / "ZYNISSUE.MUS")) << "data files are written in the current folder";
    ASSERT_TRUE(p.CloseWindow());
    EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
    for (const char* name : {"ZYNISSUE.MUS", "zynissue.idx", "zynissue.txt"})
      EXPECT_FALSE(fs::exists(work / name)) << name << " left behind";
    // Nothing is copied into the folder, and the installed copy is untouched.
    EXPECT_EQ(fs::exists(work / "zyn93-05.dat"), c.here);
    EXPECT_FALSE(fs::exists(work / "ZYN93-05.DAT") && !c.here);
    if (c.installed) {
      EXPECT_TRUE(ReadAll(installedCopy) == ReadAll(spare));
    }
  }
}

// --- The issue file's type on the desktop ------------------------------------

// The installed type, compiled by shared-mime-info as a desktop does: a file
// named NAME.zyn, or one that begins with the issue file's magic, is an issue
// (the type the desktop entry names, see EveryFileIsInItsPlace).
TEST_F(Installed, IssueFilesAreATypeTheDesktopEntryOpens) {
  ZYN_NEED_TOOL(Shell("command -v update-mime-database >/dev/null").first == 0,
                "update-mime-database (shared-mime-info) is not installed");
  const std::string magic(issue_format::kMagic.begin(), issue_format::kMagic.end());
  for (const fs::path& usr : Trees()) {
    SCOPED_TRACE(usr.string());
    ASSERT_TRUE(fs::is_regular_file(usr / "share/mime/packages/zynmag.xml"));
    // The database is compiled in a copy, as the package's trigger does under /usr/share.
    const test::TempDir share("mime");
    fs::create_directories(share.path / "mime");
    fs::copy(usr / "share/mime/packages", share.path / "mime/packages");
    auto [st, errors] = Shell("XDG_DATA_HOME=" + Quote(share.path) + " XDG_DATA_DIRS=" + Quote(share.path) +
                              " update-mime-database " + Quote(share.path / "mime") + " 2>&1 >/dev/null");
    EXPECT_EQ(st, 0);
    EXPECT_EQ(errors, "") << "the type's XML is not what shared-mime-info reads";
    EXPECT_NE(ReadAll(share.path / "mime/globs2").find(":application/x-zynmag-issue:*.zyn\n"), std::string::npos)
        << ReadAll(share.path / "mime/globs2");
    // The magic file: a section for the type, then ">OFFSET=", the value's
    // length (two bytes, big-endian) and the value.
    const std::string compiled = ReadAll(share.path / "mime/magic");
    const size_t section = compiled.find(":application/x-zynmag-issue]\n");
    ASSERT_NE(section, std::string::npos) << "no magic for the type";
    const std::string match =
        ">" + std::to_string(issue_format::kMagicAt) + "=" + char(0) + char(magic.size()) + magic + "\n";
    EXPECT_EQ(compiled.find(match, section), compiled.find(']', section) + 2)
        << "the magic is not the file's first bytes";
  }
}

}  // namespace
}  // namespace zyn
