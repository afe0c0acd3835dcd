// The browser test's reference: walks the real issue under the headless
// device with the same key script the browser gets (walk.txt), and writes
// what the screen shows at the end of every step (both blink phases, as the
// raw R, G, B, A bytes of a 640x400 ImageData), the files the reader made,
// and steps.json telling the browser test what to press and compare.
//
//   web_reference WALK SHOT_FILE OUT_DIR
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "common/keys.h"
#include "platform/host_machine.h"
#include "screen/canvas.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"

namespace fs = std::filesystem;
using namespace zyn;

namespace {

constexpr uint32_t kBetweenKeysMs = 250;  // the browser test waits as long between a step's keys
constexpr uint32_t kSettleMs = 6000;      // long enough for any fade or sweep to end
constexpr int kRestX = 620, kRestY = 190;  // the pointer's place, out of the way

struct Step {
  std::string name;
  std::vector<std::string> keys;
  bool compare = true;  // false: a moving picture, not compared pixel by pixel
  bool end = false;     // the magazine ends after this step's keys
};

// A key token of walk.txt as the PC's keyboard buffer holds it.
std::optional<std::vector<uint8_t>> KeyBytes(const std::string& t) {
  static const std::map<std::string, std::vector<uint8_t>> kNamed = {
      {"Space", {' '}},        {"Enter", {13}},          {"Escape", {27}},        {"Tab", {9}},
      {"Backspace", {8}},      {"ShiftTab", {0, scan::kShiftTab}},                {"ArrowUp", {0, scan::kUp}},
      {"ArrowDown", {0, scan::kDown}}, {"ArrowLeft", {0, scan::kLeft}},           {"ArrowRight", {0, scan::kRight}},
      {"PageUp", {0, scan::kPgUp}},    {"PageDown", {0, scan::kPgDn}},            {"Home", {0, scan::kHome}},
      {"End", {0, scan::kEnd}},        {"Insert", {0, scan::kIns}},               {"Delete", {0, scan::kDel}},
  };
  static constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (t.size() == 1 && t[0] > ' ' && t[0] < 0x7F) return std::vector<uint8_t>{uint8_t(t[0])};
  if (auto it = kNamed.find(t); it != kNamed.end()) return it->second;
  if (t.size() >= 2 && t[0] == 'F') {
    int n = std::atoi(t.c_str() + 1);
    if (n >= 1 && n <= 10) return std::vector<uint8_t>{0, uint8_t(scan::kF1 + n - 1)};
  }
  if (t.size() == 5 && t.rfind("Alt+", 0) == 0 && t[4] >= 'a' && t[4] <= 'z')
    return std::vector<uint8_t>{0, kLetterScan[t[4] - 'a']};
  return std::nullopt;
}

// "Click:x,y": a left click on screen pixel (x, y) of the 320x200 screen.
std::optional<PointerPos> ClickAt(const std::string& t) {
  int x = -1, y = -1;
  if (t.rfind("Click:", 0) != 0 || std::sscanf(t.c_str() + 6, "%d,%d", &x, &y) != 2) return std::nullopt;
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return std::nullopt;
  return PointerPos{2 * x, y};
}

std::vector<Step> ReadWalk(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Step> steps;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    Step s;
    if (!(words >> s.name)) continue;
    for (std::string w; words >> w;) {
      if (w == "~") { s.compare = false; continue; }
      if (w == "!end") { s.end = true; continue; }
      if (w != "Ctrl+C" && !ClickAt(w) && !KeyBytes(w)) throw std::runtime_error(path + ":" + std::to_string(n) + ": unknown key " + w);
      s.keys.push_back(w);
    }
    steps.push_back(s);
  }
  return steps;
}

