/*
 * Checks how review records are decoded, scored and loaded into an issue's menus and group totals.
 * RecordBytes builds raw 440-byte records, which either go straight through DecodeReviewRecord or
 * are written as an index file into a temporary directory. LoadReviewIndex then reads that file
 * and fills a MenuTree and a GroupStats, while FetchReview and ReadReviewText go back to the files
 * for one record or one block of text. The menus have to be built with BuildIssueMenus before a
 * load. The later tests cover file errors, out-of-range numbers in the index and two models living
 * side by side.
 */
#include "reviews/review_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu/menu_tree.h"
#include "stats/group_stats.h"
#include "support/menu_record_counter.h"
#include "support/review_files.h"
#include "support/table_issue.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

using test::RecordBytes;

// The span has a fixed extent of 440, so the builder must supply exactly one whole record.
ReviewRecord Decoded(const RecordBytes& b) { return DecodeReviewRecord(std::span<const uint8_t, 440>(b.bytes())); }

// Every field read from its own offset, little-endian, strings by their length
// byte whatever the unused bytes hold.
TEST(ReviewIndex, DecodesEveryFieldAtItsOffset) {
  // The offsets follow from the string capacities, each string taking one length byte plus its
  // capacity. The name at 8 holds 35 characters, so the file name starts at 8 + 1 + 35 = 44, and
  // its 29 characters put the disk count at 44 + 1 + 29 = 74.
  RecordBytes b;
  // 0x0102 is stored as the bytes 02 01, so a swapped byte order would read 0x0201. The -2 shows
  // that the text line number is signed.
  b.U16(0, 0x0102).I32(2, -2).U8(6, 7).U8(7, 2).Str(8, "Cobalt Frontier").Str(44, "COBALT.ZIP").U8(74, 3);
  b.Str(75, "XYZ").Str(86, "Northwind Games").Str(117, "06-09-93").I32(126, 0x12345678).I32(130, 5801099);
  b.U8(134, 8).Str(135, "Typist").Str(171, "SB, AdLib").Str(212, "VGA").Str(253, "CD").U8(257, 17);
  b.U8(258, 11).U8(259, 105).Str(260, "Run INSTALL").Str(290, "then GO").Str(320, "3 hours");
  b.Str(331, "Included").Str(372, "None known").Str(413, "Quill").Ratings(6, 6, 3, 5).Bonus(9).Penalty(20);
  const ReviewRecord r = Decoded(b);
  EXPECT_EQ(r.releaseKind, 0x0102);
  EXPECT_EQ(r.firstTextLine, -2);
  EXPECT_EQ(r.firstShot, 7);
  EXPECT_EQ(r.shotCount, 2);
  EXPECT_EQ(r.gameName.View(), "Cobalt Frontier");
  EXPECT_EQ(r.fileName.View(), "COBALT.ZIP");
  EXPECT_EQ(r.diskCount, 3);
  EXPECT_EQ(r.groupCode.View(), "XYZ");
  EXPECT_EQ(r.distributor.View(), "Northwind Games");
  EXPECT_EQ(r.releaseDate.View(), "06-09-93");
  EXPECT_EQ(r.installedSize, 0x12345678);
  EXPECT_EQ(r.zipSize, 5801099);
  EXPECT_EQ(r.megabits, 8);
  EXPECT_EQ(r.gameTypeText.View(), "Typist");
  EXPECT_EQ(r.soundText.View(), "SB, AdLib");
  EXPECT_EQ(r.videoText.View(), "VGA");
  EXPECT_EQ(r.formatText.View(), "CD");
  EXPECT_EQ(r.gameType, 17);
  EXPECT_EQ(r.group, 11);
  EXPECT_EQ(r.textLineCount, 105);
  EXPECT_EQ(r.installNote1.View(), "Run INSTALL");
  EXPECT_EQ(r.installNote2.View(), "then GO");
  EXPECT_EQ(r.reviewTime.View(), "3 hours");
  EXPECT_EQ(r.docsText.View(), "Included");
  EXPECT_EQ(r.cheatsText.View(), "None known");
  EXPECT_EQ(r.reviewer.View(), "Quill");
  EXPECT_EQ(r.playability, 6);
  EXPECT_EQ(r.graphics, 6);
  EXPECT_EQ(r.originality, 3);
  EXPECT_EQ(r.soundRating, 5);
  EXPECT_EQ(r.bonus, 9);
  EXPECT_EQ(r.penalty, 20);
}

