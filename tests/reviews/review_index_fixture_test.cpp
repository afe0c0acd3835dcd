// The fixture issue end to end: its index and text written as start-up writes
// them, read back through the loading pass, the fetch and the text read, so
// the builder's records and the engine's reading agree field for field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embedded/data_files.h"
#include "reviews/review_index.h"
#include "reviews/review_lists.h"
#include "support/fixture_issue.h"
#include "support/review_files.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

// Menu items count from 1. The heading and the blank line under it are items too, so a list with a
// heading has its first review at item 3.
std::vector<std::string> Titles(const MenuTree& tree, uint8_t menu) {
  std::vector<std::string> out;
  for (uint8_t i = 1; i <= tree.Count(menu); ++i) out.push_back(tree.Item(menu, i)->title.Str());
  return out;
}

// Members initialise in declaration order: dir_ must come before files_, which takes its path, and
// both issue_ and files_ before model_, which is built from them.
class FixtureIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteIndexFile(issue_, files_);
    WriteTextFile(issue_, files_);
    // Builds the menu tree in the model before a test calls LoadReviewIndex, whose lists are then
    // read from that same tree.
    BuildIssueMenus(model_.menus, issue_);
  }
  const Issue& issue_ = FixtureIssue();
  test::TempDir dir_;
  DosDir files_{dir_.path};
  IssueModel model_{issue_, files_};
};

TEST_F(FixtureIndex, RecordsScoresAndLeague) {
  ASSERT_EQ(LoadReviewIndex(model_, 1), issue_.reviewCount);
  ASSERT_EQ(issue_.reviewCount, 7);

  const ReviewRecord quartz = FetchReview(files_, 0);
  EXPECT_EQ(quartz.gameName.View(), "Quartz Patrol");
  EXPECT_EQ(quartz.fileName.View(), "QUARTZ.ZIP");
  EXPECT_EQ(quartz.diskCount, 5);
  EXPECT_EQ(quartz.installedSize, 11614543);
  EXPECT_EQ(quartz.zipSize, 5801099);
  EXPECT_EQ(quartz.installNote2.View(), "Needs 570k free");
  EXPECT_EQ(quartz.reviewer.View(), "Tester");
  EXPECT_DOUBLE_EQ(ReviewScore(quartz), 21.602198);

  // A record with group 0 still carries its own group code text, and a score may be negative.
  const ReviewRecord pinball = FetchReview(files_, 2);
  EXPECT_EQ(pinball.group, 0);
  EXPECT_EQ(pinball.groupCode.View(), "NONAME");
  EXPECT_EQ(pinball.gameTypeText.View(), "Pinball Sim.");
  EXPECT_DOUBLE_EQ(ReviewScore(pinball), -11.3);

  // Group 1 holds exactly the 21.602198 record; group 0 adds nothing.
  EXPECT_EQ(model_.stats.Releases(1), 1);
  EXPECT_EQ(model_.stats.Bytes(1), 5801099);
  EXPECT_DOUBLE_EQ(model_.stats.Score(1), 21.602198);
  EXPECT_EQ(model_.stats.Releases(5), 2);
  EXPECT_EQ(model_.stats.Bytes(5), 4500000);
  // Releases and score are separate tallies: group 9 has no release yet holds -3.0.
  EXPECT_EQ(model_.stats.Releases(9), 0);
  EXPECT_DOUBLE_EQ(model_.stats.CumulativeScore(9), -3.0);
  int counted = 0;
  for (uint8_t g = 1; g <= 11; ++g) counted += model_.stats.Releases(g);
  // Seven reviews less the pinball one, whose group is 0, leave six over groups 1 to 11.
  EXPECT_EQ(counted, 6);
}

TEST_F(FixtureIndex, TextsFollowOneAnother) {
  // Running total of text lines, counted from 0: each review must start where the one before it
  // ended, with no gap or overlap, and the final total must equal the issue's line count.
  int32_t next = 0;
  for (uint8_t n = 0; n < issue_.reviewCount; ++n) {
    const ReviewRecord r = FetchReview(files_, n);
    EXPECT_EQ(r.firstTextLine, next) << int(n);
    const ReviewText text = ReadReviewText(files_, r.firstTextLine, r.textLineCount);
    EXPECT_EQ(text.count, r.textLineCount);
    next += r.textLineCount;
  }
  EXPECT_EQ(uint32_t(next), issue_.textLineCount);
  const ReviewText quartz = ReadReviewText(files_, 0, 3);
  EXPECT_EQ(ReviewLineText(quartz.lines[1]), "Review text line 1 of the fixture.");
}

// The two reviews of game type 0 are reachable under sort order 2.
TEST_F(FixtureIndex, ListsOfTheFixture) {
  LoadReviewIndex(model_, 1);
  const MenuTree& t = model_.menus;
  EXPECT_EQ(t.Item(1, 1)->title.View(), "IBM Reviews");
  EXPECT_EQ(t.Item(1, 1)->argument, 7);
  // Under sort order 1 the list of group g is menu 9 + g: group 1 is menu 10, group 5 is 14, and
  // "Other", item 12 of menu 7, is 21. The literal is split after \xFB because the digit 2 would
  // otherwise be read as part of the hex escape.
  EXPECT_EQ(Titles(t, 10), (std::vector<std::string>{"\xFB" "2Razor", "", "Quartz Patrol"}));
  EXPECT_EQ(Titles(t, 14), (std::vector<std::string>{"\xFB" "2The Dream Team", "", "Zephyr Run", "Amber Keep"}));
  EXPECT_EQ(Titles(t, 18), (std::vector<std::string>{"\xFB" "2Public Enemy", "", std::string(kNoGroupReleasesText)}));
  EXPECT_EQ(Titles(t, 21), (std::vector<std::string>{"Nameless Pinball"}));
  EXPECT_EQ(t.Count(7), 12);
  EXPECT_EQ(t.Item(7, 12)->title.View(), "Other");

  // The second load reuses menu numbers from the first, so lists such as 11 and 16 must now hold
  // game types; t refers to the same tree and sees the change.
  LoadReviewIndex(model_, 2);
  EXPECT_EQ(t.Item(1, 1)->argument, 8);
  // The last of the 18 types lands on menu 9 + 18 = 27, and like menu 21 it has no heading.
  EXPECT_EQ(Titles(t, 27), (std::vector<std::string>{"Nameless Pinball", "Long Haul"}));
  EXPECT_EQ(t.Count(8), 18);
  EXPECT_EQ(Titles(t, 16), (std::vector<std::string>{"\xFB" "2Role Playing", "", "Zephyr Run", "Amber Keep"}));
  EXPECT_EQ(Titles(t, 11), (std::vector<std::string>{"\xFB" "2Educational", "", std::string(kNoTypeReleasesText)}));
}

}  // namespace
}  // namespace zyn
