/*
 * Checks the lookups that read an issue's groups, game types, carried totals and sort order names
 * by row number. Each lookup object is built from an issue and then queried. The first test reads
 * rows that exist, while the second edits the issue beforehand and asks for rows past the end and
 * for names that are too long.
 */
#include "stats/group_tables.h"

#include <gtest/gtest.h>

#include "support/table_issue.h"

namespace zyn {
namespace {

TEST(GroupTables, RowsComeFromTheIssue) {
  const Issue issue = test::MakeTableIssue();
  const GroupTable groups(issue);
  EXPECT_EQ(groups.Code(0), "MISC");
  EXPECT_EQ(groups.DisplayName(0), "Misc");
  EXPECT_EQ(groups.Code(3), "CoRaL");
  EXPECT_EQ(groups.DisplayName(2), "Byte Barons");
  EXPECT_EQ(groups.DisplayName(11), "Kiln");

  const GameTypeTable types(issue);
  EXPECT_EQ(types.Name(0), "Misc");
  EXPECT_EQ(types.Name(17), "Abroad");

  const CarriedTotals carried(issue);
  EXPECT_EQ(carried.Bytes(1), 40000000);
  EXPECT_DOUBLE_EQ(carried.Score(9), -3.0);
  EXPECT_EQ(carried.Bytes(3), 9500000);
  EXPECT_EQ(carried.Score(3), 0.0);

  const SortOrderName sortName(issue);
  EXPECT_EQ(sortName(1), "Group");
  EXPECT_EQ(sortName(2), "Game Type");
}

// Rows outside a table read as its "other" row or as nothing; no lookup reads
// outside the issue's arrays, and strings keep to their capacities.
TEST(GroupTables, RowsOutsideTheTablesAndOverlongNames) {
  Issue issue = test::MakeTableIssue();
  issue.groups[4].displayName = "A display name well beyond thirty-five characters";
  issue.sortOrderNames[2] = "Much Too Long A Name";
  const GroupTable groups(issue);
  const GameTypeTable types(issue);
  const CarriedTotals carried(issue);
  const SortOrderName sortName(issue);

  for (const uint8_t row : {12, 200, 255}) {
    SCOPED_TRACE(int(row));
    EXPECT_EQ(groups.Code(row), "MISC");
    EXPECT_EQ(groups.DisplayName(row), "Misc");
    // Carried figures do not fall back to a named row: a group outside the table reads as zero.
    EXPECT_EQ(carried.Bytes(row), 0);
    EXPECT_EQ(carried.Score(row), 0.0);
  }
  for (const uint8_t row : {18, 99, 255}) EXPECT_EQ(types.Name(row), "Misc") << int(row);
  // Row 12 is outside the groups but inside the game types, so the two tables need separate
  // limits.
  EXPECT_EQ(types.Name(12), "Cars");
  EXPECT_EQ(carried.Bytes(0), 0);
  EXPECT_EQ(groups.DisplayName(4).size(), GroupTable::kNameCapacity);
  // The name is cut after ten characters, spaces included.
  EXPECT_EQ(sortName(2), "Much Too L");
  // Only 1 and 2 name a sort order; the numbers on either side give empty text.
  EXPECT_EQ(sortName(0), "");
  EXPECT_EQ(sortName(3), "");
}

}  // namespace
}  // namespace zyn
