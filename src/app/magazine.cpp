/*
 * Takes one magazine from start to end over the state held in Magazine. RunMagazine calls
 * Initialise, StartUp, Browse and ShutDown in that order, and a closed window leads from whichever
 * step is running to a shortened ShutDown. StartUp sets reportInstalled and ShutDown clears it; in
 * between, run-time errors and memory exhaustion end in the error report, outside that span they
 * go on to the caller. StartUp writes the data files before it loads the review index, and
 * dataFilesWritten tells the shortened shut-down how many to delete.
 */
#include "app/magazine.h"

#include <exception>
#include <new>

#include "app/error_report.h"
#include "app/pages.h"
#include "common/keys.h"
#include "embedded/data_files.h"
#include "menu/menu_tree.h"
#include "music/music_control.h"
#include "pictures/pictures.h"
#include "screen/coloured_line.h"
#include "screen/palette.h"
#include "screen/panels.h"
#include "shots/shot_viewer.h"

namespace zyn {

namespace {

constexpr const char* kMusicFile = "ZYNISSUE.MUS";
// Shut-down deletes the data files under these names.
constexpr const char* kDeleteNames[3] = {"zynissue.mus", "zynissue.idx", "zynissue.txt"};

void Line(Magazine& m, std::string_view s) { WriteColouredLine(m.device.Console(), s); }

void ShowStartupScreen(Magazine& m) {
  m.device.Console().Load(m.issue.startupScreen.data());
  m.device.Console().GotoXY(1, 14);
}

// Waits for S, D, P or N in either case. An extended key's scan code is not a
// typed character, so it never picks a device.
uint8_t WaitDeviceKey(Device& device) {
  static constexpr KeyCode kDeviceKeys[] = {'S', 'D', 'P', 'N'};
  device.OfferKeys(kDeviceKeys);
  for (;;) {
    while (!device.KeyAvailable()) {
    }
    uint8_t k = device.ReadKey();
    if (k == 0) {
      device.ReadKey();  // the scan code of an extended key
      continue;
    }
    k = UpperCase(k);
    if (k == 'S' || k == 'D' || k == 'P' || k == 'N') return k;
  }
}

// The counter rises only after a write has returned, so an exception during the second write
// leaves it at 1. The files must be written in the order of kDeleteNames, because ShutDown takes
// the counter as the number of names to delete from the front of that list.
void WriteDataFiles(Magazine& m) {
  Line(m, "\xF9" "9C\xF9" "1reating \xF9" "9S\xF9" "1ound \xF9" "9F\xF9" "1ile . . .");
  WriteMusicFile(m.issue, m.dir);
  ++m.dataFilesWritten;
  Line(m, "\xF9" "9C\xF9" "1reating \xF9" "9R\xF9" "1eview \xF9" "9I\xF9" "1ndex \xF9" "9F\xF9" "1ile . . .");
  WriteIndexFile(m.issue, m.dir);
  ++m.dataFilesWritten;
  Line(m, "\xF9" "9C\xF9" "1reating \xF9" "9R\xF9" "1eview \xF9" "9D\xF9" "1ata \xF9" "9F\xF9" "1ile . . .");
  WriteTextFile(m.issue, m.dir);
  ++m.dataFilesWritten;
}

}  // namespace

// The starting level goes straight to the player and is entered in the settings by hand, so both
// begin at 255. musicStarted is set before PlayFile and stays set when the file is refused, so
// ShutDown calls StopPlaying in that case too. A refusal only writes its message and the start-up
// goes on.
void StartMusic(Magazine& m, const std::string& fileName, uint8_t device) {
  m.music.PrepareDevices();
  m.music.SetVolume(255, 255, 255, 255);
  m.settings.musicVolume = 255;
  m.settings.musicStarted = true;
  int result = m.music.PlayFile(device, 10000, 0, 4, fileName);
  if (result == kPlayNotAMod) Line(m, "Not a mod");
  else if (result == kPlayAlreadyPlaying) Line(m, "Already playing");
  else if (result == kPlayOutOfMemory) Line(m, "Out of memory");
}

void SetMusicVolume(Magazine& m, uint8_t volume) { SetMusicVolume(m.settings, m.music, volume); }

void Initialise(Magazine& m) { BuildIssueMenus(m.model.menus, m.issue, m.settings.sortOrder); }

void StartUp(Magazine& m) {
  Device& dev = m.device;
  // Set before the first screen work, so that an error in any later step of the start-up is shown
  // by the report instead of being rethrown.
  m.reportInstalled = true;

  FadeToBlack(m.screen);
  dev.SetTextMode();
  dev.Console().SetCursorShape(14, 0);
  ShowStartupScreen(m);

  WriteDataFiles(m);
  LoadReviewIndex(m.model, m.settings.sortOrder);

  // Loading the screen again puts the cursor back at row 14, so the machine report starts where
  // the progress lines of WriteDataFiles did.
  ShowStartupScreen(m);
  WriteMachineReport(dev, m.machine, m.blocks);
  m.settings.screenShotsAvailable = ShotsAvailable({m.dir, m.issue.shots});
  Line(m, std::string("\xF9" "9Screen Shots Are ") + (m.settings.screenShotsAvailable ? "On" : "Off"));

  Line(m, "\xF9" "9Select Sound Output Device");
  Line(m, "\xF9" "1[\xF9" "9S\xF9" "1]\xF9" "9ound Blaster (OR COMPATIBLE)");
  Line(m, "\xF9" "1[\xF9" "9D\xF9" "1]\xF9" "9isney Sound Source");
  Line(m, "\xF9" "1[\xF9" "9P\xF9" "1]\xF9" "9C Speaker");
  Line(m, "\xF9" "1[\xF9" "9N\xF9" "1]\xF9" "9o Sound (QUIET)");

  if (m.trace) m.trace("device menu");
  // WaitDeviceKey returns nothing but S, D, P or N, so the default case is N, which leaves the
  // music player untouched.
  switch (WaitDeviceKey(dev)) {
    case 'S':
      m.settings.soundDevice = SoundDevice::SoundBlaster;
      m.settings.musicOption = true;
      StartMusic(m, kMusicFile, kMusicSoundBlaster);
      break;
    case 'D':
      m.settings.soundDevice = SoundDevice::Disney;
      m.settings.musicOption = true;
      StartMusic(m, kMusicFile, kMusicDisney);
      break;
    case 'P':
      m.settings.soundDevice = SoundDevice::PcSpeaker;
      m.settings.musicOption = true;
      StartMusic(m, kMusicFile, kMusicPcSpeaker);
      break;
    default:
      m.settings.soundDevice = SoundDevice::None;
      m.settings.musicOption = false;
      break;
  }

  FadeToBlack(m.screen);
  dev.SetGraphicsMode();
  ShowTitle(m.screen, m.issue);
  WaitKeyOrClick(m.screen);
  FadeToBlack(m.screen);
  ShowBackground(m.screen, Background::Menu, true);
  m.screen.writer.titleMode = TitleMode::Transparent;
  ShowMouse(m.screen);
}

void ShutDown(Magazine& m, bool closing) {
  Device& dev = m.device;
  ShowBackground(m.screen, Background::Menu, true);
  if (m.settings.musicStarted) m.music.StopPlaying();
  ReleaseMenuItems(m.model.menus);
  FadeToBlack(m.screen);
  dev.SetTextMode();
  for (std::string_view line : m.issue.closingLines) Line(m, line);
  Line(m, "");
  // A closed window may end a start-up that had not written every file yet.
  int toDelete = closing ? m.dataFilesWritten : 3;
  // A window closed after two files were written gives 2, so the .mus and .idx names are deleted
  // and the .txt name is not.
  for (int i = 0; i < toDelete; ++i) m.dir.Delete(kDeleteNames[i], ZYN_AT(kModApp));
  dev.Console().SetCursorShape(6, 7);
  // Cleared last, so that an error in an earlier step of the shut-down still ends in the report.
  m.reportInstalled = false;
}

// The handler for a closed window sits inside the outer try, so an error raised by the ShutDown it
// calls also reaches the report. A closed window counts as a normal end with status 0, and closed
// is declared outside both blocks so that the error results can carry it too.
Outcome RunMagazine(Magazine& m) {
  bool closed = false;
  try {
    try {
      Initialise(m);
      StartUp(m);
      Browse(m);
      ShutDown(m);
    } catch (const WindowClosed&) {
      closed = true;
      ShutDown(m, true);
    }
    return {0, false, closed};
  } catch (const RunError& e) {
    // The bare throw passes the same exception on to the caller, which has to deal with it.
    if (!m.reportInstalled) throw;
    ErrorReport(m, e.code(), e.segment(), e.offset());
    // An exit status of 0 would mean success, so code 0 becomes 255; a code such as 200 is
    // returned as it is.
    return {e.code() ? int(e.code()) : 255, true, closed};
  } catch (const std::bad_alloc&) {
    // Memory exhaustion anywhere is the heap overflow error; no place is known.
    if (!m.reportInstalled) throw;
    ErrorReport(m, kErrHeapOverflow, 0, 0);
    return {kErrHeapOverflow, true, closed};
  }
}

}  // namespace zyn
