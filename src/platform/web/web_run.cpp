// The page (site.js) loads the program, gives it the canvas, keyboard,
// pointer and audio, and shows the end: the closing lines or the error report
// stay on its text screen, with a button to read the issue again.
#include "platform/web/web_run.h"

#include <emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_issue.h"
#include "common/dos_files.h"
#include "common/source_files.h"
#include "embedded/issue.h"
#include "embedded/issue_file.h"
#include "platform/terminal_echo.h"
#include "platform/web/web_device.h"
#include "platform/web/web_files.h"
#include "platform/web/web_machine.h"
#include "platform/web/web_music_player.h"

EM_JS(void, zyn_page_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, zyn_page_milestone, (const char* what), { Module.zynPage.milestone(UTF8ToString(what)); });
EM_JS(void, zyn_page_ended, (int status, int reported), { Module.zynPage.ended(status, !!reported); });
EM_JS(void, zyn_page_refused, (const char* line), { window.zynIssues.refused(UTF8ToString(line)); });

namespace zyn::web {

namespace {

// A failure before the error report is installed: said on the text screen too.
void ShowFailure(WebDevice& device, const std::string& text) {
  device.SetTextMode();
  for (char c : "zynmag: " + text) device.Console().WriteChar(static_cast<uint8_t>(c));
  device.Present(true);
}

}  // namespace

int RunBrowserMagazine(const char* issueFile) {
  // The issue file the page chose (issue_files.js), or the issue the program carries.
  std::unique_ptr<LoadedIssue> loaded;
  const Issue* chosen = nullptr;
  try {
    if (issueFile) {
      std::string why;
      const std::optional<std::string> file = ReadSourceFile(issueFile, why);
      if (!file) throw IssueFileError(why);
      loaded = ReadIssueFile(std::vector<uint8_t>(file->begin(), file->end()));
    }
    chosen = loaded ? &loaded->issue() : &TheIssue();
  } catch (const IssueFileError& e) {
    const std::string line =
        (issueFile ? std::filesystem::path(issueFile).filename().string() : "the built-in issue") + ": " + e.what();
    std::fprintf(stderr, "zynmag: %s\n", line.c_str());
    zyn_page_refused(line.c_str());
    return 2;
  }
  const Issue& issue = *chosen;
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
