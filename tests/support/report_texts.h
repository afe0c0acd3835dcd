#pragma once
// The texts the error report shows for each run-time error code, written out
// as the reader sees them (typos and capitals included), and the report's line
// with the code. Tests compare the program's report with these, never with
// the program's own table.
#include <cstdint>
#include <string>
#include <string_view>

namespace zyn::test {

struct ReportText {
  uint16_t code;
  std::string_view text;
};

inline constexpr ReportText kReportTexts[] = {
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad Drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of Paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
};

// Every code not in the table, the keyboard break's 255 included.
inline constexpr std::string_view kUnknownErrorText = "Unknown Error code";

inline std::string_view ReportTextOf(int code) {
  for (const ReportText& t : kReportTexts)
    if (t.code == code) return t.text;
  return kUnknownErrorText;
}

// The report's fourth line up to the error address: "  Runtime Error : 101 [Disk write error] at ".
inline std::string ReportLine(int code) {
  return "  Runtime Error : " + std::to_string(code) + " [" + std::string(ReportTextOf(code)) + "] at ";
}

}  // namespace zyn::test
