#include "reviews/review_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_tree.h"
#include "reviews/review_index.h"
#include "stats/group_stats.h"
#include "support/menu_record_counter.h"
#include "support/review_files.h"
#include "support/table_issue.h"
#include "support/temp_dir.h"

namespace zyn {
namespace {

using test::RecordBytes;

// What a menu shows: "title|kind|argument" for items 1..count.
std::vector<std::string> Shown(const MenuTree& tree, uint8_t menu) {
  std::vector<std::string> out;
  for (uint8_t i = 1; i <= tree.Count(menu); ++i) {
    const MenuItem* it = tree.Item(menu, i);
    out.push_back(it ? it->title.Str() + "|" + std::to_string(int(it->kind)) + "|" + std::to_string(it->argument)
                     : "<no record>");
  }
  return out;
}

std::string Heading(std::string_view name) { return "\xFB" "2" + std::string(name) + "|0|0"; }
std::string Review(std::string_view name, int n) { return std::string(name) + "|4|" + std::to_string(n); }
const std::string kGap = "|0|0";
const std::string kNoGroup = std::string(kNoGroupReleasesText) + "|0|0";
const std::string kNoType = std::string(kNoTypeReleasesText) + "|0|0";
using Lines = std::vector<std::string>;

// What the tree shows: every menu's count and items 1..count, the current
// menu and the back stack. Records past a menu's count keep whatever they held
// last; nothing reads them until they are appended (and cleared) again.
std::string TreeState(const MenuTree& tree) {
  std::string s;
  for (uint8_t m = 0; m < MenuTree::kMenus; ++m) {
    s += "menu " + std::to_string(m) + ":";
    for (const std::string& item : Shown(tree, m)) s += "[" + item + "]";
    s += "\n";
  }
  s += "current " + std::to_string(tree.Current()) + " depth " + std::to_string(tree.Depth());
  for (uint8_t d = 0; d <= MenuTree::kMaxDepth; ++d) {
    s += ' ' + std::to_string(tree.BackEntry(d).menu) + '/' + std::to_string(tree.BackEntry(d).zone);
  }
  return s;
}

std::vector<bool> AllocatedSlots(const MenuTree& tree) {
  std::vector<bool> out;
  for (uint8_t m = 0; m < MenuTree::kMenus; ++m) {
    for (uint8_t i = 1; i <= MenuTree::kSlots; ++i) out.push_back(tree.Allocated(m, i));
  }
  return out;
}

class ReviewLists : public ::testing::Test {
 protected:
  void SetUp() override { BuildIssueMenus(tree_, issue_); }
  void WriteIndex(const std::vector<RecordBytes>& records) { dir_.WriteBytes("zynissue.idx", test::IndexBytes(records)); }
  void Load(uint8_t sortOrder) { LoadReviewIndex(files_, sortOrder, issue_, tree_, stats_); }

  // Seven reviews: two of group 1 whose names run against index order, one of
  // no ranked group, two of equal name, one release of another kind.
  void WriteSmallIndex() {
    WriteIndex({RecordBytes().Name("Zeta Blast").Group(1).Type(1),
                RecordBytes().Name("Alpha Quest").Group(1).Type(3),
                RecordBytes().Name("Stray Game").Group(0).GroupCode("XYZ").Type(0).TypeText("Weird"),
                RecordBytes().Name("Type Five").Group(3).Type(5),
                RecordBytes().Name("Cartridge").Group(2).Type(2).Kind(1),
                RecordBytes().Name("Same Name").Group(3).Type(1),
                RecordBytes().Name("Same Name").Group(3).Type(1)});
  }

