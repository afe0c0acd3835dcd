// What the issue's articles, text screens and closing lines promise the reader,
// held against the compiled issue, so that an edit of the sources cannot quietly
// break a page length, a line the small fonts cannot show, or a screen row.
#include <gtest/gtest.h>

#include "content/article_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/action_kind.h"
#include "embedded/data_files.h"
#include "embedded/issue.h"
#include "reviews/review_index.h"

namespace zyn {
namespace {

using content::ArticleText;
using content::FindArticle;
using content::PageLines;

constexpr uint8_t kTextPage = uint8_t(ActionKind::TextPage);

// Page lines of every article and the empty lines its page ends with.
struct ArticleShape {
  uint8_t id;
  int lines;
  int trailingEmpty;
};
constexpr ArticleShape kArticles[] = {
    {200, 39, 0},  {201, 106, 0}, {204, 32, 0}, {205, 27, 0}, {213, 53, 1},
    {214, 36, 0},  {215, 65, 0},  {216, 43, 0}, {217, 42, 0}, {218, 11, 0},
    {219, 188, 1}, {220, 37, 0},  {221, 35, 1}, {222, 49, 0}, {223, 30, 0},
    {224, 8, 0},   {225, 25, 2},  {226, 25, 2}, {227, 31, 0}, {228, 21, 0},
};

std::string_view Text(const Article& a) {
  return {reinterpret_cast<const char*>(a.text.data()), a.text.size()};
}



std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

const MenuDef* FindMenu(uint8_t number) {
  for (const MenuDef& m : TheIssue().menus)
    if (m.number == number) return &m;
  return nullptr;
}

// A text screen as rows of characters and of attributes.
struct TextRows {
  std::vector<std::string> chars;
  std::vector<std::string> attrs;
};

TextRows Rows(std::span<const uint8_t> cells) {
  TextRows t;
  for (size_t at = 0; at + 160 <= cells.size(); at += 160) {
    std::string c, a;
    for (size_t i = 0; i < 160; i += 2) {
      c += char(cells[at + i]);
      a += char(cells[at + i + 1]);
    }
    t.chars.push_back(c);
    t.attrs.push_back(a);
  }
  return t;
}

bool IsBlankRow(const TextRows& t, size_t row) {
  for (size_t i = 0; i < 80; ++i)
    if (t.chars[row][i] != ' ' || (uint8_t(t.attrs[row][i]) & 0x70) != 0) return false;
  return true;
}

int CountOf(std::string_view row, std::string_view set) {
  return int(std::count_if(row.begin(), row.end(), [&](char c) { return set.find(c) != set.npos; }));
}

// A closing line without its codes, and the foreground colour of each shown
// character.
struct ShownLine {
  std::string text;
  std::vector<int> colours;
};

ShownLine Decode(std::string_view s) {
  ShownLine out;
  int colour = 7;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c == 0xF9 || c == 0xFE) && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[++i]);
      if (d == c) {
        out.text += char(c);
        out.colours.push_back(colour);
      } else if (c == 0xF9 && d >= '0' && d <= '9') {
        colour = d - '0';
      } else if (c == 0xF9 && d >= 'A' && d <= 'F') {
        colour = d - 'A' + 10;
      }
      continue;
    }
    out.text += char(c);
    out.colours.push_back(colour);
  }
  return out;
}

constexpr std::string_view kBlocks = "\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2";
constexpr std::string_view kRuleChars = "\xC4\xCD";
constexpr std::string_view kLine = "\xC4\xC4\xC4";

// --- articles ---------------------------------------------------------------

TEST(IssueArticles, TheTwentyArticlesAreThereOnce) {
  std::multiset<int> ids;
  for (const Article& a : TheIssue().articles) ids.insert(a.id);
  std::multiset<int> want;
  for (const ArticleShape& s : kArticles) want.insert(s.id);
  EXPECT_EQ(ids, want);
  // Every article is reachable from a menu entry.
  for (const ArticleShape& s : kArticles) {
    bool named = false;
    for (const MenuDef& m : TheIssue().menus)
      for (const MenuItemDef& it : m.items) named |= it.kind == kTextPage && it.argument == s.id;
    EXPECT_TRUE(named) << int(s.id);
  }
}

