/*
 * Searches the articles in order, so the first of duplicate ids wins.
 */
#include "articles/article_store.h"

namespace zyn {

std::optional<std::span<const uint8_t>> ArticleText(const Issue& issue, uint8_t id) {
  for (const Article& a : issue.articles)
    if (a.id == id) return a.text;
  return std::nullopt;
}

}  // namespace zyn
