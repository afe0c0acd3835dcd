#pragma once
// Screen shots from the screen-shot file ZYN93-05.DAT: 64,768-byte pictures
// (a 768-byte palette, then 320x200 pixels) back to back, no header.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/dos_files.h"
#include "common/settings.h"
#include "screen/screen_layer.h"

namespace zyn {

inline constexpr const char* kShotFileName = "ZYN93-05.DAT";
inline constexpr size_t kShotPictureBytes = 64768;

// Where the pictures come from: the screen shots the issue carries (the
// screen-shot file's bytes, Issue::shots), else the screen-shot file in `dir`.
struct ShotSource {
  ShotSource(const DosDir& d, std::span<const uint8_t> c = {}) : dir(d), carried(c) {}  // NOLINT: a folder is a source
  const DosDir& dir;
  std::span<const uint8_t> carried;
};

// Whether there are screen shots to show.
bool ShotsAvailable(const ShotSource& source);

// Shows picture k until a key (consumed) or a click, then blacks the palette.
// The file is opened, read and closed for this picture alone.
void ShowShotPicture(ScreenLayer& s, const ShotSource& source, uint8_t picture);

// Every picture first .. first + count - 1 in turn, then the page background
// and the interface palette. The caller redraws its page at the same place.
void ShowReviewShots(ScreenLayer& s, const ShotSource& source, uint8_t first, uint8_t count);

// One picture from the screen-shot menu; nothing at all without the file.
void ShowScreenShot(ScreenLayer& s, const ShotSource& source, const Settings& settings, uint8_t picture);

}  // namespace zyn
