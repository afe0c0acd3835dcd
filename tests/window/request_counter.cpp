#include "window/request_counter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace zyn::test {

namespace {
constexpr uint8_t kShmPutImage = 3;  // X_ShmPutImage, MIT-SHM's minor opcode
}

struct RequestCounter::Recording {
  Display* control = nullptr;
  Display* data = nullptr;  // RECORD sends what it records on a connection of its own
  XRecordContext context = 0;
  int shmMajor = -1;
  int puts = 0, clips = 0;  // written by the recorder's thread until it ends
  std::thread recorder;

  static void Seen(XPointer self, XRecordInterceptData* d) {
    auto* r = reinterpret_cast<Recording*>(self);
    if (d->category == XRecordFromClient && d->data_len > 0) {
      const uint8_t major = d->data[0], minor = d->data[1];
      if (major == X_SetClipRectangles) ++r->clips;
      if (major == r->shmMajor && minor == kShmPutImage) ++r->puts;
    }
    XRecordFreeData(d);
  }
};

RequestCounter::RequestCounter(const std::string& display) : r_(std::make_unique<Recording>()) {
  Recording& r = *r_;
  r.control = XOpenDisplay(display.c_str());
  r.data = XOpenDisplay(display.c_str());
  int major = 0, event = 0, error = 0, version = 0, revision = 0;
  if (!r.control || !r.data || !XRecordQueryVersion(r.control, &version, &revision) ||
      !XQueryExtension(r.control, "MIT-SHM", &major, &event, &error))
    return;
  r.shmMajor = major;
  XRecordRange* ranges[2] = {XRecordAllocRange(), XRecordAllocRange()};
  ranges[0]->core_requests = {X_SetClipRectangles, X_SetClipRectangles};
  ranges[1]->ext_requests.ext_major = {uint8_t(major), uint8_t(major)};
  ranges[1]->ext_requests.ext_minor = {kShmPutImage, kShmPutImage};
  XRecordClientSpec clients = XRecordAllClients;
  r.context = XRecordCreateContext(r.control, 0, &clients, 1, ranges, 2);
  XFree(ranges[0]);
  XFree(ranges[1]);
  XSync(r.control, False);
  if (!r.context) return;
  Recording* self = &r;
  r.recorder = std::thread([self] { XRecordEnableContext(self->data, self->context, &Recording::Seen, XPointer(self)); });
  // Recording once the X server has the context enabled: a round trip on
  // the data connection's queue is not possible while it is enabled, so wait
  // until the server lists the context as enabled.
  for (int i = 0; i < 500; ++i) {
    XRecordState* state = nullptr;
    const bool enabled = XRecordGetContext(r.control, r.context, &state) && state && state->enabled;
    if (state) XRecordFreeState(state);
    if (enabled) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

RequestCounter::~RequestCounter() {
  Stop();
  if (r_->context) XRecordFreeContext(r_->control, r_->context);
  if (r_->data) XCloseDisplay(r_->data);
  if (r_->control) XCloseDisplay(r_->control);
}

bool RequestCounter::ok() const { return r_->context != 0; }

void RequestCounter::Stop() {
  if (!r_->recorder.joinable()) return;
  XRecordDisableContext(r_->control, r_->context);
  XSync(r_->control, False);
  r_->recorder.join();
}

int RequestCounter::Puts() const { return r_->puts; }
int RequestCounter::Clips() const { return r_->clips; }

}  // namespace zyn::test
