/*
 * Appends each error to messages_ as file:line: what, leaving out a line number that is not
 * positive.
 */
#include "zynpack/build_diag.h"

namespace zynpack {

void Diag::Error(const std::filesystem::path& file, int line, const std::string& what) {
  std::string m = file.string();
  if (line > 0) m += ':' + std::to_string(line);
  m += ": " + what;
  messages_.push_back(std::move(m));
}

}  // namespace zynpack
