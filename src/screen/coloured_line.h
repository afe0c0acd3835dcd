#pragma once
// The text-screen writer: start-up, machine report and closing lines carry
// their colours in-line as 0xF9 (foreground) and 0xFE (background) pairs.
#include <string_view>

#include "common/text_console.h"

namespace zyn {

inline constexpr char kFgCode = '\xF9';
inline constexpr char kBgCode = '\xFE';

// Writes s at the cursor, then a line break. A code and the byte after it
// form a pair and are consumed together; a pair with an unknown second byte
// does nothing, and a code as the last byte is ignored. Doubling a code writes
// the code's own character. The colours chosen stay in force afterwards.
void WriteColouredLine(TextConsole& console, std::string_view s);

}  // namespace zyn
