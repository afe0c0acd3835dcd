/*
 * Encodes the picture in memory first, so an encoding failure returns before the file is touched;
 * a system_error from the write becomes text in `error`.
 */
#include "zynpack/png_write.h"

#include <system_error>
#include <vector>

#include "platform/whole_file.h"

namespace zynpack {

bool WriteIndexedPng(const std::filesystem::path& file, const IndexedImage& image, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!EncodeIndexedPng(image, bytes, error)) return false;
  try {
    zyn::WriteWholeFile(file, file.string() + ".tmp", bytes.data(), bytes.size());
  } catch (const std::system_error& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace zynpack
