// The browser test's reference: walks the real issue under the headless
// device with the same key script the browser gets, and writes what the
// screen shows at the end of every step, the files the reader made, and
// steps.json telling the browser test what to press and compare.
//
//   web_reference [--issue FILE.zyn] WALK SHOT_FILE OUT_DIR
//       the steps of a walk file (walk.txt); each step's screen in both blink
//       phases as the raw R, G, B, A bytes of a 640x400 ImageData
//   web_reference [--issue FILE.zyn] --every-screen OUT_WALK SHOT_FILE OUT_DIR
//       the walk through every screen (tests/support/walk_plan.h), planned as
//       the magazine runs and written to OUT_WALK in the walk file's tokens;
//       each step's screen as the hash the page computes, and as a PNG in
//       OUT_DIR/frames/ (once per picture) for a failure's report
//
// With --issue the walk reads that issue file instead of the built-in issue.
// A moving picture ("~", the scroller) is not one screen: its step lists the
// hash of every frame the headless device showed while it ran.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "embedded/issue_file.h"
#include "common/keys.h"
#include "common/source_files.h"
#include "platform/host_machine.h"
#include "platform/png_file.h"
#include "screen/canvas.h"
#include "screen/screen_layer.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/walk_plan.h"

namespace fs = std::filesystem;
using namespace zyn;

namespace {

constexpr uint32_t kBetweenKeysMs = 250;  // the browser test waits as long between a step's keys
// The every-screen walk types a step's keys at once, as the window's end-to-end
// test scripts its headless device; the browser test presses them one after
// another without waiting.
constexpr uint32_t kEveryBetweenKeysMs = 0;
constexpr uint32_t kSettleMs = 6000;      // long enough for any fade or sweep to end
constexpr uint32_t kMovingMs = 10000;     // a moving picture's frames recorded for as long
constexpr int kRestX = 620, kRestY = 190;  // where the mouse rests, out of the way

struct Step {
  std::string name;
  std::vector<std::string> keys;
  bool compare = true;  // false: a moving picture, not compared pixel by pixel
  bool end = false;     // the magazine ends after this step's keys
  std::string what;     // the every-screen walk says what each step shows
};

// What the screen showed at the end of a step.
struct Shown {
  std::string stem;
  uint32_t hashOn = 0, hashOff = 0;  // both blink phases
  std::vector<uint32_t> moving;      // a moving picture's frames, in the order first shown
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

// "Click:x,y" (a left click) or "Move:x,y" (the mouse moved) with the mouse
// on pixel (x, y) of the 320x200 screen: the pointer position the window reports.
std::optional<PointerPos> PointAt(const std::string& t, const char* verb) {
  const std::string prefix = std::string(verb) + ":";
  int x = -1, y = -1;
  if (t.rfind(prefix, 0) != 0 || std::sscanf(t.c_str() + prefix.size(), "%d,%d", &x, &y) != 2) return std::nullopt;
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return std::nullopt;
  return PointerUnderMouse(2 * x, 2 * y);
}
std::optional<PointerPos> ClickAt(const std::string& t) { return PointAt(t, "Click"); }
std::optional<PointerPos> MoveAt(const std::string& t) { return PointAt(t, "Move"); }
// "Item:N": a click in the middle of item N of the menu shown; made a Click
// token when the step before has settled (ItemClick).
std::optional<int> ItemAt(const std::string& t) {
  int n = 0;
  char end = 0;
  if (t.rfind("Item:", 0) != 0 || std::sscanf(t.c_str() + 5, "%d%c", &n, &end) != 1 || n < 1 || n > 255) return std::nullopt;
  return n;
}
bool KnownToken(const std::string& t) { return t == "Ctrl+C" || ClickAt(t) || MoveAt(t) || ItemAt(t) || KeyBytes(t); }

// The click on the middle of menu item `item` among the zones in force.
std::string ItemClick(const ZoneTable& zones, int item) {
  for (int n = 1; n <= std::min<int>(zones.count, kZoneCount); ++n)
    if (const HotZone& z = zones[n]; z.item == item)
      return "Click:" + std::to_string((z.x1 + z.x2) / 2) + "," + std::to_string((z.y1 + z.y2) / 2);
  throw std::runtime_error("no menu item " + std::to_string(item) + " on the screen to click");
}

// A walk token typed into the headless device.
void Script(test::HeadlessDevice& device, const std::string& token) {
  if (auto at = ClickAt(token)) device.Click(at->x, at->y);
  else if (auto to = MoveAt(token)) device.MoveTo(to->x, to->y);
  else if (token == "Ctrl+C") device.Break();  // the keyboard break
  else if (const std::optional<std::vector<uint8_t>> bytes = KeyBytes(token))
    for (uint8_t b : *bytes) device.Key(b);
}

// The hash the browser test computes in the page: FNV-1a over the canvas's
// R, G, B, A bytes.
uint32_t PageHash(const std::vector<uint32_t>& canvas) {
  uint32_t h = 0x811c9dc5u;
  for (uint32_t c : canvas)
    for (uint8_t b : {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(255)}) h = (h ^ b) * 0x01000193u;
  return h;
}

// The headless device that can also remember every frame it shows, at each
// retrace and key poll, while a moving picture runs.
class ReferenceDevice : public test::HeadlessDevice {
 public:
  ReferenceDevice() : HeadlessDevice(true) {}
  void Record(bool on) {
    recording_ = on;
    if (on) {
      frames_.clear();
      seen_.clear();
      lastState_ = 0;
    }
  }
  const std::vector<uint32_t>& Frames() const { return frames_; }
  bool KeyAvailable() override {
    Note();
    return HeadlessDevice::KeyAvailable();
  }
  void WaitRetrace() override {
    Note();
    HeadlessDevice::WaitRetrace();
  }

