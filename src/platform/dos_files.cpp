/*
 * Gives DOS-style file access on a POSIX system, turning failures into RunError with a run-time
 * error code and the caller's module and line. DosDir resolves a name without regard to case, then
 * opens, deletes or creates the file it stands for. Open hands back a DosFile that owns the stream
 * and remembers the size at opening, which bounds later reads. Create hands back a DosNewFile,
 * whose data goes to a temporary path and reaches the final name only through Commit.
 */
#include "common/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/whole_file.h"

namespace zyn {

namespace fs = std::filesystem;

// Errors without a DOS counterpart take the caller's fallback, so EIO becomes a read error in a
// read and a write error in a close.
uint16_t RunErrorCodeForErrno(int err, uint16_t fallback) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    case EACCES:
    case EPERM: return kErrAccessDenied;
    case EROFS: return kErrWriteProtected;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kErrDiskWrite;
    case ENOMEM: return kErrHeapOverflow;
    default: return fallback;
  }
}

namespace {
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // The unsigned char casts matter: tolower is undefined for negative values, which a plain char
    // above 127 may have.
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}
[[noreturn]] void Fail(int err, uint16_t fallback, uint16_t mod, uint16_t line, const std::string& what) {
  throw RunError(RunErrorCodeForErrno(err, fallback), mod, line, what + ": " + std::strerror(err));
}
// Runs a step of WholeFile, its failure the run-time error of its errno.
template <typename F>
auto AsRunError(uint16_t fallback, uint16_t mod, uint16_t line, F step) -> decltype(step()) {
  // Only std::system_error is translated; other exceptions pass through unchanged. The code's
  // value is taken as an errno.
  try {
    return step();
  } catch (const std::system_error& e) {
    throw RunError(RunErrorCodeForErrno(e.code().value(), fallback), mod, line, e.what());
  }
}
}  // namespace

namespace {
std::optional<fs::path> FindIn(const fs::path& root, const std::string& name) {
  std::error_code ec;
  fs::path exact = root / name;
  // An exact spelling wins over one differing in case. The link itself is examined, so a dangling
  // symbolic link still counts as found.
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  // An unreadable folder ends the loop through ec and counts as not found. If several names differ
  // only in case, the first one listed is taken.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameNameIgnoringCase(it->path().filename().string(), name)) return it->path();
  }
  return std::nullopt;
}
}  // namespace

std::optional<fs::path> DosDir::Find(const std::string& name) const { return FindIn(root_, name); }

void DosDir::SetReadFallback(std::string name, fs::path dir) {
  fallbackName_ = std::move(name);
  fallbackDir_ = std::move(dir);
}

// The fallback folder serves a single name, and only when the main folder lacks it. Create and
// Delete go through Find instead, so they never touch the fallback.
std::optional<fs::path> DosDir::FindForReading(const std::string& name) const {
  if (auto here = Find(name)) return here;
  if (fallbackName_.empty() || !SameNameIgnoringCase(name, fallbackName_)) return std::nullopt;
  return FindIn(fallbackDir_, name);
}

fs::path DosDir::PathFor(const std::string& name) const {
  auto found = Find(name);
  // Reusing the spelling on disk makes a new file replace the old one, rather than stand beside it
  // in another case.
  return found ? *found : root_ / name;
}

DosNewFile DosDir::Create(const std::string& name, const std::string& temporary, uint16_t mod,
                          uint16_t line) const {
  return DosNewFile(PathFor(temporary), PathFor(name), mod, line);
}

DosNewFile::DosNewFile(const fs::path& temporary, fs::path final, uint16_t mod, uint16_t line)
    : file_(AsRunError(kErrAccessDenied, mod, line, [&] { return std::make_unique<WholeFile>(temporary); })),
      final_(std::move(final)) {}

// Defaulted here, where WholeFile is a complete type, as destroying file_ requires.
DosNewFile::DosNewFile(DosNewFile&&) noexcept = default;
DosNewFile::~DosNewFile() = default;

void DosNewFile::Write(const void* data, size_t size, uint16_t mod, uint16_t line) {
  AsRunError(kErrDiskWrite, mod, line, [&] { file_->Write(data, size); });
}

void DosNewFile::Commit(uint16_t mod, uint16_t line) {
  // Closing comes first, so a write error that shows up only then throws before the final name is
  // touched.
  AsRunError(kErrDiskWrite, mod, line, [&] { file_->Close(); });
  AsRunError(kErrAccessDenied, mod, line, [&] { file_->Replace(final_); });
}

