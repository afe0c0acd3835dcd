#include "shots/shot_viewer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "common/run_error.h"
#include "screen/palette.h"
#include "screen/panels.h"

namespace zyn {

namespace {

constexpr size_t kShotPaletteBytes = 768;

}  // namespace

void ShowShotPicture(ScreenLayer& s, const DosDir& dir, uint8_t picture) {
  Device& d = s.device;
  {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kShotPictureBytes]);
    if (!buffer) throw RunError(kErrHeapOverflow, ZYN_AT(kModShots), "no memory for a screen shot");
    // The whole picture is read before the screen is touched: a short or
    // unreadable file ends in the error report over the page, never in half a picture.
    DosFile file = dir.Open(kShotFileName, ZYN_AT(kModShots));
    file.Seek(uint64_t(kShotPictureBytes) * picture, ZYN_AT(kModShots));
    file.Read(buffer.get(), kShotPictureBytes, ZYN_AT(kModShots));
    file.Close(ZYN_AT(kModShots));

    d.WritePalette(buffer.get());
    std::copy_n(buffer.get() + kShotPaletteBytes, kFrameBytes, d.FrameBuffer());
  }  // the buffer is free again before the reader looks at the picture
  WaitKeyOrClick(s);
  const std::array<uint8_t, 768> black{};
  d.WritePalette(black.data());
}

void ShowReviewShots(ScreenLayer& s, const DosDir& dir, uint8_t first, uint8_t count) {
  HideMouse(s);
  for (int i = 0; i < count; ++i) ShowShotPicture(s, dir, uint8_t(first + i));
  ShowBackground(s, Background::Page, false);
  ShowBackground(s, Background::Nothing, true);
  ShowMouse(s);
}

void ShowScreenShot(ScreenLayer& s, const DosDir& dir, const Settings& settings, uint8_t picture) {
  if (!settings.screenShotsAvailable) return;
  HideMouse(s);
  ShowShotPicture(s, dir, picture);
  ShowBackground(s, Background::Page, false);
  ShowBackground(s, Background::Nothing, true);
  ShowMouse(s);
}

}  // namespace zyn
