#pragma once
// The number formats of the review and group pages.
#include <cstdint>
#include <string>

namespace zyn {

// Decimal digits, a leading "-" when negative.
std::string DecimalText(int32_t v);
// Decimal with "," before every group of three digits from the right, cut to 15 characters.
std::string GroupedText(int32_t v);
// Rounded to `decimals` digits after the point, a leading "-" when negative.
std::string RealText(double v, uint8_t decimals);

}  // namespace zyn
