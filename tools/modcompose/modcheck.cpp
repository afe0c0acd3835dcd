// modcheck: plays a module once through libxmp and reports what a listener
// would want to know in numbers: length, loudness, clipping, channel use.
//
//   g++ -std=c++20 -O2 -o modcheck modcheck.cpp -lxmp
//   modcheck [--solo N] FILE.mod [OUT.raw]
//     OUT: 44100 Hz 16-bit stereo, little-endian; --solo N plays channel N alone.
#include <xmp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  int solo = 0;
  if (argc > 2 && std::string(argv[1]) == "--solo") {
    solo = std::atoi(argv[2]);
    // Shifting by two puts FILE at argv[1] and OUT at argv[2] with or without the option.
    argv += 2;
    argc -= 2;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: modcheck [--solo N] FILE.mod [OUT.raw]\n");
    return 2;
  }
  xmp_context ctx = xmp_create_context();
  if (int r = xmp_load_module(ctx, argv[1]); r != 0) {
    std::fprintf(stderr, "%s: libxmp cannot load it (%d)\n", argv[1], r);
    return 1;
  }
  xmp_module_info mi;
  xmp_get_module_info(ctx, &mi);
  std::printf("name      %s\ntype      %s\nchannels  %d\npatterns  %d\npositions %d\nsamples   %d\n",
              mi.mod->name, mi.mod->type, mi.mod->chn, mi.mod->pat, mi.mod->len, mi.mod->smp);
  constexpr int kRate = 44100;
  xmp_start_player(ctx, kRate, 0);
  // Channels are numbered from 1 for the user and from 0 in libxmp. Without --solo, or with N of
  // 0, nothing is muted. The muting follows xmp_start_player because libxmp accepts it only while
  // a player is running.
  if (solo > 0)
    for (int c = 0; c < mi.mod->chn; ++c) xmp_channel_mute(ctx, c, c + 1 != solo);
  std::FILE* out = argc > 2 ? std::fopen(argv[2], "wb") : nullptr;

  xmp_frame_info fi;
  double sum = 0, posSum = 0;
  // The units differ: frames counts stereo pairs, posFrames counts single samples. Hence the
  // overall rms divides by frames * 2 and the rms of a position by posFrames alone.
  int64_t frames = 0, posFrames = 0, clipped = 0;
  int peak = 0, lastPos = 0;
  std::vector<int> chanPeakVol(mi.mod->chn, 0);
  std::vector<int64_t> chanNotes(mi.mod->chn, 0);
  std::vector<double> posRms;
  while (xmp_play_frame(ctx) == 0) {
    xmp_get_frame_info(ctx, &fi);
    // Leaves before the repeated frame is measured or written, so a looping module counts once.
    if (fi.loop_count > 0) break;
    // A change of position closes the running sum. Entries follow the order of play, so an index
    // equals the position only while the module runs straight through from 0.
    if (fi.pos != lastPos) {
      posRms.push_back(std::sqrt(posSum / std::max<int64_t>(1, posFrames)));
      posSum = 0;
      posFrames = 0;
      lastPos = fi.pos;
    }
    auto* s = static_cast<const int16_t*>(fi.buffer);
    // buffer_size is in bytes; n counts 16-bit samples, left and right together.
    int n = fi.buffer_size / 2;
    for (int i = 0; i < n; ++i) {
      int v = s[i];
      peak = std::max(peak, std::abs(v));
      if (v >= 32767 || v <= -32768) ++clipped;
      sum += double(v) * v;
      posSum += double(v) * v;
    }
    frames += n / 2;
    posFrames += n;
    for (int c = 0; c < mi.mod->chn; ++c) {
      if (fi.channel_info[c].volume > 0 && fi.channel_info[c].period > 0)
        chanPeakVol[c] = std::max<int>(chanPeakVol[c], fi.channel_info[c].volume);
      if (fi.channel_info[c].event.note) ++chanNotes[c];
    }
    if (out) std::fwrite(s, 1, fi.buffer_size, out);
  }
  // No change of position follows the last one, so its sum is closed here. The max keeps an empty
  // stretch from dividing by zero.
  posRms.push_back(std::sqrt(posSum / std::max<int64_t>(1, posFrames)));
  if (out) std::fclose(out);
  double rms = std::sqrt(sum / std::max<int64_t>(1, frames * 2));
  std::printf("total     %.3f s (libxmp total_time %d ms)\n", double(frames) / kRate, fi.total_time);
  // Levels are relative to 32768: a peak of 16384 gives -6.02 dBFS, and pure silence gives minus
  // infinity.
  std::printf("peak      %d (%.2f dBFS)\nrms       %.0f (%.2f dBFS)\nclipped   %lld samples\n", peak,
              20 * std::log10(peak / 32768.0), rms, 20 * std::log10(rms / 32768.0), (long long)clipped);
  for (int c = 0; c < mi.mod->chn; ++c)
    std::printf("channel %d  max volume %d, note rows %lld\n", c + 1, chanPeakVol[c], (long long)chanNotes[c]);
  std::printf("rms by position:");
  for (size_t i = 0; i < posRms.size(); ++i) std::printf(" %zu:%.0f", i, posRms[i]);
  std::printf("\n");
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return 0;
}
