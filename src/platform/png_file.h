#pragma once
// Writes true-colour pictures (0xAARRGGBB, alpha ignored) as PNG files: the
// F12 screenshot, and the tests' screen dumps.
#include <cstdint>
#include <string>

namespace zyn {

bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace zyn
