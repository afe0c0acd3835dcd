/*
 * Turns the processor class and the free-memory figures into coloured console lines, and on the
 * way switches the shared block operations to 32-bit transfers for the higher classes.
 */
#include "app/machine.h"

#include <string>

#include "screen/coloured_line.h"

namespace zyn {

namespace {
constexpr const char* kProcessorLines[] = {
    "8088 CPU Detected",
    "80286 CPU Detected",
    "80386 CPU Detected (32 Bit Code Enabled)",
    "80486 CPU Detected (32 Bit Code Enabled",
};
void Colour9(Device& device, const std::string& text) { WriteColouredLine(device.Console(), "\xF9" "9" + text); }
}  // namespace

void DetectProcessor(Device& device, const MachineInfo& machine, BlockOps& blocks) {
  int cls = machine.ProcessorClass();
  // The clamp keeps the table index within 0 to 3: class 0 shows the first line, class 7 the
  // fourth.
  if (cls < 1) cls = 1;
  if (cls > 4) cls = 4;
  Colour9(device, kProcessorLines[cls - 1]);
  if (cls > 2) blocks.wide = true;
}

void WriteMachineReport(Device& device, const MachineInfo& machine, BlockOps& blocks) {
  DetectProcessor(device, machine, blocks);
  // An absent figure writes no line, while a figure of 0 is still written.
  if (auto ems = machine.EmsFreeKilobytes()) Colour9(device, std::to_string(*ems) + "k Expanded Memory Available");
  if (auto xms = machine.XmsFreeKilobytes()) Colour9(device, std::to_string(*xms) + "k Extended Memory Available");
}

}  // namespace zyn
