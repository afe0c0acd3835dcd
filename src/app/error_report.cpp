#include "app/error_report.h"

#include <string>

#include "app/magazine.h"

namespace zyn {

std::string_view RunErrorText(uint16_t code) {
  switch (code) {
    case 1: return "Invalid DOS function code";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 6: return "Invalid file handle";
    case 8: return "Not enough memory";
    case 12: return "Invalid file access code";
    case 15: return "Invalid drive number";
    case 16: return "Cannot remove current directory";
    case 17: return "Cannot rename across drives";
    case 100: return "Disk read error";
    case 101: return "Disk write error";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 150: return "Disk is write-protected";
    case 151: return "Unknown unit";
    case 152: return "Drive not ready";
    case 153: return "Unknown command";
    case 154: return "CRC error in data";
    case 155: return "Bad Drive request structure length";
    case 156: return "Disk seek error";
    case 157: return "Unknown media type";
    case 158: return "Sector not found";
    case 159: return "Printer out of Paper";
    case 160: return "Device write fault";
    case 161: return "Device read fault";
    case 162: return "Hardware failure";
    case 200: return "Division by zero";
    case 201: return "Range check error";
    case 202: return "Stack overflow error";
    case 203: return "Heap overflow error";
    case 204: return "Invalid pointer operation";
    case 205: return "Floating point overflow";
    case 206: return "Floating point underflow";
    case 207: return "Invalid floating point operation";
    case 208: return "Overlay manager not installed";
    case 209: return "Overlay file read error";
    default: return "Unknown Error code";
  }
}

namespace {
void Line(TextConsole& con, std::string_view s) {
  for (char c : s) con.WriteChar(static_cast<uint8_t>(c));
  con.LineBreak();
}
}  // namespace

void ErrorReport(Magazine& m, uint16_t code, uint16_t segment, uint16_t offset) {
  m.reportInstalled = false;
  m.device.SetTextMode();
  TextConsole& con = m.device.Console();
  Line(con, "Our apologies, an error has occured.  Please contact a ZYN member with the");
  Line(con, "following information: ");
  Line(con, "");
  Line(con, "  Runtime Error : " + std::to_string(code) + " [" + std::string(RunErrorText(code)) + "] at " +
                std::to_string(segment) + ":" + std::to_string(offset));
  Line(con, "");
  Line(con, "Please also include a brief description of what the magazine was doing when");
  Line(con, "the error occured.");
  Line(con, "");
  if (m.settings.musicStarted) m.music.StopPlaying();
}

}  // namespace zyn
