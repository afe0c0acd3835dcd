// artgen DATADIR [--preview DIR] [NAME...]: paint the pictures into
// DATADIR/pictures and DATADIR/shots (all of them, or the named ones).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "pictures.h"

namespace {
struct Job {
  std::string name;  // picture name on the command line
  std::string path;  // below DATADIR
  // Runs only when the job is selected, so listing the jobs paints nothing.
  std::function<art::Indexed()> make;
};

std::vector<Job> Jobs() {
  std::vector<Job> j = {
      {"title", "pictures/title.png", art::Title},
      {"advert2", "pictures/advert2.png", art::Advert2},
      {"advert4", "pictures/advert4.png", art::Advert4},
      {"scroller", "pictures/scroller.png", art::Scroller},
      {"menu-bg", "pictures/menu-bg.png", art::MenuBackground},
      {"page-bg", "pictures/page-bg.png", art::PageBackground},
  };
  for (const auto& s : art::Shots()) {
    char num[8];
    // The padded number is also the command-line name, so shot 5 is asked for as 05.
    std::snprintf(num, sizeof num, "%02d", s.number);
    j.push_back({num, "shots/" + std::string(num) + "-" + s.name + ".png", s.make});
  }
  return j;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: artgen DATADIR [--preview DIR] [NAME...]\n");
    return 2;
  }
  std::filesystem::path data = argv[1], preview;
  // Left empty, this selects every job.
  std::vector<std::string> only;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--preview") && i + 1 < argc) preview = argv[++i];
    else only.push_back(argv[i]);
  }
  // The first exception ends the run with exit code 1; pictures already written stay on disk.
  try {
    for (const Job& job : Jobs()) {
      if (!only.empty() && std::find(only.begin(), only.end(), job.name) == only.end()) continue;
      art::Indexed img = job.make();
      std::filesystem::path out = data / job.path;
      std::filesystem::create_directories(out.parent_path());
      art::WritePng(out.string(), img);
      if (!preview.empty()) {
        std::filesystem::create_directories(preview);
        art::WritePreview((preview / (job.name + ".png")).string(), img, 2);
        if (job.name == "scroller") {
          // The colour rotation a few frames on.
          for (int k : {21, 42, 126}) {
            art::Indexed v = img;
            // Each entry takes the colour k places back, read from the untouched img so that no
            // source is overwritten. Adding 252 before the second remainder fixes negative values:
            // for k = 21, entry 4 gives -21, then 231, and takes entry 235. Entries 0 to 3 stay
            // fixed.
            for (int e = 4; e < 256; ++e) v.pal.e[e] = img.pal.e[4 + ((e - 4 - k) % 252 + 252) % 252];
            art::WritePreview((preview / (job.name + "-frame" + std::to_string(k) + ".png")).string(), v, 2);
          }
        }
        if (job.name == "page-bg") {
          // Sample text in the page colours, for judging.
          art::Indexed v = img;
          // These text colours go into the copy only; the saved page keeps to entries 50 to 100.
          v.pal.Set6(1, 0, 63, 0), v.pal.Set6(5, 0, 31, 0), v.pal.Set6(16, 35, 35, 35), v.pal.Set6(20, 19, 19, 19);
          const art::Font& f = art::Font::Vga();
          const char* lines[] = {"Description: the quick brown fox jumps over", "Graphics    : the lazy dog, again and again"};
          int cols[] = {1, 5, 16, 20};
          // Taking every second font row from 4 squeezes a glyph into six pixel rows. Both strings
          // have 43 characters, so at 7 pixels each they end at x = 310; a longer string must
          // still fit in 320. The ink changes every 11 characters and every two rows.
          for (int row = 0; row < 28; ++row)
            for (int i = 0; lines[row & 1][i]; ++i)
              for (int gy = 0; gy < 6; ++gy)
                for (int gx = 0; gx < 7; ++gx)
                  if (f.Bit(lines[row & 1][i], gx, 4 + gy * 2)) v.At(10 + i * 7 + gx, 10 + row * 6 + gy) = uint8_t(cols[(row / 2 + i / 11) % 4]);
          art::WritePreview((preview / "page-bg-text.png").string(), v, 2);
        }
        if (job.name == "menu-bg") {
          // The other two themes, and a mock menu panel, for judging.
          for (int t = 2; t <= 3; ++t) {
            art::Indexed v = img;
            for (int e = 130; e < 256; ++e) {
              // This must match the formula in ThemePalette, which puts the level in red, or the
              // previews would show other brightnesses than the real ramp. Entry 200 gives 98 % 64
              // = 34.
              int lv = (e / 2 - 2) % 64;
              v.pal.Set6(e, 0, t == 2 ? lv : 0, t == 3 ? lv : 0);
            }
            // The panel uses entries 32 to 34, which the background's pixels do not use, so
            // setting them recolours nothing else. Light top and left edges against dark bottom
            // and right ones make it look raised.
            if (t == 3) {
              v.pal.Set6(32, 63, 63, 63), v.pal.Set6(33, 48, 48, 48), v.pal.Set6(34, 33, 33, 33);
              for (int y = 61; y <= 113; ++y)
                for (int x = 103; x <= 216; ++x)
                  v.At(x, y) = (x == 103 || y == 61) ? 32 : (x == 216 || y == 113) ? 34 : 33;
            }
            art::WritePreview((preview / (job.name + "-theme" + std::to_string(t) + ".png")).string(), v, 2);
          }
        }
      }
      // Printed only after the picture and its previews are written, so a listed path means that
      // job finished.
      std::printf("%s\n", out.string().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
