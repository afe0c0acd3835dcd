/*
 * Read-only views over the tables of an Issue, which they hold by pointer, so the Issue must
 * outlive them and the strings they return. Row numbers are checked before indexing: a bad name
 * row falls back to row 0, while a bad carried row gives zero.
 */
#include "stats/group_tables.h"

namespace zyn {

namespace {
// Table strings have a fixed capacity; a longer one is cut like a stored string.
std::string_view Capped(std::string_view s, size_t capacity) { return s.substr(0, capacity); }
}  // namespace

std::string_view GroupTable::Code(uint8_t row) const {
  if (row >= kRows) row = 0;
  return Capped(issue_->groups[row].code, kCodeCapacity);
}

std::string_view GroupTable::DisplayName(uint8_t row) const {
  if (row >= kRows) row = 0;
  return Capped(issue_->groups[row].displayName, kNameCapacity);
}

std::string_view GameTypeTable::Name(uint8_t row) const {
  if (row >= kRows) row = 0;
  return Capped(issue_->gameTypes[row], kNameCapacity);
}

int32_t CarriedTotals::Bytes(uint8_t row) const {
  // Row 0 is refused too, so groups outside the league never bring in carried bytes.
  if (row < GroupTable::kFirstRanked || row > GroupTable::kLastRanked) return 0;
  return issue_->carried[row].carriedBytes;
}

double CarriedTotals::Score(uint8_t row) const {
  if (row < GroupTable::kFirstRanked || row > GroupTable::kLastRanked) return 0.0;
  return issue_->carried[row].carriedScore;
}

std::string_view SortOrderName::operator()(uint8_t sortOrder) const {
  if (sortOrder < 1 || sortOrder > 2) return {};
  return Capped(issue_->sortOrderNames[sortOrder], kCapacity);
}

}  // namespace zyn
