#pragma once
// Length-prefixed strings of a fixed capacity, as the records and tables store them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zyn {

template <size_t N>
struct PString {
  static_assert(N <= 255);
  uint8_t length = 0;
  std::array<char, N> chars{};

  PString() = default;
  PString(std::string_view s) { Assign(s); }  // NOLINT: implicit from text is the point
  void Assign(std::string_view s) {
    length = static_cast<uint8_t>(std::min(s.size(), N));
    if (length) std::memcpy(chars.data(), s.data(), length);  // an empty view may have no data
  }
  std::string_view View() const { return {chars.data(), std::min<size_t>(length, N)}; }
  std::string Str() const { return std::string(View()); }
  static constexpr size_t Capacity() { return N; }
  bool operator==(const PString& o) const { return View() == o.View(); }
};

}  // namespace zyn
