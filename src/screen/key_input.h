#pragma once
// One pass of a page's keyboard poll: the key code of the key waiting, or 0.
#include "common/keys.h"
#include "common/device.h"

namespace zyn {

// If a key is available, reads it and returns its code: the character
// upper-cased, or 255 + the scan code of an extended key (both bytes read).
// Returns 0 when no key is waiting. KeyAvailable sleeps on the device when
// nothing is there, so a loop around this costs no CPU.
inline KeyCode PollKeyCode(Device& d) {
  if (!d.KeyAvailable()) return kKeyNone;
  const uint8_t c = d.ReadKey();
  if (c == 0) return ExtendedKey(d.ReadKey());
  return UpperCase(c);
}

}  // namespace zyn
