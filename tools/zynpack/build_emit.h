#pragma once
// The compiled issue as the program carries it: imploded blobs (each checked
// by decoding it again) and the generated C++ source defining the accessor.
#include <cstdint>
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

// The C++ source defining `const zyn::Issue& symbol()`.
std::string EmitIssueSource(const IssueData& issue, const CompressedIssue& blobs, const std::string& symbol,
                            const std::string& origin);

// One line per file part and picture: plain and compressed sizes, flags.
std::string Summary(const IssueData& issue, const CompressedIssue& blobs);

}  // namespace zynpack
