/*
 * Reads a source file whole into a string, and lists a folder's regular files in sorted order. A
 * file or folder that cannot be read yields an empty optional, and the reader also puts the reason
 * into words.
 */
#include "common/source_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zyn {

std::optional<std::string> ReadSourceFile(const std::filesystem::path& file, std::string& why) {
  // Opened without waiting, so a FIFO cannot hold the build; then it must be a regular file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> out;
  // Asks the open descriptor, not the path, so the checks hold for the very file read below.
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (uintmax_t(st.st_size) > kMaxSourceFileBytes) {
    why = "larger than " + std::to_string(kMaxSourceFileBytes >> 20) + " MiB";
  } else {
    std::string bytes(size_t(st.st_size), '\0');
    size_t got = 0;
    // No more than the size it had when opened.
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    // An empty file passes too: 0 of 0 bytes gives an empty string, not nullopt.
    if (got == bytes.size()) out = std::move(bytes);
    else why = "it changed while it was read";
  }
  ::close(fd);
  return out;
}

std::optional<std::vector<std::filesystem::path>> ListSourceFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // Kept apart from ec, so an entry whose status fails is skipped without ending the listing.
    std::error_code e;
    if (it->is_regular_file(e)) out.push_back(it->path());
  }
  // A failure midway drops the names already gathered.
  if (ec) return std::nullopt;
  // Directory order is unspecified.
  std::sort(out.begin(), out.end());
  return out;
}

bool IsSourceFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace zyn
