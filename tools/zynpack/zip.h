#pragma once
// Method-6 (imploded) ZIP archives, as PKZIP 1.x wrote them: local headers,
// the central directory and its end record; version needed 1.0, general
// purpose bits 1 and 2 carrying the implode settings.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "zynpack/implode.h"

namespace zynpack {

struct ZipInput {
  std::string name;               // as stored, e.g. "ZYNISSUE.TXT"
  std::span<const uint8_t> data;  // the plain bytes
  std::time_t modified = 0;       // stored as DOS local date and time
};

// Settings for every member; those left open are chosen per member for the
// smallest size.
struct ZipOptions {
  std::optional<bool> largeWindow;
  std::optional<bool> threeTrees;
};

// Throws ZipError for what the format cannot hold (sizes past 4 GB, more than
// 65535 members, names longer than 65535 bytes, a name given twice).
struct ZipError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<uint8_t> ImplodeZip(std::span<const ZipInput> files, const ZipOptions& options = {});

// DOS date and time words of a time stamp (local time, clamped to 1980..2107).
uint16_t DosDate(std::time_t t);
uint16_t DosTime(std::time_t t);

}  // namespace zynpack