// Full-capacity strings and length bytes beyond the capacity stay inside
// their fields.
TEST(ReviewIndex, StringLengthsAreHeldToTheirCapacity) {
  RecordBytes b;
  // These strings fill their fields to the last byte: 35 characters for the name, 10 for the group
  // code and 3 for the format.
  b.Str(8, std::string(35, 'N')).Str(75, std::string(10, 'C')).Str(253, "ABC");
  // Writes just the length bytes, each beyond its capacity: 255 against 20, 30 against 29 and 200
  // against 10. The views must come back at 20, 29 and 10 characters.
  b.U8(413, 255).U8(44, 30).U8(320, 200);
  const ReviewRecord r = Decoded(b);
  EXPECT_EQ(r.gameName.View(), std::string(35, 'N'));
  EXPECT_EQ(r.groupCode.View(), std::string(10, 'C'));
  EXPECT_EQ(r.formatText.View(), "ABC");
  EXPECT_EQ(r.reviewer.View().size(), 20u);
  EXPECT_EQ(r.fileName.View().size(), 29u);
  EXPECT_EQ(r.reviewTime.View().size(), 10u);
  // The first byte after a full field is the next field's.
  EXPECT_EQ(r.diskCount, b.bytes()[74]);
}

TEST(ReviewIndex, ReviewScores) {
  struct Case { uint8_t p, g, o, s, bonus, penalty; int32_t zip; double score; };
  // The expected scores fit half the sum of the four ratings, plus two points per million zip
  // bytes, plus the bonus, minus the penalty. The first case gives 20 / 2 + 2 * 5.801099 =
  // 21.602198, the second 9 / 2 + 4.2 - 20 = -11.3. A score may be negative.
  for (const Case c : {Case{6, 6, 3, 5, 0, 0, 5801099, 21.602198}, Case{6, 3, 0, 0, 0, 20, 2100000, -11.3},
                       Case{0, 0, 0, 0, 0, 5, 0, -5.0}, Case{10, 10, 10, 10, 3, 1, 500000, 23.0},
                       Case{1, 0, 0, 0, 0, 0, 0, 0.5}}) {
    RecordBytes b;
    b.Ratings(c.p, c.g, c.o, c.s).Bonus(c.bonus).Penalty(c.penalty).Zip(c.zip);
    // The comparison allows a few units of rounding in the last place, because values such as
    // -11.3 have no exact binary form.
    EXPECT_DOUBLE_EQ(ReviewScore(Decoded(b)), c.score) << c.score;
  }
}

// Copies at most 60 bytes, the size of a stored text line, so an overlong string cannot write past
// the array. After a shorter string the remaining bytes stay as a new ReviewLine has them.
ReviewLine Line(const std::string& bytes) {
  ReviewLine l;
  std::copy(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 60), l.bytes.begin());
  return l;
}

