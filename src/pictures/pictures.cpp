#include "pictures/pictures.h"

#include <algorithm>
#include <array>

#include "embedded/data_files.h"
#include "pictures/scroller.h"
#include "screen/palette.h"
#include "screen/panels.h"

namespace zyn {

namespace {

void BlackPalette(Device& d) {
  const std::array<uint8_t, 768> black{};
  d.WritePalette(black.data());
}

// Decoded while the palette is black, so only the fade shows it.
void ShowPicture(ScreenLayer& s, const Picture& picture) {
  ExplodePicture(picture, s.device.FrameBuffer());
  FadeIn(s, picture.palette);
}

}  // namespace

void ShowTitle(ScreenLayer& s, const Issue& issue) {
  BlackPalette(s.device);
  ShowPicture(s, issue.title);
}

void ShowAdvert(ScreenLayer& s, const Issue& issue, uint8_t advert) {
  BlackPalette(s.device);
  HideMouse(s);
  ShowBackground(s, Background::Black, false);
  switch (advert) {
    case 1:
      ScrollerAdvert(s, issue);
      break;
    case 2:
    case 4:
      ShowPicture(s, advert == 2 ? issue.advert2 : issue.advert4);
      WaitKeyOrClick(s);
      break;
    default:
      break;  // no picture: a moment of black
  }
  // No fade out: black at once, then the menu background in the interface colours.
  ShowBackground(s, Background::Black, false);
  ShowBackground(s, Background::Menu, true);
}

}  // namespace zyn
