// A review's page: the twenty lines around its text for every record of the
// fixture, the record shapes the issue does not hold, and the number formats.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "reviews/page_fixture.h"
#include "reviews/review_page.h"
#include "stats/group_tables.h"

namespace zyn {
namespace {

using test::PageFixture;
using test::RecordBytes;

const std::string C1 = "\xFA" "1", C4 = "\xFA" "4", F2 = "\xFB" "2";

TEST_F(PageFixture, EveryReviewPageHasItsDetailsTextAndClosingLines) {
  for (uint8_t n = 0; n < issue_.reviewCount; ++n) {
    const ReviewRecord r = Record(n);
    SCOPED_TRACE(r.gameName.Str());
    FillPage(viewer_, n);
    const PageBuffer& p = page_.buffer;
    const int t = r.textLineCount;
    ASSERT_EQ(p.lineCount, t + 20);
    EXPECT_EQ(p.pageLength, 26);
    ASSERT_TRUE(page_.review);
    EXPECT_EQ(*page_.review, r);

    const std::string type(r.gameType ? GameTypeTable(issue_).Name(r.gameType) : r.gameTypeText.View());
    const std::string group(r.group ? GroupTable(issue_).Code(r.group) : r.groupCode.View());
    const std::vector<std::string> details = {
        C1 + "Game Name:" + C4 + F2 + r.gameName.Str(),
        "",
        C1 + "Game Type        :" + C4 + type,
        C1 + "File Name/Size   :" + C4 + r.fileName.Str(),
        (C1 + "Group/Date/Dist. :" + C4 + group + "/" + r.releaseDate.Str() + "/" + r.distributor.Str()).substr(0, 60),
        C1 + "Installed Size   :" + C4 + GroupedText(r.installedSize) + " bytes",
        C1 + "Zip Size         :" + C4 + GroupedText(r.zipSize) + " bytes",
        C1 + "Number of Disks  :" + C4 + std::to_string(r.diskCount),
        C1 + "Installation Note:" + C4 + r.installNote1.Str(),
        std::string(20, ' ') + r.installNote2.Str(),
        C1 + "Sound     :" + C4 + r.soundText.Str(),
        C1 + "Video     :" + C4 + r.videoText.Str(),
        C1 + "Docs      :" + C4 + r.docsText.Str(),
        C1 + "Cheats    :" + C4 + r.cheatsText.Str(),
        C1 + "Game Score:" + C4 + RealText(ReviewScore(r), 1),
        "  " + C1 + "[Bonus  :" + C4 + std::to_string(r.bonus) + "   " + C1 + "Penalty:" + C4 +
            std::to_string(r.penalty) + C1 + "]",
        "",
    };
    for (size_t i = 0; i < details.size(); ++i) EXPECT_EQ(p.Line(int(i) + 1), details[i]) << "line " << i + 1;
    const ReviewText text = ReadReviewText(files_, r.firstTextLine, r.textLineCount);
    for (int i = 1; i <= t; ++i) EXPECT_EQ(p.Line(17 + i), ReviewLineText(text.lines[i - 1])) << "text line " << i;
    EXPECT_EQ(p.Line(18 + t), "");
    EXPECT_EQ(p.Line(19 + t), C1 + "Review Time: " + C4 + r.reviewTime.Str());
    EXPECT_EQ(p.Line(20 + t), C1 + "Reviewed By: " + C4 + r.reviewer.Str());
    EXPECT_EQ(p.Line(21 + t), "");
  }
}

// The fixture's first record as the reader sees it, spelled out.
TEST_F(PageFixture, QuartzPatrolReadsAsPrinted) {
  FillPage(viewer_, 0);
  const PageBuffer& p = page_.buffer;
  EXPECT_EQ(p.Line(3), C1 + "Game Type        :" + C4 + "Action/Arcade");
  EXPECT_EQ(p.Line(5), C1 + "Group/Date/Dist. :" + C4 + "RAZOR/06-09-93/Fixture Soft");
  EXPECT_EQ(p.Line(6), C1 + "Installed Size   :" + C4 + "11,614,543 bytes");
  EXPECT_EQ(p.Line(7), C1 + "Zip Size         :" + C4 + "5,801,099 bytes");
  EXPECT_EQ(p.Line(15), C1 + "Game Score:" + C4 + "21.6");
  EXPECT_EQ(p.Line(16), "  " + C1 + "[Bonus  :" + C4 + "0   " + C1 + "Penalty:" + C4 + "0" + C1 + "]");
  FillPage(viewer_, 2);  // group 0 and game type 0 spell themselves out
  EXPECT_EQ(p.Line(3), C1 + "Game Type        :" + C4 + "Pinball Sim.");
  EXPECT_EQ(p.Line(5), C1 + "Group/Date/Dist. :" + C4 + "NONAME/06-09-93/Fixture Soft");
  EXPECT_EQ(p.Line(15), C1 + "Game Score:" + C4 + "-11.3");
}

// Records the issue does not hold, written into an index of their own.
class OddRecords : public PageFixture {
 protected:
  void Write(const std::vector<RecordBytes>& records, const std::vector<std::string>& lines) {
    dir_.WriteBytes("zynissue.idx", test::IndexBytes(records));
    dir_.WriteBytes("zynissue.txt", test::TextBytes(lines));
  }
};

TEST_F(OddRecords, OtherReleasesNoTextLongLinesAndNegativeScores) {
  RecordBytes other;  // not a PC release: format and megabits
  other.Kind(1).Name("Cart Game").Str(253, "SFC").U8(134, 8).I32(126, 12322139).Text(0, 2);
  RecordBytes bare;  // no text, nothing set but a penalty
  bare.Name("Bare").Penalty(5);
  RecordBytes wide;  // a 10-character code, 8-character date, 20-character distributor
  wide.Name("Wide").GroupCode("ABCDEFGHIJ").Str(117, "12-31-93").Str(86, "Twenty Characters Co").Type(3).Group(4);
  Write({other, bare, wide}, {"first \xFA" "1line", "second"});

  FillPage(viewer_, 0);
  const PageBuffer& p = page_.buffer;
  EXPECT_EQ(p.lineCount, 22);
  EXPECT_EQ(p.Line(6), C1 + "Format           :" + C4 + "SFC");
  EXPECT_EQ(p.Line(7), C1 + "MBits            :" + C4 + "8 Mbits");
  EXPECT_EQ(p.Line(18), "first \xFA" "1line");  // text codes are kept for the writer
  EXPECT_EQ(p.Line(19), "second");

  FillPage(viewer_, 1);
  EXPECT_EQ(p.lineCount, 20);
  EXPECT_EQ(p.Line(6), C1 + "Installed Size   :" + C4 + "0 bytes");
  EXPECT_EQ(p.Line(15), C1 + "Game Score:" + C4 + "-5.0");
  EXPECT_EQ(p.Line(17), "");
  EXPECT_EQ(p.Line(18), "");
  EXPECT_EQ(p.Line(19), C1 + "Review Time: " + C4);
  EXPECT_EQ(p.Line(20), C1 + "Reviewed By: " + C4);

  FillPage(viewer_, 2);  // group 4 shows its code, not its name; the line is cut at 60
  const std::string five = C1 + "Group/Date/Dist. :" + C4 + "THG/12-31-93/Twenty Characters Co";
  EXPECT_EQ(p.Line(5), five);
  EXPECT_EQ(p.Line(3), C1 + "Game Type        :" + C4 + "Board Game");
  RecordBytes own = wide;
  own.Group(0);
  Write({own}, {});
  FillPage(viewer_, 0);
  EXPECT_EQ(p.Line(5).size(), 60u);
  EXPECT_EQ(p.Line(5), C1 + "Group/Date/Dist. :" + C4 + "ABCDEFGHIJ/12-31-93/Twenty Characters ");
}

// The files are read as they are at the moment of reading: one shortened,
// replaced or deleted while the magazine runs ends in the file layer's error.
TEST_F(PageFixture, DataFilesChangedWhileRunningEndInTheirError) {
  const ReviewRecord last = Record(uint8_t(issue_.reviewCount - 1));
  ASSERT_GT(last.textLineCount, 0);
  device_.Key(27);
  ShowPage(viewer_, uint8_t(issue_.reviewCount - 1));

  auto code = [&](uint8_t page) -> int {
    try {
      device_.Key(27);
      ShowPage(viewer_, page);
    } catch (const RunError& e) {
      return e.code();
    }
    return 0;
  };
  // The text file cut short of the last review's text.
  dir_.WriteBytes("zynissue.txt", std::vector<uint8_t>(size_t(last.firstTextLine) * 60 + 30, 'x'));
  EXPECT_EQ(code(uint8_t(issue_.reviewCount - 1)), 100);
  EXPECT_EQ(code(0), 0);
  // The index cut short: a record past its end.
  dir_.WriteBytes("zynissue.idx", std::vector<uint8_t>(440 + 100, 0));
  EXPECT_EQ(code(1), 100);
  // A record of the replaced index is shown as it stands, its text where it
  // now points.
  EXPECT_EQ(code(0), 0);
  EXPECT_EQ(page_.buffer.lineCount, 20);
  // Both files deleted.
  std::filesystem::remove(dir_.path / "zynissue.txt");
  EXPECT_EQ(code(0), 2);
  std::filesystem::remove(dir_.path / "zynissue.idx");
  EXPECT_EQ(code(0), 2);
}

// ---- Number formats --------------------------------------------------------

TEST(NumberText, DecimalGroupedAndOneDecimal) {
  const std::pair<int32_t, const char*> decimal[] = {
      {0, "0"}, {7, "7"}, {-5, "-5"}, {2147483647, "2147483647"}, {std::numeric_limits<int32_t>::min(), "-2147483648"}};
  for (auto [v, s] : decimal) EXPECT_EQ(DecimalText(v), s);

  const std::pair<int32_t, const char*> grouped[] = {
      {0, "0"},           {999, "999"},           {1000, "1,000"},           {955322, "955,322"},
      {5801099, "5,801,099"}, {12322139, "12,322,139"}, {999999999, "999,999,999"}, {2147483647, "2,147,483,647"}};
  for (auto [v, s] : grouped) EXPECT_EQ(GroupedText(v), s);

  const std::pair<double, const char*> real[] = {
      {21.602198, "21.6"}, {-5, "-5.0"}, {-11.3, "-11.3"}, {218.49752, "218.5"}, {4.7284, "4.7"},
      {0, "0.0"},          {1297.6, "1297.6"}, {0.96, "1.0"}};
  for (auto [v, s] : real) EXPECT_EQ(RealText(v, 1), s) << v;
  EXPECT_EQ(RealText(2.5, 0).size(), 1u);
  EXPECT_EQ(RealText(3.14159, 3), "3.142");
}

}  // namespace
}  // namespace zyn
