#pragma once
// Code page 437, the character set of the text screen and the scroller font:
// mapping UTF-8 sources onto its bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zynpack {

// The code page 437 byte that shows this character, if there is one. Bytes 1 to
// 31 and 127 are reached through their glyph forms (U+263A, U+2191 ...).
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// The character code page 437 shows for byte b.
char32_t UnicodeFromCp437(uint8_t b);

// Decodes one UTF-8 character at `pos`, advancing it; nullopt on a malformed
// sequence (pos is then advanced past the bad byte).
std::optional<char32_t> NextUtf8(std::string_view s, size_t& pos);

// Converts a UTF-8 text to code page 437. On failure returns false with `error`
// naming the character and its position (1-based, in characters).
bool Utf8ToCp437(std::string_view in, std::string& out, std::string& error);

}  // namespace zynpack
