// The device core under a backend of the test's own: a virtual clock, a record
// of every picture shown, and the close of the window.
#include "screen/device_core.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/run_error.h"

namespace zyn {
namespace {

class ClockBackend : public DeviceCore {
 public:
  std::vector<uint64_t> shown;  // when each picture was shown
  bool closed = false;
  uint64_t closeAtUs = ~uint64_t(0);  // the window closes when the clock gets there
  int fullscreens = 0, screenshots = 0;

  using DeviceCore::KeyDown;
  using DeviceCore::Press;
  void Advance(uint64_t us) { nowUs_ += us; }
  uint64_t Now() const { return nowUs_; }
  std::vector<uint8_t> Drain() {
    std::vector<uint8_t> bytes;
    while (KeysQueued()) bytes.push_back(ReadKey());
    return bytes;
  }

  void StartTone(uint32_t) override {}
  void StopTone() override {}

 protected:
  uint64_t NowUs() const override { return nowUs_; }
  void SleepTowards(uint64_t us) override { Reach(us); }
  void AwaitInput(uint64_t us) override { Reach(us); }
  void Pump() override {}
  void Show(const CanvasState&) override { shown.push_back(nowUs_); }
  bool Closed() override { return closed; }
  bool TakeClose() override { return false; }
  void ToggleFullscreen() override { ++fullscreens; }
  void SaveScreenshot() override { ++screenshots; }

