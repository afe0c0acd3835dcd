#pragma once
// The page viewer: every review, article and ranking is filled into the page
// buffer and shown a screenful at a time over the page background, with its
// buttons, until the reader quits.
#include <cstdint>
#include <optional>
#include <span>

#include "common/dos_files.h"
#include "common/page_buffer.h"
#include "common/settings.h"
#include "embedded/issue.h"
#include "reviews/review_index.h"
#include "screen/screen_layer.h"
#include "stats/group_stats.h"

namespace zyn {

// The page being read: its lines, and the review it shows, if it is one.
struct PageState {
  PageBuffer buffer;
  std::optional<ReviewRecord> review;  // the current review
  int topLine = 1;                     // first line on the screen, 1 + k * page length
};

struct PageViewer {
  ScreenLayer& screen;
  const DosDir& dir;
  const Issue& issue;
  const Settings& settings;
  const GroupStats& stats;
  PageState& page;
};

void ShowPage(PageViewer& v, uint8_t pageId);
void FillPage(PageViewer& v, uint8_t pageId);
// Draws the whole screen for the current top line.
void DrawPage(PageViewer& v);

// The article conversion: a carriage return starts the next line, a line feed
// is dropped, a line keeps its first 60 characters; sets the line count.
void ConvertArticle(PageBuffer& page, std::span<const uint8_t> text);

}  // namespace zyn
