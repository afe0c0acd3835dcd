#pragma once
// The compiled issue as the program carries it: imploded blobs (each checked
// by decoding it again) and the generated C++ source defining the accessor.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zynpack/build_issue.h"

namespace zynpack {

struct BlobOut {
  std::string label;           // for the summary, e.g. "zynissue.txt part 2/3"
  std::vector<uint8_t> bytes;  // flags word + stream
  uint32_t plainSize = 0;
};

struct CompressedIssue {
  std::vector<BlobOut> music, index, text;
  BlobOut title, advert2, advert4, scroller;
};

// Splits the data files into parts of at most 64,000 bytes and implodes every
// part and picture with its smallest setting, `threads` at a time. Returns false
// with `error` if a blob does not decode back to its plain bytes.
bool CompressIssue(const IssueData& issue, CompressedIssue& out, std::string& error, unsigned threads = 4);

// The issue file of the issue, carrying `shots` (the screen-shot file's
// bytes, or none). Throws zyn::IssueFileError if it does not fit the format.
std::vector<uint8_t> PackIssue(const IssueData& issue, const CompressedIssue& blobs, std::span<const uint8_t> shots);

// The C++ source defining `const zyn::Issue& symbol()`: the issue file's
// bytes, read by the issue-file reader at the first call.
std::string EmitIssueSource(std::span<const uint8_t> file, const std::string& symbol, const std::string& origin);

// The issue file of the sources in `srcdir`, with the screen shots of its
// shots/ folder if it has one, read back once by the issue-file reader. False
// with the problems in `diag`, or, the sources being sound, with `error`.
bool BuildIssueFile(const std::filesystem::path& srcdir, std::vector<uint8_t>& file, Diag& diag, std::string& error,
                    unsigned threads = 4);

// One line per file part and picture: plain and compressed sizes, flags.
std::string Summary(const IssueData& issue, const CompressedIssue& blobs);

}  // namespace zynpack
