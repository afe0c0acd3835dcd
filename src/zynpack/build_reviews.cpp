// reviews/*.toml -> the review index (440-byte records) and the review text
// (60-byte lines), texts in record order.
#include <algorithm>
#include <array>
#include <cstring>

#include "common/source_files.h"
#include "zynpack/build_issue.h"
#include "zynpack/build_markup.h"
#include "zynpack/build_toml.h"

namespace zynpack {

namespace {

namespace field = zyn::review_field;
using zyn::kReviewLineSize;
using zyn::kReviewRecordSize;

constexpr int kMaxRecords = zyn::kLastReviewNumber + 1;  // review numbers are page ids 0..150
constexpr int kMaxTextLines = zyn::kMaxReviewTextLines;
constexpr int kMaxLineBytes = int(zyn::kShownLineChars);

// Ties a TOML key to its place in the record. `at.capacity` also limits the coded length accepted
// from the source.
struct StringField {
  const char* key;
  field::Text at;
  bool required;
};
// As StringField, for integers; `lo` and `hi` are the inclusive range accepted from the source.
struct NumberField {
  const char* key;
  field::Number at;
  int64_t lo, hi;
  bool required;
};

// LoadReviews keeps the values it reads in an array parallel to this table and looks them up by
// key, so rows can be reordered, but a key it asks for by name must stay.
constexpr StringField kStrings[] = {
    {"gameName", field::kGameName, true},           {"fileName", field::kFileName, true},
    {"groupCode", field::kGroupCode, false},        {"distributor", field::kDistributor, false},
    {"releaseDate", field::kReleaseDate, false},    {"gameTypeText", field::kGameTypeText, false},
    {"soundText", field::kSoundText, false},        {"videoText", field::kVideoText, false},
    {"formatText", field::kFormatText, false},      {"installNote1", field::kInstallNote1, false},
    {"installNote2", field::kInstallNote2, false},  {"reviewTime", field::kReviewTime, false},
    {"docsText", field::kDocsText, false},          {"cheatsText", field::kCheatsText, false},
    {"reviewer", field::kReviewer, true},
};
// The ranges of `group` (0 to 11) and `gameType` (0 to 17) match the sizes of perGroup and perType
// in LoadReviews, which are indexed with these values. Change them together.
constexpr NumberField kNumbers[] = {
    {"releaseKind", field::kReleaseKind, 0, 65535, false},
    {"firstShot", field::kFirstShot, 0, 255, false},
    {"shotCount", field::kShotCount, 0, 255, false},
    {"diskCount", field::kDiskCount, 0, 255, false},
    {"installedSize", field::kInstalledSize, 0, INT32_MAX, true},
    {"zipSize", field::kZipSize, 0, INT32_MAX, true},
    {"megabits", field::kMegabits, 0, 255, false},
    {"gameType", field::kGameType, 0, 17, true},
    {"group", field::kGroup, 0, 11, true},
    {"playability", field::kPlayability, 0, 10, true},
    {"graphics", field::kGraphics, 0, 10, true},
    {"originality", field::kOriginality, 0, 10, true},
    {"soundRating", field::kSoundRating, 0, 10, true},
    {"bonus", field::kBonus, 0, 255, false},
    {"penalty", field::kPenalty, 0, 255, false},
};

// Menu panel rows a list may fill: 20 for a group's list (its statistics panel
// sits below), 23 otherwise; named lists spend two on heading and gap.
constexpr int kMaxGroupReviews = 18;
constexpr int kMaxTypeReviews = 21;
constexpr int kMaxOtherReviews = 23;

// Writes the low byte first, whatever the host's byte order: 300 in a two-byte field becomes 0x2C
// 0x01. Bits beyond the field's width are dropped, so the ranges in kNumbers have to fit their
// fields.
void PutNumber(uint8_t* rec, field::Number f, int64_t v) {
  for (size_t i = 0; i < f.width; ++i) rec[f.offset + i] = uint8_t(uint64_t(v) >> (8 * i));
}
// A length byte at the field's offset, then the text. Bytes after the text keep what the record
// held, which is zero in a fresh one.
void PutString(uint8_t* rec, field::Text f, const std::string& s) {
  rec[f.offset] = uint8_t(s.size());
  std::memcpy(rec + f.offset + 1, s.data(), std::min(s.size(), f.capacity));
}

using Line = std::array<uint8_t, kReviewLineSize>;

// One line of a review body, coded. A "# Title" line is a heading: the title in
// colour 1 and a colon in colour 4.
bool CodeTextLine(std::string src, Line& out, std::string& error) {
  while (!src.empty() && (src.back() == ' ' || src.back() == '\r')) src.pop_back();
  // GraphicsMarkup would refuse a tab as well, but without the hint to use spaces.
  if (src.find('\t') != std::string::npos) {
    error = "tab in the text (use spaces)";
    return false;
  }
  std::string coded;
  size_t visible = 0;
  // Trailing blanks are already gone, so a lone "# " has shrunk to "#" and is coded as ordinary
  // text.
  if (src.size() >= 2 && src[0] == '#' && src[1] == ' ') {
    std::string title = src.substr(2);
    if (!GraphicsMarkup(title, coded, visible, error)) return false;
    // The literals are split because "\xFA1" would be read as one longer hex escape. The heading
    // costs five bytes beyond its title: "# Plot" becomes 0xFA '1' Plot 0xFA '4' ':', nine bytes.
    coded = "\xFA" "1" + coded + "\xFA" "4:";
  } else if (!GraphicsMarkup(src, coded, visible, error)) {
    return false;
  }
  // The limit applies to coded bytes, not columns, so colour codes shorten the text that fits.
  if (coded.size() > size_t(kMaxLineBytes)) {
    error = "line is " + std::to_string(coded.size()) + " bytes" +
            (coded.size() != visible ? " with its colour codes (2 each)" : "") + "; at most " +
            std::to_string(kMaxLineBytes) + " are shown";
    return false;
  }
  // The zero fill pads a short line to the fixed line size. It happens after the checks, so a
  // failed call leaves `out` untouched.
  out.fill(0);
  std::memcpy(out.data(), coded.data(), coded.size());
  return true;
}

}  // namespace

// Builds both files in one pass over the folder. A review's position in the file list is its
// record number, and its body lines are appended to a vector shared by all reviews, so the text
// follows record order. Errors do not stop the pass: they go to `diag` and the loop carries on,
// letting one run report problems in several reviews. issue.shotPictures must be set beforehand
// for the screen-shot range to be checked.
void LoadReviews(const std::filesystem::path& dir, IssueData& issue, Diag& diag) {
  const auto all = zyn::ListSourceFiles(dir);
  if (!all) {
    diag.Error(dir, 0, "cannot read the folder");
    return;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& p : *all)
    if (p.extension() == ".toml") files.push_back(p);
  // Reported on the first file past the limit; the loop below ignores that file and those after
  // it.
  if (int(files.size()) > kMaxRecords)
    diag.Error(files[kMaxRecords], 0, "more than " + std::to_string(kMaxRecords) +
                                          " reviews: review numbers are page ids 0 to 150");

  std::array<int, 12> perGroup{};
  std::array<int, 18> perType{};
  int apart = 0;
  std::vector<Line> lines;
  issue.index.clear();

  for (size_t r = 0; r < files.size() && int(r) < kMaxRecords; ++r) {
    TomlFile f(files[r], diag);
    std::array<uint8_t, kReviewRecordSize> rec{};
    // A file that cannot be parsed still adds an all-zero record, so the reviews after it keep
    // their numbers.
    if (f.ok()) {
      const toml::table& t = f.root();
      std::vector<std::string_view> known;
      for (const auto& s : kStrings) known.push_back(s.key);
      for (const auto& n : kNumbers) known.push_back(n.key);
      known.push_back("text");
      for (auto&& [k, v] : t)
        if (std::find(known.begin(), known.end(), k.str()) == known.end())
          f.Error(TomlFile::Line(v), "unknown key '" + std::string(k.str()) + "'");

      std::array<std::string, std::size(kStrings)> strings;
      for (size_t i = 0; i < std::size(kStrings); ++i) {
        const auto& s = kStrings[i];
        strings[i] = f.GraphicsText(t, s.key, s.at.capacity, s.required);
        PutString(rec.data(), s.at, strings[i]);
      }
      std::array<int64_t, std::size(kNumbers)> numbers{};
      for (size_t i = 0; i < std::size(kNumbers); ++i) {
        const auto& n = kNumbers[i];
        numbers[i] = f.Integer(t, n.key, n.lo, n.hi, n.required).value_or(0);
        PutNumber(rec.data(), n.at, numbers[i]);
      }
      // Looks a value up by its TOML key. Optional numbers that were left out read as 0.
      auto number = [&](const char* key) {
        for (size_t i = 0; i < std::size(kNumbers); ++i)
          if (!std::strcmp(kNumbers[i].key, key)) return numbers[i];
        return int64_t(0);
      };
      auto string = [&](const char* key) -> const std::string& {
        // There is no end test, so the key must be one of kStrings.
        size_t i = 0;
        while (std::strcmp(kStrings[i].key, key)) ++i;
        return strings[i];
      };
      const int group = int(number("group")), type = int(number("gameType"));
      // A missing `group` also reads as 0; the t.get test keeps this message for a 0 that was
      // actually written.
      if (group == 0 && string("groupCode").empty() && t.get("group"))
        f.Error(f.LineOf(t, "group"), "group 0 (not in the table) needs a groupCode");
      if (type == 0 && string("gameTypeText").empty() && t.get("gameType"))
        f.Error(f.LineOf(t, "gameType"), "gameType 0 (other) needs a gameTypeText");

      const int64_t shotCount = number("shotCount"), firstShot = number("firstShot");
      // Pictures count from 0: firstShot 5 with shotCount 3 uses 5, 6 and 7 and needs at least 8
      // pictures. With shotPictures at -1 there is no folder to compare with, and the test is
      // skipped.
      if (shotCount > 0 && issue.shotPictures >= 0 && firstShot + shotCount > issue.shotPictures)
        f.Error(f.LineOf(t, "shotCount"), "screen shots " + std::to_string(firstShot) + " to " +
                                              std::to_string(firstShot + shotCount - 1) + " pass the " +
                                              std::to_string(issue.shotPictures) + " pictures of shots/");

      // The list this review joins (under either sort order).
      const int line = TomlFile::Line(t);
      // A nonzero releaseKind puts the review in one separate list, so it takes no room in the
      // group and type lists. Other reviews count in both of those.
      if (number("releaseKind") != 0) {
        if (++apart > kMaxOtherReviews)
          f.Error(f.LineOf(t, "releaseKind"), "more than " + std::to_string(kMaxOtherReviews) +
                                                  " reviews with a releaseKind other than 0: their list cannot show them");
      } else {
        // Group 0 gets the full 23 rows, the other groups 18.
        const int gmax = group == 0 ? kMaxOtherReviews : kMaxGroupReviews;
        // The count includes this review, so the 19th of an ordinary group is the first to be
        // reported.
        if (++perGroup[group] > gmax)
          f.Error(t.get("group") ? f.LineOf(t, "group") : line,
                  "group " + std::to_string(group) + " already has " + std::to_string(gmax) +
                      " reviews; its list cannot show more");
        const int tmax = type == 0 ? kMaxOtherReviews : kMaxTypeReviews;
        if (++perType[type] > tmax)
          f.Error(t.get("gameType") ? f.LineOf(t, "gameType") : line,
                  "game type " + std::to_string(type) + " already has " + std::to_string(tmax) +
                      " reviews; its list cannot show more");
      }

      // The body.
      const toml::node* text = t.get("text");
      int count = 0;
      if (!text) {
        f.Error(line, "missing text");
      } else if (!text->is_string()) {
        f.Error(TomlFile::Line(*text), "text must be a string");
      } else {
        std::string body = text->as_string()->get();
        // Source line where the body's content begins; adding a body line's index gives the line
        // to report.
        const int first = FirstContentLine(f, *text);
        std::vector<std::string> src;
        size_t start = 0;
        // Splits at line feeds, and a final one adds no empty line: "a\nb\n" gives two lines,
        // "a\n\nb" three. An empty body gives none.
        while (start < body.size()) {
          size_t nl = body.find('\n', start);
          if (nl == std::string::npos) nl = body.size();
          src.push_back(body.substr(start, nl - start));
          start = nl + 1;
        }
        if (int(src.size()) > kMaxTextLines)
          f.Error(first + kMaxTextLines, "text has " + std::to_string(src.size()) + " lines; a review holds at most " +
                                             std::to_string(kMaxTextLines));
        // Lines past the limit are still checked for errors, but not stored.
        for (size_t i = 0; i < src.size(); ++i) {
          Line l;
          std::string err;
          if (!CodeTextLine(src[i], l, err)) {
            f.Error(first + int(i), err);
            // CodeTextLine leaves `l` unset when it fails. A blank line takes its place, so the
            // stored lines still agree with `count`.
            l.fill(0);
          }
          if (int(i) < kMaxTextLines) lines.push_back(l);
        }
        count = std::min<int>(int(src.size()), kMaxTextLines);
      }
      // The body is already appended, so its start is the total less its own lines: with 120 lines
      // before and 30 added, 150 - 30 = 120. A review without lines points at the current end.
      PutNumber(rec.data(), field::kFirstTextLine, int64_t(lines.size()) - count);
      PutNumber(rec.data(), field::kTextLineCount, count);
    }
    // Outside the f.ok() block on purpose of numbering: one record per file handled, readable or
    // not.
    issue.index.insert(issue.index.end(), rec.begin(), rec.end());
  }
  issue.reviewCount = int(issue.index.size() / kReviewRecordSize);
  issue.textLineCount = int(lines.size());
  issue.text.clear();
  for (const Line& l : lines) issue.text.insert(issue.text.end(), l.begin(), l.end());
}

}  // namespace zynpack
