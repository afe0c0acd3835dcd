#pragma once
// The issue's articles by id, as the page viewer receives them.
#include <cstdint>
#include <optional>
#include <span>

#include "embedded/issue.h"

namespace zyn {

// The received text of article `id`, or nothing when the issue has no such article.
std::optional<std::span<const uint8_t>> ArticleText(const Issue& issue, uint8_t id);

}  // namespace zyn
