// `zynpack build`: an issue's sources -> the generated C++ the program links.
// `zynpack pack`: an issue's sources -> one issue file.
// `zynpack shots`: the screen-shot PNGs -> the screen-shot file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "common/issue_format.h"
#include "embedded/issue_file.h"
#include "platform/whole_file.h"
#include "zynpack/build_emit.h"
#include "zynpack/build_issue.h"
#include "zynpack/commands.h"

namespace zynpack {

namespace fs = std::filesystem;

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when the arguments were
// wrong.
void BuildUsage(FILE* to) {
  std::fputs(
      "usage: zynpack build [--check] [--plain DIR] [--threads N] --symbol NAME --out FILE.cpp SRCDIR\n"
      "  Compiles an issue's sources (see data/README.md) into a C++ file defining\n"
      "  `const zyn::Issue& NAME()`. Problems are reported as file:line: ...\n"
      "  --check      only read and check the sources, write nothing\n"
      "  --plain DIR  also write the three data files and the articles' received\n"
      "               texts, uncompressed, into DIR (works with --check too)\n"
      "  --threads N  implode N blobs at a time (default 4)\n",
      to);
}

void PackUsage(FILE* to) {
  std::fputs(
      "usage: zynpack pack [--threads N] SRCDIR OUT.zyn\n"
      "       zynpack pack --check [--threads N] SRCDIR\n"
      "  Packs an issue's sources (see data/README.md), its screen shots (shots/)\n"
      "  with them, into one issue file that `zynmag OUT.zyn` reads. Problems are\n"
      "  reported as file:line: ... and nothing is written.\n"
      "  --check      build the issue file and read it back, but write nothing\n"
      "  --threads N  implode N blobs at a time (default 4)\n",
      to);
}

// Writes the file whole under PATH.tmp and renames it over PATH (see
// WholeFile); false, with the reason said, if that fails.
bool WriteFile(const char* cmd, const fs::path& path, const void* data, size_t size) {
  // WriteWholeFile signals failure by throwing; this turns a system_error into a message and a
  // bool, so the commands can simply return 1. cmd is the subcommand's name and is used only in
  // that message.
  try {
    zyn::WriteWholeFile(path, path.string() + ".tmp", data, size);
    return true;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "zynpack %s: cannot write %s: %s\n", cmd, path.c_str(), e.what());
    return false;
  }
}

// Prints all messages even when none of them counts as a failure, and returns true when the
// command may go on. The closing count covers all messages printed.
bool Report(const Diag& diag) {
  for (const auto& m : diag.Messages()) std::fprintf(stderr, "%s\n", m.c_str());
  if (diag.Failed())
    std::fprintf(stderr, "zynpack: %zu problem%s in the issue's sources; nothing written\n", diag.Messages().size(),
                 diag.Messages().size() == 1 ? "" : "s");
  return !diag.Failed();
}

// The three data files as written at start-up, and each article as its page
// receives it (articles/NNN.txt), for looking at what the program will carry.
bool WritePlain(const fs::path& dir, const IssueData& issue) {
  std::error_code ec;
  // The error code is not examined: if a folder could not be made, the first write into it fails
  // and is reported there. Making "articles" also makes dir itself.
  fs::create_directories(dir / "articles", ec);
  // Holds pointers, so the data files are not copied just to be written.
  const std::pair<const char*, const std::vector<uint8_t>*> files[] = {
      {"ZYNISSUE.MUS", &issue.music}, {"zynissue.idx", &issue.index}, {"zynissue.txt", &issue.text}};
  for (const auto& [name, bytes] : files)
    if (!WriteFile("build", dir / name, bytes->data(), bytes->size())) return false;
  for (const ArticleData& a : issue.articles) {
    // The id is written without leading zeros, so article 7 becomes articles/7.txt. Ids need to be
    // distinct, or a later article replaces the file of an earlier one.
    const fs::path p = dir / "articles" / (std::to_string(a.id) + ".txt");
    if (!WriteFile("build", p, a.text.data(), a.text.size())) return false;
  }
  return true;
}

}  // namespace

