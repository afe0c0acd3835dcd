#pragma once
// An indexed PNG written as a file (zynpack/png_read.h encodes it).
#include <filesystem>
#include <string>

#include "zynpack/png_read.h"

namespace zynpack {

// Writes the picture whole, the one way every file is written (never through
// a link at the name); false with the reason in `error`.
bool WriteIndexedPng(const std::filesystem::path& file, const IndexedImage& image, std::string& error);

}  // namespace zynpack
