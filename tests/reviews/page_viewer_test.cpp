// The page viewer: screenfuls, keys, clicks, buttons and zones, rating bars,
// article pages, and pages outside the table, over every page the fixture
// issue can open.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "common/keys.h"
#include "reviews/review_extract.h"
#include "screen/panels.h"
#include "screen/text_writer.h"
#include "reviews/page_fixture.h"

namespace zyn {
namespace {

namespace fs = std::filesystem;
using test::PageFixture;

// Down (cursor and PgDn by turns) until past the end, then Up the same way;
// the top line after every key, and whether a key that may not move redrew.
TEST_F(PageFixture, ScreenfulsStartAtMultiplesOfThePageLengthAndStopAtTheEnds) {
  for (const uint8_t id : AllPages()) {
    SCOPED_TRACE("page " + std::to_string(id));
    const int lines = ExpectedLines(id);
    const int length = id > 170 ? 29 : 26;
    const int lastTop = 1 + (lines - 1) / length * length;
    const int steps = (lines - 1) / length + 2;  // one more than there are screenfuls after the first

    std::vector<int> down, up;
    bool redrawnAtAnEnd = false;
    // A pixel the next draw would repaint: a key that changes nothing leaves it.
    auto mark = [&] { device_.FrameBuffer()[0] = 255; };
    auto checkMark = [&] { redrawnAtAnEnd |= device_.Pixel(0, 0) != 255; };
    device_.Do(mark).Extended(scan::kPgUp).Do(checkMark);  // Page Up from the first
    for (int k = 0; k < steps; ++k) {
      device_.Extended(k % 2 ? scan::kPgDn : scan::kDown).Do([&] { down.push_back(page_.topLine); });
    }
    device_.Do(mark).Extended(scan::kDown).Do(checkMark);  // Page Down on the last
    for (int k = 0; k < steps; ++k)
      device_.Extended(k % 2 ? scan::kPgUp : scan::kUp).Do([&] { up.push_back(page_.topLine); });
    device_.Do(mark).Extended(scan::kUp).Do(checkMark);
    device_.Key(27);
    ShowPage(viewer_, id);

    EXPECT_EQ(page_.buffer.lineCount, lines);
    EXPECT_EQ(page_.buffer.pageLength, length);
    std::vector<int> wantDown, wantUp;
    for (int k = 1; k <= steps; ++k) wantDown.push_back(std::min(1 + k * length, lastTop));
    for (int k = 1; k <= steps; ++k) wantUp.push_back(std::max(lastTop - k * length, 1));
    EXPECT_EQ(down, wantDown);
    EXPECT_EQ(up, wantUp);
    EXPECT_FALSE(redrawnAtAnEnd);
    EXPECT_TRUE(device_.ScriptDone());
  }
}

// Each screenful draws its lines at y = 10 + 6 * row and nothing below the last.
TEST_F(PageFixture, AScreenfulShowsItsLinesAndNothingAfterTheLast) {
  for (const uint8_t id : AllPages()) {
    SCOPED_TRACE("page " + std::to_string(id));
    int checked = 0;
    auto check = [&] {
      const int top = page_.topLine, length = page_.buffer.pageLength;
      const int last = std::min<int>(page_.buffer.lineCount, top + length - 1);
      for (int i = top; i <= last; ++i) {
        const int y = 10 + (i - top) * 6;
        bool visible = false;  // any character with a glyph that draws something
        for (size_t k = 0; k < page_.buffer.Line(i).size(); ++k) {
          const char c = page_.buffer.Line(i)[k];
          if (c == kColourCode || c == kFontCode) { ++k; continue; }
          if (c > ' ' && c <= 'z') visible = true;
        }
        if (visible) {
          EXPECT_FALSE(BackgroundOnly(0, y + 1, 319, y + 5)) << "line " << i;
        }
      }
      // Below the last line, down to the rating labels, the background shows.
      EXPECT_TRUE(BackgroundOnly(0, 10 + (last - top + 1) * 6 + 1, 319, 170)) << "top " << top;
      ++checked;
    };
    device_.Do(check);
    for (int k = 0; k < 8; ++k) device_.Extended(scan::kPgDn).Do(check);
    device_.Key(27);
    ShowPage(viewer_, id);
    EXPECT_EQ(checked, 9);
  }
}

struct QuitCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

TEST_F(PageFixture, EscQAltQAndLowerCaseQQuitToTheMenuBackground) {
  const QuitCase cases[] = {{"Esc", {27}}, {"Q", {'Q'}}, {"q", {'q'}}, {"Alt-Q", {0, 16}}};
  for (const QuitCase& c : cases) {
    for (const uint8_t id : {uint8_t(0), uint8_t(218), uint8_t(161)}) {
      SCOPED_TRACE(std::string(c.name) + " on page " + std::to_string(id));
      for (uint8_t b : c.bytes) device_.Key(b);
      EXPECT_NO_THROW(ShowPage(viewer_, id));  // a key that did not quit would run out of script
      EXPECT_TRUE(std::equal(issue_.menuBackground.begin(), issue_.menuBackground.end(), device_.Frame()));
      for (int e = 0; e < 256; ++e) ASSERT_EQ(device_.Palette()[e], screen_.palette.Entry(e)) << e;
    }
  }
  // Other keys do nothing: W, Enter, F1, Home.
  device_.Keys("W\r").Extended(scan::kF1).Extended(scan::kHome).Do([&] { EXPECT_EQ(page_.topLine, 1); }).Key(27);
  ShowPage(viewer_, 3);
  EXPECT_TRUE(device_.ScriptDone());
}

// Buttons and zones by page: Quit, Page Up, Page Down always; Extract with a
// review; Screen Shot with a review that has shots while the shot file is there.
TEST_F(PageFixture, ButtonsAndZonesFollowTheReviewItsShotsAndTheFile) {
  struct Zone {
    int x1, x2, key;
  };
  for (const bool available : {false, true}) {
    settings_.screenShotsAvailable = available;
    for (const uint8_t id : AllPages()) {
      SCOPED_TRACE("page " + std::to_string(id) + (available ? " with shots" : " without shots"));
      const bool review = id < issue_.reviewCount;
      const bool shots = review && available && Record(id).shotCount > 0;
      std::vector<Zone> want = {{10, 40, 27}, {45, 95, 327}, {100, 162, 335}};
      if (review) want.push_back({167, 217, 273});
      if (shots) want.push_back({222, 296, 338});

      device_.Do([&] {
        ASSERT_EQ(screen_.zones.count, want.size());
        for (size_t z = 0; z < want.size(); ++z) {
          const HotZone& h = screen_.zones[int(z) + 1];
          EXPECT_EQ(h.x1, want[z].x1) << z;
          EXPECT_EQ(h.x2, want[z].x2) << z;
          EXPECT_EQ(h.y1, 191) << z;
          EXPECT_EQ(h.y2, 199) << z;
          EXPECT_EQ(h.key, want[z].key) << z;
          EXPECT_EQ(h.item, 0) << z;
        }
        // The buttons' top-left bevel pixel; no button leaves the background.
        EXPECT_EQ(device_.Pixel(8, 189), kBevelLight);
        EXPECT_EQ(device_.Pixel(43, 189), kBevelLight);
        EXPECT_EQ(device_.Pixel(98, 189), kBevelLight);
        EXPECT_EQ(device_.Pixel(165, 189) == kBevelLight, review);
        EXPECT_EQ(device_.Pixel(220, 189) == kBevelLight, shots);
        if (!shots) {
          EXPECT_TRUE(BackgroundOnly(review ? 215 : 160, 188, 319, 199));
        }
        EXPECT_TRUE(device_.PointerShown());
      });
      device_.Key(27);
      ShowPage(viewer_, id);
    }
  }
}

// The four bars show the record's ratings: frame in 21, filled over 7 x rating
// - 1 columns from 30 brightening every seven; labels in the red ramp.
TEST_F(PageFixture, RatingBarsShowTheRatingsOfReviewsOnly) {
  for (const uint8_t id : AllPages()) {
    SCOPED_TRACE("page " + std::to_string(id));
    const bool review = id < issue_.reviewCount;
    device_.Do([&] {
      if (!review) {  // nothing in the bars' and labels' red anywhere
        int red = 0;
        for (int i = 0; i < kFrameBytes; ++i) red += device_.Frame()[i] >= 21 && device_.Frame()[i] <= 30;
        EXPECT_EQ(red, 0);
        return;
      }
      const ReviewRecord r = Record(id);
      const struct {
        int x, y, value;
      } bars[] = {{80, 172, r.playability}, {80, 181, r.graphics}, {230, 172, r.originality}, {230, 181, r.soundRating}};
      for (const auto& b : bars) {
        EXPECT_EQ(device_.Pixel(b.x, b.y), kRatingFrame);
        EXPECT_EQ(device_.Pixel(b.x + 70, b.y + 5), kRatingFrame);
        const int filled = (b.value >= 1 && b.value <= 10) ? 7 * b.value - 1 : 0;
        for (int i = 1; i <= 69; ++i)
          for (int y = b.y + 1; y <= b.y + 4; ++y) {
            const uint8_t p = device_.Pixel(b.x + i, y);
            if (i <= filled) ASSERT_EQ(p, 30 - i / 7) << "bar at " << b.x << "," << b.y << " column " << i;
            else ASSERT_EQ(p, issue_.pageBackground[y * kScreenWidth + b.x + i]) << "column " << i;
          }
      }
      int red = 0;  // "Playability" in heading style 1
      for (int y = 172; y <= 177; ++y)
        for (int x = 11; x <= 76; ++x) red += device_.Pixel(x, y) >= 21 && device_.Pixel(x, y) <= 26;
      EXPECT_GT(red, 40);
    });
    device_.Key(27);
    ShowPage(viewer_, id);
  }
}

// A click on a button stands for its key; a click between buttons does
// nothing; a key in the same pass as a click decides.
TEST_F(PageFixture, ClicksStandForKeysAndAKeyWinsTheSamePass) {
  // Click on Page Down, then on the gap between Quit and Page Up, then on Page
  // Up. (The waits let each click have its pass alone.)
  std::vector<int> tops;
  auto top = [&] { tops.push_back(page_.topLine); };
  device_.Click(ClickX(130), ClickY(195)).Wait(1).Do(top);
  device_.Click(ClickX(43), ClickY(195)).Wait(1).Do(top);
  device_.Click(ClickX(70), ClickY(195)).Wait(1).Do(top);
  // A click on Quit and Page Down in the same pass: Page Down wins.
  device_.Click(ClickX(20), ClickY(195)).Extended(scan::kPgDn).Do(top);
  // The edges of a zone: the pointer's test point is 5 pixels right and down.
  device_.Click(ClickX(45), ClickY(191)).Wait(1).Do(top);
  device_.Click(ClickX(162), ClickY(199)).Wait(1).Do(top);
  device_.Click(ClickX(163), ClickY(199)).Wait(1).Do(top);
  device_.Click(ClickX(130), ClickY(190)).Wait(1).Do(top);
  device_.Click(ClickX(20), ClickY(195));
  ShowPage(viewer_, 3);  // 97 lines
  EXPECT_EQ(tops, (std::vector<int>{27, 27, 1, 27, 1, 27, 27, 27}));
  EXPECT_TRUE(device_.ScriptDone());

  // Extract by its button: the file appears, the page stays.
  const std::string name = ReviewExtractName(Record(0).gameName.View());
  device_.Click(ClickX(180), ClickY(195)).Wait(1).Do([&] { EXPECT_TRUE(files_.Exists(name)); }).Key(27);
  ShowPage(viewer_, 0);
  EXPECT_TRUE(files_.Exists(name));
  EXPECT_EQ(device_.Tones().size(), 2u);
}

class NoPointerPage : public PageFixture {
 protected:
  NoPointerPage() : PageFixture(false) {}
};

TEST_F(NoPointerPage, ClicksDoNothingWithoutAPointer) {
  EXPECT_FALSE(screen_.MouseEnabled);
  device_.Click(ClickX(20), ClickY(195)).Do([&] { EXPECT_EQ(page_.topLine, 1); });
  device_.Click(ClickX(130), ClickY(195)).Do([&] { EXPECT_EQ(page_.topLine, 1); }).Key('q');
  ShowPage(viewer_, 3);
  EXPECT_TRUE(device_.ScriptDone());
  EXPECT_FALSE(device_.PointerShown());
}

// S, s, Delete and the Screen Shot button open the review's shots (one key a
// picture) and the page comes back at the same top line; without the file, or
// on a review without shots, or on an article, they do nothing.
class ShotPage : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // A shot file of blank pictures, enough for every review of the fixture.
    std::ofstream out(dir_.path / "ZYN93-05.DAT", std::ios::binary);
    const std::string picture(64768, '\0');
    for (int k = 0; k < 24; ++k) out << picture;
  }
};

