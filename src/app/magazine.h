#pragma once
// One run of the magazine: the machine it runs on, the issue it carries and
// every piece of program-wide state, held together so that a test can run a
// whole magazine, and another after it, in one process.
#include <cstdint>
#include <functional>
#include <string>

#include "app/machine.h"
#include "common/block_ops.h"
#include "common/dos_files.h"
#include "common/settings.h"
#include "embedded/issue.h"
#include "common/music_player.h"
#include "reviews/page_viewer.h"
#include "reviews/review_index.h"
#include "common/device.h"
#include "screen/screen_layer.h"

namespace zyn {

struct Magazine {
  Magazine(Device& d, MusicPlayer& mp, const DosDir& dir_, const Issue& is, const MachineInfo& mi)
      : device(d), music(mp), dir(dir_), issue(is), machine(mi), screen(d, is), model(is, dir_) {}
  Magazine(const Magazine&) = delete;
  Magazine& operator=(const Magazine&) = delete;

  Device& device;
  MusicPlayer& music;
  const DosDir& dir;
  const Issue& issue;
  const MachineInfo& machine;

  Settings settings;
  BlockOps blocks;
  ScreenLayer screen;  // fonts, writer state, zones, interface palette, theme
  IssueModel model;    // menu tree, group statistics
  PageState page;      // the page buffer and the review being read
  bool reportInstalled = false;  // the error report is the exit procedure
  int dataFilesWritten = 0;      // how many of the three this run has written
  // Told of milestones ("device menu"), for timing the start-up.
  std::function<void(const char*)> trace;
};

// How a run ended.
struct Outcome {
  int status = 0;         // process exit status
  bool reported = false;  // the error report was shown
  bool windowClosed = false;  // the window was closed (or SIGTERM came): nothing left to show
};

// The module initialisation: the built-in menus (the fonts are loaded with the screen layer).
void Initialise(Magazine& m);
void StartUp(Magazine& m);
// `closing`: the window was closed, so only the files this run wrote are deleted.
void ShutDown(Magazine& m, bool closing = false);
void StartMusic(Magazine& m, const std::string& fileName, uint8_t device);
void SetMusicVolume(Magazine& m, uint8_t volume);

// The whole run: start-up, browsing, shut-down; a run-time error or the
// keyboard break ends in the error report, whose exit status is the error code.
Outcome RunMagazine(Magazine& m);

}  // namespace zyn
