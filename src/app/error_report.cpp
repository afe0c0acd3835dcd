/*
 * Lays the error out on the text console, character by character with a break after each line. The
 * installed flag is cleared before any output, so a failure during the report finds it already
 * uninstalled; the music comes last.
 */
#include "app/error_report.h"

#include <string>

#include "app/magazine.h"

namespace zyn {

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
  // Code and address are printed in decimal: segment 16, offset 255 reads 16:255.
  Line(con, "  Runtime Error : " + std::to_string(code) + " [" + std::string(RunErrorText(code)) + "] at " +
                std::to_string(segment) + ":" + std::to_string(offset));
  Line(con, "");
  Line(con, "Please also include a brief description of what the magazine was doing when");
  Line(con, "the error occured.");
  Line(con, "");
  if (m.settings.musicStarted) m.music.StopPlaying();
}

}  // namespace zyn
