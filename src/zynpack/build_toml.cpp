#include "zynpack/build_toml.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "zynpack/build_markup.h"

namespace zynpack {

namespace {

// The TOML library of Debian 12 (toml++ 3.3) runs into undefined behaviour
// when it tests some characters for white space (those its table of blocks
// has no case for), which it does wherever white space may stand: between
// keys, values and brackets, and inside multi-line strings. Such a character
// is refused there before the library sees the file; in a one-line string or a
// comment it is fine, and in a string it can always be written as \uXXXX. A
// quote counts as a string's start only where a string may stand (a value
// after '=', in an array or inline table, a quoted key): after a stray quote,
// as in `x = 0"...`, the library reads on as outside a string.
bool TrapsTheLibrary(uint32_t cp) {
  return (cp >= 0xA1 && cp <= 0x499) || (cp >= 0x2C5E && cp <= 0x3057 && cp != 0x3000) ||
         (cp >= 0xFB26 && cp <= 0xFEFE);
}

// Returns the first offending line and code point, or line 0.
std::pair<int, uint32_t> UnsafeCharacter(const std::string& text) {
  enum class In { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral } in = In::Normal;
  int line = 1;
  char before = '\n';  // the last character outside strings on this line, blanks aside
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    auto starts = [&](const char* s) { return text.compare(i, std::strlen(s), s) == 0; };
    if (c == '\n') {
      ++line;
      if (in == In::Comment || in == In::Basic || in == In::Literal) in = In::Normal;
      before = '\n';
      ++i;
      continue;
    }
    if (c >= 0x80) {
      // One UTF-8 sequence; a malformed one is left to the library to report.
      uint32_t cp = 0;
      size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      cp = n == 1 ? c : c & (0x7F >> n);
      for (size_t k = 1; k < n && i + k < text.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      const bool safe = in == In::Comment || in == In::Basic || in == In::Literal;
      if (!safe && TrapsTheLibrary(cp)) return {line, cp};
      if (in == In::Normal) before = 'x';
      i += n;
      continue;
    }
    switch (in) {
      case In::Normal: {
        // Not strchr: a NUL byte would match its terminator.
        const bool stringMayStart = std::string_view("\n=[,{.").find(before) != std::string_view::npos;
        if (c == '#') in = In::Comment;
        else if (stringMayStart && starts("\"\"\"")) in = In::MultiBasic, i += 2;
        else if (stringMayStart && starts("'''")) in = In::MultiLiteral, i += 2;
        else if (stringMayStart && c == '"') in = In::Basic;
        else if (stringMayStart && c == '\'') in = In::Literal;
        if (c != ' ' && c != '\t' && c != '\r') before = char(c);
        break;
      }
      case In::Basic:
        if (c == '\\') ++i;
        else if (c == '"') in = In::Normal;
        break;
      case In::Literal:
        if (c == '\'') in = In::Normal;
        break;
      case In::MultiBasic:
        if (c == '\\') ++i;
        else if (starts("\"\"\"")) in = In::Normal, i += 2;
        break;
      case In::MultiLiteral:
        if (starts("'''")) in = In::Normal, i += 2;
        break;
      case In::Comment:
        break;
    }
    ++i;
  }
  return {0, 0};
}

}  // namespace

TomlFile::TomlFile(std::filesystem::path file, Diag& diag) : file_(std::move(file)), diag_(diag) {
  std::string text;
  if (!ReadSource(file_, text, diag_)) return;
  {
    std::istringstream ls(text);
    std::string line;
    while (std::getline(ls, line)) lines_.push_back(line);
  }
  if (auto [line, cp] = UnsafeCharacter(text); line) {
    char what[128];
    std::snprintf(what, sizeof what, "the character U+%04X may stand only in a one-line string or a comment (write it as \\u%04X)",
                  unsigned(cp), unsigned(cp));
    diag_.Error(file_, line, what);
    return;
  }
  try {
    root_ = toml::parse(text, file_.string());
    ok_ = true;
  } catch (const toml::parse_error& e) {
    diag_.Error(file_, int(e.source().begin.line), std::string(e.description()));
  }
}

int TomlFile::LineOf(const toml::table& t, std::string_view key) const {
  if (const toml::node* n = t.get(key)) return Line(*n);
  return Line(t);
}

void TomlFile::CheckKeys(const toml::table& t, std::initializer_list<std::string_view> known) const {
  for (auto&& [k, v] : t) {
    bool found = false;
    for (auto kn : known) found = found || k.str() == kn;
    if (!found) Error(Line(v), "unknown key '" + std::string(k.str()) + "'");
  }
}

std::optional<std::string> TomlFile::String(const toml::table& t, std::string_view key, bool required) const {
  const toml::node* n = t.get(key);
  if (!n) {
    if (required) Error(Line(t), "missing " + std::string(key));
    return std::nullopt;
  }
  if (!n->is_string()) {
    Error(Line(*n), std::string(key) + " must be a string");
    return std::nullopt;
  }
  return n->as_string()->get();
}

std::optional<int64_t> TomlFile::Integer(const toml::table& t, std::string_view key, int64_t lo, int64_t hi,
                                         bool required) const {
  const toml::node* n = t.get(key);
  if (!n) {
    if (required) Error(Line(t), "missing " + std::string(key));
    return std::nullopt;
  }
  if (!n->is_integer()) {
    Error(Line(*n), std::string(key) + " must be a whole number");
    return std::nullopt;
  }
  const int64_t v = n->as_integer()->get();
  if (v < lo || v > hi) {
    Error(Line(*n), std::string(key) + " is " + std::to_string(v) + "; it must be " + std::to_string(lo) +
                        " to " + std::to_string(hi));
    return std::nullopt;
  }
  return v;
}

std::optional<double> TomlFile::Real(const toml::table& t, std::string_view key, bool required) const {
  const toml::node* n = t.get(key);
  if (!n) {
    if (required) Error(Line(t), "missing " + std::string(key));
    return std::nullopt;
  }
  if (n->is_integer()) return double(n->as_integer()->get());
  if (!n->is_floating_point()) {
    Error(Line(*n), std::string(key) + " must be a number");
    return std::nullopt;
  }
  return n->as_floating_point()->get();
}

const toml::array* TomlFile::Array(const toml::table& t, std::string_view key, bool required) const {
  const toml::node* n = t.get(key);
  if (!n) {
    if (required) Error(Line(t), "missing " + std::string(key));
    return nullptr;
  }
  if (!n->is_array()) {
    Error(Line(*n), std::string(key) + " must be an array");
    return nullptr;
  }
  return n->as_array();
}

std::string TomlFile::GraphicsText(const toml::table& t, std::string_view key, size_t capacity,
                                   bool required) const {
  auto s = String(t, key, required);
  if (!s) return {};
  std::string out, err;
  size_t visible = 0;
  const int line = LineOf(t, key);
  if (!GraphicsMarkup(*s, out, visible, err)) {
    Error(line, std::string(key) + ": " + err);
    return {};
  }
  if (out.size() > capacity) {
    Error(line, std::string(key) + " is " + std::to_string(out.size()) + " bytes; its capacity is " +
                    std::to_string(capacity));
    return {};
  }
  return out;
}

int FirstContentLine(const TomlFile& f, const toml::node& value) {
  const auto& src = value.source().begin;
  const int line = src.line > 0 ? int(src.line) : 1;
  const auto& lines = f.SourceLines();
  if (line - 1 >= int(lines.size())) return line;
  const std::string& text = lines[line - 1];
  const size_t col = src.column > 0 ? src.column - 1 : 0;
  if (col + 3 <= text.size()) {
    const std::string delim = text.substr(col, 3);
    if (delim == "\"\"\"" || delim == "'''") {
      std::string rest = text.substr(col + 3);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      if (rest.empty()) return line + 1;
    }
  }
  return line;
}

}  // namespace zynpack
