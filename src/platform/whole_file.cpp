#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace zyn {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(int err, const std::string& what) { throw std::system_error(err, std::generic_category(), what); }

// Entries at the temporary name removed before the creation gives up: one
// left by a killed run, and a few more for one made again meanwhile.
constexpr int kCreateTries = 4;

}  // namespace

WholeFile::WholeFile(fs::path temporary) : temporary_(std::move(temporary)) {
  for (int tries = 1;; ++tries) {
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) break;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EEXIST || tries == kCreateTries) Fail(err, "create " + temporary_.string());
    // Something sits at our temporary name: the name goes, never what it leads to.
    if (::unlink(temporary_.c_str()) != 0 && errno != ENOENT) Fail(errno, "create " + temporary_.string());
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    Fail(err, "create " + temporary_.string());
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
}

WholeFile::~WholeFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!named_) Remove();
}

void WholeFile::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC, "write " + temporary_.string());
    p += n;
    size -= size_t(n);
  }
}

void WholeFile::Close() {
  if (closed_) return;
  closed_ = true;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno, "close " + temporary_.string());
}

void WholeFile::CheckStillOurs() const {
  struct stat st {};
  if (::lstat(temporary_.c_str(), &st) != 0) Fail(errno, "rename " + temporary_.string());
  if (st.st_dev != dev_ || st.st_ino != ino_) Fail(EEXIST, "rename " + temporary_.string() + ", replaced while written");
}

void WholeFile::Replace(const fs::path& final) {
  Close();
  CheckStillOurs();
  if (::rename(temporary_.c_str(), final.c_str()) != 0)
    Fail(errno, "rename " + temporary_.string() + " to " + final.string());
  named_ = true;
}

bool WholeFile::TakeNewName(const fs::path& final) {
  Close();
  CheckStillOurs();
  // A second name made exclusively: it fails on any entry there, a dangling link too.
  if (::link(temporary_.c_str(), final.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(errno, "link " + temporary_.string() + " to " + final.string());
  }
  named_ = true;
  ::unlink(temporary_.c_str());
  return true;
}

void WholeFile::Remove() noexcept {
  // Only our own file: one another writer made at the name since stays.
  struct stat st {};
  if (::lstat(temporary_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(temporary_.c_str());
}

void WriteWholeFile(const fs::path& final, const fs::path& temporary, const void* data, size_t size) {
  WholeFile file(temporary);
  file.Write(data, size);
  file.Replace(final);
}

}  // namespace zyn
