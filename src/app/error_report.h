#pragma once
// The magazine's own report of an abnormal end.
#include <cstdint>
#include <string_view>

namespace zyn {

struct Magazine;

// The text of a run-time error code.
std::string_view RunErrorText(uint16_t code);

// Switches to text mode, prints the apology with code, text and address, stops
// the music if it was started. Runs at most once (it uninstalls itself).
void ErrorReport(Magazine& m, uint16_t code, uint16_t segment, uint16_t offset);

}  // namespace zyn
