#pragma once
// What every backend's program shares: the magazine built over the backend's
// parts, told of its milestones, run to its end, and the one end of an error
// that escaped it. Each backend builds its parts and shows the end its own way.
#include <functional>
#include <string>

#include "common/dos_files.h"
#include "common/machine_info.h"
#include "embedded/issue.h"
#include "common/music_player.h"
#include "common/device.h"

namespace zyn {

// The machine a backend gives the magazine.
struct Backend {
  Device& device;
  MusicPlayer& music;
  const DosDir& dir;
  const MachineInfo& machine;
  std::function<void(const char*)> trace;  // told of the start-up milestones, or empty
};

// How the run ended.
struct RunEnd {
  int status = 0;             // the program's exit status
  bool reported = false;      // the error report was shown
  bool windowClosed = false;  // the window was closed (or SIGTERM came): nothing left to show
  bool failed = false;        // an error escaped the magazine, its report not shown...
  std::string failure;        // ...and this is what was said of it on stderr
};

// Runs `issue` on the backend to its end. An error that escapes the magazine
// is said on stderr and ends the run with its status.
RunEnd RunIssue(const Issue& issue, const Backend& backend);

}  // namespace zyn
