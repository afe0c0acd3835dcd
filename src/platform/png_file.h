#pragma once
// Writes true-colour pictures (0xAARRGGBB, alpha ignored) as PNG files: the
// F12 screenshot, and the tests' screen dumps.
#include <cstdint>
#include <string>
#include <vector>

namespace zyn {

// The PNG file's bytes; empty if the encoder failed.
std::vector<uint8_t> EncodeRgbPng(const uint32_t* pixels, int width, int height);

// Writes the picture whole at `path`, replacing whatever is there (see WholeFile).
bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace zyn
