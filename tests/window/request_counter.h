#pragma once
// Counts, through the X server's RECORD extension, the requests of every
// client of a display that put a shared-memory image (MIT-SHM's ShmPutImage)
// or set a GC's clip rectangles.
#include <memory>
#include <string>

namespace zyn::test {

class RequestCounter {
 public:
  explicit RequestCounter(const std::string& display);  // recording from now on
  ~RequestCounter();
  RequestCounter(const RequestCounter&) = delete;
  RequestCounter& operator=(const RequestCounter&) = delete;
  bool ok() const;  // the display records
  void Stop();      // ends the recording; the counts are final after it
  int Puts() const;
  int Clips() const;

 private:
  struct Recording;
  std::unique_ptr<Recording> r_;
};

}  // namespace zyn::test
