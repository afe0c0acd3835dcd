// The article store: every article of the fixture issue by its id, and
// nothing for an id without one.
#include <gtest/gtest.h>

#include <set>

#include "articles/article_store.h"
#include "support/fixture_issue.h"

namespace zyn {
namespace {

TEST(ArticleStore, EveryArticleByItsIdAndNothingElse) {
  const Issue& issue = FixtureIssue();
  std::set<int> ids;
  for (const Article& a : issue.articles) {
    ids.insert(a.id);
    const auto text = ArticleText(issue, a.id);
    ASSERT_TRUE(text) << int(a.id);
    EXPECT_EQ(text->data(), a.text.data());
    EXPECT_EQ(text->size(), a.text.size());
  }
  EXPECT_EQ(ids, (std::set<int>{200, 201, 204, 205, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224,
                                225, 226, 227, 228}));
  for (int id = 0; id < 256; ++id)
    if (!ids.count(id)) {
      EXPECT_FALSE(ArticleText(issue, uint8_t(id))) << id;
    }
  // Disney is short; Electronic Arts is the longest at 188 lines.
  const auto disney = ArticleText(issue, 218);
  EXPECT_EQ(std::count(disney->begin(), disney->end(), '\r'), 10);
  const auto ea = ArticleText(issue, 219);
  EXPECT_EQ(std::count(ea->begin(), ea->end(), '\r'), 187);
}

}  // namespace
}  // namespace zyn
