#pragma once
// A window vanishes when the program ends, unlike the DOS screen: the text
// screen's last lines are also printed to the terminal.
#include <cstdio>

#include "common/text_console.h"

namespace zyn {

// Prints the rows from the top down to the last non-blank one, in colour when
// `out` is a terminal.
void EchoTextScreen(const TextConsole& console, std::FILE* out);

}  // namespace zyn
