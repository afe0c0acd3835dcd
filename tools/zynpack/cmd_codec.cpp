// zynpack implode / explode / zip.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "platform/whole_file.h"
#include "zynpack/commands.h"
#include "zynpack/implode.h"
#include "zynpack/zip.h"

namespace zynpack {
namespace {

struct Failure {
  std::string what;
};

// A file's bytes in one block: mapped when it is a regular file, read in one
// go otherwise (a pipe, a terminal). Never byte by byte.
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure{path + ": " + std::strerror(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int err = errno;
      ::close(fd);
      throw Failure{path + ": " + std::strerror(err)};
    }
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw Failure{path + ": is a directory"};
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
      void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) {
        map_ = static_cast<const uint8_t*>(p);
        size_ = size_t(st.st_size);
        ::close(fd);
        return;
      }
    }
    // Not mappable: read to the end in large blocks.
    data_.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? size_t(st.st_size) : size_t(1) << 16);
    size_t have = 0;
    for (;;) {
      if (have == data_.size()) data_.resize(data_.size() * 2);
      const ssize_t n = ::read(fd, data_.data() + have, data_.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::close(fd);
        throw Failure{path + ": " + std::strerror(err)};
      }
      if (n == 0) break;
      have += size_t(n);
    }
    ::close(fd);
    data_.resize(have);
    size_ = have;
  }
  ~InputFile() {
    if (map_) ::munmap(const_cast<uint8_t*>(map_), size_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const uint8_t* data() const { return map_ ? map_ : data_.data(); }
  size_t size() const { return size_; }

 private:
  const uint8_t* map_ = nullptr;
  std::vector<uint8_t> data_;
  size_t size_ = 0;
};

// A blob to explode: a regular file is mapped a stretch at a time into an
// address range reserved for all of it, ahead of the decoder (as far as it
// may read before it next gives output) and unmapped behind it, so only a
// few stretches are ever resident, however large the file and however large
// the pieces the system caches it in. Anything else is read whole.
class BlobInput {
 public:
  explicit BlobInput(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      size_ = size_t(st.st_size);
      void* p = ::mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (p != MAP_FAILED) {
        base_ = static_cast<uint8_t*>(p);
        Reached(0);
        return;
      }
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    whole_.emplace(path);
    size_ = whole_->size();
  }
  ~BlobInput() {
    if (base_) ::munmap(base_, size_);
    if (fd_ >= 0) ::close(fd_);
  }
  BlobInput(const BlobInput&) = delete;
  BlobInput& operator=(const BlobInput&) = delete;

  const uint8_t* data() const { return base_ ? base_ : whole_->data(); }
  size_t size() const { return size_; }
  // Nothing before `offset` is read again; what the decoder may read next is there.
  void Reached(size_t offset) {
    if (!base_) return;
    const size_t from = std::min(offset, size_) / kStretch, to = std::min(offset + kReach, size_);
    for (; mapped_ < to; mapped_ += kStretch) {
      const size_t n = std::min(kStretch, size_ - mapped_);
      if (::mmap(base_ + mapped_, n, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd_, off_t(mapped_)) == MAP_FAILED)
        throw Failure{"cannot map the blob: " + std::string(std::strerror(errno))};
    }
    for (; dropped_ < from * kStretch; dropped_ += kStretch)
      ::mmap(base_ + dropped_, kStretch, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  }

 private:
  static constexpr size_t kStretch = size_t(1) << 16;  // a multiple of the page size
  static constexpr size_t kReach = 2 + zyn::kExplodeStreamReach + kStretch;  // the flags word first
  int fd_ = -1;
  uint8_t* base_ = nullptr;
  size_t size_ = 0, mapped_ = 0, dropped_ = 0;
  std::optional<InputFile> whole_;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  InputFile in(path);
  return {in.data(), in.data() + in.size()};
}

// Writes all of `data` from where fd stands.
void WriteAll(int fd, const std::string& path, std::span<const uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Failure{path + ": " + std::strerror(n < 0 ? errno : ENOSPC)};
    done += size_t(n);
  }
}

// OUT "-": the bytes go to standard output (a pipe, a terminal), and the
// command's own line to stderr.
bool ToStdout(const std::string& path) { return path == "-"; }

// Writes OUT whole: under OUT.tmp, renamed over OUT once complete (see
// WholeFile), so a failure leaves the old OUT and a link at OUT is replaced.
void WriteFile(const std::string& path, std::span<const uint8_t> data) {
  if (ToStdout(path)) return WriteAll(STDOUT_FILENO, "standard output", data);
  zyn::WriteWholeFile(path, path + ".tmp", data.data(), data.size());
}

// Decoded output as it comes: into OUT's temporary file, renamed over OUT
// only by Commit (a failure before leaves the old OUT and no temporary), or
// to standard output. The blob's pages already decoded are given back.
class ExplodeOutput : public zyn::ExplodeSink {
 public:
  ExplodeOutput(const std::string& path, BlobInput& blob) : path_(path), blob_(blob) {
    if (!ToStdout(path)) file_.emplace(path + ".tmp");
  }
  void Put(const uint8_t* data, size_t size, size_t consumed) override {
    if (file_)
      file_->Write(data, size);
    else
      WriteAll(STDOUT_FILENO, "standard output", {data, size});
    blob_.Reached(2 + consumed);  // after the flags word
  }
  void Commit() {
    if (file_) file_->Replace(path_);
  }

 private:
  std::string path_;
  BlobInput& blob_;
  std::optional<zyn::WholeFile> file_;
};

// The command's summary line, where it does not mix with the output.
FILE* SummaryTo(const std::string& out) { return ToStdout(out) ? stderr : stdout; }

// The settings options shared by implode and zip; unset ones are chosen.
struct SettingsArgs {
  std::optional<bool> large, three;
  // Takes argv[i] (and its value) if it is one of ours.
  bool Take(int argc, char** argv, int& i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--dict") && std::strcmp(a, "--trees")) return false;
    if (i + 1 >= argc) throw Failure{std::string(a) + " needs a value"};
    std::string v = argv[++i];
    if (!std::strcmp(a, "--dict")) {
      if (v == "4k" || v == "4K" || v == "4")
        large = false;
      else if (v == "8k" || v == "8K" || v == "8")
        large = true;
      else
        throw Failure{"--dict takes 4k or 8k, not '" + v + "'"};
    } else {
      if (v == "2")
        three = false;
      else if (v == "3")
        three = true;
      else
        throw Failure{"--trees takes 2 or 3, not '" + v + "'"};
    }
    return true;
  }
};

bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return true;
  return false;
}

