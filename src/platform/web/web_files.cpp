#include "platform/web/web_files.h"

#include <emscripten.h>

#include "common/run_error.h"

// site.js holds the list of announced files and the downloads.
EM_ASYNC_JS(void, zyn_files_bring_in, (const char* path), {
  await Module.zynPage.files.bringIn(UTF8ToString(path));
});
EM_JS(int, zyn_files_take_close, (), { return Module.zynPage.takeClose() ? 1 : 0; });
EM_JS(void, zyn_files_offer_written, (const char* names), {
  Module.zynPage.files.offerWritten(UTF8ToString(names).split("\n").filter(function(n) { return n; }));
});

namespace zyn::web {

void BringIn(const std::filesystem::path& path) {
  std::string p = std::filesystem::absolute(path).lexically_normal().string();
  zyn_files_bring_in(p.c_str());
  // The page was closed while the file was on its way: the magazine ends as
  // for a closed window, not in an error about a file that never came.
  if (zyn_files_take_close()) throw WindowClosed();
}

void OfferWrittenFiles(const std::vector<std::string>& workingFiles) {
  std::string joined;
  for (const std::string& n : workingFiles) joined += n + "\n";
  zyn_files_offer_written(joined.c_str());
}

}  // namespace zyn::web