// The canvas as an ImageData holds it: bytes R, G, B, A.
void WriteRgba(const fs::path& path, const std::vector<uint32_t>& canvas) {
  std::vector<uint8_t> bytes(canvas.size() * 4);
  for (size_t i = 0; i < canvas.size(); ++i) {
    uint32_t c = canvas[i];
    bytes[4 * i] = uint8_t(c >> 16);
    bytes[4 * i + 1] = uint8_t(c >> 8);
    bytes[4 * i + 2] = uint8_t(c);
    bytes[4 * i + 3] = 255;
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: web_reference WALK SHOT_FILE OUT_DIR\n");
    return 2;
  }
  try {
    std::vector<Step> steps = ReadWalk(argv[1]);
    fs::path out = fs::absolute(argv[3]);
    fs::remove_all(out);
    fs::create_directories(out / "folder");
    fs::create_directories(out / "files");
    fs::copy_file(argv[2], out / "folder" / "ZYN93-05.DAT");

    DosDir dir(out / "folder");
    test::HeadlessDevice device(true);
    // The mouse rests in the bottom right corner, where the browser test puts it.
    device.MoveTo(kRestX, kRestY);
    test::RecordingMusicPlayer music;
    HostMachine machine;
    std::vector<std::string> names;
    auto dump = [&](size_t i) {
      char stem[64];
      std::snprintf(stem, sizeof stem, "%02zu-%s", i, steps[i].name.c_str());
      WriteRgba(out / (std::string(stem) + ".on.rgba"), device.Canvas(true));
      WriteRgba(out / (std::string(stem) + ".off.rgba"), device.Canvas(false));
      names.push_back(stem);
    };
    size_t endStep = steps.size();
    for (size_t i = 0; i < steps.size() && endStep == steps.size(); ++i) {
      for (size_t k = 0; k < steps[i].keys.size(); ++k) {
        if (k > 0) device.Wait(kBetweenKeysMs);
        if (auto at = ClickAt(steps[i].keys[k])) {
          device.Click(at->x, at->y);
          continue;
        }
        if (steps[i].keys[k] == "Ctrl+C") {
          device.Break();  // the keyboard break
          continue;
        }
        std::vector<uint8_t> bytes = *KeyBytes(steps[i].keys[k]);
        for (uint8_t b : bytes) device.Key(b);
      }
      if (steps[i].end) {
        endStep = i;
        break;
      }
      device.Wait(kSettleMs).Do([&dump, i] { dump(i); });
    }

    Magazine m(device, music, dir, TheIssue(), machine);
    bool ended = false;
    try {
      Outcome o = RunMagazine(m);
      ended = true;
      std::printf("web_reference: the magazine ended with status %d\n", o.status);
    } catch (const test::ScriptExhausted&) {
    }
    if (endStep < steps.size()) {
      if (!ended) throw std::runtime_error("the magazine did not end after step " + steps[endStep].name);
      dump(endStep);
    }
    if (names.size() != std::min(endStep + 1, steps.size()))
      throw std::runtime_error("the walk stopped after " + std::to_string(names.size()) + " of its steps");

    // The files the reader made: everything left in the folder but the
    // screen-shot file and the program's own data files.
    auto lower = [](std::string s) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    const Issue& issue = TheIssue();
    std::vector<std::string> own = {"zyn93-05.dat", lower(std::string(issue.musicFile.name)),
                                    lower(std::string(issue.indexFile.name)), lower(std::string(issue.textFile.name))};
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(out / "folder")) {
      std::string n = e.path().filename().string();
      if (std::find(own.begin(), own.end(), lower(n)) != own.end()) continue;
      fs::copy_file(e.path(), out / "files" / n);
      made.push_back(n);
    }

    std::ofstream json(out / "steps.json");
    json << "{\"steps\": [\n";
    for (size_t i = 0; i < names.size(); ++i) {
      json << "  {\"name\": " << Quoted(steps[i].name) << ", \"stem\": " << Quoted(names[i]) << ", \"keys\": [";
      for (size_t k = 0; k < steps[i].keys.size(); ++k) json << (k ? ", " : "") << Quoted(steps[i].keys[k]);
      json << "], \"compare\": " << (steps[i].compare ? "true" : "false") << ", \"end\": " << (steps[i].end ? "true" : "false")
           << "}" << (i + 1 < names.size() ? "," : "") << "\n";
    }
    json << "],\n \"betweenKeysMs\": " << kBetweenKeysMs << ",\n \"rest\": [" << kRestX << ", " << kRestY
         << "],\n \"files\": [";
    for (size_t k = 0; k < made.size(); ++k) json << (k ? ", " : "") << Quoted(made[k]);
    json << "]}\n";
    std::printf("web_reference: %zu steps, %zu files made, in %s\n", names.size(), made.size(), out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "web_reference: %s\n", e.what());
    return 1;
  }
}