TEST(ReviewIndex, LineText) {
  // Holds 49 characters, so the Z appended to it lands on position 50, the last one that counts as
  // text.
  const std::string fifty(49, 'x');
  struct Case { const char* name; std::string line; std::string text; };
  // Of the 60 stored bytes the first 50 can become text, and spaces and zeros at their end are
  // dropped. Fifty spaces followed by "beyond" therefore give an empty string. The literals are
  // split after \xFA because a hex escape would otherwise swallow the digit that follows it.
  const std::vector<Case> cases = {
      {"trailing zeros", "abc", "abc"},
      {"fifty spaces", std::string(50, ' '), ""},
      {"zeros only", std::string(60, '\0'), ""},
      {"letter at 50, CR LF after", fifty + "Z\r\n", fifty + "Z"},
      {"text only in 51..60", std::string(50, ' ') + "beyond", ""},
      {"zeros in 1..50, text after", std::string(50, '\0') + "beyond", ""},
      {"trailing spaces cut", "word   ", "word"},
      {"inner spaces, zeros and codes kept", "  \xFA" "1Head\xFA" "4: a\0b  ", "  \xFA" "1Head\xFA" "4: a\0b"},
      {"51st character ignored", std::string(50, 'y') + "z", std::string(50, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(ReviewLineText(Line(c.line)), c.text) << c.name;
}

// Gives each test its own directory, menus and totals. The member order matters: files_ is built
// from dir_ and stats_ from issue_, so those two must be declared first.
class ReviewFiles : public ::testing::Test {
 protected:
  // A tail adds that many bytes after the whole records, which makes a partial last record. The
  // name can be changed to test how the file is looked up.
  void WriteIndex(const std::vector<RecordBytes>& records, size_t tail = 0, const char* name = "zynissue.idx") {
    dir_.WriteBytes(name, test::IndexBytes(records, tail));
  }
  void WriteText(const std::vector<std::string>& lines) { dir_.WriteBytes("zynissue.txt", test::TextBytes(lines)); }
  // Sort order 1 lists the reviews by group and 2 by game type. The result is the number of
  // records in the index, including those that count for no group.
  uint32_t Load(uint8_t sortOrder) { return LoadReviewIndex(files_, sortOrder, issue_, tree_, stats_); }

  test::TempDir dir_;
  DosDir files_{dir_.path};
  Issue issue_ = test::MakeTableIssue();
  MenuTree tree_;
  GroupStats stats_{issue_};
  void SetUp() override { BuildIssueMenus(tree_, issue_); }
};

TEST_F(ReviewFiles, LoadingFillsTheGroupTotals) {
  // The middle record has group 0 and high ratings, so any leak of its figures into a ranked group
  // would show in the zero checks below. It still counts in the 3 that the load returns.
  WriteIndex({RecordBytes().Name("Five").Group(5).Ratings(6, 6, 3, 5).Zip(5801099),
              RecordBytes().Name("Nobody's").Group(0).GroupCode("ZZZ").Ratings(9, 9, 9, 9).Zip(4000000),
              RecordBytes().Name("Penalised").Group(7).Ratings(6, 3, 0, 0).Penalty(20).Zip(2100000)});
  EXPECT_EQ(Load(1), 3u);
  EXPECT_EQ(stats_.Releases(5), 1);
  EXPECT_EQ(stats_.Bytes(5), 5801099);
  EXPECT_DOUBLE_EQ(stats_.Score(5), 21.602198);
  EXPECT_EQ(stats_.Releases(7), 1);
  EXPECT_DOUBLE_EQ(stats_.Score(7), -11.3);
  // Cast to int for the message, since a uint8_t would be printed as a character.
  for (uint8_t g : {1, 2, 3, 4, 6, 8, 9, 10, 11, 12}) EXPECT_EQ(stats_.Entry(g), GroupEntry{}) << int(g);

  // Reloading, in either order, rebuilds the same totals and never counts twice.
  const GroupStats first = stats_;
  // Coming after a load in order 1, this sequence covers a switch in both directions and a repeat
  // of the same order.
  for (uint8_t order : {2, 1, 1, 2}) {
    Load(order);
    EXPECT_EQ(stats_, first) << int(order);
  }
}

TEST_F(ReviewFiles, EmptyIndexLeavesTotalsZero) {
  stats_.AddRelease(3, ReleaseFigures{});  // left over from before: the load resets it
  WriteIndex({});
  EXPECT_EQ(Load(1), 0u);
  for (uint8_t g = 1; g <= 12; ++g) EXPECT_EQ(stats_.Entry(g), GroupEntry{});
}

TEST_F(ReviewFiles, NamesMatchWithoutRegardToCase) {
  // The mixed-case name has to be found both by the load and by the separate lookup in
  // FetchReview.
  WriteIndex({RecordBytes().Name("One").Group(1), RecordBytes().Name("Two").Group(2)}, 0, "ZynIssue.Idx");
  EXPECT_EQ(Load(1), 2u);
  // Record numbers start at 0, so 1 is the second record.
  EXPECT_EQ(FetchReview(files_, 1).gameName.View(), "Two");
}

TEST_F(ReviewFiles, FetchReviewReadsOneRecord) {
  // No text file is written here: fetching a record takes the position and count of its text from
  // the index without opening the text itself.
  WriteIndex({RecordBytes().Name("First").Text(0, 2), RecordBytes().Name("Second").Text(2, 3).Group(4)});
  const ReviewRecord r = FetchReview(files_, 1);
  EXPECT_EQ(r.gameName.View(), "Second");
  EXPECT_EQ(r.firstTextLine, 2);
  EXPECT_EQ(r.textLineCount, 3);
  EXPECT_EQ(r.group, 4);
  EXPECT_EQ(FetchReview(files_, 0).gameName.View(), "First");
}

TEST_F(ReviewFiles, ReadReviewTextReadsTheBlock) {
  std::vector<std::string> lines;
  // 120 lines are more than the 105 a read may return, so the last check below meets that limit
  // and not the end of the file.
  for (int i = 0; i < 120; ++i) lines.push_back("line " + std::to_string(i));
  WriteText(lines);
  const ReviewText t = ReadReviewText(files_, 3, 2);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(ReviewLineText(t.lines[0]), "line 3");
  EXPECT_EQ(ReviewLineText(t.lines[1]), "line 4");
  EXPECT_EQ(ReadReviewText(files_, 50, 0).count, 0);
  // More than a page holds: 105 lines are read.
  const ReviewText most = ReadReviewText(files_, 0, 255);
  EXPECT_EQ(most.count, 105);
  EXPECT_EQ(ReviewLineText(most.lines[104]), "line 104");
  EXPECT_EQ(most.Lines().size(), 105u);
}

// One failing call and the error code it must raise. Cases that need missing files ignore the
// directory passed to run and use the empty one they captured.
struct ErrorCase {
  const char* name;
  std::function<void(const DosDir&)> run;
  uint16_t code;
};

// File faults end in the error report: missing files (2), short reads and
// partial records (100), reported from the reviews module.
TEST_F(ReviewFiles, FileFaultsAreRunErrors) {
  WriteText({"a", "b", "c"});
  // The tail of 220 bytes is half a record: 0 and 1 are whole, 2 is partial and 3 lies beyond the
  // file.
  WriteIndex({RecordBytes().Name("A"), RecordBytes().Name("B")}, 220);
  test::TempDir empty;
  const DosDir none(empty.path);
  const std::vector<ErrorCase> cases = {
      {"half record at the end of the index", [&](const DosDir& d) { LoadReviewIndex(d, 1, issue_, tree_, stats_); }, 100},
      {"missing index at load", [&](const DosDir&) { LoadReviewIndex(none, 1, issue_, tree_, stats_); }, 2},
      {"missing index at fetch", [&](const DosDir&) { FetchReview(none, 0); }, 2},
      {"fetch past the last record", [&](const DosDir& d) { FetchReview(d, 3); }, 100},
      {"fetch of the partial record", [&](const DosDir& d) { FetchReview(d, 2); }, 100},
      {"missing text", [&](const DosDir&) { ReadReviewText(none, 0, 1); }, 2},
      {"missing text, no lines", [&](const DosDir&) { ReadReviewText(none, 0, 0); }, 2},
      {"text past the end", [&](const DosDir& d) { ReadReviewText(d, 2, 2); }, 100},
      {"text from beyond the end", [&](const DosDir& d) { ReadReviewText(d, 1000000, 1); }, 100},
      {"text before the start", [&](const DosDir& d) { ReadReviewText(d, -1, 1); }, 100},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.run(files_);
      // Reached when the call returns normally. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.segment(), kModReviews);
    }
  }
}

// A tampered index: numbers outside the tables, too many text lines, more
// records than page ids. Nothing is read or written outside, the record reads
// as its mended self, and the records past number 150 count for nothing.
TEST_F(ReviewFiles, TamperedIndexIsMended) {
  std::vector<RecordBytes> records;
  // Group 200 and type 99 lie outside the issue's tables and must both read as 0, where the
  // record's own group code and type text apply. The text count of 255 must come back as 105.
  records.push_back(RecordBytes().Name("Tampered").Group(200).GroupCode("OWN").Type(99).TypeText("Own Type")
                        .Text(0, 255).Ratings(1, 1, 1, 1).Zip(1000000));
  // Each of these has a zip size of 1, so the byte total of group 1 equals the number of records
  // counted.
  for (int i = 1; i < 300; ++i) records.push_back(RecordBytes().Name('R' + std::to_string(i)).Group(1).Type(1).Zip(1));
  WriteIndex(records);
  std::vector<std::string> lines(110, "text");
  WriteText(lines);

  // The result is the number of records in the file, not the number that was listed or counted.
  EXPECT_EQ(Load(1), 300u);
  EXPECT_EQ(stats_.Releases(1), 150);  // records 1..150
  EXPECT_EQ(stats_.Bytes(1), 150);
  for (uint8_t g = 2; g <= 12; ++g) EXPECT_EQ(stats_.Entry(g), GroupEntry{});

  const ReviewRecord r = FetchReview(files_, 0);
  EXPECT_EQ(r.group, 0);
  EXPECT_EQ(r.groupCode.View(), "OWN");
  EXPECT_EQ(r.gameType, 0);
  EXPECT_EQ(r.gameTypeText.View(), "Own Type");
  EXPECT_EQ(r.textLineCount, 105);
  EXPECT_EQ(ReadReviewText(files_, r.firstTextLine, r.textLineCount).count, 105);
  // The limit of 150 belongs to the load; a single fetch still reaches a later record.
  EXPECT_EQ(FetchReview(files_, 255).gameName.View(), "R255");

  // Listed as group 0 and type 0, in the "Other" lists.
  const uint8_t otherGroups = kGroupMenuItems + kListMenuOffset;
  // An assertion that ends the test is needed here, because the next line dereferences the item.
  ASSERT_GE(tree_.Count(otherGroups), 1);
  EXPECT_EQ(tree_.Item(otherGroups, 1)->title.View(), "Tampered");
  // The game type lists are filled by a load in order 2, so the index is loaded again before they
  // are checked.
  Load(2);
  const uint8_t otherTypes = kGameTypeMenuItems + kListMenuOffset;
  ASSERT_EQ(tree_.Count(otherTypes), 1);
  // A review item's argument is its record number, here 0 for the first record.
  EXPECT_EQ(tree_.Item(otherTypes, 1)->argument, 0);
}

}  // namespace
}  // namespace zyn

