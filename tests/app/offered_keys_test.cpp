// The keys each screen offers as it waits (for a device that shows keys on
// the screen itself): those it takes, as the README's table of keys lists
// them, walked through a whole magazine with the fixture issue.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/magazine.h"
#include "common/keys.h"
#include "platform/host_machine.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"
#include "support/recording_music_player.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

class OfferingDevice : public test::HeadlessDevice {
 public:
  OfferingDevice() : HeadlessDevice(true) {}
  void OfferKeys(std::span<const KeyCode> keys) override { offered.assign(keys.begin(), keys.end()); }
  std::vector<KeyCode> offered;
};

TEST(OfferedKeys, EachScreenOffersTheKeysItTakes) {
  const std::vector<KeyCode> menu = {kKeyEsc, kKeyUp, kKeyDown, kKeyTab, kKeyEnter, '1', '2', '3'};
  const std::vector<KeyCode> anyKey = {kKeyEsc, kKeyEnter};
  const std::vector<KeyCode> turning = {kKeyEsc, kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn};
  std::vector<KeyCode> review = turning;
  review.push_back('E');  // no screen-shot file in the folder: no screen shots to offer
  constexpr uint8_t kUp = 0x80, kDown = 0x81;  // stand for the cursor keys below
  struct Stop {
    const char* keys;  // typed to get there
    const char* screen;
    std::vector<KeyCode> offered;
  } stops[] = {
      {"", "the device menu", {'S', 'D', 'P', 'N'}},
      {"n", "the title", anyKey},
      {" ", "the main menu", menu},
      {"\r\r\r", "a review", review},
      {"\x1b\x1b\x1b\x81\x81\r", "the general notes", menu},
      {"\r", "an article", turning},
      {"\x1b\x80\r", "the staff list", {kKeyEsc, kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn, kKeyHome, kKeyEnd}},
      {"\x1b\x1b\x80\r", "the options page", {kKeyEsc, '+', '-', 'M', 'T', 'B'}},
      {"\x1b\x81\r\x81\r", "an advert picture", anyKey},
      {"\r\r", "the scroller", anyKey},
  };
  test::TempDir tmp{"offered"};
  DosDir dir(tmp.path);
  OfferingDevice d;
  test::RecordingMusicPlayer music;
  HostMachine machine;
  Magazine m(d, music, dir, FixtureIssue(), machine);
  std::vector<std::string> seen;
  for (const Stop& stop : stops) {
    for (const char* k = stop.keys; *k; ++k) {
      const uint8_t b = uint8_t(*k);
      if (b == kUp) d.Extended(scan::kUp);
      else if (b == kDown) d.Extended(scan::kDown);
      else d.Key(b);
    }
    d.Do([&d, &seen, &stop] {
      seen.push_back(stop.screen);
      EXPECT_EQ(d.offered, stop.offered) << "at " << stop.screen;
    });
  }
  d.Key(kKeyEsc).Key(kKeyEsc).Key(kKeyEsc);
  const Outcome o = RunMagazine(m);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(seen.size(), std::size(stops));
}

}  // namespace
}  // namespace zyn
