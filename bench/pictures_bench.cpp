// Decoding the issue's full-screen pictures straight into a frame buffer, as
// the title and the adverts are shown: the title (320x200), advert picture 2
// (320x199) and the scroller advert's picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "embedded/data_files.h"
#include "embedded/issue.h"
#include "common/device.h"

namespace {

void DecodePicture(benchmark::State& state, const zyn::Picture& picture) {
  std::vector<uint8_t> frame(zyn::kFrameBytes);
  for (auto _ : state) {
    zyn::ExplodePicture(picture, frame.data());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * picture.blob.plainSize);
  state.counters["compressed"] = double(picture.blob.CompressedSize());
}

void BM_ExplodeTitle(benchmark::State& state) { DecodePicture(state, TheIssue().title); }
void BM_ExplodeAdvert2(benchmark::State& state) { DecodePicture(state, TheIssue().advert2); }
void BM_ExplodeScrollerPicture(benchmark::State& state) { DecodePicture(state, TheIssue().scroller); }

BENCHMARK(BM_ExplodeTitle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplodeAdvert2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplodeScrollerPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
