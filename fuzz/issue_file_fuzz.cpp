// libFuzzer target for the issue-file reader: the input is the file. It is
// read as it is, and again with its size and CRC made right, so that the
// fuzzer's changes reach the sections and not only the CRC. The reader
// answers with an issue or an IssueFileError of one line, never a crash; an
// issue it returns lies within its bytes, names its data files as DOS names,
// and written again it is the same file to the byte (the format has one way
// to write each issue).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/issue_format.h"
#include "embedded/issue_file.h"
#include "fuzz_support.h"

namespace {

namespace fmt = zyn::issue_format;

bool Within(std::span<const uint8_t> part, std::span<const uint8_t> all) {
  return part.empty() || (part.data() >= all.data() && part.data() + part.size() <= all.data() + all.size());
}
bool Within(std::string_view part, std::span<const uint8_t> all) {
  return Within(std::span(reinterpret_cast<const uint8_t*>(part.data()), part.size()), all);
}

void Read(std::vector<uint8_t> bytes) {
  const std::vector<uint8_t> input = bytes;
  std::unique_ptr<zyn::LoadedIssue> loaded;
  try {
    loaded = zyn::ReadIssueFile(std::move(bytes));
  } catch (const zyn::IssueFileError& e) {
    const std::string why = e.what();
    ZYN_FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos);
    return;
  }
  const zyn::Issue& is = loaded->issue();
  const auto all = loaded->bytes();
  ZYN_FUZZ_CHECK(std::equal(all.begin(), all.end(), input.begin(), input.end()));
  for (const zyn::EmbeddedFile* f : {&is.musicFile, &is.indexFile, &is.textFile}) {
    ZYN_FUZZ_CHECK(zyn::IsDosFileName(f->name) && Within(f->name, all));
    for (const auto& p : f->parts) ZYN_FUZZ_CHECK(Within(p.bytes, all) && p.plainSize <= fmt::kMaxPartPlain);
  }
  for (const zyn::Picture* p : {&is.title, &is.advert2, &is.advert4, &is.scroller})
    ZYN_FUZZ_CHECK(Within(p->blob.bytes, all) && Within(p->palette, all) && p->blob.plainSize == p->rows * 320u);
  for (const auto& a : is.articles) ZYN_FUZZ_CHECK(Within(a.text, all));
  for (const auto& m : is.menus)
    for (const auto& it : m.items) ZYN_FUZZ_CHECK(Within(it.title, all));
  ZYN_FUZZ_CHECK(Within(is.shots, all) && is.shots.size() % fmt::kShotBytes == 0);
  ZYN_FUZZ_CHECK(Within(is.staffImage, all) && is.staffImage.size() == 66 * 160);
  ZYN_FUZZ_CHECK(zyn::WriteIssueFile(is) == input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  Read(bytes);
  if (size >= fmt::kHeaderSize) {
    fmt::Put32(&bytes[fmt::kFileSizeAt], uint32_t(size));
    fmt::Put32(&bytes[fmt::kCrcAt], fmt::Crc32(std::span<const uint8_t>(bytes).subspan(fmt::kCrcAt + 4)));
    Read(std::move(bytes));
  }
  return 0;
}
