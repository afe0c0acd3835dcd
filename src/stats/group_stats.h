#pragma once
// The league of the eleven ranked groups: this issue's figures per group,
// filled while the index is loaded, the cumulative figures with what earlier
// issues carried, the exchange ranking and the totals under a ranking.
#include <array>
#include <cstdint>

#include "stats/group_tables.h"

namespace zyn {

// What one release brings to its group: its archive size and the terms of
// its review score.
struct ReleaseFigures {
  int32_t zipSize = 0;
  int ratingSum = 0;  // playability + graphics + originality + sound
  uint8_t bonus = 0;
  uint8_t penalty = 0;
};

// The review score added onto a running total term by term: the total first,
// then the rating sum halved, plus the bonus, minus the penalty, plus one
// point per 500,000 archive bytes.
inline double AddReleaseScore(double running, const ReleaseFigures& f) {
  double s = running + f.ratingSum / 2.0;
  s = s + f.bonus;
  s = s - f.penalty;
  s = s + f.zipSize / 500000.0;
  return s;
}

struct GroupEntry {
  uint8_t releases = 0;
  int32_t bytes = 0;   // sum of the releases' archive sizes
  double score = 0.0;  // sum of the releases' review scores
  bool operator==(const GroupEntry&) const = default;
};

// The four figures a ranking can be ordered by.
enum class GroupFigure : uint8_t { Bytes, CumulativeBytes, Score, CumulativeScore };

class GroupStats {
 public:
  // Entries 1 to 12; 12 is reset with the others and never receives a release.
  static constexpr uint8_t kEntries = 12;

  explicit GroupStats(CarriedTotals carried) : carried_(carried) {}
  explicit GroupStats(const Issue& issue) : carried_(issue) {}

  void Reset();
  // Counts one release of group 1..11; any other number adds nothing.
  void AddRelease(uint8_t group, const ReleaseFigures& r);

  // Entry g (1..12); any other number reads as an empty entry.
  const GroupEntry& Entry(uint8_t group) const;
  uint8_t Releases(uint8_t group) const { return Entry(group).releases; }
  int32_t Bytes(uint8_t group) const { return Entry(group).bytes; }
  double Score(uint8_t group) const { return Entry(group).score; }

  // Carried figures plus this issue's, worked out on every call.
  int32_t CumulativeBytes(uint8_t group) const;
  double CumulativeScore(uint8_t group) const;

  const CarriedTotals& Carried() const { return carried_; }
  bool operator==(const GroupStats& o) const { return entries_ == o.entries_; }

 private:
  CarriedTotals carried_;
  std::array<GroupEntry, kEntries + 1> entries_{};  // [0] unused
};

// The eleven ranked groups in league order: position 1 (the leader) at [0].
struct Ranking {
  static constexpr int kPositions = 11;
  std::array<uint8_t, kPositions> groups{};

  static Ranking TableOrder();  // 1, 2, ..., 11
  uint8_t At(int position) const { return groups[position - 1]; }
  bool operator==(const Ranking&) const = default;
};

// Orders the ranking by the figure, largest first, by the exchange ranking:
// for each position i, every later position j whose key is strictly larger is
// exchanged with i at once. Equal keys are never exchanged with each other, yet
// an exchange with a third group can carry one past its equal.
void RankGroups(Ranking& r, GroupFigure key, const GroupStats& stats);

// The two tables of a ranking page: this issue's figure ranked from table
// order, then the cumulative figure ranked from where the first left off.
struct RankingPage {
  Ranking thisIssue;
  Ranking cumulative;
};
enum class RankingPageKind : uint8_t { BySize, ByScore };
RankingPage RankPage(const GroupStats& stats, RankingPageKind kind);

// Totals under a table, summed from position 1 to 11. Byte totals wrap as
// 32-bit sums; the cumulative score total adds each group's score and then its
// carried score.
int32_t TotalBytes(const GroupStats& stats, const Ranking& r, bool cumulative);
double TotalScore(const GroupStats& stats, const Ranking& r, bool cumulative);

// 32-bit signed addition that wraps instead of overflowing, as the entries do.
inline int32_t AddBytes(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace zyn