int Fail(const char* cmd, const std::string& what, const char* usage) {
  std::fprintf(stderr, "zynpack %s: %s\n", cmd, what.c_str());
  if (usage) std::fprintf(stderr, "%s", usage);
  return 1;
}

const char kImplodeUsage[] =
    "usage: zynpack implode [--dict 4k|8k] [--trees 2|3] IN OUT\n"
    "  Writes OUT as a blob: the 16-bit flags word (2: 8 KB dictionary, 4: three\n"
    "  trees) and the imploded stream, which decodes by the end rule alone.\n"
    "  Settings not given are chosen for the smallest blob. OUT - is standard output.\n";

const char kExplodeUsage[] =
    "usage: zynpack explode [--size N] IN OUT\n"
    "  Decodes the blob IN (flags word + stream) to OUT: by the end rule, or\n"
    "  exactly N bytes with --size. Malformed input is refused and OUT left as it\n"
    "  was. OUT - is standard output, which has the bytes decoded before a fault.\n";

const char kZipUsage[] =
    "usage: zynpack zip [--dict 4k|8k] [--trees 2|3] OUT.zip FILE...\n"
    "  Writes a ZIP archive whose members are imploded (method 6), each stored\n"
    "  under its file name without directories. Settings not given are chosen\n"
    "  per member for the smallest size. OUT.zip - is standard output.\n";

}  // namespace

