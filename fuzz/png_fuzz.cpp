// libFuzzer target for the pictures (pictures/*.png, shots/*.png): the input is
// the file. The reader answers with an image or an error, never a crash; an
// image it returns has all its pixels and survives being written and read
// again unchanged. The builder's picture loader, given the file under one of
// its six names (chosen by the input's size), always leaves a whole picture.
#include "fuzz_support.h"
#include "zynpack/build_issue.h"
#include "zynpack/png_read.h"
#include "zynpack/png_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zynfuzz::Scratch& scratch = zynfuzz::TheScratch();
  const auto file = scratch.Write("in.png", {data, size});
  zynpack::IndexedImage img;
  std::string error;
  if (zynpack::ReadIndexedPng(file, img, error)) {
    ZYN_FUZZ_CHECK(img.width <= 4096 && img.height <= 4096);
    ZYN_FUZZ_CHECK(img.pixels.size() == size_t(img.width) * img.height);
    ZYN_FUZZ_CHECK(img.paletteEntries >= 0 && img.paletteEntries <= 256);
    for (uint8_t c : img.palette) ZYN_FUZZ_CHECK(c < 64);
    if (img.width && img.height) {
      const auto copy = scratch.root() / "copy.png";
      ZYN_FUZZ_CHECK(zynpack::WriteIndexedPng(copy, img, error));
      zynpack::IndexedImage back;
      ZYN_FUZZ_CHECK(zynpack::ReadIndexedPng(copy, back, error));
      ZYN_FUZZ_CHECK(back.width == img.width && back.height == img.height && back.pixels == img.pixels);
      ZYN_FUZZ_CHECK(back.palette == img.palette);
    }
  } else {
    ZYN_FUZZ_CHECK(!error.empty());
  }

  static constexpr const char* kNames[] = {"title.png", "advert2.png", "advert4.png",
                                           "scroller.png", "menu-bg.png", "page-bg.png"};
  const char* name = kNames[size % 6];
  scratch.Write(std::string("pictures/") + name, {data, size});
  zynpack::IssueData issue;
  zynpack::Diag diag;
  zynpack::LoadPictures(scratch.root() / "pictures", issue, diag);
  scratch.Remove(std::string("pictures/") + name);
  ZYN_FUZZ_CHECK(issue.title.pixels.size() == 64000 && issue.scroller.pixels.size() == 64000);
  ZYN_FUZZ_CHECK(issue.advert2.pixels.size() == 63680 && issue.advert4.pixels.size() == 63680);
  ZYN_FUZZ_CHECK(issue.menuBackground.size() == 64000 && issue.pageBackground.size() == 64000);
  ZYN_FUZZ_CHECK(diag.Failed());  // five of the six pictures are missing
  return 0;
}
