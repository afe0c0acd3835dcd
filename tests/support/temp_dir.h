#pragma once
// The one temporary folder of the tests: made new under the system's
// temporary folder (mkdtemp: private to its owner, a name no other test or
// run has), removed with everything in it at the end; and a whole file read
// back.
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zyn::test {

class TempDir {
 public:
  // The tag names the folder (zyn-TAG-XXXXXX) for whoever finds one left behind.
  explicit TempDir(std::string_view tag = "test") : path(Make(tag)) {}
  // A test may have taken the write permission away; give it back first.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Writes `bytes` as the file `name` in the folder, over any file there.
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  const std::filesystem::path path;

 private:
  static std::filesystem::path Make(std::string_view tag) {
    std::string name = (std::filesystem::temp_directory_path() / ("zyn-" + std::string(tag) + "-XXXXXX")).string();
    if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "cannot make " + name);
    return name;
  }
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace zyn::test
