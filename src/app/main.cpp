// zynmag: the magazine in a window. The only command-line arguments are the
// display options; everything else the reader chooses inside the magazine.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "app/magazine.h"
#include "common/dos_files.h"
#include "embedded/issue.h"
#include "platform/failure_exit.h"
#include "platform/host_machine.h"
#include "platform/install_dirs.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_device.h"
#include "platform/terminal_echo.h"
#include "platform/xmp_music_player.h"
#include "shots/shot_viewer.h"

#ifndef ZYN_VERSION
#define ZYN_VERSION "0.1.0"
#endif

namespace {

void Usage(std::FILE* to) {
  std::fputs(
      "usage: zynmag [--fullscreen] [--scale N] [--no-aspect] [--help] [--version]\n"
      "A disk magazine in a window, one complete issue in the program.\n"
      "  --fullscreen   start in full screen (Alt+Enter toggles)\n"
      "  --scale N      a window of N times the 640x400 canvas (default: the largest that fits)\n"
      "  --no-aspect    square pixels instead of the 4:3 picture of a VGA monitor\n"
      "  --help         show this and exit\n"
      "  --version      show the program's version and issue and exit\n"
      "Keys: F12 saves the screen as a PNG here; Ctrl+Break or Ctrl+C is the keyboard break.\n"
      "Files: the magazine runs in the current folder, which must be writable: it writes\n"
      "its data files there and deletes them when it ends. The screen shots are read from\n"
      "ZYN93-05.DAT there, else from the installed copy (share/zynmag beside bin/).\n",
      to);
}

void OnInterrupt(int) { zyn::SdlDevice::RequestBreak(); }

long long WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  zyn::DisplayOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--fullscreen") {
      options.fullscreen = true;
    } else if (a == "--no-aspect") {
      options.aspect = false;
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
      const zyn::Issue& issue = TheIssue();
      std::printf("zynmag %s — %.*s %.*s\n", ZYN_VERSION, int(issue.magazineName.size()), issue.magazineName.data(),
                  int(issue.issueLabel.size()), issue.issueLabel.data());
      std::printf("Licence GPL-2.0-or-later: you may share and change it; there is no warranty.\n");
      return 0;
    } else {
      std::fprintf(stderr, "zynmag: unknown argument '%s'\n", argv[i]);
      Usage(stderr);
      return 2;
    }
  }

  const zyn::Issue& issue = TheIssue();
  std::string title = std::string(issue.magazineName) + " " + std::string(issue.issueLabel);
  // A write past the file-size limit is a full disk: the write fails (and ends
  // in the error report) instead of the signal killing the process.
  signal(SIGXFSZ, SIG_IGN);
  try {
    zyn::DosDir dir(".");
    // An installed magazine reads its screen shots from the shared data folder
    // unless the current folder has its own file.
    if (auto shared = zyn::InstalledDataDir()) dir.SetReadFallback(zyn::kShotFileName, *shared);
    zyn::SdlAudio audio;
    zyn::XmpMusicPlayer music(audio, dir);
    zyn::SdlDevice device(title, options,
                          zyn::ToneOutput{[&](uint32_t hz) { audio.StartTone(hz); }, [&] { audio.StopTone(); }});
    zyn::HostMachine machine;
    // SIGINT is the keyboard break. SIGTERM is left to SDL, which turns it into
    // a quit event: the normal end, as when the window is closed.
    signal(SIGINT, OnInterrupt);

    zyn::Magazine m(device, music, dir, issue, machine);
    if (std::getenv("ZYN_TRACE")) {
      m.trace = [](const char* what) { std::fprintf(stderr, "zynmag: %s at %lld\n", what, WallMs()); };
      // The figure the start-up screen shows, so a test can draw the same screen.
      std::fprintf(stderr, "zynmag: extended memory %uk\n", unsigned(machine.XmsFreeKilobytes().value_or(0)));
    }
    zyn::Outcome outcome = zyn::RunMagazine(m);
    zyn::EchoTextScreen(device.Console(), outcome.reported ? stderr : stdout);
    return outcome.status;
  } catch (...) {
    return zyn::ReportFailure(std::current_exception()).status;
  }
}
