#include "platform/install_dirs.h"

#include <system_error>

// The data folder relative to the program's folder, from the install layout.
#ifndef ZYN_DATA_FROM_BIN
#define ZYN_DATA_FROM_BIN "../share/zynmag"
#endif

namespace zyn {

namespace fs = std::filesystem;

std::optional<fs::path> InstalledDataDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  fs::path dir = (exe.parent_path() / ZYN_DATA_FROM_BIN).lexically_normal();
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

}  // namespace zyn
