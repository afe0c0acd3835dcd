// libFuzzer target for the ANSI text screens: byte 0 picks the screen's rows
// (1, 25 or 66: the header or footer, the start-up screen, the staff list),
// the rest is the file. The cells always cover exactly that many rows, every
// problem is a diagnostic, and the result says whether there was one.
#include "fuzz_support.h"
#include "zynpack/ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr int kRows[] = {1, 25, 66};
  const int rows = kRows[data[0] % 3];
  const std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<uint8_t> cells;
  zynpack::Diag diag;
  const bool ok = zynpack::ParseAnsiScreen(bytes, "fuzz.ans", rows, cells, diag);
  ZYN_FUZZ_CHECK(cells.size() == size_t(rows) * 160);
  ZYN_FUZZ_CHECK(ok == !diag.Failed());
  for (const std::string& m : diag.Messages()) ZYN_FUZZ_CHECK(m.rfind("fuzz.ans:", 0) == 0);
  return 0;
}
