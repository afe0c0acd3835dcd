#include "shots/shot_viewer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>

#include "common/run_error.h"
#include "screen/palette.h"
#include "screen/panels.h"

namespace zyn {

namespace {

constexpr size_t kShotPaletteBytes = 768;

}  // namespace

bool ShotsAvailable(const ShotSource& source) {
  return !source.carried.empty() || source.dir.Exists(kShotFileName);
}

void ShowShotPicture(ScreenLayer& s, const ShotSource& source, uint8_t picture) {
  Device& d = s.device;
  const uint64_t at = uint64_t(kShotPictureBytes) * picture;
  if (!source.carried.empty()) {
    // A picture past the last is a short file, as it would be on disk.
    if (at + kShotPictureBytes > source.carried.size())
      throw RunError(kErrDiskRead, ZYN_AT(kModShots), "the issue has no screen shot " + std::to_string(picture));
    const uint8_t* shot = source.carried.data() + at;
    d.WritePalette(shot);
    std::copy_n(shot + kShotPaletteBytes, kFrameBytes, d.FrameBuffer());
  } else {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kShotPictureBytes]);
    if (!buffer) throw RunError(kErrHeapOverflow, ZYN_AT(kModShots), "no memory for a screen shot");
    // The whole picture is read before the screen is touched: a short or
    // unreadable file ends in the error report over the page, never in half a picture.
    DosFile file = source.dir.Open(kShotFileName, ZYN_AT(kModShots));
    file.Seek(at, ZYN_AT(kModShots));
    file.Read(buffer.get(), kShotPictureBytes, ZYN_AT(kModShots));
    file.Close(ZYN_AT(kModShots));

    d.WritePalette(buffer.get());
    std::copy_n(buffer.get() + kShotPaletteBytes, kFrameBytes, d.FrameBuffer());
  }  // the buffer is free again before the reader looks at the picture
  WaitKeyOrClick(s);
  const std::array<uint8_t, 768> black{};
  d.WritePalette(black.data());
}

void ShowReviewShots(ScreenLayer& s, const ShotSource& source, uint8_t first, uint8_t count) {
  HideMouse(s);
  for (int i = 0; i < count; ++i) ShowShotPicture(s, source, uint8_t(first + i));
  ShowBackground(s, Background::Page, false);
  ShowBackground(s, Background::Nothing, true);
  ShowMouse(s);
}

void ShowScreenShot(ScreenLayer& s, const ShotSource& source, const Settings& settings, uint8_t picture) {
  if (!settings.screenShotsAvailable) return;
  HideMouse(s);
  ShowShotPicture(s, source, picture);
  ShowBackground(s, Background::Page, false);
  ShowBackground(s, Background::Nothing, true);
  ShowMouse(s);
}

}  // namespace zyn
