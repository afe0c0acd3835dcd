#include "common/number_text.h"

#include <cstdio>

namespace zyn {

std::string DecimalText(int32_t v) { return std::to_string(v); }

std::string GroupedText(int32_t v) {
  const std::string s = DecimalText(v);
  const size_t len = s.size();
  std::string out;
  out.reserve(len + len / 3);
  // Positions are counted from 1 on the left; a comma goes before position i
  // when (len - i + 1) is a multiple of 3, never before the first character.
  for (size_t i = 1; i <= len; ++i) {
    if (i >= 2 && (len - i + 1) % 3 == 0) out.push_back(',');
    out.push_back(s[i - 1]);
  }
  if (out.size() > 15) out.resize(15);
  return out;
}

std::string RealText(double v, uint8_t decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", int(decimals), v);
  return buf;
}

}  // namespace zyn
