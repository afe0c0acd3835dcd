#pragma once
// Run-time errors end the program through the error report. Each carries its
// run-time error code and a stable address: the module number of the failing
// source file and the line within it.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/error_codes.h"

namespace zyn {

// Module numbers, the "segment" half of an error address. Never renumber.
enum Module : uint16_t {
  kModNone = 0,
  kModApp = 1,
  kModFiles = 2,
  kModEmbedded = 3,
  kModScreen = 4,
  kModMenu = 5,
  kModReviews = 6,
  kModStats = 7,
  kModArticles = 8,
  kModPictures = 9,
  kModShots = 10,
  kModMusic = 11,
  kModPlatform = 12,
};

class RunError : public std::runtime_error {
 public:
  RunError(uint16_t code, uint16_t segment, uint16_t offset, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? "run-time error " + std::to_string(code) : detail),
        code_(code), segment_(segment), offset_(offset) {}
  uint16_t code() const { return code_; }
  uint16_t segment() const { return segment_; }
  uint16_t offset() const { return offset_; }

 private:
  uint16_t code_, segment_, offset_;
};

// The keyboard break: code 255 at address 0:0.
class KeyboardBreak : public RunError {
 public:
  KeyboardBreak() : RunError(kErrKeyboardBreak, 0, 0, "keyboard break") {}
};

// The reader closed the window: the normal shut-down follows, without waits.
class WindowClosed : public std::exception {
 public:
  const char* what() const noexcept override { return "window closed"; }
};

}  // namespace zyn

// Throws a RunError at this line of module MOD.
#define ZYN_FAIL(code, mod) throw ::zyn::RunError((code), (mod), static_cast<uint16_t>(__LINE__))
