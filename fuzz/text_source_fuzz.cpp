// libFuzzer target for the plain-text sources: byte 0 picks the kind (0: an
// article, 1: font 1, 2: font 2), the rest is the file. Problems are
// diagnostics; a sound article is printable text of at most 255 lines in CR LF,
// and a font writes only its own half of the font table.
#include <algorithm>

#include "fuzz_support.h"
#include "zynpack/build_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] % 3;
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  zynpack::IssueData issue;
  zynpack::Diag diag;
  if (kind == 0) {
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = zynpack::ArticleText(bytes, "200.txt", diag);
    if (diag.Failed()) return 0;
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = text[i];
      if (c == '\r') {
        ZYN_FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
        ++lines;
        ++i;
        continue;
      }
      ZYN_FUZZ_CHECK(c == '\t' || (c >= 0x20 && c <= 0x7E));
    }
    ZYN_FUZZ_CHECK(lines <= 255);
    return 0;
  }
  const auto file = scratch.Write("font.txt", {data + 1, size - 1});
  zynpack::LoadFont(file, kind, issue, diag);
  for (const std::string& m : diag.Messages()) ZYN_FUZZ_CHECK(m.rfind(file.string() + ":", 0) == 0);
  const auto& t = issue.fontTable;
  const size_t half = t.size() / 2;
  const auto other = kind == 1 ? t.begin() + half : t.begin();
  ZYN_FUZZ_CHECK(std::all_of(other, other + half, [](uint8_t b) { return b == 0; }));
  return 0;
}
