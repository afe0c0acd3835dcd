// The keys the screen waiting for input takes, handed to the page's key strip
// (touch_keys.js) by the names the page's keyboard events give them, so that
// a button of the strip presses its key as the keyboard would.
#include <emscripten.h>

#include <string>

#include "common/keys.h"
#include "platform/web/web_device.h"

EM_JS(void, zyn_page_offer_keys, (const char* names), {
  if (window.zynKeyStrip) window.zynKeyStrip.offer(UTF8ToString(names));
});

namespace zyn {

namespace {

// The key as a KeyboardEvent's `key` names it; empty for one the page has no name for.
std::string PageKeyName(KeyCode k) {
  struct Named {
    KeyCode code;
    const char* name;
  };
  static constexpr Named kNamed[] = {
      {kKeyEsc, "Escape"},   {kKeyEnter, "Enter"},     {kKeyTab, "Tab"},       {kKeyBackspace, "Backspace"},
      {kKeyUp, "ArrowUp"},   {kKeyDown, "ArrowDown"},  {kKeyLeft, "ArrowLeft"}, {kKeyRight, "ArrowRight"},
      {kKeyPgUp, "PageUp"},  {kKeyPgDn, "PageDown"},   {kKeyHome, "Home"},     {kKeyEnd, "End"},
      {kKeyIns, "Insert"},   {kKeyDel, "Delete"},
  };
  for (const Named& n : kNamed)
    if (n.code == k) return n.name;
  // A key code's letter is upper-cased; the key types it in lower case.
  if (k > ' ' && k < 0x7F) return std::string(1, char(k >= 'A' && k <= 'Z' ? k + ('a' - 'A') : k));
  return {};
}

}  // namespace

void WebDevice::OfferKeys(std::span<const KeyCode> keys) {
  std::string names;
  for (const KeyCode k : keys)
    if (const std::string name = PageKeyName(k); !name.empty()) names += (names.empty() ? "" : " ") + name;
  if (names == offered_) return;
  offered_ = names;
  zyn_page_offer_keys(names.c_str());
}

}  // namespace zyn