TEST(IssueArticles, PageLengthsAndEndings) {
  for (const ArticleShape& s : kArticles) {
    SCOPED_TRACE(int(s.id));
    const Article* a = FindArticle(s.id);
    ASSERT_NE(a, nullptr);
    const std::string_view text = Text(*a);
    const std::vector<std::string> lines = PageLines(text);
    // The page is its source file line for line: nothing lost, joined or split on the way.
    std::ifstream in(std::filesystem::path(ZYN_SOURCE_DIR) / "data" / "articles" / (std::to_string(s.id) + ".txt"));
    ASSERT_TRUE(in) << "no source for article " << int(s.id);
    std::vector<std::string> source;
    for (std::string l; std::getline(in, l);) source.push_back(l);
    EXPECT_EQ(lines, source);
    // The pages stay near their planned length.
    EXPECT_LE(std::abs(int(lines.size()) - s.lines), std::max(2, s.lines / 10)) << lines.size() << " lines";
    int trailing = 0;
    for (auto it = lines.rbegin(); it != lines.rend() && it->empty(); ++it) ++trailing;
    EXPECT_EQ(trailing, s.trailingEmpty);
    // Lines are separated by carriage return and line feed, always in pairs.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "at byte " << i;
      } else if (text[i] == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "at byte " << i;
      }
    }
  }
  // Longer than the page buffer, so the viewer's handling of long pages is exercised.
  const Article* ea = FindArticle(219);
  ASSERT_NE(ea, nullptr);
  EXPECT_GT(PageLines(Text(*ea)).size(), 125u);
}

TEST(IssueArticles, EveryLineFitsAndShowsInTheSmallFonts) {
  for (const Article& a : TheIssue().articles) {
    SCOPED_TRACE(int(a.id));
    const std::vector<std::string> lines = PageLines(Text(a));
    for (size_t n = 0; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      // Pages draw from x = 10 in a 6-pixel advance on a 320-pixel screen: the
      // 52nd character would start at x = 316 and be cut at the right edge.
      EXPECT_LE(line.size(), 51u) << "line " << n + 1 << ": " << line;
      for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        // Space to the backquote, and lower case shown as capitals; tabs only
        // indent the release list.
        const bool shows = (c >= 0x20 && c <= 0x60) || (c >= 'a' && c <= 'z') || (c == '\t' && a.id == 201);
        EXPECT_TRUE(shows) << "line " << n + 1 << " holds byte " << int(c) << ": " << line;
      }
      if (!line.empty()) {
        EXPECT_NE(line.back(), ' ') << "line " << n + 1 << " ends in a space";
      }
    }
  }
}

// An article that sends the reader to the Screen Shots menu says for which
// games, and names there only games that the menu has pictures of.
TEST(IssueArticles, PointersToTheScreenShotsMenuNameOnlyItsGames) {
  std::set<std::string> shown;  // the games of the menu's screen-shot items, without " - 1", " - 2"
  for (const MenuDef& menu : TheIssue().menus)
    for (const MenuItemDef& item : menu.items)
      if (item.kind == 5) {  // ScreenShot
        std::string title(item.title);
        if (const size_t dash = title.rfind(" - "); dash != std::string::npos) title.erase(dash);
        shown.insert(title);
      }
  ASSERT_FALSE(shown.empty());
  int pointers = 0;
  for (const Article& a : TheIssue().articles) {
    SCOPED_TRACE(int(a.id));
    std::string all;
    for (const std::string& line : PageLines(Text(a))) all += line + " ";
    // Sentence by sentence.
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find_first_of(".!?", start);
      if (end == std::string::npos) end = all.size();
      std::string sentence = all.substr(start, end - start);
      start = end + 1;
      if (sentence.find("Screen Shots menu") == std::string::npos) continue;
      ++pointers;
      SCOPED_TRACE(sentence);
      int named = 0;
      for (const std::string& game : shown)
        for (size_t at; (at = sentence.find(game)) != std::string::npos; ++named) sentence.replace(at, game.size(), "#");
      EXPECT_GT(named, 0) << "points to the menu without naming a game it has";
      sentence.replace(sentence.find("Screen Shots"), 12, "#");
      // Any other name there is a game the menu has no picture of.
      const size_t first = sentence.find_first_not_of(" \t\"");
      for (size_t i = first + 1; i < sentence.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(sentence[i])) && sentence[i - 1] == ' ')
          ADD_FAILURE() << "names \"" << sentence.substr(i, sentence.find_first_of(" ,", i) - i)
                        << "\", which is not in the Screen Shots menu";
    }
  }
  EXPECT_GT(pointers, 0) << "the CES report's pointer to the menu is gone";
}

