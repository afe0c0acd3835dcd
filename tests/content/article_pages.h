#pragma once
// Article texts of the compiled issue, and the page lines the article
// conversion makes of them (a carriage return starts a line, a line feed is dropped).
#include <string>
#include <string_view>
#include <vector>

#include "embedded/issue.h"

namespace zyn::content {

inline const Article* FindArticle(uint8_t id) {
  for (const Article& a : TheIssue().articles)
    if (a.id == id) return &a;
  return nullptr;
}

inline std::string_view ArticleText(uint8_t id) {
  const Article* a = FindArticle(id);
  return a ? std::string_view(reinterpret_cast<const char*>(a->text.data()), a->text.size()) : std::string_view();
}

inline std::vector<std::string> PageLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r')
      lines.emplace_back();
    else if (c != '\n')
      lines.back() += c;
  }
  return lines;
}

}  // namespace zyn::content
