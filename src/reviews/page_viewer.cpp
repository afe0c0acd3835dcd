/*
 * Shows one page of the magazine, a review, a ranking or an article, until the reader leaves it.
 * ShowPage has FillPage put the text into v.page, then loops: a key or a clicked zone becomes one
 * key code, and the switch moves topLine, writes the extract or shows the screen shots. DrawPage
 * paints from v.page and sets the zones that the next pass tests, so it must run after the page is
 * filled and after each change of topLine.
 */
#include "reviews/page_viewer.h"

#include "articles/article_store.h"
#include "common/keys.h"
#include "reviews/page_geometry.h"
#include "reviews/review_extract.h"
#include "reviews/review_page.h"
#include "screen/key_input.h"
#include "screen/palette.h"
#include "screen/panels.h"
#include "screen/text_writer.h"
#include "shots/shot_viewer.h"
#include "stats/group_pages.h"

namespace zyn {

namespace {

constexpr int kButtonY = 190;
constexpr uint16_t kZoneTop = 191;
constexpr uint16_t kZoneBottom = 199;
constexpr int kFirstOptionalButtonX = 167;

HotZone ButtonZone(int x1, int x2, uint16_t key) {
  HotZone z;
  z.x1 = uint16_t(x1);
  z.y1 = kZoneTop;
  z.x2 = uint16_t(x2);
  z.y2 = kZoneBottom;
  z.key = key;
  return z;
}

// A record with an empty game name counts as no review: the page then has no ratings, no extract
// and no screen shots.
bool HasReview(const PageState& p) { return p.review && !p.review->gameName.View().empty(); }

bool ShotsApply(const PageViewer& v) {
  return HasReview(v.page) && v.page.review->shotCount > 0 && v.settings.screenShotsAvailable;
}

// Every page turns and leaves; a review also saves its extract, and shows its
// screen shots where it has some.
void OfferPageKeys(PageViewer& v) {
  KeyCode keys[7] = {kKeyEsc, kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn};
  size_t n = 5;
  if (HasReview(v.page)) keys[n++] = 'E';
  if (ShotsApply(v)) keys[n++] = 'S';
  v.screen.device.OfferKeys(std::span<const KeyCode>(keys, n));
}

}  // namespace

// Lines are numbered from 1. A CR ends a line and an LF is skipped, so "A", CR, LF, "B" gives two
// lines, and a CR at the very end adds an empty one. Empty text gives one empty line. Characters
// beyond kPageLineChars are dropped, not wrapped.
void ConvertArticle(PageBuffer& page, std::span<const uint8_t> text) {
  page.Clear();
  int line = 1;
  for (const uint8_t c : text) {
    if (c == 13) {
      ++line;
      continue;
    }
    if (c == 10) continue;
    // Lines past the buffer are counted but never stored.
    if (line > kPageBufferLines) continue;
    PageLine& l = page.lines[line];
    if (l.length < kPageLineChars) l.chars[l.length++] = char(c);
  }
  page.lineCount = uint8_t(line < kPageBufferLines ? line : kPageBufferLines);
}

void FillPage(PageViewer& v, uint8_t pageId) {
  PageState& p = v.page;
  p.buffer.Clear();
  p.buffer.lineCount = 0;  // an id outside the table leaves an empty page
  p.review.reset();
  // Set only by the article branch. It stays empty for the other pages, so the conversion at the
  // end cannot overwrite lines that a filler has written.
  std::optional<std::span<const uint8_t>> article;
  if (pageId <= kLastReviewNumber) {
    p.review = FillReviewPage(p.buffer, v.dir, v.issue, pageId);
  } else if (pageId == kRankingsBySizePage) {
    FillRankingsBySize(p.buffer, v.stats, v.issue);
  } else if (pageId == kRankingsByScorePage) {
    FillRankingsByScore(p.buffer, v.stats, v.issue);
  } else if (pageId > 170) {
    article = ArticleText(v.issue, pageId);
  }
  p.buffer.pageLength = kReviewPageLength;
  if (pageId > 170) {
    p.buffer.pageLength = kArticlePageLength;
    p.review.reset();
    if (article) ConvertArticle(p.buffer, *article);
  }
}

// Paints the whole page anew and leaves the page state as it is; only the screen and its zones
// change.
void DrawPage(PageViewer& v) {
  ScreenLayer& s = v.screen;
  const PageState& p = v.page;
  ShowBackground(s, Background::Page, false);

  if (HasReview(p)) {
    const ReviewRecord& r = *p.review;
    DrawTitle(s, 10, 171, 1, "Playability", 1);
    DrawTitle(s, 10, 181, 1, "Graphics", 1);
    DrawTitle(s, 160, 171, 1, "Originality", 1);
    DrawTitle(s, 160, 181, 1, "Sound", 1);
    DrawRatingBar(s, 80, 172, r.playability);
    DrawRatingBar(s, 80, 181, r.graphics);
    DrawRatingBar(s, 230, 172, r.originality);
    DrawRatingBar(s, 230, 181, r.soundRating);
  }

  // Zones 1 to 3 are always Quit, Page Up and Page Down; the others follow.
  DrawButton(s, 10, kButtonY, "Quit");
  DrawButton(s, 45, kButtonY, "Page Up");
  DrawButton(s, 100, kButtonY, "Page Down");
  s.zones[1] = ButtonZone(10, 40, kKeyEsc);
  s.zones[2] = ButtonZone(45, 95, kKeyUp);
  s.zones[3] = ButtonZone(100, 162, kKeyDown);
  // Setting the count drops the optional zones of the previous drawing, so that Add does not pile
  // them up with each redraw.
  s.zones.count = 3;
  int x = kFirstOptionalButtonX;
  if (HasReview(p)) {
    DrawButton(s, x, kButtonY, "Extract");
    s.zones.Add(ButtonZone(x, x + 50, ExtendedKey(18)));  // Alt-E
    x += 55;
    if (ShotsApply(v)) {
      DrawButton(s, x, kButtonY, "Screen Shot");
      s.zones.Add(ButtonZone(x, x + 74, kKeyDel));
    }
  }

  const int top = p.topLine;
  const int count = p.buffer.lineCount;
  const int length = p.buffer.pageLength;
  // The last line to show. With 50 lines and a page length of 20, top 1 gives 20 and top 41 gives
  // 50. An empty page gives 0, below top, so the loop draws nothing.
  const int last = (count - top + 1 > length) ? top + length - 1 : count;
  for (int i = top; i <= last; ++i) DrawText(s, kPageTextX, kPageTextY + (i - top) * kPageLinePitch, p.buffer.Line(i));

  ShowMouse(s);
}

void ShowPage(PageViewer& v, uint8_t pageId) {
  ScreenLayer& s = v.screen;
  PageState& p = v.page;
  s.zones.Clear();
  ShowBackground(s, Background::Page, false);
  p.topLine = 1;
  FillPage(v, pageId);
  DrawPage(v);

  for (bool quit = false; !quit;) {
    OfferPageKeys(v);
    KeyCode key = kKeyNone;
    // HitZone answers 0 for no zone, which is why the zones start at 1. A zone carries a key code,
    // so clicks and keys share the switch below.
    if (const int zone = HitZone(s); zone != 0) key = s.zones[zone].key;
    // A key overrides a click of the same pass. KeyAvailable waits on the
    // device when nothing is there, so sitting on a page costs nothing.
    if (const KeyCode k = PollKeyCode(s.device); k != kKeyNone) key = k;

    const int length = p.buffer.pageLength;
    switch (key) {
      case kKeyEsc:
      case 'Q':
      case ExtendedKey(16):  // Alt-Q
        quit = true;
        break;
      case 'E':
      case ExtendedKey(18):  // Alt-E
        if (HasReview(p)) WriteReviewExtract(s.device, v.dir, p.buffer, p.review->gameName.View());
        break;
      case kKeyUp:
      case kKeyPgUp:
        if (p.topLine > 1) {
          p.topLine = (length >= p.topLine) ? 1 : p.topLine - length;
          DrawPage(v);
        }
        break;
      case kKeyDown:
      case kKeyPgDn:
        // Turns only if lines remain below the screen. With 50 lines and a length of 20, top goes
        // 1, 21, 41 and stays, since 10 lines are left; with exactly 40 lines it stays at 21, so
        // no blank page follows.
        if (p.buffer.lineCount - p.topLine + 1 > length) {
          p.topLine += length;
          DrawPage(v);
        }
        break;
      case 'S':
      case kKeyDel:
        // Tested again here, so the key does nothing on a page without shots. The redraw
        // afterwards brings the page back at the same topLine.
        if (ShotsApply(v)) {
          ShowReviewShots(s, {v.dir, v.issue.shots}, p.review->firstShot, p.review->shotCount);
          DrawPage(v);
        }
        break;
      default:
        break;
    }
  }

  ShowBackground(s, Background::Menu, true);
}

}  // namespace zyn
