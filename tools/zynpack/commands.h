#pragma once
// zynpack's subcommands; each returns the process exit status.
namespace zynpack {
int CmdImplode(int argc, char** argv);  // implode [--dict 4k|8k] [--trees 2|3] IN OUT
int CmdExplode(int argc, char** argv);  // explode [--size N] IN OUT
int CmdZip(int argc, char** argv);      // zip OUT.zip FILE...
int CmdBuild(int argc, char** argv);    // build --symbol NAME --out FILE.cpp SRCDIR
int CmdPack(int argc, char** argv);     // pack [--check] SRCDIR [OUT.zyn]
int CmdShots(int argc, char** argv);    // shots SRCDIR OUT.DAT
}  // namespace zynpack