namespace zyn {
namespace {

// Two magazines in one process keep apart: each model has its own tree and
// league, read from its own directory.
TEST(IssueModel, TwoModelsKeepApart) {
  const Issue issue = test::MakeTableIssue();
  test::TempDir a, b;
  a.WriteBytes("zynissue.idx", test::IndexBytes({RecordBytes().Name("In A").Group(1).Zip(10)}));
  b.WriteBytes("ZYNISSUE.IDX", test::IndexBytes({RecordBytes().Name("In B").Group(2).Zip(20),
                                                  RecordBytes().Name("Also B").Group(2).Zip(22)}));
  const DosDir dirA(a.path), dirB(b.path);
  IssueModel first(issue, dirA), second(issue, dirB);
  // The counters are attached before the menus are built, so that the records made by the build
  // are counted too.
  test::MenuRecordCounter firstRecords(first.menus), secondRecords(second.menus);
  BuildIssueMenus(first.menus, issue);
  BuildIssueMenus(second.menus, issue, 2);
  EXPECT_EQ(LoadReviewIndex(first, 1), 1u);
  EXPECT_EQ(LoadReviewIndex(second, 1), 2u);
  EXPECT_EQ(first.stats.Bytes(1), 10);
  EXPECT_EQ(first.stats.Bytes(2), 0);
  // The two zip sizes of group 2 add up to 20 + 22 = 42.
  EXPECT_EQ(second.stats.Bytes(2), 42);
  // Group 1 is listed in menu 10 and group 2 in menu 11. A heading and a gap take items 1 and 2,
  // so the first review is item 3 and the second is item 4.
  EXPECT_EQ(first.menus.Item(10, 3)->title.View(), "In A");
  EXPECT_EQ(second.menus.Item(11, 4)->title.View(), "Also B");
  // Releasing one model's items must leave the other model's records alive.
  ReleaseMenuItems(first.menus);
  EXPECT_EQ(firstRecords.Live(), 0u);
  EXPECT_GT(secondRecords.Live(), 0u);
}

}  // namespace
}  // namespace zyn