int CmdImplode(int argc, char** argv) {
  if (WantsHelp(argc, argv)) return std::fputs(kImplodeUsage, stdout), 0;
  try {
    SettingsArgs s;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
      if (s.Take(argc, argv, i)) continue;
      if (argv[i][0] == '-' && argv[i][1]) throw Failure{std::string("unknown option ") + argv[i]};
      paths.push_back(argv[i]);
    }
    if (paths.size() != 2) return Fail("implode", "needs IN and OUT", kImplodeUsage);
    const InputFile data(paths[0]);  // read in place, not copied
    std::vector<uint8_t> blob = ImplodeSmallest({data.data(), data.size()}, s.large, s.three);
    WriteFile(paths[1], blob);
    std::fprintf(SummaryTo(paths[1]), "%s: %zu -> %zu bytes, flags %u\n", paths[0].c_str(), data.size(), blob.size(),
                unsigned(blob[0] | blob[1] << 8));
    return 0;
  } catch (const Failure& f) {
    return Fail("implode", f.what, nullptr);
  } catch (const std::exception& e) {
    return Fail("implode", e.what(), nullptr);
  }
}

int CmdExplode(int argc, char** argv) {
  if (WantsHelp(argc, argv)) return std::fputs(kExplodeUsage, stdout), 0;
  try {
    std::optional<size_t> size;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
      if (!std::strcmp(argv[i], "--size")) {
        if (i + 1 >= argc) throw Failure{"--size needs a value"};
        std::string v = argv[++i];
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(v.c_str(), &end, 10);
        if (v.empty() || *end || errno || n == 0 || v[0] == '-')
          throw Failure{"--size takes a positive byte count, not '" + v + "'"};
        size = size_t(n);
        continue;
      }
      if (argv[i][0] == '-' && argv[i][1]) throw Failure{std::string("unknown option ") + argv[i]};
      paths.push_back(argv[i]);
    }
    if (paths.size() != 2) return Fail("explode", "needs IN and OUT", kExplodeUsage);
    BlobInput blob(paths[0]);
    if (blob.size() < 2) throw Failure{paths[0] + ": too short for a blob (no flags word)"};
    const uint16_t flags = uint16_t(blob.data()[0] | blob.data()[1] << 8);
    const size_t blobSize = blob.size();
    // Decoded a piece at a time: memory stays the same however large the output.
    ExplodeOutput out(paths[1], blob);
    const zyn::ExplodeResult r = zyn::ExplodeStream(flags, blob.data() + 2, blobSize - 2, out, size.value_or(0));
    if (!r.ok())
      throw Failure{paths[0] + ": " + zyn::ExplodeStatusText(r.status) + " (after " +
                    std::to_string(r.written) + " bytes)"};
    out.Commit();
    std::fprintf(SummaryTo(paths[1]), "%s: %zu -> %zu bytes\n", paths[0].c_str(), blobSize, r.written);
    return 0;
  } catch (const Failure& f) {
    return Fail("explode", f.what, nullptr);
  } catch (const std::exception& e) {
    return Fail("explode", e.what(), nullptr);
  }
}

int CmdZip(int argc, char** argv) {
  if (WantsHelp(argc, argv)) return std::fputs(kZipUsage, stdout), 0;
  try {
    SettingsArgs s;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
      if (s.Take(argc, argv, i)) continue;
      if (argv[i][0] == '-' && argv[i][1]) throw Failure{std::string("unknown option ") + argv[i]};
      paths.push_back(argv[i]);
    }
    if (paths.size() < 2) return Fail("zip", "needs OUT.zip and at least one FILE", kZipUsage);
    std::vector<std::vector<uint8_t>> contents;
    std::vector<ZipInput> inputs;
    for (size_t k = 1; k < paths.size(); ++k) {
      contents.push_back(ReadFile(paths[k]));
      struct stat st {};
      std::time_t when = stat(paths[k].c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
      std::string name = paths[k];
      if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
      if (name.empty()) throw Failure{paths[k] + ": not a file name"};
      inputs.push_back({name, {}, when});
    }
    for (size_t k = 0; k < inputs.size(); ++k) inputs[k].data = contents[k];
    ZipOptions options{s.large, s.three};
    std::vector<uint8_t> zip = ImplodeZip(inputs, options);
    WriteFile(paths[0], zip);
    std::fprintf(SummaryTo(paths[0]), "%s: %zu members, %zu bytes\n", paths[0].c_str(), inputs.size(), zip.size());
    return 0;
  } catch (const Failure& f) {
    return Fail("zip", f.what, nullptr);
  } catch (const std::exception& e) {  // ZipError among them
    return Fail("zip", e.what(), nullptr);
  }
}

}  // namespace zynpack
