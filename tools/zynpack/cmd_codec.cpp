// Placeholder until the codec commands land.
#include <cstdio>
#include "zynpack/commands.h"
namespace zynpack {
int CmdImplode(int, char**) { std::fputs("zynpack: implode not built yet\n", stderr); return 1; }
int CmdExplode(int, char**) { std::fputs("zynpack: explode not built yet\n", stderr); return 1; }
int CmdZip(int, char**) { std::fputs("zynpack: zip not built yet\n", stderr); return 1; }
}  // namespace zynpack
