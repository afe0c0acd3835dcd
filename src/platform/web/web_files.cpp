#include "platform/web/web_files.h"

#include <emscripten.h>

// site.js holds the list of announced files and the downloads.
EM_ASYNC_JS(void, zyn_files_bring_in, (const char* path), {
  await Module.zynPage.files.bringIn(UTF8ToString(path));
});
EM_JS(void, zyn_files_offer_written, (const char* names), {
  Module.zynPage.files.offerWritten(UTF8ToString(names).split("\n").filter(function(n) { return n; }));
});

namespace zyn::web {

void BringIn(const std::filesystem::path& path) {
  std::string p = std::filesystem::absolute(path).lexically_normal().string();
  zyn_files_bring_in(p.c_str());
}

void OfferWrittenFiles(const std::vector<std::string>& workingFiles) {
  std::string joined;
  for (const std::string& n : workingFiles) joined += n + "\n";
  zyn_files_offer_written(joined.c_str());
}

}  // namespace zyn::web
