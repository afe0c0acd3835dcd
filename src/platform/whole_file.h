#pragma once
// A file written whole under a temporary name beside its final one and given
// the final name only once complete, the one way every file the magazine and
// zynpack make is written.
//
// The temporary file is made new and exclusive, never through a link: an
// entry already at the temporary name (a file left by a run that was killed,
// a link or a FIFO placed there) is removed as a name, never opened, and the
// creation tried again, so the program's own fixed temporary name (NAME.$$$)
// stays its own. The final name is taken by a rename, which replaces whatever
// entry is there (a link, a special file) instead of writing through it.
// Every failure throws std::system_error with the system's error and the
// path; the temporary file is then gone and the final name as it was.
#include <cstddef>
#include <filesystem>
#include <system_error>

namespace zyn {

class WholeFile {
 public:
  explicit WholeFile(std::filesystem::path temporary);
  // A file not given its final name is removed.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  void Write(const void* data, size_t size);
  // Closes the file, its error checked (some file systems report a failed
  // write only here). Replace and TakeNewName close it if this has not.
  void Close();
  // Closes the file (its error checked) and renames it over `final`.
  void Replace(const std::filesystem::path& final);
  // Closes the file and gives it `final` only if no entry of that name exists
  // (not even a dangling link): false if one does, and the file stays
  // temporary for another name.
  bool TakeNewName(const std::filesystem::path& final);

 private:
  // Fails unless the temporary name still holds this file.
  void CheckStillOurs() const;
  void Remove() noexcept;

  std::filesystem::path temporary_;
  int fd_ = -1;
  bool closed_ = false, named_ = false;
  unsigned long long dev_ = 0, ino_ = 0;
};

// All of `data` as the file `final`, written under `temporary`.
void WriteWholeFile(const std::filesystem::path& final, const std::filesystem::path& temporary, const void* data,
                    size_t size);

}  // namespace zyn