 private:
  void Reach(uint64_t us) {
    nowUs_ = std::max(nowUs_, us);
    if (nowUs_ >= closeAtUs) closed = true;
  }
  uint64_t nowUs_ = 0;
};

KeyStroke Named(KeyName n, bool shift = false) {
  KeyStroke k;
  k.name = n;
  k.shift = shift;
  return k;
}
KeyStroke Numbered(KeyName n, int number, bool alt, bool ctrl) {
  KeyStroke k;
  k.name = n;
  k.number = number;
  k.alt = alt;
  k.ctrl = ctrl;
  return k;
}
KeyStroke Typed(char c, bool alt = false, bool ctrl = false, KeyName n = KeyName::Other, int number = 0) {
  KeyStroke k = Numbered(n, number, alt, ctrl);
  k.typed = c;
  return k;
}

// The bytes a PC's keyboard handler puts in its buffer for each key: the
// character, or 0 and the scan code (IBM's scan code table).
TEST(DeviceCoreKeys, EachKeyGivesThePcBytes) {
  struct Case {
    const char* what;
    KeyStroke key;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"Enter", Named(KeyName::Enter), {13}},
      {"Esc", Named(KeyName::Escape), {27}},
      {"Backspace", Named(KeyName::Backspace), {8}},
      {"Tab", Named(KeyName::Tab), {9}},
      {"Shift+Tab", Named(KeyName::Tab, true), {0, 15}},
      {"Up", Named(KeyName::Up), {0, 72}},
      {"Down", Named(KeyName::Down), {0, 80}},
      {"Left", Named(KeyName::Left), {0, 75}},
      {"Right", Named(KeyName::Right), {0, 77}},
      {"PgUp", Named(KeyName::PageUp), {0, 73}},
      {"PgDn", Named(KeyName::PageDown), {0, 81}},
      {"Home", Named(KeyName::Home), {0, 71}},
      {"End", Named(KeyName::End), {0, 79}},
      {"Ins", Named(KeyName::Insert), {0, 82}},
      {"Del", Named(KeyName::Delete), {0, 83}},
      {"F1", Numbered(KeyName::Function, 1, false, false), {0, 59}},
      {"F10", Numbered(KeyName::Function, 10, false, false), {0, 68}},
      {"F11", Numbered(KeyName::Function, 11, false, false), {0, 133}},
      {"a typed", Typed('a', false, false, KeyName::Letter, 0), {'a'}},
      {"Q typed", Typed('Q', false, false, KeyName::Letter, 16), {'Q'}},
      {"+ typed", Typed('+'), {'+'}},
      {"AltGr+q as Ctrl+Alt types @", Typed('@', true, true, KeyName::Letter, 16), {'@'}},
      {"Alt+A", Typed('a', true, false, KeyName::Letter, 0), {0, 30}},
      {"Alt+M", Numbered(KeyName::Letter, 12, true, false), {0, 50}},
      {"Alt+Z", Numbered(KeyName::Letter, 25, true, false), {0, 44}},
      {"Ctrl+A", Typed('a', false, true, KeyName::Letter, 0), {1}},
      {"Ctrl+Z", Numbered(KeyName::Letter, 25, false, true), {26}},
      {"Alt+1", Typed('1', true, false, KeyName::Digit, 1), {0, 120}},
      {"Alt+9", Numbered(KeyName::Digit, 9, true, false), {0, 128}},
      {"Alt+0", Numbered(KeyName::Digit, 0, true, false), {0, 129}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClockBackend d;
    EXPECT_TRUE(d.KeyDown(c.key));
    EXPECT_EQ(d.Drain(), c.bytes);
  }
}

TEST(DeviceCoreKeys, KeysThePcBufferNeverSawAreNotTheMagazines) {
  const KeyStroke keys[] = {
      Numbered(KeyName::Letter, 0, false, false),  // a letter key whose character comes as text
      Numbered(KeyName::Digit, 1, false, true),    // Ctrl+1
      Named(KeyName::Pause),                       // Pause without Ctrl
      Named(KeyName::Other),
      Typed('\x7f'),                               // not plain ASCII
  };
  for (const KeyStroke& k : keys) {
    ClockBackend d;
    EXPECT_FALSE(d.KeyDown(k));
    EXPECT_TRUE(d.Drain().empty());
  }
}

TEST(DeviceCoreKeys, CtrlBreakAndCtrlCAreTheBreakAndAltEnterAndF12StayWithTheBackend) {
  for (const KeyStroke& k : {Numbered(KeyName::Pause, 0, false, true), Numbered(KeyName::Cancel, 0, false, true),
                             Numbered(KeyName::ScrollLock, 0, false, true), Typed('c', false, true, KeyName::Letter, 2)}) {
    ClockBackend d;
    EXPECT_TRUE(d.KeyDown(k));
    EXPECT_THROW(d.KeyAvailable(), KeyboardBreak);
    EXPECT_FALSE(d.KeyAvailable());  // taken once, and no byte queued
  }
  ClockBackend d;
  KeyStroke altEnter = Named(KeyName::Enter);
  altEnter.alt = true;
  EXPECT_TRUE(d.KeyDown(altEnter));
  altEnter.repeat = true;  // held: one toggle
  EXPECT_TRUE(d.KeyDown(altEnter));
  EXPECT_TRUE(d.KeyDown(Numbered(KeyName::Function, 12, false, false)));
  EXPECT_EQ(d.fullscreens, 1);
  EXPECT_EQ(d.screenshots, 1);
  EXPECT_TRUE(d.Drain().empty());
}

// A change is shown at the first 70 Hz retrace after it, wherever the polls
// fall, and an unchanged screen is not shown again.
TEST(DeviceCorePresent, AChangeShowsAtTheNextRetraceAndOnlyThen) {
  ClockBackend d;
  d.SetGraphicsMode();
  d.Present(true);
  d.shown.clear();
  for (int i = 0; i < 200; ++i) d.KeyAvailable();  // nothing changes: nothing shown
  EXPECT_TRUE(d.shown.empty());

  const uint64_t drawnAt = d.Now() + 3000;  // inside a retrace period
  d.Advance(3000);
  d.FrameBuffer()[100] = 7;
  while (d.shown.empty()) d.KeyAvailable();
  const uint64_t retrace = (drawnAt / kRetraceUs + 1) * kRetraceUs;
  EXPECT_GE(d.shown[0], retrace);
  EXPECT_LT(d.shown[0], retrace + 1000);  // at the retrace, not a poll later

  // A palette change shows the same way; a retrace wait shows it at its retrace.
  d.shown.clear();
  d.SetPaletteEntry(7, 10, 20, 30);
  d.WaitRetrace();
  ASSERT_EQ(d.shown.size(), 1u);
  EXPECT_EQ(d.shown[0] % kRetraceUs, 0u);
  d.WaitRetrace();
  EXPECT_EQ(d.shown.size(), 1u);
}

// A backend whose display takes a picture at its own next refresh (the
// browser's animation frame) is given a change at the first poll after it,
// when its last picture is on the screen, and not while one still waits.
class RefreshBackend : public ClockBackend {
 public:
  bool displayReady = true;

