// The window's program: its options, the SDL2 window and audio, the end screen.
#include "platform/window_run.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/end_screen.h"
#include "app/failure_exit.h"
#include "app/run_issue.h"
#include "common/dos_files.h"
#include "common/source_files.h"
#include "embedded/issue.h"
#include "embedded/issue_file.h"
#include "platform/host_machine.h"
#include "platform/install_dirs.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device.h"
#include "platform/terminal_echo.h"
#include "platform/xmp_music_player.h"
#include "shots/shot_viewer.h"
#include "zynpack/build_emit.h"

#ifndef ZYN_VERSION
#define ZYN_VERSION "0.1.0"
#endif

namespace {

void Usage(std::FILE* to) {
  std::fputs(
      "usage: zynmag [--fullscreen] [--scale N] [--no-aspect] [--no-end-screen] [--help] [--version] [ISSUE]\n"
      "A disk magazine in a window, one complete issue in the program.\n"
      "  ISSUE          read this issue instead: an issue file (NAME.zyn, made by\n"
      "                 `zynpack pack`) or an issue's source folder, built at start-up;\n"
      "                 a damaged one is refused with its reason before the window opens\n"
      "  --fullscreen   start in full screen (Alt+Enter toggles)\n"
      "  --scale N      a window of N times the 640x400 canvas (default: the largest that fits)\n"
      "  --no-aspect    square pixels instead of the 4:3 picture of a VGA monitor\n"
      "  --no-end-screen  close the window as soon as the magazine ends; without it the\n"
      "                 closing lines (or the error report) stay until a key or a click\n"
      "  --help         show this and exit\n"
      "  --version      show the program's version and issue and exit\n"
      "Keys: F12 saves the screen as a PNG here; Ctrl+Break or Ctrl+C is the keyboard break.\n"
      "Files: the magazine runs in the current folder, which must be writable: it writes\n"
      "its data files there and deletes them when it ends. The screen shots are the issue\n"
      "file's own; the built-in issue reads them from ZYN93-05.DAT there, else from the\n"
      "installed copy (share/zynmag beside bin/).\n",
      to);
}

// The issue named on the command line: an issue file, or a source folder
// built in memory by zynpack's builder. Either is read by the one issue-file
// reader; what is wrong is thrown as one line naming the file.
std::unique_ptr<zyn::LoadedIssue> LoadIssueArgument(const std::string& arg) {
  std::vector<uint8_t> bytes;
  if (zyn::IsSourceFolder(arg)) {
    zynpack::Diag diag;
    std::string error;
    if (!zynpack::BuildIssueFile(arg, bytes, diag, error))
      throw zyn::IssueFileError(diag.Failed() ? diag.Messages().front() : arg + ": " + error);
  } else {
    std::string why;
    auto file = zyn::ReadSourceFile(arg, why);
    if (!file) throw zyn::IssueFileError(arg + ": " + why);
    bytes.assign(file->begin(), file->end());
  }
  try {
    return zyn::ReadIssueFile(std::move(bytes));
  } catch (const zyn::IssueFileError& e) {
    throw zyn::IssueFileError(arg + ": " + e.what());
  }
}

long long WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace zyn {

int RunWindowMagazine(int argc, char** argv) {
  DisplayOptions options;
  bool endScreen = true;
  std::string issueArg;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--fullscreen") {
      options.fullscreen = true;
    } else if (a == "--no-aspect") {
      options.aspect = false;
    } else if (a == "--no-end-screen") {
      endScreen = false;
    } else if (a == "--scale" && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end || n < 1 || n > 16) {
        std::fprintf(stderr, "zynmag: --scale takes a whole number from 1 to 16\n");
        Usage(stderr);
        return 2;
      }
      options.scale = int(n);
    } else if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else if (a == "--version") {
      const Issue& issue = TheIssue();
      std::printf("zynmag %s — %.*s %.*s\n", ZYN_VERSION, int(issue.magazineName.size()), issue.magazineName.data(),
                  int(issue.issueLabel.size()), issue.issueLabel.data());
      std::printf("Licence GPL-2.0-or-later: you may share and change it; there is no warranty.\n");
      return 0;
    } else if (a.empty() || a[0] != '-') {
      if (!issueArg.empty()) {
        std::fprintf(stderr, "zynmag: one issue at a time ('%s' and '%s')\n", issueArg.c_str(), a.c_str());
        return 2;
      }
      issueArg = a;
    } else {
      std::fprintf(stderr, "zynmag: unknown argument '%s'\n", argv[i]);
      Usage(stderr);
      return 2;
    }
  }

  // The issue is read whole before anything else starts: a bad one is
  // refused with nothing written and no window opened.
  std::unique_ptr<LoadedIssue> loaded;
  const Issue* chosen = nullptr;
  try {
    if (!issueArg.empty()) loaded = LoadIssueArgument(issueArg);
    chosen = loaded ? &loaded->issue() : &TheIssue();
  } catch (const IssueFileError& e) {
    std::fprintf(stderr, "zynmag: %s%s\n", loaded || !issueArg.empty() ? "" : "the built-in issue: ", e.what());
    return 2;
  }
  const Issue& issue = *chosen;
  std::string title = std::string(issue.magazineName) + " " + std::string(issue.issueLabel);
  // A write past the file-size limit is a full disk: the write fails (and ends
  // in the error report) instead of the signal killing the process.
  signal(SIGXFSZ, SIG_IGN);
  try {
    DosDir dir(".");
    // An installed magazine reads its screen shots from the shared data folder
    // unless the current folder has its own file.
    if (auto shared = InstalledDataDir()) dir.SetReadFallback(kShotFileName, *shared);
    SdlAudio audio;
    XmpMusicPlayer music(audio, dir);
    SdlDevice device(title, options,
                     ToneOutput{[&](uint32_t hz) { audio.StartTone(hz); }, [&] { audio.StopTone(); },
                                [&] { audio.CloseIfUnheard(); }});
    HostMachine machine;

    Backend backend{device, music, dir, machine, {}};
    if (std::getenv("ZYN_TRACE")) {
      backend.trace = [](const char* what) { std::fprintf(stderr, "zynmag: %s at %lld\n", what, WallMs()); };
      // The figure the start-up screen shows, so a test can draw the same screen.
      std::fprintf(stderr, "zynmag: extended memory %uk\n", unsigned(machine.XmsFreeKilobytes().value_or(0)));
    }
    const RunEnd end = RunIssue(issue, backend);
    if (end.failed) return end.status;  // said on stderr; no report to keep on screen
    // The terminal has the text while the window still shows it.
    EchoTextScreen(device.Console(), end.reported ? stderr : stdout);
    // A window gone (closed, destroyed, its display lost) has no end screen to show.
    if (endScreen && !end.windowClosed && !device.WindowGone()) ShowEndScreen(device);
    // A lost display ends through the shut-down, yet the run failed.
    if (device.DisplayLost() && end.status == 0) return 1;
    return end.status;
  } catch (...) {
    // Setting up the window or the audio failed: no magazine ran.
    return ReportFailure(std::current_exception()).status;
  }
}

}  // namespace zyn
