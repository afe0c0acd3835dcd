/*
 * Loads one TOML file and gives typed, checked access to its values, reporting each problem to a
 * shared Diag with the file and a line number. The constructor reads the text once, keeps its raw
 * lines and parses it into a tree. The getters then look a key up in a table of that tree and
 * yield a value or an empty result, so callers can carry on and collect several problems in one
 * run. FirstContentLine uses the kept lines to place errors found inside a multi-line string.
 */
#include "zynpack/build_toml.h"

#include <fstream>
#include <sstream>

#include "zynpack/build_markup.h"

namespace zynpack {

TomlFile::TomlFile(std::filesystem::path file, Diag& diag) : file_(std::move(file)), diag_(diag) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    diag_.Error(file_, 0, "cannot read the file");
    return;
  }
  // The whole text is held in memory because it is used twice: split into lines and parsed.
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  {
    // Binary mode and getline leave a '\r' at the end of each line of a CRLF file;
    // FirstContentLine allows for that.
    std::istringstream ls(text);
    std::string line;
    while (std::getline(ls, line)) lines_.push_back(line);
  }
  try {
    root_ = toml::parse(text, file_.string());
    // Reached only when the parse did not throw, so a syntax error leaves ok_ unset while the raw
    // lines are already filled.
    ok_ = true;
  } catch (const toml::parse_error& e) {
    diag_.Error(file_, int(e.source().begin.line), std::string(e.description()));
  }
}

// An absent key has no position of its own, so the line of the table stands in for it.
int TomlFile::LineOf(const toml::table& t, std::string_view key) const {
  if (const toml::node* n = t.get(key)) return Line(*n);
  return Line(t);
}

// Looks at the direct keys of t only; a nested table needs its own call. Every unknown key is
// reported, not just the first.
void TomlFile::CheckKeys(const toml::table& t, std::initializer_list<std::string_view> known) const {
  for (auto&& [k, v] : t) {
    bool found = false;
    for (auto kn : known) found = found || k.str() == kn;
    if (!found) Error(Line(v), "unknown key '" + std::string(k.str()) + "'");
  }
}

// An absent optional key gives nullopt silently, but a value of the wrong type is an error even
// when the key is optional.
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

// Both bounds are inclusive: with lo 1 and hi 10, 10 is returned and 11 is reported. A value
// written 3.0 is a float in TOML and is refused.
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
  // TOML keeps integers and floats apart, so a plain 3 is accepted here and becomes 3.0.
  if (n->is_integer()) return double(n->as_integer()->get());
  if (!n->is_floating_point()) {
    Error(Line(*n), std::string(key) + " must be a number");
    return std::nullopt;
  }
  return n->as_floating_point()->get();
}

// The pointer refers to the array inside the parsed tree, not to a copy, so it must not outlive
// that tree.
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

// An empty result can mean an absent key, a reported error or a text that is really empty; only
// the Diag tells them apart.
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
  // The limit applies to the converted bytes, not to the markup as typed.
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
  // This bound also keeps both substr calls from throwing on a position past the end of the line.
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
