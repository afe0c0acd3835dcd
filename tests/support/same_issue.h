/*
 * Reports differences through gtest, one expectation per value, so a single run can show several
 * at once. Names and group tables come first, then menus, articles, files, pictures and the
 * remaining byte spans. A list whose length differs ends the comparison there, since the loops
 * index both issues by the first one's size.
 */
#pragma once
// Two issues compared field by field, every byte of every span (the screen
// shots apart: an issue may carry them or leave them to their own file).
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <utility>

#include "embedded/issue.h"

namespace zyn::test {

// The ASSERT lines return from this function alone, which is why it must return void; the calling
// test carries on unless it checks HasFatalFailure.
inline void ExpectSameIssue(const Issue& a, const Issue& b) {
  // The four-iterator std::equal also compares lengths: a span that is only a prefix of the other
  // differs, and two empty ones match.
  auto same = [](std::span<const uint8_t> x, std::span<const uint8_t> y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  };
  EXPECT_EQ(a.magazineName, b.magazineName);
  EXPECT_EQ(a.issueLabel, b.issueLabel);
  EXPECT_EQ(a.otherEntryTitle, b.otherEntryTitle);
  EXPECT_EQ(a.closingLines, b.closingLines);
  EXPECT_EQ(a.sortOrderNames, b.sortOrderNames);
  EXPECT_EQ(a.gameTypes, b.gameTypes);
  for (int g = 0; g < 12; ++g) {
    EXPECT_EQ(a.groups[g].code, b.groups[g].code);
    EXPECT_EQ(a.groups[g].displayName, b.groups[g].displayName);
    EXPECT_EQ(a.carried[g].carriedBytes, b.carried[g].carriedBytes);
    // Exact equality with no tolerance, so a score that went through rounding on one side fails.
    EXPECT_EQ(a.carried[g].carriedScore, b.carried[g].carriedScore);
  }
  EXPECT_EQ(a.reviewMenuBySortOrder, b.reviewMenuBySortOrder);
  EXPECT_EQ(a.reviewCount, b.reviewCount);
  EXPECT_EQ(a.textLineCount, b.textLineCount);
  ASSERT_EQ(a.menus.size(), b.menus.size());
  for (size_t m = 0; m < a.menus.size(); ++m) {
    EXPECT_EQ(a.menus[m].number, b.menus[m].number);
    ASSERT_EQ(a.menus[m].items.size(), b.menus[m].items.size());
    for (size_t i = 0; i < a.menus[m].items.size(); ++i) {
      EXPECT_EQ(a.menus[m].items[i].title, b.menus[m].items[i].title);
      EXPECT_EQ(a.menus[m].items[i].kind, b.menus[m].items[i].kind);
      EXPECT_EQ(a.menus[m].items[i].argument, b.menus[m].items[i].argument);
    }
  }
  ASSERT_EQ(a.articles.size(), b.articles.size());
  for (size_t i = 0; i < a.articles.size(); ++i) {
    EXPECT_EQ(a.articles[i].id, b.articles[i].id);
    EXPECT_TRUE(same(a.articles[i].text, b.articles[i].text));
  }
  using Files = std::pair<const EmbeddedFile*, const EmbeddedFile*>;
  // Pairs of pointers let one loop body serve the three files without copying them. A differing
  // part count returns here, and the pictures and spans below then go unchecked.
  for (auto [x, y] : {Files{&a.musicFile, &b.musicFile}, Files{&a.indexFile, &b.indexFile}, Files{&a.textFile, &b.textFile}}) {
    EXPECT_EQ(x->name, y->name);
    ASSERT_EQ(x->parts.size(), y->parts.size());
    for (size_t i = 0; i < x->parts.size(); ++i) {
      EXPECT_EQ(x->parts[i].plainSize, y->parts[i].plainSize);
      // Bytes are compared as they are held, with nothing unpacked.
      EXPECT_TRUE(same(x->parts[i].bytes, y->parts[i].bytes));
    }
  }
  using Pictures = std::pair<const Picture*, const Picture*>;
  for (auto [x, y] : {Pictures{&a.title, &b.title}, Pictures{&a.advert2, &b.advert2}, Pictures{&a.advert4, &b.advert4},
                      Pictures{&a.scroller, &b.scroller}}) {
    EXPECT_EQ(x->rows, y->rows);
    EXPECT_EQ(x->blob.plainSize, y->blob.plainSize);
    EXPECT_TRUE(same(x->blob.bytes, y->blob.bytes));
    EXPECT_TRUE(same(x->palette, y->palette));
  }
  EXPECT_TRUE(same(a.startupScreen, b.startupScreen));
  EXPECT_TRUE(same(a.staffImage, b.staffImage));
  EXPECT_TRUE(same(a.staffHeader, b.staffHeader));
  EXPECT_TRUE(same(a.staffFooter, b.staffFooter));
  EXPECT_TRUE(same(a.scrollerText, b.scrollerText));
  EXPECT_TRUE(same(a.menuBackground, b.menuBackground));
  EXPECT_TRUE(same(a.pageBackground, b.pageBackground));
  EXPECT_TRUE(same(a.fontTable, b.fontTable));
}

}  // namespace zyn::test