TEST_F(ShotPage, SDeleteAndTheButtonShowTheShotsThenThePageAgain) {
  settings_.screenShotsAvailable = true;
  const ReviewRecord r = Record(1);
  ASSERT_GT(r.shotCount, 0);
  ASSERT_GT(r.textLineCount + 20, 26);  // a second screenful to come back to

  struct Opener {
    const char* name;
    std::function<void(test::HeadlessDevice&)> open;
  } openers[] = {
      {"S", [](test::HeadlessDevice& d) { d.Key('S'); }},
      {"s", [](test::HeadlessDevice& d) { d.Key('s'); }},
      {"Delete", [](test::HeadlessDevice& d) { d.Extended(scan::kDel); }},
      {"button", [](test::HeadlessDevice& d) { d.Click(ClickX(240), ClickY(195)).Wait(1); }},
  };
  for (const Opener& o : openers) {
    SCOPED_TRACE(o.name);
    std::vector<uint8_t> before;
    device_.Extended(scan::kPgDn).Do([&] { before = FrameCopy(); });
    o.open(device_);
    for (int k = 0; k < r.shotCount; ++k) device_.Key('q');  // each ends one picture, not the page
    device_.Do([&] {
      EXPECT_EQ(page_.topLine, 27);
      EXPECT_TRUE(FrameCopy() == before);
      for (int e = 0; e < 256; ++e) ASSERT_EQ(device_.Palette()[e], screen_.palette.Entry(e)) << e;
    });
    device_.Key(27);
    ShowPage(viewer_, 1);
    EXPECT_TRUE(device_.ScriptDone());
  }
}

