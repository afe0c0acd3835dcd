#pragma once
// The review extract: the whole page of the current review as a plain text
// file in the current directory, confirmed by two tones.
#include <string>
#include <string_view>

#include "common/dos_files.h"
#include "common/page_buffer.h"
#include "common/device.h"

namespace zyn {

// The first eight characters of the game's name, cleaned, plus ".rev".
std::string ReviewExtractName(std::string_view gameName);

// Writes lines 1 to the line count without their colour and font codes, each
// ending in CR LF, then sounds the confirmation.
void WriteReviewExtract(Device& d, const DosDir& dir, const PageBuffer& page, std::string_view gameName);

}  // namespace zyn
