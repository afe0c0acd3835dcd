/*
 * Keeps this issue's release count, bytes and score per group, and derives the rankings and totals
 * from them. AddRelease fills the entries one release at a time; the carried figures stay apart
 * and are added only when a cumulative figure is asked for. Loading the releases again needs a
 * Reset first, or they count twice.
 */
#include "stats/group_stats.h"

#include <utility>

namespace zyn {

namespace {
const GroupEntry kNoEntry{};

bool Ranked(uint8_t g) { return g >= GroupTable::kFirstRanked && g <= GroupTable::kLastRanked; }

// k(a) < k(b) for the chosen figure; bytes compare as signed 32-bit integers,
// scores as reals (the cumulative score recomputed for each comparison).
bool KeyLess(const GroupStats& s, GroupFigure key, uint8_t a, uint8_t b) {
  switch (key) {
    case GroupFigure::Bytes: return s.Bytes(a) < s.Bytes(b);
    case GroupFigure::CumulativeBytes: return s.CumulativeBytes(a) < s.CumulativeBytes(b);
    case GroupFigure::Score: return s.Score(a) < s.Score(b);
    case GroupFigure::CumulativeScore: return s.CumulativeScore(a) < s.CumulativeScore(b);
  }
  return false;
}
}  // namespace

// The carried totals are left as they are, so cumulative figures then equal the carried ones.
void GroupStats::Reset() { entries_.fill(GroupEntry{}); }

void GroupStats::AddRelease(uint8_t group, const ReleaseFigures& r) {
  if (!Ranked(group)) return;
  GroupEntry& e = entries_[group];
  e.releases = static_cast<uint8_t>(e.releases + 1);
  e.bytes = AddBytes(e.bytes, r.zipSize);
  // A rating sum of 31, bonus 2, penalty 1 and 1,000,000 bytes add 15.5 + 2 - 1 + 2 = 18.5.
  e.score = AddReleaseScore(e.score, r);
}

const GroupEntry& GroupStats::Entry(uint8_t group) const {
  if (group < 1 || group > kEntries) return kNoEntry;
  return entries_[group];
}

int32_t GroupStats::CumulativeBytes(uint8_t group) const {
  return AddBytes(carried_.Bytes(group), Bytes(group));
}

double GroupStats::CumulativeScore(uint8_t group) const {
  return Score(group) + carried_.Score(group);
}

Ranking Ranking::TableOrder() {
  Ranking r;
  for (int i = 0; i < kPositions; ++i) r.groups[i] = static_cast<uint8_t>(i + 1);
  return r;
}

void RankGroups(Ranking& r, GroupFigure key, const GroupStats& stats) {
  for (int i = 1; i <= Ranking::kPositions - 1; ++i) {
    for (int j = i; j <= Ranking::kPositions; ++j) {
      // With keys 5, 5, 9 for groups 1, 2, 3, the first pass exchanges 1 and 3, giving 3, 2, 1:
      // group 1 now stands behind its equal, group 2.
      if (KeyLess(stats, key, r.groups[i - 1], r.groups[j - 1])) std::swap(r.groups[i - 1], r.groups[j - 1]);
    }
  }
}

RankingPage RankPage(const GroupStats& stats, RankingPageKind kind) {
  const bool bySize = kind == RankingPageKind::BySize;
  RankingPage page;
  page.thisIssue = Ranking::TableOrder();
  RankGroups(page.thisIssue, bySize ? GroupFigure::Bytes : GroupFigure::Score, stats);
  page.cumulative = page.thisIssue;
  RankGroups(page.cumulative, bySize ? GroupFigure::CumulativeBytes : GroupFigure::CumulativeScore, stats);
  return page;
}

int32_t TotalBytes(const GroupStats& stats, const Ranking& r, bool cumulative) {
  int32_t total = 0;
  for (uint8_t g : r.groups) total = AddBytes(total, cumulative ? stats.CumulativeBytes(g) : stats.Bytes(g));
  return total;
}

double TotalScore(const GroupStats& stats, const Ranking& r, bool cumulative) {
  double total = 0.0;
  for (uint8_t g : r.groups) {
    total = total + stats.Score(g);
    // Added as a separate step because doubles round at each addition: summing CumulativeScore(g)
    // instead could change the last bits of the total.
    if (cumulative) total = total + stats.Carried().Score(g);
  }
  return total;
}

}  // namespace zyn