 protected:
  bool PresentDue(uint64_t) const override { return displayReady; }
};

TEST(DeviceCorePresent, ADisplayWithItsOwnRefreshTakesAChangeWhenItsLastIsShown) {
  RefreshBackend d;
  d.SetGraphicsMode();
  d.Present(true);
  d.shown.clear();
  d.Advance(3000);  // inside a retrace period
  d.FrameBuffer()[100] = 7;
  d.KeyAvailable();
  ASSERT_EQ(d.shown.size(), 1u);
  EXPECT_EQ(d.shown[0], 3000u);  // at once, not at the 70 Hz retrace

  d.displayReady = false;
  d.FrameBuffer()[100] = 8;
  for (int i = 0; i < 10; ++i) d.KeyAvailable();
  EXPECT_EQ(d.shown.size(), 1u);
  d.displayReady = true;
  d.KeyAvailable();
  EXPECT_EQ(d.shown.size(), 2u);
}

// A fade (64 passes reading and writing back the 256 entries) lasts the
// palette ports' time, 8 us an entry, on every screen.
TEST(DeviceCoreTiming, AFadeCostsThePalettePortsTime) {
  for (bool graphics : {true, false}) {
    ClockBackend d;
    if (graphics) d.SetGraphicsMode();
    const uint64_t start = d.Now();
    for (int pass = 0; pass < 64; ++pass)
      for (int e = 0; e < 256; ++e) {
        const Rgb c = d.GetPaletteEntry(uint8_t(e));
        d.SetPaletteEntry(uint8_t(e), c.r, c.g, c.b);
      }
    EXPECT_EQ(d.Now() - start, 64u * 256u * 8u) << graphics;
  }
}

TEST(DeviceCoreTiming, WaitsEndAtOnceWhenTheWindowIsClosed) {
  ClockBackend d;
  d.closeAtUs = 50000;
  d.DelayMs(10000);
  const uint64_t closedAt = d.Now();
  EXPECT_GE(closedAt, 50000u);
  EXPECT_LT(closedAt, 50000u + kRetraceUs);  // the sleep it was in, no more
  d.DelayMs(1000);
  d.WaitRetrace();
  EXPECT_EQ(d.Now(), closedAt);
}

TEST(DeviceCorePointer, TheMouseIsReportedTheHotSpotUpAndLeftOfIt) {
  // Canvas pixel (x, y) is screen pixel (x / 2, y / 2); the hot spot is 5 screen pixels.
  EXPECT_EQ(PointerUnderMouse(300, 200).x, 290);
  EXPECT_EQ(PointerUnderMouse(300, 200).y, 95);
  EXPECT_EQ(PointerUnderMouse(3, 4).x, 0);
  EXPECT_EQ(PointerUnderMouse(3, 4).y, 0);
  EXPECT_EQ(PointerUnderMouse(639, 399).y, 194);
}

// A press counts for a screen that asks for presses as it waits (a menu, a
// page, a picture); one made while the program polled for keys alone (the
// device menu, between two of its polls) is for no screen, and the next
// screen that asks does not see it. 'K' is a key poll, 'P' a press by the
// reader, 'A' the program asking for presses (true if one came).
TEST(DeviceCorePointer, APressCountsOnlyForAScreenThatAsksForPresses) {
  struct Case {
    const char* what;
    const char* script;
    bool seen;  // what the last 'A' says
  } cases[] = {
      {"a menu's pass: asks, polls, the press comes while it waits", "AKPA", true},
      {"a picture's wait: polls, the press comes, asks", "KPA", true},
      {"pressed at the device menu, then the title asks", "KPKKA", false},
      {"pressed as the device menu's last poll waits, the title's first poll", "KPKA", false},
      {"pressed while a listening screen polls twice", "AKPKA", false},
      {"a press after the key-only polls is seen", "KKPA", true},
      {"two presses, asked once: true once", "AKPPAA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClockBackend d;
    bool seen = false;
    for (const char* s = c.script; *s; ++s) {
      if (*s == 'K') d.KeyAvailable();
      if (*s == 'P') d.Press();
      if (*s == 'A') seen = d.PointerPressed();
    }
    EXPECT_EQ(seen, c.seen);
  }
}

}  // namespace
}  // namespace zyn
