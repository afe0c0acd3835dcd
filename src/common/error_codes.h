#pragma once
// The run-time error codes and the text the error report gives each, in one
// table: the codes the program raises by name, every code the report knows
// with its text. A code the table lacks is reported as "Unknown Error code".
#include <cstdint>
#include <string_view>

namespace zyn {

// The codes the program raises.
inline constexpr uint16_t kErrFileNotFound = 2;
inline constexpr uint16_t kErrPathNotFound = 3;
inline constexpr uint16_t kErrTooManyFiles = 4;
inline constexpr uint16_t kErrAccessDenied = 5;
inline constexpr uint16_t kErrDiskRead = 100;
inline constexpr uint16_t kErrDiskWrite = 101;
inline constexpr uint16_t kErrFileNotOpen = 103;
inline constexpr uint16_t kErrWriteProtected = 150;
inline constexpr uint16_t kErrBadBlob = 154;  // a blob that does not decode to its plain size
inline constexpr uint16_t kErrRangeCheck = 201;
inline constexpr uint16_t kErrHeapOverflow = 203;
inline constexpr uint16_t kErrKeyboardBreak = 255;  // has no text of its own

struct RunErrorEntry {
  uint16_t code;
  std::string_view text;
};

inline constexpr RunErrorEntry kRunErrors[] = {
    {1, "Invalid DOS function code"},
    {kErrFileNotFound, "File not found"},
    {kErrPathNotFound, "Path not found"},
    {kErrTooManyFiles, "Too many open files"},
    {kErrAccessDenied, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {kErrDiskRead, "Disk read error"},
    {kErrDiskWrite, "Disk write error"},
    {102, "File not assigned"},
    {kErrFileNotOpen, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {kErrWriteProtected, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {kErrBadBlob, "CRC error in data"},
    {155, "Bad Drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of Paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {kErrRangeCheck, "Range check error"},
    {202, "Stack overflow error"},
    {kErrHeapOverflow, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
};

inline constexpr std::string_view kUnknownRunErrorText = "Unknown Error code";

// The text of a run-time error code.
constexpr std::string_view RunErrorText(uint16_t code) {
  for (const RunErrorEntry& e : kRunErrors)
    if (e.code == code) return e.text;
  return kUnknownRunErrorText;
}

}  // namespace zyn
