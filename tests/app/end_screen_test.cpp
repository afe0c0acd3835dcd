// The end screen's wait: what ends it, and what was typed too early to.
#include <gtest/gtest.h>

#include <functional>

#include "app/end_screen.h"
#include "common/keys.h"
#include "common/run_error.h"
#include "support/headless_device.h"

namespace zyn {
namespace {

struct Case {
  const char* name;
  std::function<void(test::HeadlessDevice&)> script;
};

// Each script holds input from before the screen was shown, then, after a
// pause, the one thing that ends it. The wait must return without an error and
// use the whole script: input from before does not end it.
TEST(EndScreen, EndsOnlyAtInputAfterItIsShown) {
  const Case cases[] = {
      {"a key", [](test::HeadlessDevice& d) { d.Keys("\x1b ").Extended(scan::kPgDn).Wait(500).Keys("x"); }},
      {"a click", [](test::HeadlessDevice& d) { d.Click(100, 50).Wait(500).Click(300, 150); }},
      {"the window closed", [](test::HeadlessDevice& d) { d.Keys("\x1b").Wait(500).Do([] { throw WindowClosed(); }); }},
      {"the keyboard break", [](test::HeadlessDevice& d) { d.Click(10, 10).Wait(500).Break(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessDevice device(true);
    c.script(device);
    EXPECT_NO_THROW(ShowEndScreen(device));
    EXPECT_TRUE(device.ScriptDone()) << device.ScriptLeft() << " script events left";
  }
}

}  // namespace
}  // namespace zyn