TEST(IssueArticles, TitleLinesOpenTheArticles) {
  for (const Article& a : TheIssue().articles) {
    SCOPED_TRACE(int(a.id));
    const std::vector<std::string> lines = PageLines(Text(a));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_FALSE(lines[0].empty());
    if (a.id == 205) continue;  // the disclaimer starts straight in
    EXPECT_TRUE(lines[1].empty()) << "no empty line after the title";
    EXPECT_EQ(lines[0], Upper(lines[0])) << "the title is in capitals";
  }
  // The trade-show pages are titled with the name their menu entry gives.
  const MenuDef* ces = FindMenu(4);
  ASSERT_NE(ces, nullptr);
  int pages = 0;
  for (const MenuItemDef& it : ces->items) {
    if (it.kind != kTextPage) continue;
    const Article* a = FindArticle(it.argument);
    ASSERT_NE(a, nullptr) << it.title;
    EXPECT_EQ(PageLines(Text(*a))[0], Upper(it.title));
    ++pages;
  }
  EXPECT_EQ(pages, 15);
}

// --- text screens -------------------------------------------------------------

TEST(IssueScreens, StartupScreenHasItsRulesLogoAndTitle) {
  const TextRows t = Rows(TheIssue().startupScreen);
  ASSERT_EQ(t.chars.size(), 25u);
  for (size_t row : {0u, 12u}) {  // screen rows 1 and 13
    SCOPED_TRACE(row + 1);
    for (size_t i = 0; i < 80; ++i) {
      EXPECT_EQ(uint8_t(t.attrs[row][i]), 0x09) << "column " << i + 1;
      EXPECT_NE(kRuleChars.find(t.chars[row][i]), std::string_view::npos) << "column " << i + 1;
    }
  }
  for (size_t row = 1; row <= 8; ++row)  // rows 2 to 9: the logo
    EXPECT_GE(CountOf(t.chars[row], kBlocks), 10) << "row " << row + 1;
  EXPECT_NE(t.chars[10].find("Z Y N"), std::string::npos) << t.chars[10];  // row 11: spaced-out title
  for (size_t row = 13; row < 25; ++row)  // rows 14 to 25: start-up writes here
    EXPECT_TRUE(IsBlankRow(t, row)) << "row " << row + 1;
}

TEST(IssueScreens, StaffListHeaderAndFooterRows) {
  const TextRows h = Rows(TheIssue().staffHeader);
  const TextRows f = Rows(TheIssue().staffFooter);
  ASSERT_EQ(h.chars.size(), 1u);
  ASSERT_EQ(f.chars.size(), 1u);

  // The title in bright white, centred between dotted patterns in both greys.
  for (std::string_view word : {std::string_view("ZYN"), std::string_view("iNTERACTiVE ANSi ViEWiER")}) {
    const size_t at = h.chars[0].find(word);
    ASSERT_NE(at, std::string::npos) << word;
    for (size_t i = at; i < at + word.size(); ++i) {
      if (h.chars[0][i] != ' ') {
        EXPECT_EQ(uint8_t(h.attrs[0][i]), 0x0F) << "column " << i + 1;
      }
    }
  }
  for (const TextRows* row : {&h, &f}) {
    const std::string& c = row->chars[0];
    const std::string& a = row->attrs[0];
    const size_t first = c.find_first_not_of(" \xFA\xF9\xFE"), last = c.find_last_not_of(" \xFA\xF9\xFE");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LE(std::abs(int(first) - int(79 - last)), 1) << "not centred: " << c;
    for (const std::string_view side : {std::string_view(c).substr(0, first), std::string_view(c).substr(last + 1)}) {
      EXPECT_GE(CountOf(side, "\xFA\xF9"), 10) << c;
    }
    std::set<int> greys;
    for (size_t i = 0; i < 80; ++i)
      if (c[i] == '\xFA' || c[i] == '\xF9') greys.insert(uint8_t(a[i]));
    EXPECT_EQ(greys, (std::set<int>{0x07, 0x08}));
  }

  // The keys that work, in order, separated by horizontal lines.
  const std::string& keys = f.chars[0];
  size_t at = keys.find("VALiD KEYS:");
  ASSERT_NE(at, std::string::npos) << keys;
  at += 11;
  const char* names[] = {"\x18", "\x19", "PgUp", "PgDn", "Home", "End", "Esc"};
  for (size_t k = 0; k < std::size(names); ++k) {
    const size_t next = keys.find(names[k], at);
    ASSERT_NE(next, std::string::npos) << names[k];
    if (k > 0) {
      const std::string between = keys.substr(at, next - at);
      EXPECT_NE(between.find('\xC4'), std::string::npos) << "before " << names[k];
      EXPECT_EQ(between.find_first_not_of("\xC4 "), std::string::npos) << "before " << names[k];
    }
    at = next + std::string_view(names[k]).size();
  }
}