  test::TempDir dir_;
  DosDir files_{dir_.path};
  Issue issue_ = test::MakeTableIssue();
  MenuTree tree_;
  test::MenuRecordCounter records_{tree_};
  GroupStats stats_{issue_};
};

TEST_F(ReviewLists, ByGroup) {
  WriteSmallIndex();
  Load(1);
  EXPECT_EQ(tree_.Item(1, 1)->argument, 7);
  EXPECT_EQ(Shown(tree_, 10), (Lines{Heading("Acme Crew"), kGap, Review("Zeta Blast", 0), Review("Alpha Quest", 1)}));
  EXPECT_EQ(Shown(tree_, 11), (Lines{Heading("Byte Barons"), kGap, kNoGroup}));
  EXPECT_EQ(Shown(tree_, 12), (Lines{Heading("Coral"), kGap, Review("Type Five", 3), Review("Same Name", 5),
                                     Review("Same Name", 6)}));
  for (uint8_t m = 13; m <= 20; ++m) {
    EXPECT_EQ(Shown(tree_, m), (Lines{Heading(test::MakeTableIssue().groups[m - 9].displayName), kGap, kNoGroup}));
  }
  // "Other" begins with its first review, no heading.
  EXPECT_EQ(Shown(tree_, 21), (Lines{Review("Stray Game", 2)}));
  EXPECT_EQ(Shown(tree_, 9), (Lines{Review("Cartridge", 4)}));
  for (uint8_t m = 22; m <= 31; ++m) EXPECT_EQ(tree_.Count(m), 0);
  EXPECT_EQ(tree_.Count(7), 12);
  EXPECT_EQ(tree_.Item(7, 12)->title.View(), "Misc");
  // The cartridge counts for its group although it is listed apart.
  EXPECT_EQ(stats_.Releases(2), 1);
}

TEST_F(ReviewLists, ByGameType) {
  WriteSmallIndex();
  Load(2);
  EXPECT_EQ(tree_.Item(1, 1)->argument, 8);
  EXPECT_EQ(Shown(tree_, 10), (Lines{Heading("Arcade"), kGap, Review("Zeta Blast", 0), Review("Same Name", 5),
                                     Review("Same Name", 6)}));
  EXPECT_EQ(Shown(tree_, 11), (Lines{Heading("Learning"), kGap, kNoType}));
  EXPECT_EQ(Shown(tree_, 12), (Lines{Heading("Board"), kGap, Review("Alpha Quest", 1)}));
  EXPECT_EQ(Shown(tree_, 14), (Lines{Heading("Puzzle"), kGap, Review("Type Five", 3)}));
  EXPECT_EQ(Shown(tree_, 26), (Lines{Heading("Abroad"), kGap, kNoType}));
  EXPECT_EQ(Shown(tree_, 27), (Lines{Review("Stray Game", 2)}));
  EXPECT_EQ(Shown(tree_, 9), (Lines{Review("Cartridge", 4)}));
  for (uint8_t m = 28; m <= 31; ++m) EXPECT_EQ(tree_.Count(m), 0);
  EXPECT_EQ(tree_.Count(8), 18);
  EXPECT_EQ(tree_.Count(7), 11);  // the group "Other" list is not built in this order
}

TEST_F(ReviewLists, TogglingTwiceRestoresTheFirstStateExactly) {
  WriteSmallIndex();
  Load(1);
  const std::string byGroup = TreeState(tree_);
  const GroupStats statsByGroup = stats_;
  const size_t records = records_.created;
  Load(2);
  const std::string byType = TreeState(tree_);
  EXPECT_NE(byType, byGroup);
  Load(1);
  EXPECT_EQ(TreeState(tree_), byGroup);
  EXPECT_EQ(stats_, statsByGroup);
  Load(2);
  EXPECT_EQ(TreeState(tree_), byType);
  // Records are reused: a second round creates none and allocates no other slot.
  const size_t afterRound = records_.created;
  const std::vector<bool> slots = AllocatedSlots(tree_);
  EXPECT_GT(afterRound, records);
  Load(1);
  Load(2);
  EXPECT_EQ(records_.created, afterRound);
  EXPECT_EQ(AllocatedSlots(tree_), slots);
  EXPECT_EQ(TreeState(tree_), byType);
}

// The "Other" entry shows exactly when its list holds a review, decided again
// at every load.
TEST_F(ReviewLists, OtherEntryShowsExactlyWhenItsListHoldsAReview) {
  for (uint8_t order : {1, 2}) {
    const uint8_t menu = order == 1 ? 7 : 8;
    const uint8_t full = order == 1 ? 12 : 18;
    for (int strays : {0, 1, 2, 3, 0, 1}) {
      SCOPED_TRACE("order " + std::to_string(order) + ", strays " + std::to_string(strays));
      std::vector<RecordBytes> records = {RecordBytes().Name("Ranked").Group(4).Type(4)};
      for (int i = 0; i < strays; ++i) records.push_back(RecordBytes().Name("Stray").Group(0).Type(0));
      WriteIndex(records);
      Load(order);
      EXPECT_EQ(tree_.Count(menu), strays > 0 ? full : full - 1);
      EXPECT_EQ(tree_.Count(full + 9), strays);
    }
  }
}

TEST_F(ReviewLists, EmptyIndexGivesHeadingsAndPlaceholdersOnly) {
  WriteIndex({});
  Load(1);
  for (uint8_t m = 10; m <= 20; ++m) EXPECT_EQ(tree_.Count(m), 3);
  EXPECT_EQ(tree_.Count(21), 0);
  EXPECT_EQ(tree_.Count(7), 11);
  EXPECT_EQ(tree_.Count(9), 0);
  Load(2);
  for (uint8_t m = 10; m <= 26; ++m) EXPECT_EQ(Shown(tree_, m).back(), kNoType);
  EXPECT_EQ(tree_.Count(8), 17);
}

// A list takes no more than its menu holds: 29 reviews after the heading and
// gap, 31 in an "Other" list or menu 9.
TEST_F(ReviewLists, ListsStopAtTheirMenusCapacity) {
  std::vector<RecordBytes> records;
  for (int i = 0; i < 40; ++i) records.push_back(RecordBytes().Name('G' + std::to_string(i)).Group(6).Type(0));
  for (int i = 0; i < 40; ++i) records.push_back(RecordBytes().Name('K' + std::to_string(i)).Kind(2));
  WriteIndex(records);
  Load(1);
  EXPECT_EQ(tree_.Count(15), 31);
  EXPECT_EQ(tree_.Item(15, 31)->title.View(), "G28");
  EXPECT_EQ(tree_.Count(9), 31);
  EXPECT_EQ(tree_.Item(9, 31)->argument, 70);
  EXPECT_EQ(stats_.Releases(6), 40);  // counted, though not all listed
  Load(2);
  EXPECT_EQ(tree_.Count(27), 31);
  EXPECT_EQ(tree_.Item(27, 31)->title.View(), "G30");
}

}  // namespace
}  // namespace zyn
