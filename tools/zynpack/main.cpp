// zynpack: the issue maker's tool. Implodes, explodes, writes method-6 ZIP
// archives, packs screen shots and compiles an issue's sources into the program.
#include <cstdio>
#include <cstring>

#include "zynpack/commands.h"

namespace {
void Usage(FILE* to) {
  std::fputs(
      "usage: zynpack COMMAND ...\n"
      "  implode [--dict 4k|8k] [--trees 2|3] IN OUT   write a blob (flags word + stream)\n"
      "  explode [--size N] IN OUT                     decode a blob\n"
      "  zip OUT.zip FILE...                           write a method-6 (implode) archive\n"
      "  shots SRCDIR OUT.DAT                          pack SRCDIR/shots/NN-*.png\n"
      "  build --symbol NAME --out FILE.cpp SRCDIR     compile an issue into C++\n"
      "  build --check SRCDIR                          only check an issue's sources\n",
      to);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "implode")) return zynpack::CmdImplode(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "explode")) return zynpack::CmdExplode(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "zip")) return zynpack::CmdZip(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "build")) return zynpack::CmdBuild(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "shots")) return zynpack::CmdShots(argc - 1, argv + 1);
  std::fprintf(stderr, "zynpack: unknown command '%s'\n", cmd);
  Usage(stderr);
  return 2;
}
