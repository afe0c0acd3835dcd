// Writes a starting corpus for explode_fuzz into a folder: our own blobs of a
// few inputs in all four settings, and the imploded members of the fixture
// archives when their folder is given and present (cut to at most 64 KB out).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "zynpack/implode.h"

namespace fs = std::filesystem;

// Packs the six-byte header that explode_fuzz takes apart, low byte first, and puts the stream
// after it: a room of 3000 (0x0BB8) becomes B8 0B. Each field keeps 16 bits, so callers hold room
// and stopAt to 65535.
static void Seed(const fs::path& dir, const std::string& name, uint16_t flags, size_t room, size_t stopAt,
                 const uint8_t* stream, size_t n) {
  std::vector<uint8_t> d = {uint8_t(flags), uint8_t(flags >> 8), uint8_t(room), uint8_t(room >> 8),
                            uint8_t(stopAt), uint8_t(stopAt >> 8)};
  d.insert(d.end(), stream, stream + n);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: explode_seeds DIR [FIXTURE-DIR]\n");
    return 2;
  }
  fs::path dir = argv[1];
  fs::create_directories(dir);
  // The fixed seed makes each run produce the same inputs.
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> inputs;
  inputs.push_back({});
  inputs.push_back({'x'});
  std::string text;
  const char* words[] = {"the ", "review ", "of ", "a ", "group ", "disk ", "\n"};
  while (text.size() < 3000) text += words[rng() % 7];
  inputs.emplace_back(text.begin(), text.end());
  std::vector<uint8_t> mixed(2000);
  // Stretches of 150 zeros alternate with 150 values from 0 to 4, giving long runs beside short,
  // irregular matches.
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = i % 300 < 150 ? 0 : uint8_t(rng() % 5);
  inputs.push_back(mixed);
  int k = 0;
  for (const auto& in : inputs) {
    for (int s = 0; s < 4; ++s) {
      zynpack::ImplodeSettings set{bool(s & 1), bool(s & 2)};
      std::vector<uint8_t> st = zynpack::ImplodeStream(in, set);
      // stopAt 0 leaves the end to the end rule. k counts on across inputs, so the names run from
      // own0 to own15.
      Seed(dir, "own" + std::to_string(k++), set.Flags(), in.size(), 0, st.data(), st.size());
    }
  }
  if (argc > 2) {
    for (const char* zipName : {"PKZ110.ZIP", "IMPLODE.ZIP"}) {
      fs::path p = fs::path(argv[2]) / zipName;
      if (!fs::exists(p)) continue;
      std::ifstream f(p, std::ios::binary);
      std::vector<uint8_t> z{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
      auto u16 = [&](size_t o) { return uint32_t(z[o] | z[o + 1] << 8); };
      auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
      // Walks the local headers from the start of the archive and ends at the first other
      // signature, such as the central directory's. The 30 bytes are the fixed part of a header,
      // before name and extra field.
      for (size_t at = 0; at + 30 <= z.size() && u32(at) == 0x04034b50;) {
        size_t nameLen = u16(at + 26), extra = u16(at + 28), packed = u32(at + 18), plain = u32(at + 22);
        if (u16(at + 8) == 6 && packed <= 20000) {
          // A member of 100000 plain bytes gets room and stopAt 65535, so decoding stops when the
          // output is full; one of 5000 gets room 5000 and stopAt 0.
          size_t room = plain > 65535 ? 65535 : plain;
          Seed(dir, std::string(zipName) + "-" + std::to_string(at), uint16_t(u16(at + 6)), room,
               plain > 65535 ? room : 0, &z[at + 30 + nameLen + extra], packed);
        }
        at += 30 + nameLen + extra + packed;
      }
    }
  }
  return 0;
}
