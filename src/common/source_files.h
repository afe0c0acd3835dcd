#pragma once
// An issue's source folder as its builder reads it (zynpack, and zynmag given
// a folder). The platform implements it (platform/source_files.cpp): only
// regular files are read (a link to one is followed), never a device, a FIFO
// or a folder, and none larger than kMaxSourceFileBytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zyn {

inline constexpr uintmax_t kMaxSourceFileBytes = 64u << 20;

// The file's bytes; nothing, with the reason in `why`, if it is missing, not
// a regular file, too large or unreadable.
std::optional<std::string> ReadSourceFile(const std::filesystem::path& file, std::string& why);

// The regular files (and links to them) directly in `dir`, in name order;
// nothing if it is no folder or cannot be read.
std::optional<std::vector<std::filesystem::path>> ListSourceFiles(const std::filesystem::path& dir);

// Whether `path` is a folder (or a link to one).
bool IsSourceFolder(const std::filesystem::path& path);

}  // namespace zyn
