#pragma once
// Reading the TOML sources with their line numbers: every field reader reports
// a wrong or missing value as `file:line: ...` and hands back a fallback, so a
// run finds all problems of a file at once.
#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zynpack/build_diag.h"

namespace zynpack {

class TomlFile {
 public:
  TomlFile(std::filesystem::path file, Diag& diag);

  bool ok() const { return ok_; }
  const toml::table& root() const { return root_; }
  const std::filesystem::path& file() const { return file_; }
  Diag& diag() const { return diag_; }

  static int Line(const toml::node& n) { return n.source().begin.line > 0 ? int(n.source().begin.line) : 1; }
  // The line of key's value in t, else of t itself.
  int LineOf(const toml::table& t, std::string_view key) const;
  void Error(int line, const std::string& what) const { diag_.Error(file_, line, what); }

  // Reports every key of t not in `known`.
  void CheckKeys(const toml::table& t, std::initializer_list<std::string_view> known) const;

  std::optional<std::string> String(const toml::table& t, std::string_view key, bool required) const;
  std::optional<int64_t> Integer(const toml::table& t, std::string_view key, int64_t lo, int64_t hi,
                                 bool required) const;
  std::optional<double> Real(const toml::table& t, std::string_view key, bool required) const;
  const toml::array* Array(const toml::table& t, std::string_view key, bool required) const;

  // A string of graphics-screen markup, at most `capacity` bytes once coded.
  std::string GraphicsText(const toml::table& t, std::string_view key, size_t capacity, bool required) const;

  // The raw source lines, for positions inside multi-line strings.
  const std::vector<std::string>& SourceLines() const { return lines_; }

 private:
  std::filesystem::path file_;
  Diag& diag_;
  toml::table root_;
  std::vector<std::string> lines_;
  bool ok_ = false;
};

// The line of the first text line of a string value (the line after an opening
// """ or ''' that ends its line, else the value's own line).
int FirstContentLine(const TomlFile& f, const toml::node& value);

}  // namespace zynpack
