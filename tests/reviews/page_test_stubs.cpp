// TEST-ONLY STAND-INS, to be deleted when the ranking pages and the screen-shot
// viewer land: just enough of FillRankingsBySize/ByScore and ShowReviewShots
// for the page viewer's tests to link and run. What the tests check of them
// (41 lines, one key or click per picture, the page background and interface
// palette afterwards) holds for the real ones too.
#include "screen/palette.h"
#include "screen/panels.h"
#include "shots/shot_viewer.h"
#include "stats/group_pages.h"

namespace zyn {

namespace {
void FillRankings(PageBuffer& page, const char* first, const char* second) {
  page.Clear();
  page.SetLine(1, std::string("\xFA" "1") + first);
  page.SetLine(27, std::string("\xFA" "1") + second);
  page.lineCount = kRankingPageLines;
}
}  // namespace

void FillRankingsBySize(PageBuffer& page, const GroupStats&, const Issue&) {
  FillRankings(page, "Total Meggage per Group this Issue", "Cumulative Meggage per Group");
}
void FillRankingsByScore(PageBuffer& page, const GroupStats&, const Issue&) {
  FillRankings(page, "Group Score for this Issue", "Cumulative Group Score");
}

void ShowReviewShots(ScreenLayer& s, const DosDir&, uint8_t, uint8_t count) {
  for (int k = 0; k < count; ++k) {
    ShowBackground(s, Background::Black, false);
    WaitKeyOrClick(s);
  }
  ShowBackground(s, Background::Page, true);
}

}  // namespace zyn