DosFile DosDir::Open(const std::string& name, uint16_t mod, uint16_t line) const {
  auto found = FindForReading(name);
  if (!found) throw RunError(kErrFileNotFound, mod, line, "open " + name + ": not found");
  if (openHook_) openHook_(*found);
  // Not blocking in the opening, so a FIFO is refused like a device instead of waiting for a writer.
  const int fd = ::open(found->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) Fail(errno, kErrAccessDenied, mod, line, "open " + found->string());
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    Fail(err, kErrDiskRead, mod, line, "open " + found->string());
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw RunError(kErrDiskRead, mod, line, "open " + found->string() + ": not a regular file");
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    Fail(err, kErrTooManyFiles, mod, line, "open " + found->string());
  }
  // The stream now owns the descriptor, so fclose releases both. The size comes from the same
  // descriptor, not from a second look at the path.
  return DosFile(f, uint64_t(st.st_size));
}

void DosDir::Delete(const std::string& name, uint16_t mod, uint16_t line) const {
  auto found = Find(name);
  if (!found) throw RunError(kErrFileNotFound, mod, line, "delete " + name + ": not found");
  std::error_code ec;
  // remove returning false without an error means the file vanished after Find, reported as
  // ENOENT.
  if (!fs::remove(*found, ec) || ec) Fail(ec ? ec.value() : ENOENT, kErrAccessDenied, mod, line, "delete " + found->string());
}

// The source is left with a null stream, so only one object closes the file.
DosFile::DosFile(DosFile&& o) noexcept : f_(o.f_), size_(o.size_) { o.f_ = nullptr; }
DosFile& DosFile::operator=(DosFile&& o) noexcept {
  if (this != &o) {
    if (f_) std::fclose(f_);
    f_ = o.f_;
    size_ = o.size_;
    o.f_ = nullptr;
  }
  return *this;
}
DosFile::~DosFile() {
  if (f_) std::fclose(f_);
}

// Callers check f_ first; this does not.
uint64_t DosFile::Position(uint16_t mod, uint16_t line) {
  const off_t at = ftello(f_);
  if (at < 0) Fail(errno, kErrDiskRead, mod, line, "read");
  return uint64_t(at);
}

size_t DosFile::ReadSome(void* data, size_t size, uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(kErrFileNotOpen, mod, line, "read: file not open");
  // Never past the size the file had when opened, whatever it has grown to.
  const uint64_t at = Position(mod, line);
  // With a size of 100 and position 90, a request for 20 bytes is cut to 10; at or past the end it
  // becomes 0.
  size = at >= size_ ? 0 : size_t(std::min<uint64_t>(size, size_ - at));
  size_t got = std::fread(data, 1, size, f_);
  // A short count without a stream error is simply the end of the file, and the caller gets what
  // there was.
  if (got < size && std::ferror(f_)) Fail(errno ? errno : EIO, kErrDiskRead, mod, line, "read");
  return got;
}

void DosFile::Read(void* data, size_t size, uint16_t mod, uint16_t line) {
  if (ReadSome(data, size, mod, line) != size) throw RunError(kErrDiskRead, mod, line, "read: short read");
}

void DosFile::Seek(uint64_t offset, uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(kErrFileNotOpen, mod, line, "seek: file not open");
  if (fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0) Fail(errno, kErrDiskRead, mod, line, "seek");
}

bool DosFile::AtEnd(uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(kErrFileNotOpen, mod, line, "eof: file not open");
  if (Position(mod, line) >= size_) return true;
  // The file may have shrunk since it was opened, so a position below size_ is confirmed by
  // reading one byte, which is then pushed back.
  int c = std::fgetc(f_);
  if (c == EOF) {
    if (std::ferror(f_)) Fail(errno ? errno : EIO, kErrDiskRead, mod, line, "read");
    return true;
  }
  std::ungetc(c, f_);
  return false;
}

void DosFile::Close(uint16_t mod, uint16_t line) {
  if (!f_) return;
  std::FILE* f = f_;
  // Cleared before fclose, so if Fail throws, the destructor does not close the stream a second
  // time.
  f_ = nullptr;
  // Zeroed so that a stale errno is not reported; if fclose sets none, EIO stands in.
  errno = 0;
  if (std::fclose(f) != 0) Fail(errno ? errno : EIO, kErrDiskWrite, mod, line, "close");
}

}  // namespace zyn
