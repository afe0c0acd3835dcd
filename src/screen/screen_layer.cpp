/*
 * Builds the layer from a device and three byte tables, given directly or taken from an Issue, and
 * expands the fonts at once so text can be drawn straight after construction.
 */
#include "screen/screen_layer.h"

#include "embedded/issue.h"
#include "screen/text_writer.h"

namespace zyn {

ScreenLayer::ScreenLayer(Device& d, std::span<const uint8_t, kFontTableBytes> fontTable,
                         std::span<const uint8_t, kFrameBytes> menuBg, std::span<const uint8_t, kFrameBytes> pageBg)
    : device(d), fontSource(fontTable), menuBackground(menuBg), pageBackground(pageBg), MouseEnabled(d.HasPointer()) {
  LoadFonts(*this);
}

ScreenLayer::ScreenLayer(Device& d, const Issue& issue)
    : ScreenLayer(d, issue.fontTable, issue.menuBackground, issue.pageBackground) {}

}  // namespace zyn
