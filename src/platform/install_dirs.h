#pragma once
// Where an installed magazine keeps its shared data (the screen-shot file):
// found from the program's own place, so an installation under any prefix,
// or unpacked anywhere, finds its own copy.
#include <filesystem>
#include <optional>

namespace zyn {

// <folder of the running program>/../share/zynmag, if that folder exists.
std::optional<std::filesystem::path> InstalledDataDir();

}  // namespace zyn