TEST(IssueScreens, StaffImageListsStaffAndBoards) {
  const Issue& issue = TheIssue();
  ASSERT_EQ(issue.staffImage.size(), 66u * 160);
  const TextRows t = Rows(issue.staffImage);
  auto rowWith = [&](std::string_view s, size_t from = 0) -> int {
    for (size_t r = from; r < t.chars.size(); ++r)
      if (t.chars[r].find(s) != std::string::npos) return int(r);
    return -1;
  };

  EXPECT_GE(CountOf(t.chars[0], kRuleChars), 70);
  EXPECT_GE(CountOf(t.chars[65], kRuleChars), 70);
  EXPECT_GE(CountOf(t.chars[11], kRuleChars), 70);
  for (size_t row = 1; row <= 10; ++row)  // rows 2 to 11: the logo
    EXPECT_GE(CountOf(t.chars[row], kBlocks), 6) << "row " << row + 1;

  // The listing by role, dated.
  const int programming = rowWith("PROGRAMMiNG"), reviewers = rowWith("REViEWERS"), couriers = rowWith("COURiERS");
  ASSERT_GE(programming, 12);
  EXPECT_LT(programming, reviewers);
  EXPECT_LT(reviewers, couriers);
  EXPECT_GE(rowWith("06/27/93"), 0);

  // The programmer named in the closing lines, and every reviewer of the
  // index, has a row of the listing: a handle, a line, a role.
  std::set<std::string> handles;
  const std::string_view byLine = "Currently Programmed By ";
  const std::string third = Decode(issue.closingLines[2]).text;
  ASSERT_EQ(third.rfind(byLine, 0), 0u) << third;
  const std::string programmer = third.substr(byLine.size());
  handles.insert(programmer);
  if (issue.reviewCount > 0) {
    size_t plain = 0;
    for (const ImplodedBlob& part : issue.indexFile.parts) plain += part.plainSize;
    std::vector<uint8_t> index(plain);
    size_t at = 0;
    for (const ImplodedBlob& part : issue.indexFile.parts) {
      ExplodeBlob(part, index.data() + at);
      at += part.plainSize;
    }
    ASSERT_EQ(index.size(), size_t(issue.reviewCount) * kReviewRecordSize);
    for (size_t n = 0; n < issue.reviewCount; ++n) {
      const ReviewRecord r =
          DecodeReviewRecord(std::span<const uint8_t, kReviewRecordSize>(index.data() + n * kReviewRecordSize,
                                                                         kReviewRecordSize));
      handles.insert(r.reviewer.Str());
    }
  }
  for (const std::string& who : handles) {
    SCOPED_TRACE(who);
    ASSERT_FALSE(who.empty());
    const int row = rowWith(who);
    ASSERT_GE(row, programming) << "not in the staff listing";
    EXPECT_NE(t.chars[row].find(kLine, t.chars[row].find(who)), std::string::npos) << t.chars[row];
  }

  // The boards of the advert menu, each with its sysop, status and a number.
  const MenuDef* adverts = FindMenu(3);
  ASSERT_NE(adverts, nullptr);
  ASSERT_EQ(adverts->items.size(), 3u);
  int boardsHeading = -1;
  for (size_t r = 0; r < t.chars.size() && boardsHeading < 0; ++r)
    if (t.chars[r].find("BOARD") != std::string::npos && t.chars[r].find("SYSOP") != std::string::npos)
      boardsHeading = int(r);
  ASSERT_GT(boardsHeading, couriers);
  for (std::string_view column : {"STATUS", "NUMBER"})
    EXPECT_NE(t.chars[boardsHeading].find(column), std::string::npos) << column;
  for (const MenuItemDef& it : adverts->items) {
    const std::string board(it.title.substr(0, it.title.find(" BBS")));
    SCOPED_TRACE(board);
    const int row = rowWith(board, size_t(boardsHeading) + 1);
    ASSERT_GT(row, boardsHeading);
    EXPECT_NE(t.chars[row].find("555-01"), std::string::npos) << t.chars[row];
  }

  // A closing credit line between the board listing and the last rule.
  int credit = -1;
  for (int r = 64; r > boardsHeading; --r)
    if (!IsBlankRow(t, size_t(r))) {
      credit = r;
      break;
    }
  ASSERT_GT(credit, boardsHeading);
  EXPECT_NE(Upper(t.chars[credit]).find("ZYN"), std::string::npos) << t.chars[credit];
}

