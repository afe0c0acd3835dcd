// Our imploder against the DOS-era tools on the files of their archives
// (extracted with unzip into a temporary folder): the table of sizes is printed
// first, file / theirs / ours, for 4 KB with two trees against PKZIP 1.10 and
// 8 KB with three trees against IMPLODE.ZIP. Then the imploder's speed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "support/temp_dir.h"
#include "zynpack/implode.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(ZYN_SHARED_FIXTURES) / "implode";

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Imploded members of an archive: name -> compressed size.
std::map<std::string, uint32_t> Theirs(const fs::path& zip) {
  std::vector<uint8_t> z = ReadAll(zip);
  // Returns 32 bits so that the shift by 16 in u32 is done unsigned. Bytes 50 4B 03 04 give 0x4B50
  // | 0x0403 << 16 = 0x04034b50.
  auto u16 = [&](size_t o) { return uint32_t(z[o] | z[o + 1] << 8); };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  std::map<std::string, uint32_t> out;
  for (size_t at = 0; at + 30 <= z.size() && u32(at) == 0x04034b50;) {
    size_t nameLen = u16(at + 26), extra = u16(at + 28);
    std::string name(reinterpret_cast<const char*>(&z[at + 30]), nameLen);
    // Method 6 is implode. Members stored any other way are left out of the map but still have to
    // be stepped over below.
    if (u16(at + 8) == 6) out[name] = u32(at + 18);
    at += 30 + nameLen + extra + u32(at + 18);
  }
  return out;
}

// Filled by Extract and reset by main only after the benchmarks have run, since ImplodeFile reads
// its inputs from this folder.
std::optional<zyn::test::TempDir> g_folder;
// Stays empty when Extract gives up before unpacking, which is how ImplodeFile knows to skip the
// cases that name a file.
fs::path g_inputs;  // the extracted files

bool Extract() {
  if (!fs::exists(kFixtures / "PKZ110.ZIP") || std::system("unzip -v > /dev/null 2>&1") != 0) return false;
  g_inputs = g_folder.emplace("implode-bench").path;
  // Only PKZ110.ZIP is unpacked. Table reads the plain files for both archives from here, so a
  // member of IMPLODE.ZIP is looked up by name among these. With -o, unzip overwrites without
  // stopping to ask.
  std::string cmd = "unzip -o -qq '" + (kFixtures / "PKZ110.ZIP").string() + "' -d '" + g_inputs.string() + "'";
  return std::system(cmd.c_str()) == 0;
}

void Table(const char* archive, zynpack::ImplodeSettings s, const char* label) {
  std::printf("\n%s: ours %s against %s\n", label, s.largeWindow ? "8 KB, 3 trees" : "4 KB, 2 trees", archive);
  std::printf("  %-11s %10s %10s %10s %8s %9s\n", "file", "plain", "theirs", "ours", "ours %", "ms");
  for (const auto& [name, theirs] : Theirs(kFixtures / archive)) {
    std::vector<uint8_t> in = ReadAll(g_inputs / name);
    // The clock covers the imploding alone; reading the file and the decoding check below fall
    // outside it.
    auto t0 = std::chrono::steady_clock::now();
    zynpack::ImplodeReport r;
    std::vector<uint8_t> stream = zynpack::ImplodeStream(in, s, &r);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<uint8_t> back(in.size());
    // Decodes our stream again and compares it with the input, so a small size can't hide a broken
    // stream. A mismatch marks the row but doesn't stop the table.
    zyn::ExplodeResult d = zyn::Explode(s.Flags(), stream.data(), stream.size(), back.data(), back.size());
    const char* mark = d.ok() && back == in ? "" : "  DOES NOT DECODE";
    // The percentage is ours over theirs: 950 bytes against 1000 prints 95.0%. An equal size is
    // marked NOT SMALLER too.
    std::printf("  %-11s %10zu %10u %10zu %7.1f%% %9.0f%s%s\n", name.c_str(), in.size(), theirs, stream.size(),
                100.0 * double(stream.size()) / double(theirs), ms, stream.size() < theirs ? "" : "  NOT SMALLER",
                mark);
  }
}

std::vector<uint8_t> Text(size_t n) {
  static const char* words[] = {"the ", "zyn ", "magazine ", "disk ", "a ", "of ", "review ", "group ",
                                "and ", "release ", "crack ", "intro ", "trainer ", ".\n", "music "};
  // The fixed seed, with a generator whose output the standard defines, gives the same text on
  // every run, so timings can be compared.
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < n) s += words[rng() % std::size(words)];
  // The last word may overshoot n; this cuts it to the exact length.
  s.resize(n);
  return {s.begin(), s.end()};
}

// A null file means the generated text, so those cases run without the archives. The input is
// prepared before the loop and isn't timed.
void ImplodeFile(benchmark::State& state, const char* file, zynpack::ImplodeSettings s) {
  if (file && g_inputs.empty()) return state.SkipWithError("fixtures not extracted");
  std::vector<uint8_t> in = file ? ReadAll(g_inputs / file) : Text(64000);
  for (auto _ : state) benchmark::DoNotOptimize(zynpack::ImplodeStream(in, s));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

void ImplodeSmallestText(benchmark::State& state) {
  std::vector<uint8_t> in = Text(64000);
  for (auto _ : state) benchmark::DoNotOptimize(zynpack::ImplodeSmallest(in));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}

BENCHMARK_CAPTURE(ImplodeFile, text64k_4k2, nullptr, zynpack::ImplodeSettings{false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImplodeFile, text64k_8k3, nullptr, zynpack::ImplodeSettings{true, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImplodeFile, pcx_8k3, "TEST.PCX", zynpack::ImplodeSettings{true, true})
    ->Unit(benchmark::kMillisecond);
// Fixed at two iterations rather than letting the library choose the count for this file.
BENCHMARK_CAPTURE(ImplodeFile, exe_4k2, "TEST.EXE", zynpack::ImplodeSettings{false, false})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(ImplodeSmallestText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Must come before the benchmarks run, as the cases on extracted files depend on it. The tables
  // are printed whatever benchmark filter is given.
  if (Extract()) {
    Table("PKZ110.ZIP", {false, false}, "PKZIP 1.10");
    if (fs::exists(kFixtures / "IMPLODE.ZIP")) Table("IMPLODE.ZIP", {true, true}, "IMPLODE.ZIP");
    std::printf("\n");
  } else {
    std::printf("fixture archives or unzip not available: no size table\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_folder.reset();
  return 0;
}
