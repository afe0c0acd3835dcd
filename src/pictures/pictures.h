#pragma once
// The full-screen pictures: the title at start-up and the adverts of the
// advert menu, each decoded straight into the frame buffer while the palette
// is black and faded in.
#include <cstdint>

#include "embedded/issue.h"
#include "screen/screen_layer.h"

namespace zyn {

// Shows the title picture and fades it in.
void ShowTitle(ScreenLayer& s, const Issue& issue);

// Shows advert n (1 the scroller, 2 and 4 pictures, any other number a brief
// black screen) and returns with the menu background on the screen.
void ShowAdvert(ScreenLayer& s, const Issue& issue, uint8_t advert);

}  // namespace zyn
