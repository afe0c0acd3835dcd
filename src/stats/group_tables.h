#pragma once
// The issue's classification tables: release groups, game types, the figures
// carried from earlier issues and the sort-order names. The rows are the
// issue's (they come in with the Issue); these views only know the shape and
// the capacities, and answer every row number without reading outside.
#include <cstdint>
#include <string_view>

#include "embedded/issue.h"

namespace zyn {

// Twelve groups: row 0 collects every group outside the league, rows 1 to 11
// are the ranked groups.
class GroupTable {
 public:
  static constexpr uint8_t kRows = 12;
  static constexpr uint8_t kFirstRanked = 1;
  static constexpr uint8_t kLastRanked = 11;
  static constexpr size_t kCodeCapacity = 35;
  static constexpr size_t kNameCapacity = 35;

  explicit GroupTable(const Issue& issue) : issue_(&issue) {}

  // A row outside 0..11 reads as row 0.
  std::string_view Code(uint8_t row) const;
  std::string_view DisplayName(uint8_t row) const;

 private:
  const Issue* issue_;
};

// Eighteen game types: row 0 stands for a type the record spells out itself.
class GameTypeTable {
 public:
  static constexpr uint8_t kRows = 18;
  static constexpr uint8_t kLastType = 17;
  static constexpr size_t kNameCapacity = 35;

  explicit GameTypeTable(const Issue& issue) : issue_(&issue) {}

  // A row outside 0..17 reads as row 0.
  std::string_view Name(uint8_t row) const;

 private:
  const Issue* issue_;
};

// The league figures of the issues before this one, rows 1 to 11.
class CarriedTotals {
 public:
  explicit CarriedTotals(const Issue& issue) : issue_(&issue) {}

  // Row 0 and rows outside the league carry nothing.
  int32_t Bytes(uint8_t row) const;
  double Score(uint8_t row) const;

 private:
  const Issue* issue_;
};

// The names of the two sort orders: 1 by group, 2 by game type.
class SortOrderName {
 public:
  static constexpr size_t kCapacity = 10;

  explicit SortOrderName(const Issue& issue) : issue_(&issue) {}

  // An order other than 1 or 2 has no name.
  std::string_view operator()(uint8_t sortOrder) const;

 private:
  const Issue* issue_;
};

}  // namespace zyn
