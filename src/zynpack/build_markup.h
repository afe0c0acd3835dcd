#pragma once
// The colour markup of the sources, turned into the code pairs the writers
// read: `{N}` and `{fN}` on the graphics screen, `{X}` and `{bN}` on the text
// screen.
#include <string>
#include <string_view>

namespace zynpack {

// Printable ASCII with `{N}` (font-1 colour, 0xFA N) and `{fN}` (font, 0xFB N).
// `visible` receives the number of characters that take a column.
bool GraphicsMarkup(std::string_view in, std::string& out, size_t& visible, std::string& error);

// UTF-8 with `{X}` (foreground 0-9/A-F, 0xF9 X) and `{bN}` (background 0-7,
// 0xFE N), converted to code page 437; a character that is itself 0xF9 or 0xFE
// is stored doubled.
bool TextScreenMarkup(std::string_view in, std::string& out, size_t& visible, std::string& error);

}  // namespace zynpack
