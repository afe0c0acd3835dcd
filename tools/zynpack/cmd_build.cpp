// Placeholder until the issue builder lands.
#include <cstdio>
#include "zynpack/commands.h"
namespace zynpack {
int CmdBuild(int, char**) { std::fputs("zynpack: build not built yet\n", stderr); return 1; }
int CmdShots(int, char**) { std::fputs("zynpack: shots not built yet\n", stderr); return 1; }
}  // namespace zynpack
