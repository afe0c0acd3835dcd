#pragma once
// The magazine's own report of an abnormal end.
#include <cstdint>

#include "common/error_codes.h"  // RunErrorText

namespace zyn {

struct Magazine;

// Switches to text mode, prints the apology with code, text and address, stops
// the music if it was started. Runs at most once (it uninstalls itself).
void ErrorReport(Magazine& m, uint16_t code, uint16_t segment, uint16_t offset);

}  // namespace zyn
