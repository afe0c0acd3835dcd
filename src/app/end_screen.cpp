#include "app/end_screen.h"

#include "common/run_error.h"
#include "screen/panels.h"

namespace zyn {

void ShowEndScreen(Device& device) {
  try {
    // Typed while the magazine was still ending, before this screen was there.
    while (device.KeyAvailable()) device.ReadKey();
    device.PointerPressed();
    WaitKeyOrClick(device);
  } catch (const WindowClosed&) {
    // The reader is done with it: the run's own outcome stands.
  } catch (const KeyboardBreak&) {
  }
}

}  // namespace zyn
