#pragma once
// Key codes: an ordinary key is its character upper-cased; an extended key is
// 255 + its scan code; 0 means no key.
#include <cstdint>

namespace zyn {

using KeyCode = uint16_t;

inline constexpr KeyCode kKeyNone = 0;
inline constexpr KeyCode kKeyBackspace = 8;
inline constexpr KeyCode kKeyTab = 9;
inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyEsc = 27;
inline constexpr KeyCode ExtendedKey(uint8_t scan) { return KeyCode(255 + scan); }
inline constexpr KeyCode kKeyShiftTab = ExtendedKey(15);
inline constexpr KeyCode kKeyHome = ExtendedKey(71);
inline constexpr KeyCode kKeyUp = ExtendedKey(72);
inline constexpr KeyCode kKeyPgUp = ExtendedKey(73);
inline constexpr KeyCode kKeyLeft = ExtendedKey(75);
inline constexpr KeyCode kKeyRight = ExtendedKey(77);
inline constexpr KeyCode kKeyEnd = ExtendedKey(79);
inline constexpr KeyCode kKeyDown = ExtendedKey(80);
inline constexpr KeyCode kKeyPgDn = ExtendedKey(81);
inline constexpr KeyCode kKeyIns = ExtendedKey(82);
inline constexpr KeyCode kKeyDel = ExtendedKey(83);

// Scan codes as the device delivers them after a 0 byte.
namespace scan {
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
}  // namespace scan

inline constexpr uint8_t UpperCase(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }

}  // namespace zyn
