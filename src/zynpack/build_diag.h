#pragma once
// Problems found in an issue's sources, as `file:line: what is wrong`. The
// builder keeps going after a problem so that one run reports them all, and
// writes nothing if there was any.
#include <filesystem>
#include <string>
#include <vector>

namespace zynpack {

class Diag {
 public:
  // line 0: the problem belongs to the whole file (a picture, a missing file).
  void Error(const std::filesystem::path& file, int line, const std::string& what);
  bool Failed() const { return !messages_.empty(); }
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

// Reads a source file (a regular file, bounded: common/source_files.h) into
// `out`; false, with "cannot read the file: why" in `diag`, if it cannot.
bool ReadSource(const std::filesystem::path& file, std::string& out, Diag& diag);

}  // namespace zynpack
