#include "reviews/review_page.h"

#include <string>

#include "common/number_text.h"
#include "stats/group_tables.h"

namespace zyn {

namespace {

// Labels in colour 1, values in colour 4, the game's name in font 2.
constexpr std::string_view kC1 = "\xFA" "1";
// Each literal is split after the hex escape, because a digit directly behind it would be read as
// part of the escape.
constexpr std::string_view kC4 = "\xFA" "4";
constexpr std::string_view kF2 = "\xFB" "2";

// Ends in the value colour, so whatever is appended after it keeps colour 4 until another code
// follows. The 4 in the reserve covers two codes of two bytes each.
std::string Field(std::string_view label, std::string_view value) {
  std::string s;
  s.reserve(4 + label.size() + value.size());
  s.append(kC1).append(label).append(kC4).append(value);
  return s;
}

}  // namespace

ReviewRecord FillReviewPage(PageBuffer& page, const DosDir& dir, const Issue& issue, uint8_t review) {
  const ReviewRecord r = FetchReview(dir, review);
  const double score = ReviewScore(r);

  // Zero selects the text held in the record. Mending has already turned out-of-range numbers into
  // zero, so the table lookups get valid ones.
  const std::string_view type = r.gameType != 0 ? GameTypeTable(issue).Name(r.gameType) : r.gameTypeText.View();
  const std::string_view group = r.group != 0 ? GroupTable(issue).Code(r.group) : r.groupCode.View();

  page.SetLine(1, Field("Game Name:", std::string(kF2).append(r.gameName.View())));
  page.SetLine(3, Field("Game Type        :", type));
  page.SetLine(4, Field("File Name/Size   :", r.fileName.View()));
  // Cut at 60 when the code, date and distributor run long together.
  page.SetLine(5, Field("Group/Date/Dist. :", std::string(group)
                                                  .append("/")
                                                  .append(r.releaseDate.View())
                                                  .append("/")
                                                  .append(r.distributor.View())));
  if (r.releaseKind == 0) {
    page.SetLine(6, Field("Installed Size   :", GroupedText(r.installedSize) + " bytes"));
    page.SetLine(7, Field("Zip Size         :", GroupedText(r.zipSize) + " bytes"));
  } else {
    page.SetLine(6, Field("Format           :", r.formatText.View()));
    page.SetLine(7, Field("MBits            :", GroupedText(r.megabits) + " Mbits"));
  }
  page.SetLine(8, Field("Number of Disks  :", DecimalText(r.diskCount)));
  page.SetLine(9, Field("Installation Note:", r.installNote1.View()));
  page.SetLine(10, std::string(20, ' ').append(r.installNote2.View()));
  page.SetLine(11, Field("Sound     :", r.soundText.View()));
  page.SetLine(12, Field("Video     :", r.videoText.View()));
  page.SetLine(13, Field("Docs      :", r.docsText.View()));
  page.SetLine(14, Field("Cheats    :", r.cheatsText.View()));
  page.SetLine(15, Field("Game Score:", RealText(score, 1)));
  // The closing bracket needs colour 1 again because the penalty's field ends in colour 4.
  page.SetLine(16, "  " + Field("[Bonus  :", DecimalText(r.bonus)) + "   " + Field("Penalty:", DecimalText(r.penalty)) +
                       std::string(kC1) + "]");

  int line = 17;
  // The text is held in a named variable because Lines() is only a view into it.
  const ReviewText text = ReadReviewText(dir, r.firstTextLine, r.textLineCount);
  for (const ReviewLine& l : text.Lines()) page.SetLine(++line, ReviewLineText(l));
  // Leaves one blank line after the text. With 10 text lines these fill 18 to 27, the review time
  // goes to 29 and the reviewer to 30; with none the page has 20 lines. The longest text, 105
  // lines, ends at 125, which still fits the byte-sized line count.
  line += 2;
  page.SetLine(line, Field("Review Time: ", r.reviewTime.View()));
  page.SetLine(++line, Field("Reviewed By: ", r.reviewer.View()));
  page.lineCount = uint8_t(line);
  return r;
}

}  // namespace zyn