// Exit codes: 0 for success or help, 1 for faulty sources or a failed step, 2 for wrong arguments.
// The steps run in order of cost, and the generated file is written last, so an earlier failure
// leaves an existing one untouched.
int CmdBuild(int argc, char** argv) {
  std::string symbol, out, src, plainDir;
  bool check = false;
  unsigned threads = 4;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop's own ++i
    // then steps past it. The value is not inspected: in "--out --check", "--check" becomes the
    // file name. As the last argument an option has no value, and i stays where it is.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string t;
    if (a == "--help" || a == "-h") {
      BuildUsage(stdout);
      return 0;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--symbol") {
      if (!value(symbol)) break;
    } else if (a == "--out") {
      if (!value(out)) break;
    } else if (a == "--plain") {
      if (!value(plainDir)) break;
    } else if (a == "--threads") {
      if (!value(t)) break;
      // atoi gives 0 for text that is not a number, and the max lifts that and negative counts to
      // 1: "abc" and "-3" both mean one thread. Clamping before the cast matters, since -3 as
      // unsigned would be a huge count.
      threads = unsigned(std::max(1, std::atoi(t.c_str())));
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "zynpack build: unknown option '%s'\n", a.c_str());
      BuildUsage(stderr);
      return 2;
    } else if (src.empty()) {
      src = a;
    } else {
      std::fprintf(stderr, "zynpack build: more than one source folder\n");
      return 2;
    }
  }
  // A source folder is needed in either mode; the symbol and output file only when something is to
  // be generated.
  if (src.empty() || (!check && (symbol.empty() || out.empty()))) {
    BuildUsage(stderr);
    return 2;
  }
  // With --check the symbol may be left out, but one that is given must still pass the loop below.
  bool identifier = !symbol.empty() || check;
  for (size_t i = 0; i < symbol.size(); ++i) {
    const char c = symbol[i];
    // A digit is allowed from the second character on: "issue9" passes, "9issue" fails at i = 0.
    // The casts are needed because isalpha and isdigit are undefined for negative char values. The
    // test covers characters only, so a keyword such as "int" passes.
    if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (i && std::isdigit(static_cast<unsigned char>(c)))))
      identifier = false;
  }
  if (!identifier) {
    std::fprintf(stderr, "zynpack build: --symbol must be a C++ name\n");
    return 2;
  }

  IssueData issue;
  Diag diag;
  LoadIssue(src, issue, diag);
  // Must come before any use of issue, which may be only partly filled after a failure.
  if (!Report(diag)) return 1;
  // Placed before the --check exit so that --plain works in both modes.
  if (!plainDir.empty() && !WritePlain(plainDir, issue)) return 1;
  // Checking ends here, before anything is compressed, so --threads has no effect on it.
  if (check) {
    std::printf("zynpack build: %s is a valid issue (%d reviews, %d text lines, %zu articles)\n", src.c_str(),
                issue.reviewCount, issue.textLineCount, issue.articles.size());
    return 0;
  }

  CompressedIssue blobs;
  std::string error;
  // A failure here is not tied to a source line, so it arrives as a plain string rather than
  // through diag.
  if (!CompressIssue(issue, blobs, error, threads)) {
    std::fprintf(stderr, "zynpack build: %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> file;
  try {
    // The screen shots stay in their own file beside the program. Read back
    // once here, so that the program's first reading of it cannot fail.
    file = PackIssue(issue, blobs, {});
    // The result is dropped; the call matters only for the IssueFileError it throws if the packed
    // bytes cannot be read.
    zyn::ReadIssueFile(file);
  } catch (const zyn::IssueFileError& e) {
    std::fprintf(stderr, "zynpack build: %s\n", e.what());
    return 1;
  }
  // The origin passed on is the last part of the source path: "data/one" gives "one". A trailing
  // slash, as in "data/one/", makes filename() empty, and then the path is used as typed.
  const std::string code = EmitIssueSource(file, symbol, fs::path(src).filename().string().empty()
                                                             ? src
                                                             : fs::path(src).filename().string());
  if (!WriteFile("build", out, code.data(), code.size())) return 1;
  std::printf("zynpack build: %s -> %s (%s)\n%s", src.c_str(), out.c_str(), symbol.c_str(),
              Summary(issue, blobs).c_str());
  return 0;
}

// Follows the same exit codes as CmdBuild, but takes its output as a second bare argument. Here
// --check does the full packing and skips only the write.
int CmdPack(int argc, char** argv) {
  std::string src, out;
  bool check = false;
  unsigned threads = 4;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PackUsage(stdout);
      return 0;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--threads" && i + 1 < argc) {
      // Guarded by i + 1 < argc in the condition, so a trailing --threads without a number falls
      // through and is reported as an unknown option.
      threads = unsigned(std::max(1, std::atoi(argv[++i])));
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "zynpack pack: unknown option '%s'\n", a.c_str());
      PackUsage(stderr);
      return 2;
    } else if (src.empty()) {
      src = a;
    } else if (out.empty()) {
      out = a;
    } else {
      std::fprintf(stderr, "zynpack pack: too many arguments\n");
      PackUsage(stderr);
      return 2;
    }
  }
  // True when the two disagree: --check together with an output file, or no --check and no output
  // file. Each mode accepts exactly one form.
  if (src.empty() || (check != out.empty())) {
    PackUsage(stderr);
    return 2;
  }
  std::vector<uint8_t> file;
  Diag diag;
  std::string error;
  // Two kinds of failure come back. If diag holds errors in the sources, Report prints them and
  // that is all; otherwise the reason is in error.
  if (!BuildIssueFile(src, file, diag, error, threads)) {
    if (!Report(diag)) return 1;
    std::fprintf(stderr, "zynpack pack: %s\n", error.c_str());
    return 1;
  }
  if (check) {
    std::printf("zynpack pack: %s makes a valid issue file of %zu bytes (nothing written)\n", src.c_str(),
                file.size());
    return 0;
  }
  if (!WriteFile("pack", out, file.data(), file.size())) return 1;
  std::printf("zynpack pack: %s -> %s (%zu bytes)\n", src.c_str(), out.c_str(), file.size());
  return 0;
}

int CmdShots(int argc, char** argv) {
  // argv[0] is counted in argc, so 2 means a single argument. Help is recognised only when it
  // stands alone.
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::puts("usage: zynpack shots SRCDIR OUT.DAT\n"
              "  Packs SRCDIR/shots/NN-name.png (indexed 320x200, NN from 0 on) into the\n"
              "  screen-shot file: per picture its 768-byte palette, then 64,000 pixels.");
    return 0;
  }
  if (argc != 3) {
    std::fputs("usage: zynpack shots SRCDIR OUT.DAT\n", stderr);
    return 2;
  }
  Diag diag;
  const std::vector<uint8_t> dat = LoadShots(fs::path(argv[1]) / "shots", diag);
  // Checked before writing, so a bad picture cannot replace a good screen-shot file with a partial
  // one.
  if (!Report(diag)) return 1;
  if (!WriteFile("shots", argv[2], dat.data(), dat.size())) return 1;
  // The picture count is derived from the size, which works because every picture takes the same
  // number of bytes.
  std::printf("zynpack shots: %zu pictures, %zu bytes -> %s\n", dat.size() / zyn::issue_format::kShotBytes, dat.size(), argv[2]);
  return 0;
}

}  // namespace zynpack
