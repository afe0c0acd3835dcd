/*
 * Turns the colour markup of source strings into two-byte codes, in one version per screen. Both
 * functions make a single left-to-right pass: a brace group becomes a marker byte and its digit,
 * and other characters are checked and copied. The coded bytes and the column count grow apart,
 * since a code adds two bytes and no column. At the first problem they return false with the
 * reason in `error`, and `out` then holds just the part coded so far.
 */
#include "zynpack/build_markup.h"

#include <cstdio>

#include "zynpack/cp437.h"

namespace zynpack {

namespace {
std::string Describe(char c) {
  char buf[32];
  if (c >= 0x20 && c < 0x7F) std::snprintf(buf, sizeof buf, "'%c'", c);
  else std::snprintf(buf, sizeof buf, "byte 0x%02X", static_cast<unsigned char>(c));
  return buf;
}
}  // namespace

bool GraphicsMarkup(std::string_view in, std::string& out, size_t& visible, std::string& error) {
  out.clear();
  visible = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '{') {
      const size_t close = in.find('}', i);
      if (close == std::string_view::npos) {
        error = "'{' without '}' (braces are only for colour codes)";
        return false;
      }
      const std::string_view code = in.substr(i + 1, close - i - 1);
      if (code.size() == 1 && code[0] >= '0' && code[0] <= '9') {
        // `{3}Hi` gives 0xFA '3' 'H' 'i': four bytes, two visible.
        out += '\xFA';
        out += code[0];
      } else if (code.size() == 2 && code[0] == 'f' && (code[1] == '1' || code[1] == '2')) {
        out += '\xFB';
        out += code[1];
      } else {
        error = "unknown code {" + std::string(code) + "} (use {0}-{9}, {f1} or {f2})";
        return false;
      }
      // The loop's ++i then steps past the closing brace.
      i = close;
      continue;
    }
    if (c == '}') {
      error = "'}' without '{' (braces are only for colour codes)";
      return false;
    }
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, the second catches them.
    if (c < 0x20 || c > 0x7E) {
      error = Describe(c) + " is not printable ASCII";
      return false;
    }
    out += c;
    ++visible;
  }
  return true;
}

bool TextScreenMarkup(std::string_view in, std::string& out, size_t& visible, std::string& error) {
  out.clear();
  visible = 0;
  size_t pos = 0;
  while (pos < in.size()) {
    if (in[pos] == '{') {
      const size_t close = in.find('}', pos);
      if (close == std::string_view::npos) {
        error = "'{' without '}' (braces are only for colour codes)";
        return false;
      }
      const std::string_view code = in.substr(pos + 1, close - pos - 1);
      auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
      if (code.size() == 1 && hex(code[0])) {
        out += '\xF9';
        out += code[0];
      } else if (code.size() == 2 && code[0] == 'b' && code[1] >= '0' && code[1] <= '7') {
        out += '\xFE';
        out += code[1];
      } else {
        error = "unknown code {" + std::string(code) + "} (use {0}-{9}, {A}-{F} or {b0}-{b7})";
        return false;
      }
      pos = close + 1;
      continue;
    }
    if (in[pos] == '}') {
      error = "'}' without '{' (braces are only for colour codes)";
      return false;
    }
    const size_t at = pos;
    auto c = NextUtf8(in, pos);
    if (!c) {
      error = "invalid UTF-8 at byte " + std::to_string(at + 1);
      return false;
    }
    auto b = Cp437FromUnicode(*c);
    if (!b || *c < 0x20) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(*c));
      error = std::string("character ") + buf + " has no code page 437 glyph";
      return false;
    }
    out += static_cast<char>(*b);
    // A single 0xF9 or 0xFE would read as the start of a colour code. The pair still counts as one
    // column.
    if (*b == 0xF9 || *b == 0xFE) out += static_cast<char>(*b);
    ++visible;
  }
  return true;
}

}  // namespace zynpack
