#pragma once
// A page viewer over the headless device and the fixture issue, its data
// files written into a scratch folder as start-up writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "embedded/data_files.h"
#include "reviews/page_viewer.h"
#include "reviews/review_index.h"
#include "screen/screen_layer.h"
#include "support/fixture_issue.h"
#include "support/headless_device.h"
#include "support/review_files.h"
#include "support/temp_dir.h"

namespace zyn::test {

class PageFixture : public ::testing::Test {
 protected:
  explicit PageFixture(bool pointer = true) : device_(pointer) {}
  void SetUp() override {
    WriteIndexFile(issue_, files_);
    WriteTextFile(issue_, files_);
    device_.SetGraphicsMode();
  }

  // The record as the index holds it, read independently of the page.
  ReviewRecord Record(uint8_t n) const { return FetchReview(files_, n); }

  const Article* FindArticle(uint8_t id) const {
    for (const Article& a : issue_.articles)
      if (a.id == id) return &a;
    return nullptr;
  }

  // The line count a page must have, worked out from the content itself.
  int ExpectedLines(uint8_t id) const {
    if (id < issue_.reviewCount) return Record(id).textLineCount + 20;
    if (id == 160 || id == 161) return 41;
    const Article* a = FindArticle(id);
    return a ? 1 + int(std::count(a->text.begin(), a->text.end(), '\r')) : 0;
  }

  // Every page the fixture can open: its reviews, the rankings, its articles.
  std::vector<uint8_t> AllPages() const {
    std::vector<uint8_t> ids;
    for (uint8_t n = 0; n < issue_.reviewCount; ++n) ids.push_back(n);
    ids.push_back(160);
    ids.push_back(161);
    for (const Article& a : issue_.articles) ids.push_back(a.id);
    return ids;
  }

  // Whether the frame shows only the page background over rows y1..y2.
  bool BackgroundOnly(int x1, int y1, int x2, int y2) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (device_.Pixel(x, y) != issue_.pageBackground[y * kScreenWidth + x]) return false;
    return true;
  }

  std::vector<uint8_t> FrameCopy() const { return {device_.Frame(), device_.Frame() + kFrameBytes}; }

  // The pointer position whose click tests the screen point (x, y).
  static int ClickX(int x) { return (x - 5) * 2; }
  static int ClickY(int y) { return y - 5; }

  const Issue& issue_ = FixtureIssue();
  HeadlessDevice device_;
  ScreenLayer screen_{device_, issue_};
  TempDir dir_;
  DosDir files_{dir_.path};
  Settings settings_;
  GroupStats stats_{issue_};
  PageState page_;
  PageViewer viewer_{screen_, files_, issue_, settings_, stats_, page_};
};

}  // namespace zyn::test
