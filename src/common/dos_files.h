#pragma once
// The current directory with DOS semantics: names match without regard to
// case, and every failure is a run-time error with its DOS code. The engine
// reaches files only through this; the platform layer implements it
// (platform/dos_files.cpp).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/run_error.h"

namespace zyn {

class DosFile;
class DosNewFile;
class WholeFile;

class DosDir {
 public:
  explicit DosDir(std::filesystem::path root = ".") : root_(std::move(root)) {}

  // The existing entry whose name matches `name` without regard to case, if any.
  std::optional<std::filesystem::path> Find(const std::string& name) const;
  // The path a file of this name has or would have (an existing match, else root/name).
  std::filesystem::path PathFor(const std::string& name) const;

  // Whether the file can be opened for reading (here, or as the read-only fallback).
  bool Exists(const std::string& name) const { return FindForReading(name).has_value(); }

  // Starts the file that replaces `name` once it is written whole, under the
  // name `temporary` (see WholeFile: nothing at either name is written through).
  DosNewFile Create(const std::string& name, const std::string& temporary, uint16_t mod, uint16_t line) const;
  // Opens an existing regular file for reading: the one here, else the
  // fallback's. A link to one is read; anything else (a device, a FIFO, a
  // folder) is a disk read error, at once.
  DosFile Open(const std::string& name, uint16_t mod, uint16_t line) const;
  void Delete(const std::string& name, uint16_t mod, uint16_t line) const;

  // A file that, when this directory has none of that name, is read from
  // `dir` instead (the copy an installed program ships). Only Exists and Open
  // look there; nothing is ever created or deleted in it.
  void SetReadFallback(std::string name, std::filesystem::path dir);

  // Called with the file's path each time Open is about to open it: a
  // platform whose files arrive late (the browser fetches a file the server
  // holds at its first opening) brings it in here, or removes it, so the
  // opening fails as for a file that is gone.
  using OpenHook = std::function<void(const std::filesystem::path&)>;
  void SetOpenHook(OpenHook hook) { openHook_ = std::move(hook); }

  const std::filesystem::path& root() const { return root_; }

 private:
  std::optional<std::filesystem::path> FindForReading(const std::string& name) const;

  std::filesystem::path root_;
  std::string fallbackName_;
  std::filesystem::path fallbackDir_;
  OpenHook openHook_;
};

// A file being written, which takes its final name at Commit. Dropped before
// (an error on the way), it is removed and the final name keeps its old file.
class DosNewFile {
 public:
  void Write(const void* data, size_t size, uint16_t mod, uint16_t line);
  void Commit(uint16_t mod, uint16_t line);
  DosNewFile(DosNewFile&&) noexcept;
  ~DosNewFile();

 private:
  friend class DosDir;
  DosNewFile(const std::filesystem::path& temporary, std::filesystem::path final, uint16_t mod, uint16_t line);
  // The platform's writer (platform/whole_file.h), kept out of this seam.
  std::unique_ptr<WholeFile> file_;
  std::filesystem::path final_;
};

// An open file for reading, read no further than the size it had when opened.
// Each operation takes the caller's error address.
class DosFile {
 public:
  DosFile() = default;
  DosFile(DosFile&&) noexcept;
  DosFile& operator=(DosFile&&) noexcept;
  ~DosFile();

  // Reads exactly size bytes; a short read is error 100.
  void Read(void* data, size_t size, uint16_t mod, uint16_t line);
  // Reads up to size bytes and returns how many came (0 at the end).
  size_t ReadSome(void* data, size_t size, uint16_t mod, uint16_t line);
  void Seek(uint64_t offset, uint16_t mod, uint16_t line);
  bool AtEnd(uint16_t mod, uint16_t line);
  void Close(uint16_t mod, uint16_t line);

 private:
  friend class DosDir;
  DosFile(std::FILE* f, uint64_t size) : f_(f), size_(size) {}
  uint64_t Position(uint16_t mod, uint16_t line);
  std::FILE* f_ = nullptr;
  uint64_t size_ = 0;
};

// Maps an errno value to the run-time error code of the report.
uint16_t RunErrorCodeForErrno(int err, uint16_t fallback);

}  // namespace zyn

#define ZYN_AT(mod) (mod), static_cast<uint16_t>(__LINE__)
