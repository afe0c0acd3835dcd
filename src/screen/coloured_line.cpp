/*
 * Walks the string once, sending plain bytes to the console and turning two-byte codes into colour
 * changes.
 */
#include "screen/coloured_line.h"

#include <cstdint>

namespace zyn {

void WriteColouredLine(TextConsole& console, std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    // The cast matters where char is signed: the byte 0xF9 would otherwise be negative and match
    // neither code.
    const uint8_t c = uint8_t(s[i]);
    if (c != 0xF9 && c != 0xFE) {
      console.WriteChar(c);
      continue;
    }
    if (i + 1 == n) break;  // a lone code at the end
    const uint8_t arg = uint8_t(s[++i]);
    if (arg == c) {
      console.WriteChar(c);
    } else if (c == 0xF9) {
      if (arg >= '0' && arg <= '9') console.SetForeground(uint8_t(arg - '0'));
      else if (arg >= 'A' && arg <= 'F') console.SetForeground(uint8_t(arg - 'A' + 10));
    } else if (arg >= '0' && arg <= '7') {
      console.SetBackground(uint8_t(arg - '0'));
    }
  }
  console.LineBreak();
}

}  // namespace zyn
