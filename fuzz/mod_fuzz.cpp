// libFuzzer target for the music (music/zynissue.mod): the input is the file,
// checked by the builder's module loader. Problems are diagnostics; a module
// it takes is carried byte for byte and holds every pattern and sample its
// header promises.
#include <algorithm>

#include "fuzz_support.h"
#include "zynpack/build_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  const auto file = scratch.Write("zynissue.mod", {data, size});
  zynpack::IssueData issue;
  zynpack::Diag diag;
  zynpack::LoadMusic(file, issue, diag);
  for (const std::string& m : diag.Messages()) ZYN_FUZZ_CHECK(m.rfind(file.string() + ":", 0) == 0);
  if (diag.Failed()) return 0;
  ZYN_FUZZ_CHECK(issue.music.size() == size && std::equal(issue.music.begin(), issue.music.end(), data));
  ZYN_FUZZ_CHECK(size >= 1084 && data[950] >= 1 && data[950] <= 128);
  size_t patterns = 0;
  for (int i = 0; i < 128; ++i) patterns = std::max<size_t>(patterns, data[952 + i] + 1u);
  size_t need = 1084 + patterns * 1024;
  for (int s = 0; s < 31; ++s) need += size_t(data[20 + 30 * s + 22] << 8 | data[20 + 30 * s + 23]) * 2;
  ZYN_FUZZ_CHECK(need <= size);
  return 0;
}
