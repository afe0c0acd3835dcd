#pragma once
// An issue compiled from its sources (the folder layout of data/README.md):
// every table, text, screen, picture and data file in the form the program
// carries, checked against the limits of the formats.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/action_kind.h"
#include "common/review_record.h"
#include "zynpack/build_diag.h"

namespace zynpack {

inline constexpr size_t kPartSize = 64000;  // plain bytes of one blob at most

struct PictureData {
  std::vector<uint8_t> pixels;  // rows * 320
  std::array<uint8_t, 768> palette{};
  uint16_t rows = 200;
};

struct MenuItemData {
  std::string title;  // coded
  zyn::ActionKind kind = zyn::ActionKind::None;
  uint8_t argument = 0;
  int line = 0;  // in issue.toml
};

struct MenuData {
  uint8_t number = 0;
  std::vector<MenuItemData> items;
};

struct ArticleData {
  uint8_t id = 0;
  std::string text;  // the received text
};

struct IssueData {
  std::string magazineName, issueLabel, otherEntryTitle;
  std::array<std::string, 3> sortOrderNames;  // [1], [2]
  std::array<uint8_t, 3> reviewMenuBySortOrder{0, 7, 8};
  std::array<std::string, 12> groupCodes, groupNames;
  std::array<int32_t, 12> carriedBytes{};
  std::array<double, 12> carriedScores{};
  std::array<std::string, 18> gameTypes;
  std::vector<MenuData> menus;  // 1..6 in order

  // Plain contents of the three data files.
  std::vector<uint8_t> music, index, text;
  int reviewCount = 0, textLineCount = 0;

  std::vector<ArticleData> articles;  // by id
  std::vector<uint8_t> startupScreen, staffImage, staffHeader, staffFooter;
  std::array<std::string, 3> closingLines;  // coded for the text screen
  std::string scrollerText;                 // code page 437

  PictureData title, advert2, advert4, scroller;
  std::vector<uint8_t> menuBackground, pageBackground;
  std::array<uint8_t, 1056> fontTable{};

  int shotPictures = -1;  // pictures in shots/, -1 without that folder
};

// Reads and checks everything under `srcdir`. Problems go to `diag`.
void LoadIssue(const std::filesystem::path& srcdir, IssueData& issue, Diag& diag);

// Parts of the loader, each reporting into `diag`.
void LoadIssueToml(const std::filesystem::path& file, IssueData& issue, Diag& diag);
void LoadLinesToml(const std::filesystem::path& file, IssueData& issue, Diag& diag);
void LoadReviews(const std::filesystem::path& dir, IssueData& issue, Diag& diag);
void LoadArticles(const std::filesystem::path& dir, IssueData& issue, Diag& diag);
void LoadFont(const std::filesystem::path& file, int font, IssueData& issue, Diag& diag);
void LoadMusic(const std::filesystem::path& file, IssueData& issue, Diag& diag);
void LoadPictures(const std::filesystem::path& dir, IssueData& issue, Diag& diag);
void LoadScreens(const std::filesystem::path& dir, IssueData& issue, Diag& diag);

// The received text of an article file's bytes: lines joined with CR LF, the
// final line break dropped. Problems (line too long, not 7-bit) go to diag.
std::string ArticleText(const std::string& fileBytes, const std::filesystem::path& file, Diag& diag);

// The screen shots of a folder: file names NN-name.png / NN.png in picture order.
// Problems (gaps, doubles, odd names) go to diag.
std::vector<std::filesystem::path> ListShots(const std::filesystem::path& dir, Diag& diag);

// The screen-shot file of a folder of shots: per picture (ListShots' order)
// its 768-byte palette, then its 64,000 pixels. Problems go to diag.
std::vector<uint8_t> LoadShots(const std::filesystem::path& dir, Diag& diag);

}  // namespace zynpack
