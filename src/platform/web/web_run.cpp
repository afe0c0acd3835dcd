// The page (site.js) loads the program, gives it the canvas, keyboard,
// pointer and audio, and shows the end: the closing lines or the error report
// stay on its text screen, with a button to read the issue again.
#include "platform/web/web_run.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/run_issue.h"
#include "common/dos_files.h"
#include "embedded/issue.h"
#include "platform/terminal_echo.h"
#include "platform/web/web_device.h"
#include "platform/web/web_files.h"
#include "platform/web/web_machine.h"
#include "platform/web/web_music_player.h"

EM_JS(void, zyn_page_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, zyn_page_milestone, (const char* what), { Module.zynPage.milestone(UTF8ToString(what)); });
EM_JS(void, zyn_page_ended, (int status, int reported), { Module.zynPage.ended(status, !!reported); });

namespace zyn::web {

namespace {

// A failure before the error report is installed: said on the text screen too.
void ShowFailure(WebDevice& device, const std::string& text) {
  device.SetTextMode();
  for (char c : "zynmag: " + text) device.Console().WriteChar(static_cast<uint8_t>(c));
  device.Present(true);
}

}  // namespace

int RunBrowserMagazine() {
  const Issue& issue = TheIssue();
  std::string title = std::string(issue.magazineName) + " " + std::string(issue.issueLabel);
  zyn_page_title(title.c_str());
  OfferWrittenFiles({std::string(issue.musicFile.name), std::string(issue.indexFile.name),
                     std::string(issue.textFile.name)});

  DosDir dir(".");
  dir.SetOpenHook(BringIn);  // a file the server holds arrives at its first opening
  WebMusicPlayer music(dir);
  WebDevice device;
  WebMachine machine;
  const RunEnd end = RunIssue(issue, Backend{device, music, dir, machine, [](const char* what) { zyn_page_milestone(what); }});
  if (end.failed) ShowFailure(device, end.failure);
  const bool reported = end.reported || end.failed;
  device.Present(true);
  device.Detach();
  EchoTextScreen(device.Console(), reported ? stderr : stdout);
  zyn_page_ended(end.status, reported);
  return end.status;
}

}  // namespace zyn::web
