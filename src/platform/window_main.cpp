// zynmag: the magazine in a window. The only command-line arguments are the
// display options; everything else the reader chooses inside the magazine.
#include "platform/sdl_device.h"
#include "platform/window_run.h"

int main(int argc, char** argv) {
  // The break and the quit signals are the magazine's from the first line on.
  zyn::SdlDevice::CatchSignals();
  return zyn::RunWindowMagazine(argc, argv);
}
