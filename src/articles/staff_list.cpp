#include "articles/staff_list.h"

#include <algorithm>

#include "common/keys.h"
#include "screen/key_input.h"
#include "screen/palette.h"
#include "screen/panels.h"

namespace zyn {

namespace {

constexpr int kRowBytes = kTextCols * 2;
constexpr uint8_t kCursorHiddenStart = 14, kCursorHiddenEnd = 0;
constexpr uint8_t kUnderlineStart = 13, kUnderlineEnd = 14;

// Image rows top to top + 22 on screen rows 1 to 23. Only rows the image
// really holds are copied.
void ShowRows(TextConsole& con, std::span<const uint8_t> image, int top) {
  const int held = int(image.size() / kRowBytes);
  const int rows = std::clamp(held - top, 0, kStaffRowsShown);
  con.Load(image.data() + top * kRowBytes, rows, 1);
}

// The scroll position after an extended key; other keys leave it.
int Scrolled(int top, KeyCode key) {
  switch (key) {
    case kKeyUp: return std::max(top - 1, 0);
    case kKeyDown: return std::min(top + 1, kStaffLastTop);
    case kKeyPgUp: return std::max(top - kStaffRowsShown, 0);
    case kKeyPgDn: return std::min(top + kStaffRowsShown, kStaffLastTop);
    case kKeyHome: return 0;
    case kKeyEnd: return kStaffLastTop;
    default: return top;
  }
}

}  // namespace

void ShowStaffList(ScreenLayer& s, const Issue& issue) {
  Device& d = s.device;
  d.SetTextMode();
  TextConsole& con = d.Console();
  con.Load(issue.staffHeader.data(), 1, 0);
  con.Load(issue.staffFooter.data(), 1, kTextRows - 1);
  con.SetCursorShape(kCursorHiddenStart, kCursorHiddenEnd);
  con.Touch();

  static constexpr KeyCode kStaffKeys[] = {kKeyEsc, kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn, kKeyHome, kKeyEnd};
  int top = 0;
  for (;;) {
    ShowRows(con, issue.staffImage, top);
    d.OfferKeys(kStaffKeys);
    KeyCode key;
    // The poll sleeps on the device until a key comes; only Esc leaves.
    while ((key = PollKeyCode(d)) == kKeyNone) {
    }
    if (key == kKeyEsc) break;
    top = Scrolled(top, key);
  }

  con.SetCursorShape(kUnderlineStart, kUnderlineEnd);
  con.Touch();
  d.SetGraphicsMode();
  ShowBackground(s, Background::Nothing, true);
  ShowMouse(s);
}

}  // namespace zyn
