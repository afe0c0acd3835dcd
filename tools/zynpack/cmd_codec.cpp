// zynpack implode / explode / zip.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "zynpack/commands.h"
#include "zynpack/implode.h"
#include "zynpack/zip.h"

namespace zynpack {
namespace {

struct Failure {
  std::string what;
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw Failure{path + ": " + std::strerror(errno)};
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw Failure{path + ": read error"};
  return data;
}

void WriteFile(const std::string& path, std::span<const uint8_t> data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw Failure{path + ": " + std::strerror(errno)};
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  f.close();
  if (!f) throw Failure{path + ": write error"};
}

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
    "  Settings not given are chosen for the smallest blob.\n";

const char kExplodeUsage[] =
    "usage: zynpack explode [--size N] IN OUT\n"
    "  Decodes the blob IN (flags word + stream) to OUT: by the end rule, or\n"
    "  exactly N bytes with --size. Malformed input is refused.\n";

const char kZipUsage[] =
    "usage: zynpack zip [--dict 4k|8k] [--trees 2|3] OUT.zip FILE...\n"
    "  Writes a ZIP archive whose members are imploded (method 6), each stored\n"
    "  under its file name without directories. Settings not given are chosen\n"
    "  per member for the smallest size.\n";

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
    std::vector<uint8_t> data = ReadFile(paths[0]);
    std::vector<uint8_t> blob = ImplodeSmallest(data, s.large, s.three);
    WriteFile(paths[1], blob);
    std::printf("%s: %zu -> %zu bytes, flags %u\n", paths[0].c_str(), data.size(), blob.size(),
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
    std::vector<uint8_t> blob = ReadFile(paths[0]);
    if (blob.size() < 2) throw Failure{paths[0] + ": too short for a blob (no flags word)"};
    const uint16_t flags = uint16_t(blob[0] | blob[1] << 8);
    const uint8_t* stream = blob.data() + 2;
    const size_t packed = blob.size() - 2;
    std::vector<uint8_t> out;
    zyn::ExplodeResult r;
    if (size) {
      out.resize(*size);
      r = zyn::Explode(flags, stream, packed, out.data(), out.size(), *size);
    } else {
      // The end rule decides the length; grow the room until it fits.
      for (size_t room = std::max<size_t>(65536, packed * 8);; room *= 2) {
        out.resize(room);
        r = zyn::Explode(flags, stream, packed, out.data(), out.size());
        if (r.status != zyn::ExplodeStatus::OutputFull) break;
        if (room > (size_t(1) << 34)) break;
      }
    }
    if (!r.ok())
      throw Failure{paths[0] + ": " + zyn::ExplodeStatusText(r.status) + " (after " +
                    std::to_string(r.written) + " bytes)"};
    out.resize(r.written);
    WriteFile(paths[1], out);
    std::printf("%s: %zu -> %zu bytes\n", paths[0].c_str(), blob.size(), out.size());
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
    std::printf("%s: %zu members, %zu bytes\n", paths[0].c_str(), inputs.size(), zip.size());
    return 0;
  } catch (const Failure& f) {
    return Fail("zip", f.what, nullptr);
  } catch (const std::exception& e) {  // ZipError among them
    return Fail("zip", e.what(), nullptr);
  }
}

}  // namespace zynpack
