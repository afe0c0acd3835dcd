// Writes method-6 ZIP archives.
#include "zynpack/zip.h"

#include <zlib.h>

#include <set>

namespace zynpack {
namespace {

constexpr uint16_t kVersion = 10;  // 1.0: what PKZIP 1.x wrote for imploded members
constexpr uint16_t kImplode = 6;
constexpr uint64_t kMax32 = 0xFFFFFFFFull;

// Low byte first, as ZIP stores its numbers; bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
// Low half first, so 0x04034b50 goes out as 50 4B 03 04. Bits above 32 are cut off, so sizes and
// offsets are checked against kMax32 beforehand.
void Put32(std::vector<uint8_t>& v, uint64_t x) {
  Put16(v, uint32_t(x & 0xFFFF));
  Put16(v, uint32_t(x >> 16 & 0xFFFF));
}

// Local time as DOS can hold it: years 1980 to 2107.
std::tm Local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_year counts from 1900: 80 is 1980 and 207 is 2107, the last year that seven bits counted
  // from 1980 can hold. A cleared tm has day 0, which is no date, so the day is set too.
  if (tm.tm_year < 80) {
    tm = std::tm{};
    tm.tm_year = 80;
    tm.tm_mday = 1;
  } else if (tm.tm_year > 207) {
    tm = std::tm{};
    tm.tm_year = 207;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 58;
  }
  return tm;
}

struct Member {
  // Points into the caller's span, which has to stay put until the directory is written.
  const ZipInput* in;
  uint16_t flags;
  uint32_t crc;
  uint64_t offset;
  uint64_t packed;
};

}  // namespace

// 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 0x586F.
uint16_t DosDate(std::time_t t) {
  std::tm tm = Local(t);
  return uint16_t((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

// Five bits are left for the seconds, so they count in twos: 13:45:30 gives 13 << 11 | 45 << 5 |
// 15 = 0x6DAF.
uint16_t DosTime(std::time_t t) {
  std::tm tm = Local(t);
  return uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

std::vector<uint8_t> ImplodeZip(std::span<const ZipInput> files, const ZipOptions& options) {
  if (files.size() > 0xFFFF) throw ZipError("more than 65535 members");
  std::set<std::string> names;
  for (const ZipInput& f : files) {
    if (f.name.empty()) throw ZipError("a member without a name");
    if (f.name.size() > 0xFFFF) throw ZipError("name longer than 65535 bytes: " + f.name.substr(0, 40) + "...");
    if (f.data.size() > kMax32) throw ZipError(f.name + ": larger than 4 GB");
    // Names compare byte for byte, so two that differ only in case both pass.
    if (!names.insert(f.name).second) throw ZipError(f.name + ": named twice");
  }

  std::vector<uint8_t> out;
  std::vector<Member> members;
  for (const ZipInput& f : files) {
    ImplodeReport info;
    std::vector<uint8_t> stream = ImplodeSmallest(f.data, options.largeWindow, options.threeTrees, &info);
    // The blob's flags word moves into the headers; the stream is stored without it.
    const uint16_t flags = uint16_t(stream[0] | stream[1] << 8);
    stream.erase(stream.begin(), stream.begin() + 2);
    // An archive member is decoded to its plain size, not by the end rule;
    // the byte that only serves the end rule would be left unread (unzip
    // warns about that), so it goes.
    if (info.padded) stream.pop_back();
    uint32_t crc = uint32_t(crc32_z(0, f.data.data(), f.data.size()));
    // out.size() is still where this member's local header will start, so it is taken before
    // anything is appended.
    Member m{&f, flags, crc, out.size(), stream.size()};
    if (m.offset > kMax32 || m.packed > kMax32) throw ZipError("archive larger than 4 GB");
    Put32(out, 0x04034b50);
    Put16(out, kVersion);
    Put16(out, flags);
    Put16(out, kImplode);
    Put16(out, DosTime(f.modified));
    Put16(out, DosDate(f.modified));
    Put32(out, crc);
    Put32(out, stream.size());
    Put32(out, f.data.size());
    Put16(out, uint32_t(f.name.size()));
    Put16(out, 0);  // no extra field
    out.insert(out.end(), f.name.begin(), f.name.end());
    out.insert(out.end(), stream.begin(), stream.end());
    members.push_back(m);
  }

  const uint64_t directory = out.size();
  for (const Member& m : members) {
    const ZipInput& f = *m.in;
    Put32(out, 0x02014b50);
    Put16(out, kVersion);  // made by: 1.0 on MS-DOS
    Put16(out, kVersion);
    Put16(out, m.flags);
    Put16(out, kImplode);
    Put16(out, DosTime(f.modified));
    Put16(out, DosDate(f.modified));
    Put32(out, m.crc);
    Put32(out, m.packed);
    Put32(out, f.data.size());
    Put16(out, uint32_t(f.name.size()));
    Put16(out, 0);  // extra
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, 0);  // external attributes
    Put32(out, m.offset);
    out.insert(out.end(), f.name.begin(), f.name.end());
  }
  const uint64_t directorySize = out.size() - directory;
  // The directory's offset and size are both at most out.size(), so this check covers both fields
  // below.
  if (out.size() > kMax32) throw ZipError("archive larger than 4 GB");
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  // The count on this disk, then in all; without files the archive is this 22-byte record alone.
  Put16(out, uint32_t(members.size()));
  Put16(out, uint32_t(members.size()));
  Put32(out, directorySize);
  Put32(out, directory);
  Put16(out, 0);  // no comment
  return out;
}

}  // namespace zynpack
