#include "common/dos_files.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zyn {

namespace fs = std::filesystem;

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
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}
[[noreturn]] void Fail(int err, uint16_t fallback, uint16_t mod, uint16_t line, const std::string& what) {
  throw RunError(RunErrorCodeForErrno(err, fallback), mod, line, what + ": " + std::strerror(err));
}
}  // namespace

namespace {
std::optional<fs::path> FindIn(const fs::path& root, const std::string& name) {
  std::error_code ec;
  fs::path exact = root / name;
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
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

std::optional<fs::path> DosDir::FindForReading(const std::string& name) const {
  if (auto here = Find(name)) return here;
  if (fallbackName_.empty() || !SameNameIgnoringCase(name, fallbackName_)) return std::nullopt;
  return FindIn(fallbackDir_, name);
}

fs::path DosDir::PathFor(const std::string& name) const {
  auto found = Find(name);
  return found ? *found : root_ / name;
}

DosFile DosDir::Create(const std::string& name, uint16_t mod, uint16_t line) const {
  fs::path p = PathFor(name);
  errno = 0;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) Fail(errno, kErrAccessDenied, mod, line, "create " + p.string());
  return DosFile(f);
}

DosFile DosDir::Open(const std::string& name, uint16_t mod, uint16_t line) const {
  auto found = FindForReading(name);
  if (!found) throw RunError(kErrFileNotFound, mod, line, "open " + name + ": not found");
  if (openHook_) openHook_(*found);
  errno = 0;
  std::FILE* f = std::fopen(found->c_str(), "rb");
  if (!f) Fail(errno, kErrAccessDenied, mod, line, "open " + found->string());
  return DosFile(f);
}

void DosDir::Delete(const std::string& name, uint16_t mod, uint16_t line) const {
  auto found = Find(name);
  if (!found) throw RunError(kErrFileNotFound, mod, line, "delete " + name + ": not found");
  std::error_code ec;
  if (!fs::remove(*found, ec) || ec) Fail(ec ? ec.value() : ENOENT, kErrAccessDenied, mod, line, "delete " + found->string());
}

void DosDir::Rename(const std::string& from, const std::string& to, uint16_t mod, uint16_t line) const {
  auto found = Find(from);
  if (!found) throw RunError(kErrFileNotFound, mod, line, "rename " + from + ": not found");
  const fs::path target = PathFor(to);
  errno = 0;
  if (std::rename(found->c_str(), target.c_str()) != 0)
    Fail(errno, kErrAccessDenied, mod, line, "rename " + found->string() + " to " + target.string());
}

void DosDir::Discard(const std::string& name) const noexcept {
  try {
    if (auto found = Find(name)) {
      std::error_code ec;
      fs::remove(*found, ec);
    }
  } catch (...) {
    // Nothing more can be done; the failure being reported matters more.
  }
}

DosFile::DosFile(DosFile&& o) noexcept : f_(o.f_) { o.f_ = nullptr; }
DosFile& DosFile::operator=(DosFile&& o) noexcept {
  if (this != &o) {
    if (f_) std::fclose(f_);
    f_ = o.f_;
    o.f_ = nullptr;
  }
  return *this;
}
DosFile::~DosFile() {
  if (f_) std::fclose(f_);
}

void DosFile::Write(const void* data, size_t size, uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(103, mod, line, "write: file not open");
  errno = 0;
  if (size && std::fwrite(data, 1, size, f_) != size) Fail(errno ? errno : ENOSPC, kErrDiskWrite, mod, line, "write");
  // Push the bytes to the system now, so a full disk shows at this write.
  if (std::fflush(f_) != 0) Fail(errno ? errno : ENOSPC, kErrDiskWrite, mod, line, "write");
}

size_t DosFile::ReadSome(void* data, size_t size, uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(103, mod, line, "read: file not open");
  size_t got = std::fread(data, 1, size, f_);
  if (got < size && std::ferror(f_)) Fail(errno ? errno : EIO, kErrDiskRead, mod, line, "read");
  return got;
}

void DosFile::Read(void* data, size_t size, uint16_t mod, uint16_t line) {
  if (ReadSome(data, size, mod, line) != size) throw RunError(kErrDiskRead, mod, line, "read: short read");
}

void DosFile::Seek(uint64_t offset, uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(103, mod, line, "seek: file not open");
  if (fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0) Fail(errno, kErrDiskRead, mod, line, "seek");
}

bool DosFile::AtEnd(uint16_t mod, uint16_t line) {
  if (!f_) throw RunError(103, mod, line, "eof: file not open");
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
  f_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) Fail(errno ? errno : EIO, kErrDiskWrite, mod, line, "close");
}

}  // namespace zyn
