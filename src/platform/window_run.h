#pragma once
// The window's program: its options, the SDL backend, the end screen.

namespace zyn {

// Runs the magazine in a window with the command line's display options and
// returns the exit status. The signals are caught before (SdlDevice::CatchSignals).
int RunWindowMagazine(int argc, char** argv);

}  // namespace zyn
