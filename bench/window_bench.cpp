// The pictures in a real window (needs a display; run it under xvfb-run):
// the scroller advert's frame pacing measured at the retraces it waits for,
// each of which the window presents, with the CPU it takes; the CPU of an
// advert picture waiting for a key; and the title's fade-in. Each runs once
// for the time given; the figures are the counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "embedded/issue.h"
#include "pictures/pictures.h"
#include "platform/sdl_device.h"
#include "screen/palette.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The window, with a reader who presses a key once the time is up, and a
// clock at every retrace the magazine waits for.
class TimedDevice : public zyn::SdlDevice {
 public:
  explicit TimedDevice(const zyn::DisplayOptions& o) : SdlDevice("zyn window bench", o) {}
  void Start(double seconds) {
    deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    retraces.clear();
    pressed_ = false;
  }
  void WaitRetrace() override {
    SdlDevice::WaitRetrace();
    retraces.push_back(Clock::now());
  }
  bool KeyAvailable() override {
    const bool real = SdlDevice::KeyAvailable();
    return real || (!pressed_ && Clock::now() >= deadline_);
  }
  uint8_t ReadKey() override {
    if (!pressed_ && Clock::now() >= deadline_) {
      pressed_ = true;
      return ' ';
    }
    return SdlDevice::ReadKey();
  }
  std::vector<Clock::time_point> retraces;

 private:
  Clock::time_point deadline_{};
  bool pressed_ = false;
};

zyn::DisplayOptions Options(int scale) {
  zyn::DisplayOptions o;
  o.scale = scale;
  return o;
}

bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("no display (run under xvfb-run)");
  return false;
}

// Frames of three retraces: the pace, and how many frames came a retrace or
// more late (measured between the first retraces of successive frames).
void BM_ScrollerPacing(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  TimedDevice device(Options(int(state.range(0))));
  zyn::ScreenLayer s(device, TheIssue());
  const double seconds = 30;
  for (auto _ : state) {
    device.Start(seconds);
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    zyn::ShowAdvert(s, TheIssue(), 1);
    const double wall = Seconds(Clock::now() - t0), cpu = CpuSeconds() - cpu0;
    state.SetIterationTime(wall);

    const auto& r = device.retraces;
    const double retraceS = 1.0 / 70;
    int frames = 0, late1 = 0, lateMore = 0, early = 0;
    double worst = 0;
    for (size_t i = 3; i < r.size(); i += 3) {
      const double gap = Seconds(r[i] - r[i - 3]) / retraceS;  // in retraces; 3 is on time
      ++frames;
      worst = std::max(worst, gap);
      if (gap >= 4.5) ++lateMore;
      else if (gap >= 3.5) ++late1;
      else if (gap < 2.5) ++early;
    }
    const double span = r.size() > 3 ? Seconds(r.back() - r.front()) : 1;
    state.counters["frames_per_s"] = frames / span;
    state.counters["frames"] = frames;
    state.counters["late_1_retrace"] = late1;
    state.counters["late_more"] = lateMore;
    state.counters["early"] = early;
    state.counters["worst_gap_retraces"] = worst;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_ScrollerPacing)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// An advert picture on the screen, nobody pressing anything.
void BM_PictureWaitingCpu(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  TimedDevice device(Options(int(state.range(0))));
  zyn::ScreenLayer s(device, TheIssue());
  for (auto _ : state) {
    device.Start(10);
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    zyn::ShowAdvert(s, TheIssue(), 2);
    const double wall = Seconds(Clock::now() - t0), cpu = CpuSeconds() - cpu0;
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
  }
}
BENCHMARK(BM_PictureWaitingCpu)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The title from black to its palette: 64 steps of 8 ms.
void BM_TitleFadeIn(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  TimedDevice device(Options(2));
  zyn::ScreenLayer s(device, TheIssue());
  device.SetGraphicsMode();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    zyn::ShowTitle(s, TheIssue());
    state.SetIterationTime(Seconds(Clock::now() - t0));
  }
}
BENCHMARK(BM_TitleFadeIn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
