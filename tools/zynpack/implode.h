#pragma once
// Our method-6 compressor. Its output, behind the flags word, decodes by the
// end rule alone to exactly the input.
#include <cstdint>
#include <span>
#include <vector>

namespace zynpack {

struct ImplodeSettings {
  bool largeWindow = false;  // 8 KB dictionary (flags bit value 2)
  bool threeTrees = false;   // literal tree present (flags bit value 4)
  uint16_t Flags() const { return uint16_t((largeWindow ? 2 : 0) | (threeTrees ? 4 : 0)); }
};

// The stream alone (no flags word).
std::vector<uint8_t> ImplodeStream(std::span<const uint8_t> input, ImplodeSettings settings);

// The flags word followed by the stream: a blob.
std::vector<uint8_t> ImplodeBlob(std::span<const uint8_t> input, ImplodeSettings settings);

// The smallest blob of the four settings.
std::vector<uint8_t> ImplodeSmallest(std::span<const uint8_t> input);

}  // namespace zynpack
