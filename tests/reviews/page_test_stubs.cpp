// TEST-ONLY STAND-IN, to be deleted when the screen-shot viewer lands: just
// enough of ShowReviewShots for the page viewer's tests to link and run.
#include "screen/palette.h"
#include "screen/panels.h"
#include "shots/shot_viewer.h"

namespace zyn {

void ShowReviewShots(ScreenLayer& s, const DosDir&, uint8_t, uint8_t count) {
  for (int k = 0; k < count; ++k) {
    ShowBackground(s, Background::Black, false);
    WaitKeyOrClick(s);
  }
  ShowBackground(s, Background::Page, true);
}

}  // namespace zyn