// --- closing lines and the scroller -------------------------------------------

TEST(IssueLines, ClosingLinesReadAndBrightenWordByWord) {
  const Issue& issue = TheIssue();
  const char* want[] = {"Zyn Magazine 1993 Issue #5", "Sunday, June 27th, 1993", "Currently Programmed By Kestrel"};
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n + 1);
    const std::string_view stored = issue.closingLines[n];
    EXPECT_LE(stored.size(), 255u);
    const ShownLine line = Decode(stored);
    EXPECT_EQ(line.text, want[n]);
    EXPECT_LE(line.text.size(), 80u);
    // Each word runs dark grey, light grey, white: colours only rise within a
    // word, it ends in white, and most words show all three.
    int words = 0, fullWords = 0;
    for (size_t i = 0; i < line.text.size();) {
      if (line.text[i] == ' ') {
        ++i;
        continue;
      }
      const size_t end = std::min(line.text.find(' ', i), line.text.size());
      std::vector<int> seen;
      for (size_t k = i; k < end; ++k) {
        if (seen.empty() || seen.back() != line.colours[k]) seen.push_back(line.colours[k]);
      }
      const std::string word = line.text.substr(i, end - i);
      EXPECT_EQ(seen.back(), 15) << word;
      const std::vector<int> order = {8, 7, 15};
      EXPECT_TRUE(std::includes(order.begin(), order.end(), seen.begin(), seen.end(),
                                [&](int a, int b) {
                                  return std::find(order.begin(), order.end(), a) <
                                         std::find(order.begin(), order.end(), b);
                                }))
          << word;
      ++words;
      fullWords += seen == order;
      i = end;
    }
    EXPECT_GE(fullWords * 2, words);
  }
  // The first line names the magazine and this issue's year and number.
  const std::string first = Decode(issue.closingLines[0]).text;
  EXPECT_EQ(first.rfind(std::string(issue.magazineName), 0), 0u);
  const std::string label(issue.issueLabel);  // "1993 #5"
  const std::string year = label.substr(0, label.find(' ')), number = label.substr(label.find('#') + 1);
  EXPECT_NE(first.find(year), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - number.size()), number);
}

TEST(IssueLines, ScrollerTextHasItsShape) {
  const Issue& issue = TheIssue();
  const std::string text(issue.scrollerText.begin(), issue.scrollerText.end());
  EXPECT_GE(text.size(), 150u);
  EXPECT_LE(text.size(), 200u);

  // Ten spaces, the dotted ornament, ten spaces: the gap before it repeats.
  const std::string tail = std::string(10, ' ') + "\xFA\xF9\xFE\xF9\xFA" + std::string(10, ' ');
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::string body = text.substr(0, text.size() - tail.size());

  // Sysop, features and the slogan, parted by bullets with a space each side.
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t next = body.find(" \xF9 ", at);
    parts.push_back(body.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 3;
  }
  ASSERT_GE(parts.size(), 4u) << body;
  for (const std::string& p : parts) {
    EXPECT_FALSE(p.empty());
    EXPECT_EQ(p.find('\xF9'), std::string::npos) << p;
    for (char ch : p) EXPECT_GE(static_cast<unsigned char>(ch), 0x13) << p;
  }
  const std::string& slogan = parts.back();
  ASSERT_GE(slogan.size(), 4u);
  EXPECT_EQ(slogan.front(), '"');
  EXPECT_EQ(slogan.substr(slogan.size() - 2), "\x13\"");
  EXPECT_EQ(std::count(body.begin(), body.end(), '"'), 2);

  // The sysop is the one the staff list gives for the first advert board.
  const MenuDef* adverts = FindMenu(3);
  ASSERT_NE(adverts, nullptr);
  ASSERT_FALSE(adverts->items.empty());
  const std::string_view title = adverts->items[0].title;
  const std::string board(title.substr(0, title.find(" BBS")));
  const std::string sysop = parts.front().substr(parts.front().rfind(' ') + 1);
  const TextRows staff = Rows(issue.staffImage);
  bool listed = false;
  for (const std::string& row : staff.chars)
    listed |= row.find(board) != std::string::npos && row.find(sysop) != std::string::npos;
  EXPECT_TRUE(listed) << board << " with sysop " << sysop;
}

}  // namespace
}  // namespace zyn
