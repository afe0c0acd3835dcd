// zynmag in a browser page: the same Magazine over the web platform layer.
// The page (site.js) loads this program, gives it the canvas, keyboard,
// pointer and audio, and shows the end: the closing lines or the error report
// stay on its text screen, with a button to read the issue again.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/magazine.h"
#include "common/dos_files.h"
#include "common/run_error.h"
#include "embedded/issue.h"
#include "platform/failure_exit.h"
#include "platform/terminal_echo.h"
#include "platform/web/web_device.h"
#include "platform/web/web_files.h"
#include "platform/web/web_machine.h"
#include "platform/web/web_music_player.h"

EM_JS(void, zyn_page_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, zyn_page_milestone, (const char* what), { Module.zynPage.milestone(UTF8ToString(what)); });
EM_JS(void, zyn_page_ended, (int status, int reported), { Module.zynPage.ended(status, !!reported); });

namespace {

// A failure before the error report is installed: said on the text screen too.
void ShowFailure(zyn::WebDevice& device, const std::string& text) {
  device.SetTextMode();
  for (char c : "zynmag: " + text) device.Console().WriteChar(static_cast<uint8_t>(c));
  device.Present(true);
}

}  // namespace

int main() {
  const zyn::Issue& issue = TheIssue();
  std::string title = std::string(issue.magazineName) + " " + std::string(issue.issueLabel);
  zyn_page_title(title.c_str());
  zyn::web::OfferWrittenFiles({std::string(issue.musicFile.name), std::string(issue.indexFile.name),
                               std::string(issue.textFile.name)});

  int status = 0;
  bool reported = false;
  zyn::DosDir dir(".");
  dir.SetOpenHook(zyn::web::BringIn);  // a file the server holds arrives at its first opening
  zyn::WebMusicPlayer music(dir);
  zyn::WebDevice device;
  zyn::WebMachine machine;
  try {
    zyn::Magazine m(device, music, dir, issue, machine);
    m.trace = [](const char* what) { zyn_page_milestone(what); };
    zyn::Outcome outcome = zyn::RunMagazine(m);
    status = outcome.status;
    reported = outcome.reported;
  } catch (...) {
    const zyn::Failure failure = zyn::ReportFailure(std::current_exception());
    ShowFailure(device, failure.text);
    status = failure.status;
    reported = true;
  }
  device.Present(true);
  device.Detach();
  zyn::EchoTextScreen(device.Console(), reported ? stderr : stdout);
  zyn_page_ended(status, reported);
  return status;
}
