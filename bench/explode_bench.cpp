// Exploding TEST.EXE of PKZ110.ZIP (PKZIP 1.10, 4 KB, two trees; 830,002 bytes
// to 2,426,368): in the process, the table-driven decoder, the same with the
// CRC an archive reader computes, and the bit-by-bit reference; and as whole
// processes side by side, `zynpack explode` on the member's blob and Info-ZIP
// `unzip -p` on the member, each into a pipe read here. At the end the ratio
// of the whole processes' medians is printed (like for like: process start,
// reading the input and writing the output on both sides).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "embedded/explode.h"
#include "support/explode_walk.h"

namespace {

namespace fs = std::filesystem;

const fs::path kArchive = fs::path(ZYN_SHARED_FIXTURES) / "implode" / "PKZ110.ZIP";

struct Member {
  std::vector<uint8_t> zip;
  uint16_t flags = 0;
  uint32_t crc = 0, packed = 0, plain = 0;
  size_t data = 0;
  bool found = false;
};

const Member& TestExe() {
  static Member m = [] {
    Member m;
    std::ifstream f(kArchive, std::ios::binary);
    m.zip.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    auto& z = m.zip;
    auto u16 = [&](size_t o) { return uint32_t(z[o] | z[o + 1] << 8); };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    for (size_t at = 0; at + 30 <= z.size() && u32(at) == 0x04034b50;) {
      size_t nameLen = u16(at + 26), extra = u16(at + 28);
      std::string name(reinterpret_cast<const char*>(&z[at + 30]), nameLen);
      if (name == "TEST.EXE" && u16(at + 8) == 6) {
        m.flags = uint16_t(u16(at + 6));
        m.crc = u32(at + 14);
        m.packed = u32(at + 18);
        m.plain = u32(at + 22);
        m.data = at + 30 + nameLen + extra;
        m.found = true;
      }
      at += 30 + nameLen + extra + u32(at + 18);
    }
    return m;
  }();
  return m;
}

template <bool kWithCrc, bool kWalk>
void Decode(benchmark::State& state) {
  const Member& m = TestExe();
  if (!m.found) return state.SkipWithError("PKZ110.ZIP not present");
  std::vector<uint8_t> out(m.plain);
  for (auto _ : state) {
    zyn::ExplodeResult r = kWalk ? zyn::ExplodeByTreeWalk(m.flags, m.zip.data() + m.data, m.packed,
                                                          out.data(), out.size(), m.plain)
                                 : zyn::Explode(m.flags, m.zip.data() + m.data, m.packed, out.data(),
                                                out.size(), m.plain);
    if (!r.ok() || r.written != m.plain) return state.SkipWithError("decode failed");
    if (kWithCrc && crc32_z(0, out.data(), out.size()) != m.crc) return state.SkipWithError("crc");
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * m.plain);
}

void Explode(benchmark::State& s) { Decode<false, false>(s); }
void ExplodeWithCrc(benchmark::State& s) { Decode<true, false>(s); }
void ExplodeByTreeWalk(benchmark::State& s) { Decode<false, true>(s); }

// Runs `cmd` as a whole process and reads what it writes to its output.
void Piped(benchmark::State& state, const std::string& cmd) {
  const Member& m = TestExe();
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return state.SkipWithError("popen");
    size_t total = 0, n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) total += n;
    if (pclose(p) != 0 || total != m.plain) return state.SkipWithError("the command failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * m.plain);
}

void UnzipPipe(benchmark::State& state) {
  if (!TestExe().found) return state.SkipWithError("PKZ110.ZIP not present");
  if (std::system("unzip -v > /dev/null 2>&1") != 0) return state.SkipWithError("unzip not installed");
  Piped(state, "unzip -p '" + kArchive.string() + "' TEST.EXE");
}

// The member as a blob (flags word and stream) in a file of its own.
void ZynpackExplodePipe(benchmark::State& state) {
  const Member& m = TestExe();
  if (!m.found) return state.SkipWithError("PKZ110.ZIP not present");
  const fs::path blob = fs::temp_directory_path() / ("zyn-bench-" + std::to_string(getpid()) + ".blob");
  {
    std::ofstream f(blob, std::ios::binary);
    const char flags[2] = {char(m.flags & 255), char(m.flags >> 8)};
    f.write(flags, 2);
    f.write(reinterpret_cast<const char*>(m.zip.data() + m.data), m.packed);
  }
  Piped(state, "'" ZYN_ZYNPACK "' explode '" + blob.string() + "' - 2>/dev/null");
  fs::remove(blob);
}

#define ZYN_SIDE_BY_SIDE(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true)

ZYN_SIDE_BY_SIDE(Explode);
ZYN_SIDE_BY_SIDE(ExplodeWithCrc);
ZYN_SIDE_BY_SIDE(UnzipPipe);
ZYN_SIDE_BY_SIDE(ZynpackExplodePipe);
BENCHMARK(ExplodeByTreeWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the medians for the ratio.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "median") median[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> median;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& md = reporter.median;
  if (md.count("ZynpackExplodePipe") && md.count("UnzipPipe")) {
    std::printf("\nTEST.EXE medians: in the process Explode %.2f ms, with CRC %.2f ms; whole processes "
                "zynpack explode %.2f ms, unzip -p %.2f ms\n",
                md.count("Explode") ? md["Explode"] : 0.0, md.count("ExplodeWithCrc") ? md["ExplodeWithCrc"] : 0.0,
                md["ZynpackExplodePipe"], md["UnzipPipe"]);
    std::printf("unzip -p / zynpack explode (whole processes): %.2fx\n", md["UnzipPipe"] / md["ZynpackExplodePipe"]);
  }
  return 0;
}
