#pragma once
// The window's last screen. A DOS port's closing lines or error report stayed
// on the monitor after the program had ended; a window would vanish with them.
#include "common/device.h"

namespace zyn {

// Keeps the text screen shown until a key, a click, the window closed or the
// keyboard break. Keys and clicks from before it was shown do not end it.
void ShowEndScreen(Device& device);

}  // namespace zyn
