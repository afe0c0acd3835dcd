/*
 * Runs an X server and the tested program as child processes, sends the program input and reads
 * back its pictures, output and exit status. Input and screenshots go through shell commands made
 * by Run; Grab and CloseWindow talk to the X server themselves. WaitForWindow has to succeed
 * first, because it stores the window id without which the input and picture calls return false.
 * Running collects the ended child and keeps its status for the other methods. The display is held
 * by reference, so it must outlive the program started on it.
 */
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "common/keys.h"
#include "platform/png_file.h"
#include "support/headless_device.h"

namespace zyn::test {

namespace fs = std::filesystem;

namespace {
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The name goes into the shell command as it is, so it must be a plain word.
bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened reads as empty, so the program's output can be asked for before the
// program has made its files.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and opened again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}
}  // namespace

bool ReadPng(const std::string& path, Image& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a broken file ends here, with the
  // reader and the file released, and gives false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // These bring every kind of PNG to four bytes a pixel: palettes and small grey depths are
  // expanded, 16 bits cut to 8, grey made RGB, and a fourth byte added where there is no alpha.
  // The row size used below depends on it, and png_read_update_info must follow for them to count.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  std::vector<uint8_t> rgba(size_t(out.width) * out.height * 4);
  std::vector<png_bytep> rows(out.height);
  for (int y = 0; y < out.height; ++y) rows[y] = rgba.data() + size_t(y) * out.width * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  out.pixels.resize(size_t(out.width) * out.height);
  // The file's alpha is dropped and full alpha put in: bytes 12 34 56 (hex) become 0xFF123456.
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = 0xFF000000u | uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
  return true;
}

bool WritePng(const std::string& path, const Image& img) {
  return WriteRgbPng(path, img.pixels.data(), img.width, img.height);
}

// Pictures of different sizes give the largest size_t, so they can never pass for equal. The mask
// leaves alpha out of the comparison.
size_t DifferingPixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return size_t(-1);
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
  return n;
}

bool WindowToolsAvailable() { return OnPath("Xvfb") && OnPath("xdotool") && OnPath("import"); }

