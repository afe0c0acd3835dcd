#pragma once
// ANSI text screens: code page 437 bytes with SGR colour sequences, read into
// cells of character and attribute as the text screen holds them.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "zynpack/build_diag.h"

namespace zynpack {

// Reads `file` into `rows` rows of 80 cells (character, attribute), 160 bytes a
// row. Missing rows and cells are blanks in light grey on black. Problems go to
// `diag`; returns false if there was any.
bool ReadAnsiScreen(const std::filesystem::path& file, int rows, std::vector<uint8_t>& cells, Diag& diag);

// The same from bytes already read (`file` only names them in messages).
bool ParseAnsiScreen(const std::vector<uint8_t>& bytes, const std::filesystem::path& file, int rows,
                     std::vector<uint8_t>& cells, Diag& diag);

}  // namespace zynpack
