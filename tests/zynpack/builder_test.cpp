// The issue builder, run as the build runs it: `zynpack build` on a copy of the
// fixture issue with one thing broken must name the file and line and refuse;
// the records, lines and texts it writes follow the file formats to the byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "embedded/issue.h"
#include "embedded/issue_file.h"
#include "support/fixture_issue.h"
#include "support/same_issue.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Both roots are macros set by the build, so the tests do not depend on the working directory.
// Cases that damage the issue work on an IssueCopy, which leaves this folder as it is.
const fs::path kFixture = fs::path(ZYN_SOURCE_DIR) / "tests" / "fixture-issue";
const std::string kZynpack = std::string(ZYN_BINARY_DIR) + "/zynpack";

// A status of -1 means the tool could not be started or did not end by a normal exit. No test
// expects it, so such a run cannot pass for success (0) or for a refusal (1).
struct ToolRun {
  int status = -1;
  std::string output;
};

// The command goes through the shell, which splits `args` at spaces, so a path with a space in it
// would arrive as two arguments. Standard error is merged into the pipe, so `output` holds reports
// and normal messages in one string.
ToolRun Zynpack(const std::string& args) {
  ToolRun r;
  FILE* p = popen((kZynpack + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // Closing comes after the read loop has met the end of the output. The tool can therefore write
  // more than the pipe holds without being cut off, and pclose then only collects its exit status.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Binary mode keeps CR LF pairs and NUL bytes as they are, which the byte comparisons rely on. A
// file that cannot be opened gives an empty string, so a test sees wrong contents rather than an
// exception.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Replaces the whole content and writes the bytes untranslated. The parent folder must exist
// already, because an ofstream creates files but no folders.
void Spit(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

// A scratch copy of the fixture issue that a case may break.
class IssueCopy {
 public:
  // The copy sits one level below the temporary folder, so outputs written to scratch() lie beside
  // the issue and are not taken for part of it.
  IssueCopy() { fs::copy(kFixture, root_ / "issue", fs::copy_options::recursive); }
  fs::path dir() const { return root_ / "issue"; }
  fs::path scratch() const { return root_; }

  // Replaces the first `from` in `file`; returns "file:line" of the change.
  std::string Replace(const std::string& file, const std::string& from, const std::string& to) const {
    // Only the first match changes, so `from` must be long enough to hit the intended place. The
    // methods that change files are const because they alter the disk and not the object, which
    // lets a case take a const IssueCopy&.
    std::string s = Slurp(dir() / file);
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from << " not in " << file;
    if (at == std::string::npos) return file;
    s.replace(at, from.size(), to);
    Spit(dir() / file, s);
    // The line number is one more than the line breaks before the match: three breaks before it
    // give ":4". When `from` spans several lines this is the line where it starts, not the line
    // that really differs.
    return file + ":" + std::to_string(1 + std::count(s.begin(), s.begin() + long(at), '\n'));
  }
  // Appends text; returns "file:line" of its first line.
  std::string Append(const std::string& file, const std::string& text) const {
    std::string s = Slurp(dir() / file);
    // Counting the breaks and adding one gives the first appended line only if the file ends with
    // a line break. Otherwise the new text would continue the last line.
    const long line = 1 + std::count(s.begin(), s.end(), '\n');
    Spit(dir() / file, s + text);
    return file + ":" + std::to_string(line);
  }
  // Returns the name without a line, for reports that concern the whole file; a case that expects
  // a line adds it itself, as the 256-line article does with ":256".
  std::string Write(const std::string& file, const std::string& text) const {
    Spit(dir() / file, text);
    return file;
  }
  std::string CopyOver(const std::string& from, const std::string& to) const {
    // The target is a picture the fixture already has. Without overwrite_existing, copy_file
    // treats an existing target as an error.
    fs::copy_file(dir() / from, dir() / to, fs::copy_options::overwrite_existing);
    return to;
  }

 private:
  // Must stay declared before root_: members are initialised in order of declaration, and root_ is
  // read from tmp_.path.
  zyn::test::TempDir tmp_{"builder"};
  const fs::path root_ = tmp_.path;
};

// One way to damage the issue and the report it must cause. `what` has to match the message from
// its beginning but may stop early, and an empty `what` accepts any message at that place, as for
// the TOML syntax error, whose wording is left open.
struct BrokenCase {
  const char* name;
  std::function<std::string(const IssueCopy&)> breakIt;  // returns "file[:line]" the report must name
  const char* what;
};

// Many cases edit this review, and ManyReviews uses it as the template for its copies. Changing
// its fields or its number of lines shifts the texts, line numbers and totals those cases expect.
const std::string kR0 = "reviews/000-quartz-patrol.toml";

// "file:N" -> "file:N+1".
std::string NextLine(const std::string& where) {
  // Searching from the right finds the colon before the number even if the path has one too:
  // "fonts/font1.txt:9" becomes "fonts/font1.txt:10". The argument must end in a number, or
  // std::stoi throws. It serves cases whose match starts one line above the changed one.
  const size_t colon = where.rfind(':');
  return where.substr(0, colon + 1) + std::to_string(std::stoi(where.substr(colon + 1)) + 1);
}

// Adds `count` copies of the first review that differ only in their group line, and returns the
// place of that line in the last copy. With 18 copies in group 1 the first review itself is the
// one that makes 19, so the last copy is the one refused.
std::string ManyReviews(const IssueCopy& c, int count, const std::string& groupLine) {
  const std::string base = Slurp(c.dir() / kR0);
  std::string where;
  for (int i = 0; i < count; ++i) {
    char name[64];
    // The zero-padded number keeps the names in numeric order when sorted, so the copy written
    // last is also the last one by name.
    std::snprintf(name, sizeof name, "reviews/1%02d-extra.toml", i);
    std::string s = base;
    s.replace(s.find("group = 1"), 9, groupLine);
    Spit(c.dir() / name, s);
    if (i == count - 1) where = std::string(name) + ":4";
  }
  return where;
}

// Each entry is run on its own fresh copy by EachBrokenLimitIsNamedWithFileAndLine. Many go just
// one step past a limit, such as 36 bytes where 35 fit or group 12 where 11 is the last, so a
// check that is off by one shows up. A changed limit or message wording needs a change here too.
const BrokenCase kBroken[] = {
    // Review records.
    {"game name past its capacity",
     [](const IssueCopy& c) { return c.Replace(kR0, "\"Quartz Patrol\"", "\"" + std::string(36, 'Q') + "\""); },
     "gameName is 36 bytes; its capacity is 35"},
    {"reviewer past its capacity with a colour code",
     [](const IssueCopy& c) { return c.Replace(kR0, "\"Tester\"", "\"{3}" + std::string(19, 'T') + "\""); },
     "reviewer is 21 bytes; its capacity is 20"},
    {"group outside the table",
     [](const IssueCopy& c) { return c.Replace(kR0, "group = 1", "group = 12"); }, "group is 12; it must be 0 to 11"},
    {"game type outside the table",
     [](const IssueCopy& c) { return c.Replace(kR0, "gameType = 1", "gameType = 18"); },
     "gameType is 18; it must be 0 to 17"},
    {"rating above 10", [](const IssueCopy& c) { return c.Replace(kR0, "graphics = 6", "graphics = 11"); },
     "graphics is 11; it must be 0 to 10"},
    {"archive size past 32 bits",
     [](const IssueCopy& c) { return c.Replace(kR0, "zipSize = 5801099", "zipSize = 2147483648"); },
     "zipSize is 2147483648; it must be 0 to 2147483647"},
    {"a string where a number belongs",
     [](const IssueCopy& c) { return c.Replace(kR0, "bonus = 0", "bonus = \"0\""); }, "bonus must be a whole number"},
    {"unknown key", [](const IssueCopy& c) { return c.Replace(kR0, "bonus = 0", "bonsu = 0"); },
     "unknown key 'bonsu'"},
    {"group 0 without its code", [](const IssueCopy& c) { return c.Replace(kR0, "group = 1", "group = 0"); },
     "group 0 (not in the table) needs a groupCode"},
    {"game type 0 without its text",
     [](const IssueCopy& c) { return c.Replace(kR0, "gameType = 1", "gameType = 0"); },
     "gameType 0 (other) needs a gameTypeText"},
    {"screen shots past the shots folder",
     [](const IssueCopy& c) {
       // Two edits are needed, and the returned place is that of the second, so the report is
       // expected at shotCount. Pictures are numbered 0 to 20; three shots from 19 on are 19, 20
       // and 21, and the last of these does not exist.
       c.Replace(kR0, "firstShot = 0", "firstShot = 19");
       return c.Replace(kR0, "shotCount = 0", "shotCount = 3");
     },
     "screen shots 19 to 21 pass the 21 pictures of shots/"},
    {"TOML syntax error", [](const IssueCopy& c) { return c.Replace(kR0, "diskCount = 5", "diskCount = = 5"); }, ""},
    // The TOML library cannot test these for white space safely: U+00A1 to
    // U+0499, U+2C5E to U+3057 but U+3000, U+FB26 to U+FEFE.
    {"a Latin-1 letter between a value and the line's end",
     [](const IssueCopy& c) { return c.Replace(kR0, "diskCount = 5", "diskCount = 5 \xC3\xA9"); },
     "the character U+00E9 may stand only in a one-line string or a comment"},
    {"a CJK full stop after a value",
     [](const IssueCopy& c) { return c.Replace(kR0, "diskCount = 5", "diskCount = 5\xE3\x80\x81"); },
     "the character U+3001 may stand only in a one-line string or a comment"},
    {"U+FEFE inside a number",
     [](const IssueCopy& c) { return c.Replace(kR0, "diskCount = 5", "diskCount = 5\xEF\xBB\xBE"); },
     "the character U+FEFE may stand only in a one-line string or a comment"},
    {"U+FEFE after a quote that starts no string",
     [](const IssueCopy& c) { return c.Replace(kR0, "diskCount = 5", "diskCount = 5\"Quartz\xEF\xBB\xBE\""); },
     "the character U+FEFE may stand only in a one-line string or a comment"},
    {"U+FEFE after a NUL and a quote that starts no string",
     [](const IssueCopy& c) {
       // The explicit length of 26 is needed because the text contains a NUL: building the string
       // from the bare literal would stop there and drop the quote and the character under test.
       return c.Replace(kR0, "diskCount = 5", std::string("diskCount = 5\x01\0\"Quartz\xEF\xBB\xBE\"", 26));
     },
     "the character U+FEFE may stand only in a one-line string or a comment"},
    {"missing required field",
     [](const IssueCopy& c) {
       c.Replace(kR0, "zipSize = 5801099\n", "");
       return kR0 + ":1";
     },
     "missing zipSize"},
    // Review text lines.
    {"text line of 51 characters",
     [](const IssueCopy& c) { return c.Replace(kR0, "Review text line 3 of the fixture.", std::string(51, 'x')); },
     "line is 51 bytes; at most 50 are shown"},
    {"text line of 50 characters made 52 by a colour code",
     [](const IssueCopy& c) {
       // The code {1} is stored as two bytes, so 50 visible characters become 52. The limit counts
       // the stored bytes, not what the reader sees.
       return c.Replace(kR0, "Review text line 4 of the fixture.", "{1}" + std::string(50, 'x'));
     },
     "line is 52 bytes with its colour codes (2 each); at most 50 are shown"},
    {"heading grown past 50 by its codes",
     [](const IssueCopy& c) { return c.Replace(kR0, "# Verdict", "# " + std::string(46, 'V')); },
     "line is 51 bytes with its colour codes"},
    {"unknown colour code",
     [](const IssueCopy& c) { return c.Replace(kR0, "Review text line 5", "Review {x} line 5"); },
     "unknown code {x}"},
    {"brace without a code",
     [](const IssueCopy& c) { return c.Replace(kR0, "Review text line 6", "Review } line 6"); },
     "'}' without '{'"},
    // A review's text is a multi-line string: a Latin-1 letter there is refused
    // before the TOML library sees it; one past U+0499 by the text check.
    {"non-ASCII in a text line",
     [](const IssueCopy& c) { return c.Replace(kR0, "Review text line 7", "Review t\xC3\xA9xt line 7"); },
     "the character U+00E9 may stand only in a one-line string or a comment"},
    {"non-ASCII past U+0499 in a text line",
     [](const IssueCopy& c) { return c.Replace(kR0, "Review text line 7", "Review t\xE2\x82\xACxt line 7"); },
     "byte 0xE2 is not printable ASCII"},
    {"tab in a text line",
     [](const IssueCopy& c) { return c.Replace(kR0, "Review text line 8", "Review\ttext line 8"); },
     "tab in the text"},
    {"106 text lines",
     [](const IssueCopy& c) {
       // The review has 12 text lines of its own, so 94 more make 106, one above the limit of 105.
       std::string more;
       for (int i = 0; i < 94; ++i) more += "more\n";
       const std::string at = c.Replace(kR0, "Review text line 11 of the fixture.\n",
                                        "Review text line 11 of the fixture.\n" + more);
       return kR0 + ":" + std::to_string(27 + 105);  // the 106th line
     },
     "text has 106 lines; a review holds at most 105"},
    // Lists and record count.
    {"19 reviews in one group's list", [](const IssueCopy& c) { return ManyReviews(c, 18, "group = 1"); },
     "group 1 already has 18 reviews; its list cannot show more"},
    {"152 reviews",
     [](const IssueCopy& c) {
       // The fixture's 7 reviews and 145 more make 152. Names from 9000 to 9144 sort behind the
       // fixture's own, so 9144 is the one past the limit.
       const std::string base = Slurp(c.dir() / kR0);
       for (int i = 0; i < 145; ++i) {
         char name[64];
         std::snprintf(name, sizeof name, "reviews/9%03d-extra.toml", i);
         std::string s = base;
         // Spreading the copies over groups 1 to 11 and game types 1 to 17 adds at most 14 to a
         // group and 9 to a game type. That stays clear of the limit of 18 in a group's list, so
         // the total is the limit being tested.
         s.replace(s.find("group = 1"), 9, "group = " + std::to_string(1 + i % 11));
         s.replace(s.find("gameType = 1"), 12, "gameType = " + std::to_string(1 + i % 17));
         Spit(c.dir() / name, s);
       }
       return std::string("reviews/9144-extra.toml");
     },
     "more than 151 reviews"},
    // issue.toml.
    {"group table short of a row",
     [](const IssueCopy& c) {
       c.Replace("issue.toml", "[[group]]\ncode = \"HYBRID\"\ndisplayName = \"Hybrid\"\ncarriedBytes = 0\ncarriedScore = 0.0\n", "");
       // Replacing a text by itself changes nothing; it only looks up the line of the first
       // [[group]] row, where a report on the table as a whole is expected. Other cases use the
       // same trick.
       return c.Replace("issue.toml", "[[group]]", "[[group]]");
     },
     "there are 11 [[group]] rows; the table needs 12"},
    {"display name past its capacity",
     [](const IssueCopy& c) {
       return c.Replace("issue.toml", "\"Int. Net. of Crackers\"", "\"" + std::string(36, 'I') + "\"");
     },
     "displayName is 36 bytes; its capacity is 35"},
    {"carried figures on row 0",
     [](const IssueCopy& c) {
       // The match starts at the [[group]] line, so the report is expected at the head of the row
       // and not at the key added two lines below it.
       return c.Replace("issue.toml", "[[group]]\ncode = \"OTHER\"", "[[group]]\ncode = \"OTHER\"\ncarriedBytes = 5");
     },
     "group row 0 collects the other groups and has no carried figures"},
    {"game-type table with 17 rows",
     [](const IssueCopy& c) { return c.Replace("issue.toml", "  \"Foreign Release\",\n", "").substr(0, 10) + ":10"; },
     "gameTypes has 17 rows; it needs 18"},
    {"menu title of 41 characters",
     [](const IssueCopy& c) {
       // One more space before the first bracket takes the title from 40 characters, which just
       // fit, to 41.
       return c.Replace("issue.toml", "\"Velvet Anchor BBS       [ZYN WHQ]  [VGA]\"",
                        "\"Velvet Anchor BBS        [ZYN WHQ]  [VGA]\"");
     },
     "title is 41 bytes; its capacity is 40"},
    {"text page without an article",
     [](const IssueCopy& c) {
       // The damage is a deleted file, but the report belongs to the menu item that asks for it.
       // The replacement by the same text finds that item's line in issue.toml.
       fs::remove(c.dir() / "articles" / "218.txt");
       return c.Replace("issue.toml", "{ title = \"Disney\"", "{ title = \"Disney\"");
     },
     "TextPage 218: there is no articles/218.txt"},
    {"text page past the reviews",
     [](const IssueCopy& c) {
       // A small TextPage argument names a review by its number. Seven reviews are numbered 0 to
       // 6, so 7 is the first without one.
       return c.Replace("issue.toml", "kind = \"TextPage\", argument = 218", "kind = \"TextPage\", argument = 7");
     },
     "TextPage 7: there are only 7 reviews"},
    {"advert without a picture",
     [](const IssueCopy& c) {
       return c.Replace("issue.toml", "kind = \"AdvertPicture\", argument = 4", "kind = \"AdvertPicture\", argument = 3");
     },
     "AdvertPicture argument 3 has no picture"},
    {"screen shot past the shots folder",
     [](const IssueCopy& c) {
       // The folder's 21 pictures are numbered from 0, so 20 is the last valid argument and 21 the
       // first refused.
       return c.Replace("issue.toml", "kind = \"ScreenShot\", argument = 20", "kind = \"ScreenShot\", argument = 21");
     },
     "ScreenShot 21: shots/ holds 21 pictures"},
    {"unknown action kind",
     [](const IssueCopy& c) { return c.Replace("issue.toml", "kind = \"StaffList\"", "kind = \"Staff\""); },
     "unknown kind 'Staff'"},
    {"menu too long for its panel",
     [](const IssueCopy& c) {
       // Menu 4 has 16 items in the fixture; 8 more make 24, one above the 23 that the panel
       // shows.
       std::string items;
       for (int i = 0; i < 8; ++i) items += "  { title = \"Extra\", kind = \"None\" },\n";
       c.Replace("issue.toml", "  { title = \"Screen Shots\", kind = \"Submenu\", argument = 5 },\n",
                 "  { title = \"Screen Shots\", kind = \"Submenu\", argument = 5 },\n" + items);
       // Looks up the line where this menu's item list opens, because a menu that is too long is
       // reported there and not at one of its items.
       return c.Replace("issue.toml", "items = [\n  { title = \"What is CES?\"",
                        "items = [\n  { title = \"What is CES?\"");
     },
     "menu 4 has 24 items; the menu panel shows 23"},
    {"built-in menu missing",
     [](const IssueCopy& c) {
       c.Replace("issue.toml", "number = 6    # group scoring", "number = 5    # group scoring");
       return std::string("issue.toml:1");
     },
     "built-in menu 6 is missing"},
    {"sort order name past its capacity",
     [](const IssueCopy& c) { return c.Replace("issue.toml", "\"Game Type\"]", "\"Game Types!\"]"); },
     "sortOrderNames row 2 is 11 bytes; its capacity is 10"},
    // screens/lines.toml.
    {"closing line wider than the screen",
     [](const IssueCopy& c) {
       // The {8} sets a colour and takes up no column, so the 81 letters alone make the line too
       // wide. Here shown characters are counted, unlike in review texts, where the codes count
       // too.
       return c.Replace("screens/lines.toml", "\"{8}Te{7}st {F}Da{8}y\"", "\"{8}" + std::string(81, 'w') + "\"");
     },
     "closing line 2 shows 81 characters; the screen is 80 wide"},
    {"closing lines short of one",
     [](const IssueCopy& c) { return c.Replace("screens/lines.toml", "  \"{8}Te{7}st {F}Da{8}y\",\n", "").substr(0, 18) + ":2"; },
     "closingLines has 2 lines; it needs 3"},
    {"scroller text of 256 characters",
     [](const IssueCopy& c) {
       // The fixture's text makes 80 characters, so 200 more in front of it give the 280 in the
       // message.
       return c.Replace("screens/lines.toml", "scrollerText = \"SysOp", "scrollerText = \"" + std::string(200, 's') + "SysOp");
     },
     "scrollerText has 280 characters; at most 255"},
    {"scroller character outside code page 437",
     [](const IssueCopy& c) { return c.Replace("screens/lines.toml", "Two Nodes", "Two \xE2\x82\xAC Nodes"); },
     "scrollerText: character 22 (U+20AC) has no code page 437 byte"},
    // Articles.
    {"article line of 52 characters, one past the page's edge",
     [](const IssueCopy& c) {
       return c.Replace("articles/218.txt", "Fixture page 218, text line 3.", std::string(52, 'a'));
     },
     "line is 52 characters; the page shows 51 (the rest would be cut off)"},
    {"article with a byte past 7 bits",
     [](const IssueCopy& c) { return c.Replace("articles/218.txt", "text line 4", "text l\xE9ne 4"); },
     "byte 0xE9 is not printable 7-bit text"},
    {"article of 256 page lines",
     [](const IssueCopy& c) {
       std::string text;
       for (int n = 1; n <= 256; ++n) text += "Line " + std::to_string(n) + "\n";
       return c.Write("articles/230.txt", text) + ":256";
     },
     "the article makes 256 page lines; a page holds at most 255"},
    {"article page id outside the article range",
     [](const IssueCopy& c) { return c.Write("articles/170.txt", "X\n"); }, "article page id 170 is outside 171 to 255"},
    // ANSI screens.
    {"start-up screen of 26 rows",
     [](const IssueCopy& c) {
       // The screen file has 13 rows. Twelve empty ones fill it up to 25, and the row with the "x"
       // is the 26th.
       std::string more;
       for (int i = 0; i < 12; ++i) more += "\r\n";
       // Append returns the line where the added text starts, but the report names the first row
       // too many. Cutting to 19 characters keeps just the file name, and ":26" is put behind it.
       return c.Append("screens/startup.ans", more + "x\r\n").substr(0, 19) + ":26";
     },
     "more than 25 rows"},
    {"staff row of 81 cells",
     [](const IssueCopy& c) {
       return c.Replace("screens/staff.ans", "Staff row 05", "Staff row 05" + std::string(60, '-'));
     },
     "row is wider than 80 cells"},
    {"unsupported escape sequence",
     [](const IssueCopy& c) { return c.Replace("screens/staff.ans", "Staff row 07", "\x1b[2AStaff row 07"); },
     "unsupported escape sequence ESC[2A"},
    {"header of two rows",
     [](const IssueCopy& c) { return c.Append("screens/staff-header.ans", "second\r\n"); }, "more than 1 row"},
    // Fonts.
    {"glyph row wider than font 1",
     [](const IssueCopy& c) { return NextLine(c.Replace("fonts/font1.txt", "== 41\n..#..", "== 41\n..#...")); },
     "glyph row is 6 wide; font 1 glyphs are 5"},
    {"glyph defined twice",
     [](const IssueCopy& c) { return c.Replace("fonts/font2.txt", "== 42", "== 41"); },
     "character 0x41 is already defined"},
    {"glyph missing",
     [](const IssueCopy& c) {
       // Character 0x60 is the last one in the font file. As a glyph that is not there has no
       // line, the report is expected at the file's last line, which is the number of line breaks
       // left after the removal.
       c.Replace("fonts/font1.txt", "== 60\n.#...\n..#..\n.....\n.....\n.....\n", "");
       std::string s = Slurp(c.dir() / "fonts/font1.txt");
       return "fonts/font1.txt:" + std::to_string(std::count(s.begin(), s.end(), '\n'));
     },
     "glyph for character 0x60 is missing"},
    // Pictures and music.
    {"title picture of 199 rows", [](const IssueCopy& c) { return c.CopyOver("pictures/advert2.png", "pictures/title.png"); },
     "picture is 320x199; it must be 320x200"},
    {"advert picture of 200 rows", [](const IssueCopy& c) { return c.CopyOver("pictures/title.png", "pictures/advert4.png"); },
     "picture is 320x200; it must be 320x199"},
    {"menu background using page colours",
     [](const IssueCopy& c) { return c.CopyOver("pictures/page-bg.png", "pictures/menu-bg.png"); },
     "pixel (0, 0) uses palette entry 50; the menu background may use only entries 0 and 132 to 255"},
    {"page background using menu colours",
     [](const IssueCopy& c) { return c.CopyOver("pictures/menu-bg.png", "pictures/page-bg.png"); },
     "pixel (0, 0) uses palette entry 0; the page background may use only entries 50 to 100"},
    {"picture that is no PNG", [](const IssueCopy& c) { return c.Write("pictures/scroller.png", "GIF89a"); },
     "not a PNG file"},
    {"music module cut short",
     [](const IssueCopy& c) {
       // Dropping a single byte is the smallest cut there can be: the module needs 2140 bytes and
       // gets 2139.
       const std::string s = Slurp(c.dir() / "music/zynissue.mod");
       return c.Write("music/zynissue.mod", s.substr(0, s.size() - 1));
     },
     "module is cut short: its patterns and samples need 2140 bytes, the file has 2139"},
    {"music module of eight channels",
     [](const IssueCopy& c) {
       std::string s = Slurp(c.dir() / "music/zynissue.mod");
       // A MOD file has its four-letter format tag at byte 1080, behind the title, 31 sample
       // headers and the order table. Overwriting it in place keeps the file's length, so the tag
       // is the only thing wrong.
       s.replace(1080, 4, "8CHN");
       return c.Write("music/zynissue.mod", s);
     },
     "not a four-channel MOD"},
};

// The control for the broken cases: as the untouched fixture passes, a refusal there comes from
// the one thing the case changed.
TEST(IssueBuilder, FixtureIssueIsValid) {
  const ToolRun r = Zynpack("build --check " + kFixture.string());
  EXPECT_EQ(r.status, 0) << r.output;
}

// Runs every entry of kBroken and checks three things: exit status 1, the words "nothing written",
// and the message at its place. Further reports in the same output do no harm, since the expected
// one is searched for anywhere.
TEST(IssueBuilder, EachBrokenLimitIsNamedWithFileAndLine) {
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.name);
    // A new copy for each case keeps the damage of one from showing up in the next.
    IssueCopy copy;
    const std::string where = c.breakIt(copy);
    const ToolRun r = Zynpack("build --check " + copy.dir().string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("nothing written"), std::string::npos) << r.output;
    // The colon and space after the place close off the line number, so an expected ":1" is not
    // satisfied by a report at ":12".
    const std::string expected = (copy.dir() / where).string() + ": " + c.what;
    EXPECT_NE(r.output.find(expected), std::string::npos) << "expected: " << expected << "\ngot:\n" << r.output;
  }
}

// Runs a real build with an output path instead of --check, and shows that a refused issue leaves
// no file behind for a compiler to pick up.
TEST(IssueBuilder, RefusesToWriteOutputForABrokenIssue) {
  IssueCopy copy;
  copy.Replace(kR0, "group = 1", "group = 12");
  const fs::path out = copy.scratch() / "issue.cpp";
  const ToolRun r = Zynpack("build --symbol X --out " + out.string() + " " + copy.dir().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(out));
}

// A record with every field distinct, checked at every offset of the format.
TEST(IssueBuilder, ReviewRecordLayoutIsByteExact) {
  IssueCopy copy;
  // The name sorts behind the fixture's seven reviews, which makes this record 7 and lets its text
  // follow theirs. Group and game type are 0 so that the record takes its own groupCode and
  // gameTypeText, and both a name of 35 and a reviewer of 20 bytes fill their fields completely.
  copy.Write("reviews/007-layout.toml",
             "gameName = \"" + std::string(35, 'N') + "\"\n"
             "fileName = \"LAYOUT.ZIP\"\n"
             "diskCount = 200\n"
             "group = 0\n"
             "groupCode = \"ABCDEFGHIJ\"\n"
             "distributor = \"Dist\"\n"
             "releaseDate = \"3/30/93\"\n"
             "installedSize = 305419896\n"
             "zipSize = 2147483647\n"
             "megabits = 16\n"
             "gameType = 0\n"
             "gameTypeText = \"Kind\"\n"
             "soundText = \"S\"\n"
             "videoText = \"V{3}\"\n"
             "formatText = \"SNS\"\n"
             "installNote1 = \"one\"\n"
             "installNote2 = \"two\"\n"
             "reviewTime = \"1 hour\"\n"
             "docsText = \"D\"\n"
             "cheatsText = \"C\"\n"
             "reviewer = \"" + std::string(20, 'R') + "\"\n"
             "playability = 10\ngraphics = 9\noriginality = 8\nsoundRating = 7\n"
             "bonus = 255\npenalty = 20\nfirstShot = 3\nshotCount = 2\nreleaseKind = 513\n"
             "text = \"\"\"\n# Heading\n{4}grey   \n\nlast\n\"\"\"\n");
  // With --plain the tool writes the records and texts as separate files into the given folder
  // even under --check. That lets the tests read the bytes directly instead of taking them out of
  // generated source.
  const fs::path plain = copy.scratch() / "plain";
  const ToolRun r = Zynpack("build --check --plain " + plain.string() + " " + copy.dir().string());
  ASSERT_EQ(r.status, 0) << r.output;

  const std::string idx = Slurp(plain / "zynissue.idx");
  // An assertion, not an expectation, because the pointer taken next reaches into the eighth
  // record and would run past a shorter file.
  ASSERT_EQ(idx.size(), 8u * 440);
  const auto* rec = reinterpret_cast<const uint8_t*>(idx.data()) + 7 * 440;

  // Starts as zeros, so the unused rest of every text field is checked as well: bytes left over
  // behind a short string would show as a difference.
  std::array<uint8_t, 440> want{};
  // Writes a number with its lowest byte first, the order the format uses: 305419896 is 0x12345678
  // and is stored as 78 56 34 12.
  auto u = [&](size_t off, int width, uint64_t v) {
    for (int i = 0; i < width; ++i) want[off + i] = uint8_t(v >> (8 * i));
  };
  // A text field is a length byte followed by the characters, with no terminator. Its capacity is
  // what lies between two offsets less that byte: the name at 8 has room for 35 characters, since
  // 8 + 1 + 35 = 44 is where the next field starts.
  auto s = [&](size_t off, const std::string& v) {
    want[off] = uint8_t(v.size());
    std::memcpy(&want[off + 1], v.data(), v.size());
  };
  // 513 is 0x0201, so its two bytes differ and a swapped byte order would be seen.
  u(0, 2, 513);
  u(2, 4, 230);  // the fixture's seven reviews hold 230 lines before it
  u(6, 1, 3);
  u(7, 1, 2);
  s(8, std::string(35, 'N'));
  s(44, "LAYOUT.ZIP");
  u(74, 1, 200);
  s(75, "ABCDEFGHIJ");
  s(86, "Dist");
  s(117, "3/30/93");
  u(126, 4, 305419896);
  u(130, 4, 2147483647);
  u(134, 1, 16);
  s(135, "Kind");
  s(171, "S");
  // The code {3} is stored as the byte 0xFA and the digit. The literal is in two parts because
  // "\xFA3" would be read as one long hex escape.
  s(212, "V\xFA" "3");
  s(253, "SNS");
  u(257, 1, 0);
  u(258, 1, 0);
  // The number of text lines: the heading, the grey line, the empty line and the last one.
  // FirstTextLinesSumTheCountsBefore adds up this same byte.
  u(259, 1, 4);
  s(260, "one");
  s(290, "two");
  s(320, "1 hour");
  s(331, "D");
  s(372, "C");
  s(413, std::string(20, 'R'));
  u(434, 1, 10);
  u(435, 1, 9);
  u(436, 1, 8);
  u(437, 1, 7);
  u(438, 1, 255);
  u(439, 1, 20);
  // Comparing byte by byte reports every wrong offset in one run, which shows whether one field is
  // wrong or everything behind it has shifted.
  for (size_t i = 0; i < 440; ++i) EXPECT_EQ(rec[i], want[i]) << "record byte " << i;

  // Its four lines follow the fixture's 230, 60 bytes each, zero-filled.
  const std::string txt = Slurp(plain / "zynissue.txt");
  ASSERT_EQ(txt.size(), (230u + 4) * 60);
  auto line = [&](int n) { return txt.substr(size_t(n) * 60, 60); };
  // Fills a line up to its 60 bytes with zeros. The text must not be longer than 60, or the
  // subtraction would wrap round to a huge count.
  auto padded = [](const std::string& t) { return t + std::string(60 - t.size(), '\0'); };
  // A heading gets colour 1 in front and colour 4 with a colon behind, five bytes in total. This
  // is why a heading of 46 characters already makes 51 bytes and is refused.
  EXPECT_EQ(line(230), padded("\xFA" "1Heading\xFA" "4:"));
  EXPECT_EQ(line(231), padded("\xFA" "4grey"));  // trailing spaces dropped
  EXPECT_EQ(line(232), padded(""));
  // The line break before the closing quotes ends this line and does not add an empty fifth one.
  EXPECT_EQ(line(233), padded("last"));
}

// Texts follow one another in record order without gaps.
TEST(IssueBuilder, FirstTextLinesSumTheCountsBefore) {
  IssueCopy copy;
  const fs::path plain = copy.scratch() / "plain";
  const ToolRun r = Zynpack("build --check --plain " + plain.string() + " " + copy.dir().string());
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string idx = Slurp(plain / "zynissue.idx");
  ASSERT_EQ(idx.size() % 440, 0u);
  int32_t expected = 0;
  for (size_t r0 = 0; r0 < idx.size(); r0 += 440) {
    // Copied out with memcpy because the number sits at offset 2 of the record, where an int32_t
    // may not be aligned. The bytes are taken in the machine's own order, so the check presumes a
    // little-endian host.
    int32_t first;
    std::memcpy(&first, idx.data() + r0 + 2, 4);
    EXPECT_EQ(first, expected) << "record " << r0 / 440;
    expected += uint8_t(idx[r0 + 259]);
  }
  // The sum after the last record must account for the whole text file, so stray lines behind the
  // last review would be noticed as well.
  EXPECT_EQ(size_t(expected) * 60, Slurp(plain / "zynissue.txt").size());
}

// The page gets the lines joined with CR LF, without the file's final break,
// whether the file has LF or CR LF breaks.
TEST(IssueBuilder, ArticleTextDropsOnlyTheFinalLineBreak) {
  const std::string widest(51, 'w');  // the page shows 51 characters of a line
  // `file` is what is written to disk and `received` what the page must get. Just one break is
  // dropped at the end, so "a\nb\n\n" still ends in CR LF and a file with a single break becomes
  // empty. Tabs pass unchanged, and two lines of full width stay two lines.
  struct Case {
    std::string file;
    std::string received;
  } cases[] = {
      {"a\nb\n", "a\r\nb"},
      {"a\r\nb\r\n", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\nb\n\n", "a\r\nb\r\n"},
      {"a\n\n\n", "a\r\n\r\n"},
      {"\ta\tb\n", "\ta\tb"},
      {"\n", ""},
      {widest + "\n" + widest + "\n", widest + "\r\n" + widest},
  };
  IssueCopy copy;
  // Numbers from 240 on lie in the allowed article range of 171 to 255 and behind the fixture's
  // highest, 228, so no article of its own is overwritten. A case's number tells which file it
  // became.
  for (size_t i = 0; i < std::size(cases); ++i)
    copy.Write("articles/" + std::to_string(240 + i) + ".txt", cases[i].file);
  const fs::path plain = copy.scratch() / "plain";
  const ToolRun r = Zynpack("build --check --plain " + plain.string() + " " + copy.dir().string());
  ASSERT_EQ(r.status, 0) << r.output;
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Slurp(plain / "articles" / (std::to_string(240 + i) + ".txt")), cases[i].received) << cases[i].file;
}

// The longest article a page can hold: 255 page lines, the last one empty.
TEST(IssueBuilder, ArticleOf255PageLinesIsWhole) {
  IssueCopy copy;
  std::string text;
  // The 254 numbered lines and the single break added below make 255 lines. The final break is
  // dropped, which leaves 254 CR LF pairs with an empty line after the last.
  for (int n = 1; n <= 254; ++n) text += "Line " + std::to_string(n) + "\n";
  copy.Write("articles/230.txt", text + "\n");
  const fs::path plain = copy.scratch() / "plain";
  const ToolRun r = Zynpack("build --check --plain " + plain.string() + " " + copy.dir().string());
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string received = Slurp(plain / "articles" / "230.txt");
  EXPECT_EQ(std::count(received.begin(), received.end(), '\r'), 254);
  EXPECT_EQ(received.substr(received.size() - 2), "\r\n");
}

TEST(IssueBuilder, ShotsFileHoldsPaletteThenPixelsPerPicture) {
  IssueCopy copy;
  const fs::path dat = copy.scratch() / "ZYN93-05.DAT";
  const ToolRun r = Zynpack("shots " + copy.dir().string() + " " + dat.string());
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string d = Slurp(dat);
  // A picture takes 64768 bytes: 256 palette entries of three bytes are 768, and 320 x 200 pixels
  // are 64000. There is no header, so picture k starts at k * 64768.
  ASSERT_EQ(d.size(), 21u * 64768);
  // The first, one from the middle and the last picture. Their marks depend on k, so a picture in
  // the wrong place is found out.
  for (int k : {0, 3, 20}) {
    const auto* pic = reinterpret_cast<const uint8_t*>(d.data()) + size_t(k) * 64768;
    EXPECT_EQ(pic[0], k) << "palette entry 0 red of shot " << k;
    // The red byte of palette entry k + 1, the colour of the picture's body. It is 63 at full
    // strength because VGA palette values have six bits.
    EXPECT_EQ(pic[3 * (k + 1)], 63);
    EXPECT_EQ(pic[768 + 0], 0);                  // top-left corner
    // Row 100, column 100, counted behind the 768 palette bytes.
    EXPECT_EQ(pic[768 + 100 * 320 + 100], k + 1);  // the body
  }

  // A gap in the numbering is refused.
  fs::remove(copy.dir() / "shots" / "05-fixture.png");
  // Twenty pictures remain, but without number 5. Closing the gap silently would move every later
  // shot down by one and make the shot numbers in menus and reviews point at the wrong picture.
  const ToolRun gap = Zynpack("shots " + copy.dir().string() + " " + dat.string());
  EXPECT_EQ(gap.status, 1);
  EXPECT_NE(gap.output.find("screen shot 5 is missing"), std::string::npos) << gap.output;
}

// What the build carries for the fixture: the generated tables and the font
// table's layout (slot g is character 0x1F + g, bit 7 leftmost).
TEST(IssueBuilder, FixtureIssueCarriesTablesFontsAndScreens) {
  const zyn::Issue& issue = FixtureIssue();
  EXPECT_EQ(issue.magazineName, "Zyn");
  EXPECT_EQ(issue.groups[2].displayName, "Int. Net. of Crackers");
  EXPECT_EQ(issue.groups[3].code, "FAiRLiGHT");
  EXPECT_EQ(issue.carried[1].carriedBytes, 44096035);
  EXPECT_DOUBLE_EQ(issue.carried[9].carriedScore, -3.0);
  EXPECT_EQ(issue.gameTypes[16], "Updates & Add-Ons");
  EXPECT_EQ(issue.sortOrderNames[2], "Game Type");
  ASSERT_EQ(issue.menus.size(), 6u);
  // Items in menus 1 to 6. The case of the menu that is too long builds on the 16 of menu 4.
  const size_t counts[] = {6, 6, 3, 16, 9, 2};
  for (size_t m = 0; m < 6; ++m) {
    EXPECT_EQ(issue.menus[m].number, m + 1);
    EXPECT_EQ(issue.menus[m].items.size(), counts[m]) << "menu " << m + 1;
  }
  EXPECT_EQ(int(issue.menus[0].items[5].kind), 6);  // Options
  EXPECT_EQ(issue.menus[0].items[5].argument, 1);
  EXPECT_EQ(issue.menus[3].items[10].title, "Merit");
  EXPECT_EQ(issue.menus[3].items[10].argument, 228);
  EXPECT_EQ(issue.menus[2].items[0].title.size(), 40u);

  // One byte per glyph row, with the leftmost dot in bit 7: 0x20 is 00100000, which is the row
  // "..#.." of font 1, and 0xF8 is five dots in a line.
  const uint8_t a1[] = {0x20, 0x50, 0x88, 0xF8, 0x88};
  const uint8_t a2[] = {0x30, 0x48, 0x84, 0xFC, 0xFC, 0x84};
  // 0x41 - 0x1F is slot 34, so its rows start at byte 34 * 8 = 272. A slot has eight bytes
  // whatever the glyph's height.
  const size_t slot = 0x41 - 0x1F;
  for (size_t r = 0; r < 5; ++r) EXPECT_EQ(issue.fontTable[slot * 8 + r], a1[r]) << "font 1 row " << r;
  // The second font starts at 528, behind the 66 slots of eight bytes of the first, the last of
  // which is slot 65 for character 0x60.
  for (size_t r = 0; r < 6; ++r) EXPECT_EQ(issue.fontTable[528 + slot * 8 + r], a2[r]) << "font 2 row " << r;

  // A row is 80 cells of two bytes, the character and then its colour attribute, so row r starts
  // at r * 160 and the attribute of its first cell is the byte after that.
  EXPECT_EQ(issue.staffImage.size(), 66u * 160);
  // Staff row 12 starts with "Staff row 12" in light grey on black.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&issue.staffImage[12 * 160]), 1), "S");
  EXPECT_EQ(issue.staffImage[12 * 160 + 1], 0x07);
  EXPECT_EQ(issue.staffImage[11 * 160 + 1], 0x0E);  // bright yellow
  // Start-up rows 1 and 13 (from 1) hold the rule in colour 9.
  EXPECT_EQ(issue.startupScreen[0], 0xC4);
  EXPECT_EQ(issue.startupScreen[1], 0x09);
  // Row 13 from 1 has index 12, and column 79 is the last cell, so the rule is seen to reach the
  // right edge.
  EXPECT_EQ(issue.startupScreen[12 * 160 + 79 * 2], 0xC4);
  // The screen file ends long before row 25; the rows it does not fill must hold spaces.
  EXPECT_EQ(issue.startupScreen[24 * 160], ' ');

  // The two backgrounds use palette ranges that do not overlap, 0 and 132 to 255 here and 50 to
  // 100 for the page. Assertions stop at the first wrong pixel instead of reporting thousands.
  for (uint8_t v : issue.menuBackground) ASSERT_TRUE(v == 0 || v >= 132);
  for (uint8_t v : issue.pageBackground) ASSERT_TRUE(v >= 50 && v <= 100);
  // Text-screen codes in the closing lines; the scroller's bullets are plain bytes.
  EXPECT_EQ(uint8_t(issue.closingLines[0][0]), 0xF9);
  EXPECT_EQ(issue.closingLines[0][1], '8');
  ASSERT_FALSE(issue.scrollerText.empty());
  EXPECT_LE(issue.scrollerText.size(), 255u);
  // The byte 0xF9 begins a colour code in the closing lines above, but in the scroller text it is
  // an ordinary code page 437 character and must come through unchanged.
  EXPECT_NE(std::find(issue.scrollerText.begin(), issue.scrollerText.end(), 0xF9), issue.scrollerText.end());
  EXPECT_NE(std::find(issue.scrollerText.begin(), issue.scrollerText.end(), 0x13), issue.scrollerText.end());
}

// Page lines = 1 + carriage returns: the article table's figures for the fixture.
TEST(IssueBuilder, FixtureArticlesHaveTheirPageLines) {
  // Pairs of article number and page lines. An edit to a fixture article that adds or removes a
  // line has to be followed here.
  const std::pair<int, int> pageLines[] = {{200, 39}, {201, 106}, {204, 32}, {205, 27}, {213, 53}, {214, 36},
                                           {215, 65}, {216, 43},  {217, 42}, {218, 11}, {219, 188}, {220, 37},
                                           {221, 35}, {222, 49},  {223, 30}, {224, 8},  {225, 25}, {226, 25},
                                           {227, 31}, {228, 21}};
  const zyn::Issue& issue = FixtureIssue();
  // Equal sizes together with finding every listed number below prove that the fixture has these
  // articles and no others.
  ASSERT_EQ(issue.articles.size(), std::size(pageLines));
  for (auto [id, lines] : pageLines) {
    auto it = std::find_if(issue.articles.begin(), issue.articles.end(), [&](const zyn::Article& a) { return a.id == id; });
    ASSERT_NE(it, issue.articles.end()) << id;
    EXPECT_EQ(1 + std::count(it->text.begin(), it->text.end(), '\r'), lines) << "article " << id;
  }
  // Dereferences the result without a check, so it may be asked only for numbers that the loop
  // above has already found.
  auto text = [&](int id) {
    auto it = std::find_if(issue.articles.begin(), issue.articles.end(), [&](const zyn::Article& a) { return a.id == id; });
    return std::string(it->text.begin(), it->text.end());
  };
  // Three kinds of ending: article 218 stops with its last line, 213 keeps one break and 225 keeps
  // two, since only the final break of a file is dropped.
  EXPECT_NE(text(218).substr(text(218).size() - 2), "\r\n");
  EXPECT_EQ(text(213).substr(text(213).size() - 2), "\r\n");
  EXPECT_EQ(text(225).substr(text(225).size() - 4), "\r\n\r\n");
  const std::string warez = text(201);
  EXPECT_GT(std::count(warez.begin(), warez.end(), '\t'), 0);
}

// ---- zynpack pack: the issue as one file ----

TEST(IssuePack, PacksTheIssueAndItsShotsIntoOneFileOrChecksIt) {
  IssueCopy copy;
  const fs::path out = copy.scratch() / "x.zyn";
  // An old file at the name is replaced whole; a link there is replaced, never written through.
  Spit(copy.scratch() / "elsewhere", "old");
  // The output name is a link to a file with known contents. Writing through the link would change
  // "elsewhere", so its "old" text proves that the link itself was replaced.
  fs::create_symlink(copy.scratch() / "elsewhere", out);
  ToolRun r = Zynpack("pack " + copy.dir().string() + " " + out.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Slurp(copy.scratch() / "elsewhere"), "old");
  EXPECT_FALSE(fs::is_symlink(out));
  // The name with ".tmp" must be gone after success, so no half-finished or second file stays
  // beside the output.
  EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
  const std::string bytes = Slurp(out);
  const auto loaded = zyn::ReadIssueFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // The packed file, once read back, must equal the issue that is built into the test program, so
  // both ways of carrying an issue agree.
  zyn::test::ExpectSameIssue(loaded->issue(), FixtureIssue());
  // Every picture of shots/, a palette and 320x200 pixels each.
  size_t pngs = 0;
  // Counted from the folder rather than fixed, so a picture added to the fixture needs no change
  // here. The check for more than zero keeps an empty folder from passing as a match.
  for (const auto& e : fs::directory_iterator(copy.dir() / "shots")) pngs += e.path().extension() == ".png";
  EXPECT_GT(pngs, 0u);
  EXPECT_EQ(loaded->shots().size(), pngs * 64768);

  // --check builds and reads the file but writes nothing.
  fs::remove(out);
  // The earlier output was removed first, so a file found afterwards could only come from this
  // run.
  r = Zynpack("pack --check " + copy.dir().string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("nothing written"), std::string::npos) << r.output;
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(copy.scratch())) entries.push_back(e.path().filename().string());
  // A directory iterator gives no particular order, so the names are sorted before they are
  // compared with the list.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"elsewhere", "issue"}));
}

// Stricter than the build cases about the place and looser about the wording: the output must
// begin with the file's path, while `what` may stand anywhere in it.
TEST(IssuePack, ABrokenIssueOrShotIsNamedWithFileAndLineAndNothingWritten) {
  struct Case {
    const char* name;
    std::function<std::string(const IssueCopy&)> breakIt;
    const char* what;
  };
  const Case cases[] = {
      {"a review's group", [](const IssueCopy& c) { return c.Replace(kR0, "group = 1", "group = 12"); }, "group"},
      {"a screen shot that is no PNG", [](const IssueCopy& c) { return c.Write("shots/00-fixture.png", "not a picture"); },
       "not a PNG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IssueCopy copy;
    const std::string where = c.breakIt(copy);
    const fs::path out = copy.scratch() / "x.zyn";
    // An older file under the output name must survive a refused run unchanged, which is checked
    // after both forms of the command.
    Spit(out, "old");
    // The same broken copy is packed and then only checked; both must refuse it with the same
    // place at the start of their output.
    for (const std::string& args : {"pack " + copy.dir().string() + " " + out.string(), "pack --check " + copy.dir().string()}) {
      const ToolRun r = Zynpack(args);
      EXPECT_EQ(r.status, 1) << r.output;
      const std::string expected = (copy.dir() / where).string() + ":";
      EXPECT_EQ(r.output.substr(0, expected.size()), expected) << r.output;
      EXPECT_NE(r.output.find(c.what), std::string::npos) << r.output;
      EXPECT_EQ(Slurp(out), "old");
      EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    }
  }
}

}  // namespace
