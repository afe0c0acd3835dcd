#pragma once
// Our method-6 compressor. Its output, behind the flags word, decodes by the
// end rule alone to exactly the input.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zynpack {

struct ImplodeSettings {
  bool largeWindow = false;  // 8 KB dictionary (flags bit value 2)
  bool threeTrees = false;   // literal tree present (flags bit value 4)
  uint16_t Flags() const { return uint16_t((largeWindow ? 2 : 0) | (threeTrees ? 4 : 0)); }
};

// How a stream ends. The decoder stops after a symbol once (bits consumed / 8)
// + 1 reaches the stream size, so the last symbol must reach into the last
// byte from an earlier one; these tell which endings a stream needed.
struct ImplodeReport {
  uint64_t bits = 0;               // trees and symbols
  bool endsOnByteBoundary = false; // the last symbol takes the last bit of a byte
  bool padded = false;             // ... and one more byte follows, so the decoder stops
  bool endingRecoded = false;      // the cheapest parse would have stopped a symbol early
  bool literalLengthened = false;  // ... and only a longer code for the last byte helped
};

// Inputs up to 512 MB; larger ones throw std::length_error.

// The stream alone (no flags word).
std::vector<uint8_t> ImplodeStream(std::span<const uint8_t> input, ImplodeSettings settings,
                                   ImplodeReport* report = nullptr);

// The flags word followed by the stream: a blob.
std::vector<uint8_t> ImplodeBlob(std::span<const uint8_t> input, ImplodeSettings settings);

// The smallest blob of the four settings, or of those a fixed dictionary size
// or tree count leaves.
std::vector<uint8_t> ImplodeSmallest(std::span<const uint8_t> input,
                                     std::optional<bool> largeWindow = std::nullopt,
                                     std::optional<bool> threeTrees = std::nullopt,
                                     ImplodeReport* report = nullptr);

}  // namespace zynpack