TEST_F(ShotPage, ShotKeysDoNothingWhereTheyDoNotApply) {
  struct Case {
    const char* name;
    uint8_t page;
    bool available;
  } cases[] = {{"file absent", 1, false}, {"review without shots", 0, true}, {"article", 218, true},
               {"ranking", 160, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.screenShotsAvailable = c.available;
    device_.Key('S').Extended(scan::kDel).Click(ClickX(240), ClickY(195)).Wait(1).Key('q').Key('q');
    ShowPage(viewer_, c.page);
    EXPECT_EQ(device_.ScriptLeft(), 1u);  // the first q quit
    ShowPage(viewer_, 0);                 // the second quits this one
  }
}

// E and S on pages without a review write nothing and sound nothing.
TEST_F(PageFixture, ExtractKeysDoNothingWithoutAReview) {
  for (const uint8_t id : {uint8_t(160), uint8_t(161), uint8_t(201), uint8_t(219)}) {
    device_.Keys("Ee").Extended(18).Key(27);
    ShowPage(viewer_, id);
  }
  EXPECT_TRUE(device_.Tones().empty());
  for (const auto& e : fs::directory_iterator(dir_.path))
    EXPECT_NE(e.path().extension(), ".rev") << e.path();
}

// ---- Article pages ---------------------------------------------------------

std::string ArticleLine(const Article& a, int n) {
  std::string text(a.text.begin(), a.text.end()), line;
  int at = 1;
  for (char c : text) {
    if (c == '\r') { ++at; continue; }
    if (c != '\n' && at == n) line += c;
  }
  return line.substr(0, 60);
}

TEST_F(PageFixture, ArticlePagesHoldTheirWholeTextLineByLine) {
  for (const Article& a : issue_.articles) {
    SCOPED_TRACE("article " + std::to_string(a.id));
    FillPage(viewer_, a.id);
    ASSERT_EQ(page_.buffer.lineCount, ExpectedLines(a.id));
    EXPECT_EQ(page_.buffer.pageLength, 29);
    EXPECT_FALSE(page_.review);
    for (int n = 1; n <= page_.buffer.lineCount; ++n) ASSERT_EQ(page_.buffer.Line(n), ArticleLine(a, n)) << n;
    EXPECT_EQ(page_.buffer.Line(page_.buffer.lineCount + 1), "");
  }
  // The article table's shapes: Disney one screenful ending in its last text
  // line, the releases table four screenfuls, Electronic Arts whole at 188.
  FillPage(viewer_, 218);
  EXPECT_EQ(page_.buffer.lineCount, 11);
  EXPECT_NE(page_.buffer.Line(11), "");
  FillPage(viewer_, 225);
  EXPECT_EQ(page_.buffer.Line(page_.buffer.lineCount), "");
  EXPECT_EQ(page_.buffer.Line(page_.buffer.lineCount - 1), "");
  EXPECT_NE(page_.buffer.Line(page_.buffer.lineCount - 2), "");
  FillPage(viewer_, 213);  // its received text keeps the final pair: an empty last line
  EXPECT_EQ(page_.buffer.Line(page_.buffer.lineCount), "");
  FillPage(viewer_, 219);
  EXPECT_EQ(page_.buffer.lineCount, 188);
  EXPECT_NE(page_.buffer.Line(187), "");

  std::vector<int> tops;
  device_.Do([&] { tops.push_back(page_.topLine); });
  for (int k = 0; k < 4; ++k) device_.Extended(scan::kPgDn).Do([&] { tops.push_back(page_.topLine); });
  device_.Key(27);
  ShowPage(viewer_, 201);
  EXPECT_EQ(tops, (std::vector<int>{1, 30, 59, 88, 88}));
}

TEST(ArticleConversion, CarriageReturnsLineFeedsAndTheLineLimit) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty text", "", {""}},
      {"no final break", "ab\r\ncd", {"ab", "cd"}},
      {"final pair opens no line", "ab\r\ncd\r\n", {"ab", "cd", ""}},
      {"line feeds alone are dropped", "a\nb\nc", {"abc"}},
      {"carriage returns alone break", "a\rb", {"a", "b"}},
      {"empty lines stay", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
      {"tab kept as a character", "\tx\ty", {"\tx\ty"}},
      {"61 characters keep 60", std::string(61, 'x') + "\r\ny", {std::string(60, 'x'), "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageBuffer page;
    page.SetLine(1, "left over");
    page.SetLine(5, "left over");
    ConvertArticle(page, {reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()});
    ASSERT_EQ(page.lineCount, c.lines.size());
    for (size_t n = 0; n < c.lines.size(); ++n) EXPECT_EQ(page.Line(int(n) + 1), c.lines[n]) << n;
    EXPECT_EQ(page.Line(int(c.lines.size()) + 1), "");
  }
}

// More lines than the buffer holds: the first 255 are kept, nothing beyond.
TEST(ArticleConversion, ATextPastTheBufferStopsStoring) {
  std::string text;
  for (int n = 1; n <= 300; ++n) text += "line " + std::to_string(n) + "\r\n";
  PageBuffer page;
  ConvertArticle(page, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  EXPECT_EQ(page.lineCount, 255);
  EXPECT_EQ(page.Line(1), "line 1");
  EXPECT_EQ(page.Line(255), "line 255");
  EXPECT_EQ(page.Line(256), "");
}

// A tab takes one column and shows nothing: drawn like a space in its place.
TEST_F(PageFixture, ATabTakesOneBlankColumn) {
  auto draw = [&](const std::string& text) {
    ConvertArticle(page_.buffer, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    page_.buffer.pageLength = 29;
    page_.review.reset();
    page_.topLine = 1;
    DrawPage(viewer_);
    return FrameCopy();
  };
  EXPECT_TRUE(draw("GAME\tGROUP\t06-09-93") == draw("GAME GROUP 06-09-93"));
  EXPECT_FALSE(draw("GAME\tGROUP") == draw("GAMEGROUP"));
}

// ---- Pages outside the table ----------------------------------------------

TEST_F(PageFixture, APageIdOutsideTheTableShowsAnEmptyPageWithItsButtons) {
  for (const int id : {151, 159, 162, 170, 171, 202, 203, 212, 229, 255}) {
    SCOPED_TRACE("page " + std::to_string(id));
    ASSERT_EQ(FindArticle(uint8_t(id)), nullptr);
    device_.Do([&] {
      EXPECT_EQ(page_.buffer.lineCount, 0);
      EXPECT_EQ(page_.buffer.pageLength, id > 170 ? 29 : 26);
      EXPECT_FALSE(page_.review);
      EXPECT_TRUE(BackgroundOnly(0, 0, 319, 187));
      EXPECT_EQ(screen_.zones.count, 3);
      EXPECT_EQ(device_.Pixel(8, 189), kBevelLight);
    });
    device_.Extended(scan::kPgDn).Extended(scan::kPgUp).Keys("ES").Do([&] { EXPECT_EQ(page_.topLine, 1); }).Key(27);
    ShowPage(viewer_, uint8_t(id));
    EXPECT_TRUE(device_.ScriptDone());
  }
  EXPECT_TRUE(device_.Tones().empty());
}

// A new viewing starts at the top, whatever the last one left.
TEST_F(PageFixture, EveryViewingStartsAtTheTop) {
  device_.Extended(scan::kPgDn).Extended(scan::kPgDn).Key(27);
  ShowPage(viewer_, 3);
  EXPECT_EQ(page_.topLine, 53);
  device_.Do([&] { EXPECT_EQ(page_.topLine, 1); }).Key(27);
  ShowPage(viewer_, 3);
}

}  // namespace
}  // namespace zyn
