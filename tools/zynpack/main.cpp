// zynpack: the issue maker's tool. Implodes, explodes, writes method-6 ZIP
// archives, packs screen shots, packs an issue into one file and compiles an issue's sources into the program.
#include <csignal>
#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "zynpack/commands.h"

namespace {
void Usage(FILE* to) {
  std::fputs(
      "usage: zynpack COMMAND ...\n"
      "  implode [--dict 4k|8k] [--trees 2|3] IN OUT          write a blob (flags word + stream)\n"
      "  explode [--size N] IN OUT                            decode a blob\n"
      "  zip [--dict 4k|8k] [--trees 2|3] OUT.zip FILE...     write a method-6 (implode) archive\n"
      "  shots SRCDIR OUT.DAT                                 pack SRCDIR/shots/NN-*.png\n"
      "  build [--plain DIR] [--threads N] --symbol NAME --out FILE.cpp SRCDIR\n"
      "                                                       compile an issue into C++\n"
      "  build --check [--plain DIR] SRCDIR                   only check an issue's sources\n"
      "  pack [--threads N] SRCDIR OUT.zyn                    pack an issue, shots and all, into one file\n"
      "  pack --check [--threads N] SRCDIR                    build and check the issue file, write nothing\n"
      "options:\n"
      "  --dict 4k|8k     the imploded stream's window (default: the smaller result)\n"
      "  --trees 2|3      two trees, or three with a literal tree (default: the smaller)\n"
      "  --size N         decode exactly N bytes instead of by the end rule\n"
      "  --plain DIR      also write the data files and articles' texts, uncompressed, into DIR\n"
      "  --threads N      implode N blobs at a time (default 4)\n"
      "  --check          only read and check the sources, write nothing\n"
      "  -h, --help       this text; after a command, that command's usage\n"
      "Every file is written whole under OUT.tmp and renamed over OUT, so a failure\n"
      "leaves the old OUT; OUT \"-\" of implode, explode and zip is standard output.\n",
      to);
}
}  // namespace

int main(int argc, char** argv) {
  // A file-size limit is a failed write with its reason, not the end of the process.
  signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
  // Large blocks (the imploder's table chunks, links and parses) straight
  // from the system and back to it when freed: glibc otherwise raises this
  // bound past the first such block freed and keeps the later ones, freed, in
  // each thread's heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "implode")) return zynpack::CmdImplode(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "explode")) return zynpack::CmdExplode(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "zip")) return zynpack::CmdZip(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "build")) return zynpack::CmdBuild(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "pack")) return zynpack::CmdPack(argc - 1, argv + 1);
  if (!std::strcmp(cmd, "shots")) return zynpack::CmdShots(argc - 1, argv + 1);
  std::fprintf(stderr, "zynpack: unknown command '%s'\n", cmd);
  Usage(stderr);
  return 2;
}
