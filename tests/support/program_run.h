#pragma once
// One of the build's programs run to its end through the shell, its standard
// output and error kept apart (in files of a folder of their own, so that the
// folder it runs in holds only what the program wrote).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace zyn::test {

struct ProgramRun {
  int status = -1;  // the exit status, -1 if it did not exit
  std::string out, err;
};

// Runs `command` (a shell command line) in the folder `cwd`.
inline ProgramRun RunProgram(const std::string& command, const std::filesystem::path& cwd) {
  TempDir logs("run");
  const std::string line = "cd '" + cwd.string() + "' && " + command + " >'" + (logs.path / "out").string() +
                           "' 2>'" + (logs.path / "err").string() + "' </dev/null";
  const int st = std::system(line.c_str());
  ProgramRun r;
  r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = ReadAll(logs.path / "out");
  r.err = ReadAll(logs.path / "err");
  return r;
}

}  // namespace zyn::test