VirtualDisplay::VirtualDisplay() {
  // Xvfb picks a free display itself and tells us its number, so tests that
  // run side by side never share one.
  int fds[2];
  // The server inherits the writing end and sends its display number through it. If there is no
  // pipe, pid_ stays -1 and ok() is false.
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::string fd = std::to_string(fds[1]);
    // Each xdotool or import call is a client that comes and goes; -noreset keeps the server from
    // starting afresh when the last one leaves.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // _exit and not exit, so that the child does not run the test process's exit handlers or flush
    // its copied buffers.
    _exit(127);
  }
  // The parent's copy of the writing end must go first. While it is open, a server that dies
  // without a number would leave the read below waiting for ever.
  close(fds[1]);
  // The read blocks until the server has written its number and a newline, so the display is known
  // to be up when the name is set: 97 gives ":97".
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (pid_ < 0 || number.empty()) {
    // Only a real child is signalled: kill with -1 would go to every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return;
  }
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  if (pid_ > 0) {
    // The wait collects the child, so no zombie stays behind. Setting pid_ to -1 afterwards makes
    // a second call, such as the destructor's, do nothing.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

WindowedProgram::WindowedProgram(const VirtualDisplay& display, const fs::path& workDir, const std::string& program,
                                 const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& env)
    : display_(display), dir_(workDir) {
  pid_ = fork();
  if (pid_ == 0) {
    // The change of folder comes first, because the output files and SDL's audio file have
    // relative names. It also means that a relative program path is looked up from workDir. A
    // failure here shows as exit status 126, a failed execv as 127.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "audio.raw", 1);
    setenv("SDL_DISKAUDIODELAY", "10", 1);
    setenv("ZYN_TRACE", "1", 1);  // milestones and the start-up figures on stderr
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    // execv wants pointers that are not const and a null at the end. The strings belong to the
    // caller and live on in the child's copy of memory until execv replaces it.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
}

WindowedProgram::~WindowedProgram() {
  if (grabDisplay_) XCloseDisplay(static_cast<Display*>(grabDisplay_));
  // Running also collects a program that has already ended, so the signal goes only to one still
  // alive.
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// The DISPLAY setting in front holds for one simple command, so do not pass a pipeline or a list.
// Error output and exit status are dropped: a failed command and one that printed nothing both
// give an empty string.
std::string WindowedProgram::Run(const std::string& command) const {
  std::string full = "DISPLAY=" + display_.name() + " " + command + " 2>/dev/null";
  FILE* p = popen(full.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool WindowedProgram::WaitForWindow(const std::string& title, int timeoutMs) {
  // Only the sleeps are counted, not the time xdotool takes, so the real wait can be longer than
  // timeoutMs. It stops early once the program has ended.
  for (int waited = 0; waited < timeoutMs && Running(); waited += 100) {
    std::string id = Run("xdotool search --onlyvisible --name " + Quote(title));
    if (!id.empty()) {
      // Several windows may match, one id a line; the first is taken.
      window_ = id.substr(0, id.find('\n'));
      Run("xdotool windowfocus --sync " + window_);
      SleepMs(200);
      return true;
    }
    SleepMs(100);
  }
  return false;
}

bool WindowedProgram::Key(const std::string& keysym) {
  if (window_.empty()) return false;
  // The keys are sent without a window id and go to whatever has the focus, so it is set anew each
  // time.
  Run("xdotool windowfocus --sync " + window_);
  std::string names;
  std::istringstream in(keysym);
  // Names are quoted one by one, so "Down Return" reaches xdotool as two keys. The result true
  // means that a window was known, not that the keys arrived.
  for (std::string name; in >> name;) names += ' ' + Quote(name);
  Run("xdotool key --delay 30" + names);
  return true;
}

bool WindowedProgram::MoveMouse(int x, int y) {
  if (window_.empty()) return false;
  Run("xdotool mousemove --sync --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
  return true;
}

bool WindowedProgram::Click(int x, int y) {
  // The click names no place: it falls where the pointer stands, so the move must come first.
  if (!MoveMouse(x, y)) return false;
  Run("xdotool click 1");
  return true;
}

bool WindowedProgram::Resize(int width, int height) {
  if (window_.empty()) return false;
  // Moved first, so that the new size has the whole screen to grow into from the corner.
  Run("xdotool windowmove --sync " + window_ + " 0 0");
  Run("xdotool windowsize --sync " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
  return true;
}

bool WindowedProgram::Screenshot(Image& out, const std::string& savePath) {
  if (window_.empty()) return false;
  // Without a path the picture goes to one file in the work folder, written over by each call. The
  // png: prefix below fixes the format whatever the file is called.
  fs::path p = savePath.empty() ? dir_ / "window.png" : fs::path(savePath);
  // A window that vanished mid-grab can leave import waiting for ever.
  Run("timeout 10 import -window " + window_ + " png:" + Quote(p.string()));
  return ReadPng(p.string(), out);
}

namespace {
// A window that is gone or unmapped makes XGetImage fail; that is a failed
// grab for the caller, not the end of the test process (Xlib's default).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

bool WindowedProgram::Grab(Image& out) {
  if (window_.empty()) return false;
  if (!grabDisplay_) {
    // Opened at the first call and kept until the destructor, which saves a connection for each
    // picture. The error handler set with it holds for the whole process, not just for this
    // connection.
    grabDisplay_ = XOpenDisplay(display_.name().c_str());
    if (!grabDisplay_) return false;
    XSetErrorHandler(IgnoreXError);
  }
  Display* x = static_cast<Display*>(grabDisplay_);
  Window w = static_cast<Window>(std::stoul(window_));
  XWindowAttributes a;
  // XGetImage fails on a window that is not on view, so that is tested first.
  if (!XGetWindowAttributes(x, w, &a) || a.map_state != IsViewable) return false;
  XImage* img = XGetImage(x, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return false;
  // Moves the mask down to bit 0 and scales the value to 0..255. With a mask of 0xF800 the shift
  // is 11 and the mask 31, so 31 gives 255 and 16 gives 131; an 8-bit channel comes out unchanged.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return uint32_t(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
  };
  out.width = a.width;
  out.height = a.height;
  out.pixels.resize(size_t(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x0 = 0; x0 < a.width; ++x0) {
      unsigned long p = XGetPixel(img, x0, y);
      out.pixels[size_t(y) * a.width + x0] = 0xFF000000u | channel(p, img->red_mask) << 16 |
                                             channel(p, img->green_mask) << 8 | channel(p, img->blue_mask);
    }
  // Frees the pixel data along with the image.
  XDestroyImage(img);
  return true;
}

bool WindowedProgram::WaitForPicture(const Image& expected, Image& last, int timeoutMs) {
  // Bounded by the clock, not by the count of looks: a look at a window that
  // has gone takes import's whole timeout. A program that has ended has no
  // window to look at.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    // The look comes before the clock, so a running program gets at least one even with a timeout
    // of 0.
    if (Screenshot(last) && DifferingPixels(last, expected) == 0) return true;
    if (std::chrono::steady_clock::now() >= end) break;
    SleepMs(150);
  }
  return false;
}

// Running goes first because the number of a collected process may by then belong to another one.
bool WindowedProgram::Signal(int sig) { return Running() && kill(pid_, sig) == 0; }

bool WindowedProgram::CloseWindow() {
  if (window_.empty()) return false;
  // What a window manager sends when the reader clicks the close box.
  Display* x = XOpenDisplay(display_.name().c_str());
  if (!x) return false;
  Window w = static_cast<Window>(std::stoul(window_));
  // With an empty event mask the message goes to the client that made the window. Format 32 means
  // that the data is read as longs: the protocol first, then the time.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &ev);
  XFlush(x);
  XCloseDisplay(x);
  return true;
}

bool WindowedProgram::Running() {
  if (pid_ <= 0) return false;
  // A child can be collected only once, so a status already stored answers here without another
  // waitpid.
  if (status_ >= 0) return false;
  int st;
  if (waitpid(pid_, &st, WNOHANG) == pid_) {
    // An ending by signal is told as a shell does, 128 plus its number: SIGKILL, 9, gives 137.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return true;
}

int WindowedProgram::Wait(int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    // Asks through Running, so a program whose end was noticed earlier still gives its stored
    // status.
    if (!Running()) return status_;
    SleepMs(50);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  status_ = -1;
  return -1;
}

std::optional<uint16_t> WindowedProgram::ExtendedMemoryKb(int timeoutMs) {
  const std::string key = "zynmag: extended memory ";
  for (int waited = 0;; waited += 50) {
    std::string err = Stderr();
    size_t at = err.find(key);
    // The k after the figure shows that it is complete. The file is read while the program writes
    // it, and without this test 12 could be taken from a line that is about to read 1234k.
    if (at != std::string::npos && err.find('k', at + key.size()) != std::string::npos)
      return uint16_t(std::stoul(err.substr(at + key.size())));
    // Tested after the look, so a line written before the program ended is still found.
    if (waited >= timeoutMs || !Running()) return std::nullopt;
    SleepMs(50);
  }
}

std::string WindowedProgram::Stdout() const { return ReadFile(dir_ / "stdout.txt"); }
std::string WindowedProgram::Stderr() const { return ReadFile(dir_ / "stderr.txt"); }

// Takes a single name, unlike Key: "Down Return" matches neither table and would be typed letter
// by letter. The tables come first for the same reason, or "Down" would be four characters.
void ScriptXKey(HeadlessDevice& d, const std::string& key) {
  static const std::pair<const char*, uint8_t> kExtended[] = {
      {"Down", scan::kDown}, {"Up", scan::kUp},   {"Next", scan::kPgDn},   {"Prior", scan::kPgUp},
      {"Home", scan::kHome}, {"End", scan::kEnd}, {"Delete", scan::kDel}};
  for (const auto& [name, code] : kExtended)
    if (key == name) {
      d.Extended(code);
      return;
    }
  static const std::pair<const char*, const char*> kNamed[] = {
      {"Return", "\r"}, {"Escape", "\x1b"}, {"space", " "}, {"plus", "+"}, {"minus", "-"}};
  for (const auto& [name, chars] : kNamed)
    if (key == name) {
      d.Keys(chars);
      return;
    }
  d.Keys(key);
}

}  // namespace zyn::test
