#pragma once
// Runs the real program in a real window on a private virtual X display, types
// at it and takes screenshots of its window, so a test can walk the magazine as
// a reader would and compare what the window shows with the headless device.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zyn::test {

class HeadlessDevice;

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB (alpha ignored)
};

bool ReadPng(const std::string& path, Image& out);
bool WritePng(const std::string& path, const Image& img);
// Number of pixels whose colours differ.
size_t DifferingPixels(const Image& a, const Image& b);

// True when Xvfb, xdotool and ImageMagick's import are on the PATH.
bool WindowToolsAvailable();

class VirtualDisplay {
 public:
  VirtualDisplay();  // starts Xvfb on a free display
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return pid_ > 0; }
  const std::string& name() const { return name_; }  // e.g. ":97"
  // Ends the X server now, as when it is stopped under its clients.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

class WindowedProgram {
 public:
  // Starts `program args...` in `workDir` on `display`, with SDL's audio sent to
  // a file there (so no sound card is needed). `env` is set last, so it can
  // change the defaults (e.g. SDL_DISKAUDIODELAY, the pace of the audio file).
  WindowedProgram(const VirtualDisplay& display, const std::filesystem::path& workDir, const std::string& program,
                  const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {});
  ~WindowedProgram();
  WindowedProgram(const WindowedProgram&) = delete;
  WindowedProgram& operator=(const WindowedProgram&) = delete;

  // Waits for a window whose title contains `title`; false after the timeout.
  bool WaitForWindow(const std::string& title, int timeoutMs = 10000);
  // Types X key names at the window, e.g. "s", "Return", "Escape", "Down";
  // several separated by spaces are typed one after another.
  bool Key(const std::string& keysym);
  // Moves the pointer to canvas pixel (x, y) of a window at scale 1 without
  // the 4:3 stretch, and presses and releases the left button there.
  bool MoveMouse(int x, int y);
  bool Click(int x, int y);
  // Moves the window to the screen's top left corner and gives it a new size,
  // from outside, as a window manager or the reader would.
  bool Resize(int width, int height);
  // The window's contents as an image.
  bool Screenshot(Image& out, const std::string& savePath = {});
  // The same, read straight from the X server: no tool started, no file, a
  // few milliseconds, for tests that look at hundreds of screens.
  bool Grab(Image& out);
  // Takes screenshots until one equals `expected` (or the timeout); returns the last.
  bool WaitForPicture(const Image& expected, Image& last, int timeoutMs = 8000);
  // Sends a signal to the program, as a terminal would.
  bool Signal(int sig);
  // Closes the window as a window manager would.
  bool CloseWindow();
  // Waits for the process to end; returns its exit status, or -1 on timeout (then kills it).
  int Wait(int timeoutMs = 15000);
  bool Running();
  pid_t Pid() const { return pid_; }  // the program's process (or its wrapper's, which execs it)
  // The free-memory figure the program's start-up screen shows, from its trace.
  std::optional<uint16_t> ExtendedMemoryKb(int timeoutMs = 10000);
  std::string Stdout() const;
  std::string Stderr() const;
  // The X id of the window found by WaitForWindow, for a test that reads it itself.
  const std::string& WindowId() const { return window_; }

 private:
  std::string Run(const std::string& command) const;  // a shell command on our display
  const VirtualDisplay& display_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string window_;
  void* grabDisplay_ = nullptr;  // the X connection Grab keeps open
};

// Scripts one X key name, as typed with WindowedProgram::Key, as the same input
// for the headless device: a cursor or paging key ("Down", "Next", "Home",
// "Delete", ...) as its extended scan code, "Return", "Escape", "space", "plus"
// and "minus" as their characters, anything else as the characters it names.
void ScriptXKey(HeadlessDevice& d, const std::string& key);

}  // namespace zyn::test
