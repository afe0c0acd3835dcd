/*
 * Formats each problem as one string, kept in order of arrival, and turns a failed read into such
 * a problem while leaving the caller's `out` as it was.
 */
#include "zynpack/build_diag.h"

#include "common/source_files.h"

namespace zynpack {

void Diag::Error(const std::filesystem::path& file, int line, const std::string& what) {
  std::string m = file.string();
  if (line > 0) m += ':' + std::to_string(line);
  m += ": " + what;
  messages_.push_back(std::move(m));
}

bool ReadSource(const std::filesystem::path& file, std::string& out, Diag& diag) {
  std::string why;
  auto bytes = zyn::ReadSourceFile(file, why);
  if (!bytes) {
    diag.Error(file, 0, "cannot read the file: " + why);
    return false;
  }
  out = std::move(*bytes);
  return true;
}

}  // namespace zynpack