 private:
  void Note() {
    if (!recording_) return;
    // The canvas is composed again only when the frame or the palette changed
    // (a moving picture's pointer stands still).
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (size_t i = 0; i < kFrameBytes; ++i) mix(Frame()[i]);
    for (const Rgb& c : Palette()) mix(c.r), mix(c.g), mix(c.b);
    mix(uint8_t(Mode() == ScreenMode::Text));
    if (h == lastState_) return;
    lastState_ = h;
    if (const uint32_t f = PageHash(Canvas()); seen_.insert(f).second) frames_.push_back(f);
  }
  bool recording_ = false;
  uint64_t lastState_ = 0;
  std::vector<uint32_t> frames_;
  std::set<uint32_t> seen_;
};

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
      if (!KnownToken(w)) throw std::runtime_error(path + ":" + std::to_string(n) + ": unknown key " + w);
      if (ItemAt(w) && !s.keys.empty())
        throw std::runtime_error(path + ":" + std::to_string(n) + ": " + w + " can only be a step's first key");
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

std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// The every-screen walk's X key names as walk tokens.
std::string Token(const std::string& xName) {
  static const std::map<std::string, std::string> kNames = {
      {"Down", "ArrowDown"}, {"Up", "ArrowUp"},     {"Next", "PageDown"}, {"Prior", "PageUp"}, {"Home", "Home"},
      {"End", "End"},        {"Delete", "Delete"}, {"Return", "Enter"},  {"Escape", "Escape"}, {"space", "Space"},
      {"plus", "+"},         {"minus", "-"}};
  if (auto it = kNames.find(xName); it != kNames.end()) return it->second;
  if (xName.size() == 1 && KeyBytes(xName)) return xName;
  throw std::runtime_error("walk plan: no walk token for the key " + xName);
}

// A planned step in walk tokens: a click with the mouse on the planned pixel.
Step FromPlan(const test::WalkStep& w, size_t index) {
  Step s;
  char name[16];
  std::snprintf(name, sizeof name, "s%03zu", index);
  s.name = name;
  s.what = w.what;
  s.compare = !w.scroller;
  s.end = w.ends;
  if (w.restPointer) s.keys.push_back("Move:" + std::to_string(kRestX / 2) + "," + std::to_string(kRestY));
  if (w.clickX >= 0) s.keys.push_back("Click:" + std::to_string(w.clickX / 2) + "," + std::to_string(w.clickY / 2));
  for (const std::string& k : w.keys) s.keys.push_back(Token(k));
  return s;
}

void WriteWalkFile(const fs::path& path, const std::vector<Step>& steps) {
  std::ofstream out(path);
  out << "# The walk through every screen of the issue, planned by web_reference --every-screen\n"
         "# from the running magazine (tests/support/walk_plan.h), in walk.txt's tokens.\n";
  for (const Step& s : steps) {
    out << s.name;
    for (const std::string& k : s.keys) out << " " << k;
    if (!s.compare) out << " ~";
    if (s.end) out << " !end";
    out << "  # " << s.what << "\n";
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  // --issue FILE.zyn: that issue file, read as the program reads it, instead of the built-in issue.
  const char* issueFile = nullptr;
  if (argc > 2 && std::string(argv[1]) == "--issue") {
    issueFile = argv[2];
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  const bool every = argc == 5 && std::string(argv[1]) == "--every-screen";
  if (argc != 4 && !every) {
    std::fprintf(stderr, "usage: web_reference [--issue FILE.zyn] WALK SHOT_FILE OUT_DIR\n"
                         "       web_reference [--issue FILE.zyn] --every-screen OUT_WALK SHOT_FILE OUT_DIR\n");
    return 2;
  }
  char** rest = argv + (every ? 2 : 1);  // WALK, SHOT_FILE, OUT_DIR
  try {
    std::unique_ptr<LoadedIssue> loaded;
    if (issueFile) {
      std::string why;
      const std::optional<std::string> file = ReadSourceFile(issueFile, why);
      if (!file) throw std::runtime_error(std::string(issueFile) + ": " + why);
      loaded = ReadIssueFile(std::vector<uint8_t>(file->begin(), file->end()));
    }
    const Issue& issue = loaded ? loaded->issue() : TheIssue();
    std::vector<Step> steps = every ? std::vector<Step>{} : ReadWalk(rest[0]);
    fs::path out = fs::absolute(rest[2]);
    fs::remove_all(out);
    fs::create_directories(out / "folder");
    fs::create_directories(out / "files");
    if (every) fs::create_directories(out / "frames");
    fs::copy_file(rest[1], out / "folder" / "ZYN93-05.DAT");

    DosDir dir(out / "folder");
    ReferenceDevice device;
    // The mouse rests in the bottom right corner, where the browser test puts it.
    const PointerPos resting = PointerUnderMouse(kRestX, 2 * kRestY);
    device.MoveTo(resting.x, resting.y);
    test::RecordingMusicPlayer music;
    HostMachine machine;
    Magazine m(device, music, dir, issue, machine);
    std::vector<Shown> shown;
    std::set<uint32_t> written;
    auto dump = [&](size_t i) {
      Shown d;
      char stem[64];
      std::snprintf(stem, sizeof stem, "%02zu-%s", i, steps[i].name.c_str());
      d.stem = every ? steps[i].name : std::string(stem);
      const std::vector<uint32_t> on = device.Canvas(true), off = device.Canvas(false);
      d.hashOn = PageHash(on);
      d.hashOff = PageHash(off);
      if (!steps[i].compare) {
        d.moving = device.Frames();
        device.Record(false);
      }
      if (!every) {
        WriteRgba(out / (d.stem + ".on.rgba"), on);
        WriteRgba(out / (d.stem + ".off.rgba"), off);
      } else {
        for (auto& [h, px] : {std::pair{d.hashOn, &on}, std::pair{d.hashOff, &off}}) {
          char file[32];
          std::snprintf(file, sizeof file, "%08x.png", h);
          if (written.insert(h).second && !WriteRgbPng((out / "frames" / file).string(), px->data(), kCanvasWidth, kCanvasHeight))
            throw std::runtime_error(std::string("cannot write frames/") + file);
        }
      }
      shown.push_back(std::move(d));
    };
    // Types a step's keys. A moving picture's frames are recorded once its
    // last key has been read: the screen before it and the fade between are
    // not the moving picture's.
    auto type = [&](Step& s, uint32_t betweenMs) {
      for (size_t k = 0; k < s.keys.size(); ++k) {
        if (k > 0 && betweenMs > 0) device.Wait(betweenMs);
        if (const std::optional<int> item = ItemAt(s.keys[k])) s.keys[k] = ItemClick(m.screen.zones, *item);
        Script(device, s.keys[k]);
      }
      if (!s.compare) device.Do([&device] { device.Record(true); });
    };
    size_t endStep = std::string::npos;
    std::optional<test::WalkPlan> plan;
    std::function<void()> settled;
    std::function<void(size_t)> from;
    if (!every) {
      // Each step once the one before has settled, so a click on a menu item
      // finds the item where the magazine shows it.
      from = [&](size_t i) {
        if (i == steps.size()) return;
        type(steps[i], kBetweenKeysMs);
        if (steps[i].end) endStep = i;
        else device.Wait(steps[i].compare ? kSettleMs : kMovingMs).Do([&dump, &from, i] { dump(i); from(i + 1); });
      };
      from(0);
    } else {
      // The first screen, then each planned step once the one before has
      // settled, as the magazine then stands.
      plan.emplace(m);
      steps.push_back(Step{"s000", {}, true, false, test::WalkPlan::kFirstScreen});
      settled = [&] {
        dump(steps.size() - 1);
        std::optional<test::WalkStep> next = plan->Next();
        if (!next) return;
        steps.push_back(FromPlan(*next, steps.size()));
        type(steps.back(), kEveryBetweenKeysMs);
        if (steps.back().end) endStep = steps.size() - 1;
        else device.Wait(steps.back().compare ? kSettleMs : kMovingMs).Do(settled);
      };
      device.Wait(kSettleMs).Do(settled);
    }

    bool ended = false;
    try {
      Outcome o = RunMagazine(m);
      ended = true;
      std::printf("web_reference: the magazine ended with status %d\n", o.status);
    } catch (const test::ScriptExhausted&) {
    }
    if (endStep != std::string::npos) {
      if (!ended) throw std::runtime_error("the magazine did not end after step " + steps[endStep].name);
      dump(endStep);
    }
    if (shown.size() != (endStep != std::string::npos ? endStep + 1 : steps.size()))
      throw std::runtime_error("the walk stopped after " + std::to_string(shown.size()) + " of its steps");
    if (every) WriteWalkFile(rest[0], steps);

    // The files the reader made: everything left in the folder but the
    // screen-shot file and the program's own data files.
    auto lower = [](std::string s) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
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
    for (size_t i = 0; i < shown.size(); ++i) {
      const Shown& d = shown[i];
      json << "  {\"name\": " << Quoted(steps[i].name) << ", \"stem\": " << Quoted(d.stem) << ", \"keys\": [";
      for (size_t k = 0; k < steps[i].keys.size(); ++k) json << (k ? ", " : "") << Quoted(steps[i].keys[k]);
      json << "], \"compare\": " << (steps[i].compare ? "true" : "false") << ", \"end\": " << (steps[i].end ? "true" : "false");
      if (every) {
        json << ", \"what\": " << Quoted(steps[i].what) << ", \"hashes\": [" << d.hashOn << ", " << d.hashOff << "]";
      }
      if (!steps[i].compare) {
        json << ", \"moving\": [";
        for (size_t k = 0; k < d.moving.size(); ++k) json << (k ? ", " : "") << d.moving[k];
        json << "]";
      }
      json << "}" << (i + 1 < shown.size() ? "," : "") << "\n";
    }
    json << "],\n \"betweenKeysMs\": " << (every ? kEveryBetweenKeysMs : kBetweenKeysMs) << ",\n \"rest\": [" << kRestX
         << ", " << kRestY << "],\n \"files\": [";
    for (size_t k = 0; k < made.size(); ++k) json << (k ? ", " : "") << Quoted(made[k]);
    json << "]";
    if (every) {
      json << ",\n \"counts\": {\"reviews\": " << plan->Reviews() << ", \"articles\": " << plan->Articles()
           << ", \"rankings\": " << plan->Rankings() << ", \"shots\": " << plan->ShotsSeen()
           << ", \"menuItems\": " << plan->Visited().size() << "}";
    }
    json << "}\n";
    std::printf("web_reference: %zu steps, %zu files made, in %s\n", shown.size(), made.size(), out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "web_reference: %s\n", e.what());
    return 1;
  }
}
