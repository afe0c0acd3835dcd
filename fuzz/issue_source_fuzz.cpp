// libFuzzer target for the issue's TOML sources: byte 0 bit 0 picks the file
// (0: issue.toml, 1: screens/lines.toml), the rest is its contents, read by the
// builder's loaders (toml++ and the field checks). Problems are diagnostics of
// that file, never a crash; a file found sound has every table and menu
// within the limits the engine's fields hold.
#include "fuzz_support.h"
#include "zynpack/build_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool lines = data[0] & 1;
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  const auto file = scratch.Write(lines ? "lines.toml" : "issue.toml", {data + 1, size - 1});
  zynpack::IssueData issue;
  zynpack::Diag diag;
  if (lines) zynpack::LoadLinesToml(file, issue, diag);
  else zynpack::LoadIssueToml(file, issue, diag);
  for (const std::string& m : diag.Messages()) ZYN_FUZZ_CHECK(m.rfind(file.string() + ":", 0) == 0);
  if (diag.Failed()) return 0;

  if (lines) {
    for (const std::string& l : issue.closingLines) ZYN_FUZZ_CHECK(l.size() <= 255);
    ZYN_FUZZ_CHECK(!issue.scrollerText.empty() && issue.scrollerText.size() <= 255);
    return 0;
  }
  ZYN_FUZZ_CHECK(issue.menus.size() == 6);
  for (size_t i = 0; i < issue.menus.size(); ++i) {
    const zynpack::MenuData& m = issue.menus[i];
    ZYN_FUZZ_CHECK(m.number == i + 1 && !m.items.empty() && m.items.size() <= 23);
    for (const zynpack::MenuItemData& it : m.items) ZYN_FUZZ_CHECK(it.title.size() <= 40);
  }
  for (size_t g = 0; g < 12; ++g) ZYN_FUZZ_CHECK(issue.groupCodes[g].size() <= 35 && issue.groupNames[g].size() <= 35);
  for (const std::string& t : issue.gameTypes) ZYN_FUZZ_CHECK(t.size() <= 35);
  for (const std::string& s : issue.sortOrderNames) ZYN_FUZZ_CHECK(s.size() <= 10);
  ZYN_FUZZ_CHECK(issue.otherEntryTitle.size() <= 40);
  return 0;
}
