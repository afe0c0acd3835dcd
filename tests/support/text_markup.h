#pragma once
// What a text-screen line shows once its 0xF9/0xFE colour codes are taken out,
// without trailing blanks; and what a graphics-screen line shows once its
// two-byte 0xFA (colour) and 0xFB (font) codes are.
#include <string>
#include <string_view>

namespace zyn::test {

inline std::string PlainText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((s[i] == '\xF9' || s[i] == '\xFE') && i + 1 < s.size()) {
      if (s[i + 1] == s[i]) out += s[i];
      ++i;
      continue;
    }
    out += s[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline std::string VisibleText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\xFA' || s[i] == '\xFB') {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace zyn::test
