// The point list's thinning: the clean-up of duplicates after a bulk change, the thinning of an
// edited point's run (step 7 of an edit, listed in FuzzySetValues.h), and the account
// (FMayThin) that lets a clean-up that would delete nothing be skipped without looking.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/PointSearch.h"
#include "tarnwick/platform/ScopeGuard.h"

namespace tarnwick {

namespace {

using detail::PointAt;
using detail::SamePoint;
using TItems = TCollection::TItemList;

// Whether the X of the neighbours W[J - 1], W[J] lie within the tolerance of each other.
bool WithinAt(TCollectionItem* const* W, std::size_t J) {
  return FloatEquals(PointAt(W, J)->GetX(), PointAt(W, J - 1)->GetX());
}

// Whether the pair of neighbours W[K - 1], W[K] of the points W[0 .. N - 1] (in list order) is
// where the clean-up of duplicates would delete: the two are equal, or the pair is one of four
// or more pairs in a row whose X lie within the tolerance of each other.
bool ThinsAt(TCollectionItem* const* W, std::size_t N, std::size_t K) {
  if (SamePoint(PointAt(W, K), PointAt(W, K - 1))) return true;
  if (!WithinAt(W, K)) return false;
  std::size_t Run = 1;
  for (std::size_t J = K - 1; J >= 1 && WithinAt(W, J); --J) ++Run;
  for (std::size_t J = K + 1; J < N && WithinAt(W, J); ++J) ++Run;
  return Run >= 4;
}

// Whether the clean-up of duplicates would delete any point of Items.
bool ThinsAnywhere(const TItems& Items) {
  TCollectionItem* const* W = Items.data();
  std::size_t Run = 0;
  for (std::size_t K = 1; K < Items.size(); ++K) {
    if (SamePoint(PointAt(W, K), PointAt(W, K - 1))) return true;
    Run = WithinAt(W, K) ? Run + 1 : 0;
    if (Run >= 4) return true;
  }
  return false;
}

}  // namespace

// Removes equal neighbours from the edited point's run, then keeps the run at three points.
void TFuzzySetValues::ThinEditedRun(TFuzzySetValue* V, std::int32_t Hint) {
  const TFzyFloat X = V->GetX();
  std::int32_t VIndex = IndexOfEdited(V, Hint);
  auto XOf = [this](std::int32_t I) { return GetItem(I)->GetX(); };
  const std::int32_t Start = detail::SkipWithin(VIndex, -1, GetCount(), X, XOf) + 1;
  for (std::int32_t I = Start + 1; I < GetCount() && FloatEquals(GetItem(I)->GetX(), X);) {
    TFuzzySetValue* Earlier = GetItem(I - 1);
    if (!SamePoint(GetItem(I), Earlier)) {
      ++I;
      continue;
    }
    // The earlier of an equal pair goes, unless it is the edited point: then the later one.
    const std::int32_t Gone = Earlier == V ? I : I - 1;
    Delete(Gone);
    if (V->GetCollection() != this) return;
    if (Gone < VIndex) --VIndex;
    if (I > GetCount()) break;
  }
  VIndex = IndexOfEdited(V, VIndex);
  const std::int32_t RunStart = detail::SkipWithin(VIndex, -1, GetCount(), X, XOf) + 1;
  const std::int32_t End = detail::SkipWithin(VIndex, +1, GetCount(), X, XOf);
  if (End - RunStart > 3) {
    // The point just before the edited one gives way; where the edited point opens its run,
    // the one after it does, so that only points of this X are ever thinned.
    Delete(VIndex > RunStart ? VIndex - 1 : VIndex + 1);
  }
}

void TFuzzySetValues::NoteNeighbours(std::int32_t Index) noexcept {
  const auto Count = static_cast<std::int32_t>(GetCount());
  if (FMayThin || !KeepsThinAccount() || Index < 0 || Index >= Count) return;
  const std::int32_t First = std::max(0, Index - 4);
  const auto N = static_cast<std::size_t>(std::min(Count, Index + 5) - First);
  TCollectionItem* const* W = GetItemList().data() + First;
  const auto K = static_cast<std::size_t>(Index - First);
  FMayThin = (K > 0 && ThinsAt(W, N, K)) || (K + 1 < N && ThinsAt(W, N, K + 1));
}

void TFuzzySetValues::NoteLeaving(const TCollectionItem* Item) noexcept {
  if (FMayThin || !KeepsThinAccount()) return;
  const std::int32_t Index = IndexOfItem(Item);
  const auto Count = static_cast<std::int32_t>(GetCount());
  if (Index <= 0 || Index >= Count - 1) return;
  TCollectionItem* W[8];
  std::size_t N = 0;
  for (std::int32_t I = std::max(0, Index - 4); I < std::min(Count, Index + 5); ++I)
    if (I != Index) W[N++] = GetItemList()[static_cast<std::size_t>(I)];
  FMayThin = ThinsAt(W, N, static_cast<std::size_t>(Index - std::max(0, Index - 4)));
}

// The rule walks the list and deletes one point at a time: a point equal to the one before it,
// and every fourth in a row whose X lies within the tolerance of the one before (the counter
// survives the deletions of equal points). Decided here in one pass over the points as they
// would stand, Before being the last point kept before the position, and deleted in one go, in
// the same order and with the same notices: the points deleted one at a time cost a pass each.
// Most clean-ups delete nothing, and find that out before they take room for the points to go:
// saves 4.3 % of the peer row step (29,026 -> 27,779 instructions) over taking room for the
// points kept and those to go first.
void TFuzzySetValues::RemoveDuplicates() {
  if (FDuplicatesRemoved) return;
  TUpdateBlock<TCollection> Block(*this);
  // Without the account every point added out of order to a long list thins the whole list:
  // BM_BuildReversedPointByPoint takes 13,063,582 instructions instead of 1,709,789, and
  // BM_AddPointsReversed of ScalingBench 9.8 s instead of 43 ms for 100,000 points.
  if (!FMayThin) {
    FDuplicatesRemoved = true;
    return;
  }
  const TItemList& Items = GetItemList();
  std::int32_t Counter = 0;
  // Whether the rule deletes the point at I, the last point kept before it being Before.
  auto Drops = [&Counter](const TFuzzySetValue* Point, const TFuzzySetValue* Before) {
    if (SamePoint(Point, Before)) return true;
    if (!FloatEquals(Point->GetX(), Before->GetX())) {
      Counter = 0;
      return false;
    }
    if (++Counter < 4) return false;
    Counter = 0;
    return true;
  };
  // Up to the first deletion, the point kept last is the one just before.
  std::size_t First = 1;
  while (First < Items.size() &&
         !Drops(static_cast<const TFuzzySetValue*>(Items[First]), static_cast<const TFuzzySetValue*>(Items[First - 1])))
    ++First;
  if (First >= Items.size()) {
    FDuplicatesRemoved = true;
    FMayThin = false;  // no neighbours equal, no four pairs in a row within the tolerance
    return;
  }
  TItemList Gone;
  Gone.reserve(detail::kFirstItems);
  TCollectionItem* Before = Items[First - 1];
  for (std::size_t I = First; I < Items.size(); ++I) {
    TCollectionItem* Point = Items[I];
    if (I > First && !Drops(static_cast<const TFuzzySetValue*>(Point), static_cast<const TFuzzySetValue*>(Before))) {
      Before = Point;
    } else if (Point != FEditing) {
      Gone.push_back(Point);
    } else {
      // The edited point is spared: the one before it goes, and it stands in that one's place.
      Gone.push_back(Before);
      Before = Point;
    }
  }
  FMayThin = true;  // judged below, once the points are gone
  DeleteItems(Gone);
  FDuplicatesRemoved = true;
  // The rule is no fixed point: a long chain within the tolerance is thinned again next time.
  FMayThin = !KeepsThinAccount() || ThinsAnywhere(Items);
}

void TFuzzySetValues::CleanupValues() {
  if (FSorted && FDuplicatesRemoved) return;
  InUpdateBlock(*this, [this] {
    Sort();
    RemoveDuplicates();
  });
}

}  // namespace tarnwick
