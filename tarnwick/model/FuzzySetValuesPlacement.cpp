// The point list's order: the placement of an edited point (steps 5 and 6 of an edit, listed
// in FuzzySetValues.h) and the sort, both the one of a whole list and the one of a lone point out
// of order among points in order. Both give exactly the order of the rules' walks, in fewer
// steps: the placement walk from the first position and the selection walk of the sort.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/PointSearch.h"
#include "tarnwick/platform/ScopeGuard.h"

namespace tarnwick {

namespace {

using detail::XAt;
using TItems = TCollection::TItemList;

// Where the placement walk stops: Walked is the position walked last before the stop (-1 when it
// stopped at the first position), Stop the position it stopped at (-1 when it reached the end),
// AtThird whether that was the third other point within the tolerance of the edited X.
struct TPlacementStop {
  std::int32_t Walked;
  std::int32_t Stop;
  bool AtThird;
};

// The placement walk from position From on, passing over the edited point at Skip: it stops at
// the first other point whose X exceeds X by more than the tolerance, or at the third other
// point within the tolerance of X. The rule walks from the first position; a later From gives
// the same stop when every other point before it lies more than the tolerance below X.
TPlacementStop WalkPlacement(const TItems& Items, std::int32_t Skip, TFzyFloat X, std::int32_t From) {
  const auto Count = static_cast<std::int32_t>(Items.size());
  TPlacementStop Result{From - 1, -1, false};
  std::int32_t Within = 0;
  for (std::int32_t I = From; I < Count; ++I) {
    if (I != Skip) {
      const TFzyFloat PX = XAt(Items, I);
      if (PX > X + kFuzzyTolerance) {
        Result.Stop = I;
        return Result;
      }
      if (FloatEquals(PX, X) && ++Within == 3) {
        Result.Stop = I;
        Result.AtThird = true;
        return Result;
      }
    }
    Result.Walked = I;
  }
  return Result;
}

// A position from which WalkPlacement stops where it would from the first, for a list whose
// points other than Skip are ordered within the tolerance (no X exceeds a later X plus the
// tolerance). In such a list a point K with X[K] + tolerance < X - tolerance has every earlier
// point at or below X[K] + tolerance, so below X - tolerance: none of them is within the
// tolerance of X or above it. Bisection finds such a point next to one that is not; every
// point after that one lies within a few tolerances of X or above it, so the walk from there
// is short. The comparisons are the walk's and the sort's own, so rounding cannot break this.
std::int32_t PlacementStart(const TItems& Items, std::int32_t Skip, TFzyFloat X) {
  auto Position = [Skip](std::int32_t Other) { return Other < Skip ? Other : Other + 1; };
  const TFzyFloat Low = X - kFuzzyTolerance;
  const auto Others = static_cast<std::int32_t>(Items.size()) - 1;
  const std::int32_t NotBelow = detail::FirstNotBelow(
      0, Others, [&](std::int32_t Other) { return XAt(Items, Position(Other)) + kFuzzyTolerance < Low; });
  return NotBelow == 0 ? 0 : Position(NotBelow - 1) + 1;
}

// Whether the points other than Skip (-1: all) are ordered within the tolerance; Max takes the
// greatest of their X (minus infinity when there is none). A NaN orders with nothing.
bool OrderedWithinTolerance(const TItems& Items, std::int32_t Skip, TFzyFloat& Max) {
  Max = -std::numeric_limits<TFzyFloat>::infinity();
  bool First = true;
  for (std::int32_t I = 0; I < static_cast<std::int32_t>(Items.size()); ++I) {
    if (I == Skip) continue;
    const TFzyFloat X = XAt(Items, I);
    if (First) {
      Max = X;
      First = false;
      continue;
    }
    if (!(Max <= X + kFuzzyTolerance)) return false;
    if (X > Max) Max = X;
  }
  return true;
}

// The selection walk of the sort over Items[Begin .. End - 1]: for each position I, every later
// point whose X lies more than the tolerance below the X now at I moves to I, the points between
// moving one place on. For position I the points so moved are the successive lows of the scan,
// and they end up in front of the point that was at I in the reverse order of their finding,
// the others following in their order; so each position that needs moves is rebuilt in one
// pass, and one whose suffix holds no such low (a suffix minimum tells) is passed over.
void WalkSort(TItems& Items, std::size_t Begin, std::size_t End) {
  auto XOf = [&Items](std::size_t Index) { return static_cast<TFuzzySetValue*>(Items[Index])->GetX(); };
  std::vector<TFzyFloat> SuffixMin(End - Begin + 1, std::numeric_limits<TFzyFloat>::infinity());
  auto Min = [&](std::size_t Index) -> TFzyFloat& { return SuffixMin[Index - Begin]; };
  auto ComputeSuffixMin = [&](std::size_t From) {
    for (std::size_t K = End; K-- > From;) Min(K) = std::min(XOf(K), Min(K + 1));
  };
  ComputeSuffixMin(Begin);
  std::vector<TCollectionItem*> Lows;
  std::vector<TCollectionItem*> Others;
  for (std::size_t I = Begin; I + 1 < End; ++I) {
    // x + tolerance rises with x, so the smallest X decides whether any point moves.
    if (!(XOf(I) > Min(I + 1) + kFuzzyTolerance)) continue;
    Lows.clear();
    Others.clear();
    TFzyFloat Current = XOf(I);
    for (std::size_t J = I + 1; J < End; ++J) {
      const TFzyFloat X = XOf(J);
      if (Current > X + kFuzzyTolerance) {
        Lows.push_back(Items[J]);
        Current = X;
      } else {
        Others.push_back(Items[J]);
      }
    }
    TCollectionItem* Displaced = Items[I];
    std::size_t K = I;
    for (auto It = Lows.rbegin(); It != Lows.rend(); ++It) Items[K++] = *It;
    Items[K++] = Displaced;
    for (TCollectionItem* Item : Others) Items[K++] = Item;
    ComputeSuffixMin(I);
  }
}

}  // namespace

void TFuzzySetValues::PlaceEdited(TFuzzySetValue* V, TXYUpdateTypes Changes, std::int32_t Index,
                                  bool OthersSearchable, TFzyFloat OthersMax) {
  const TRestoreValue Editing(FEditing, V);

  if (!FSorted) {
    // 5. The sort moves the other points too, unless they are in order: then only V moves. The
    // whole sort for every point added out of order makes adding points in falling order
    // quadratic: BM_BuildReversedPointByPoint takes 127,086,068 instructions instead of
    // 1,709,789, and BM_ParsePointsReversed/5000 3,605,897,356 instead of 24,494,565.
    if (OthersSearchable && FSearchPlacement) Index = SortEdited(V, OthersMax);
    else Sort();
    OthersSearchable = FSearchable;
    OthersMax = FMaxX;
  }
  if (GetCount() < 2 || V->GetCollection() != this) return;
  if (Changes.Contains(utX)) Index = PlaceEditedValue(V, Index, OthersSearchable, OthersMax);  // 6
  if (V->GetCollection() == this) ThinEditedRun(V, Index);  // 7
}

// An edited point goes to the end of the run of points that share its X. When three other
// points already share it, the point just before the third of them gives way, so that no X
// carries more than three points. Returns where V stands, or -1 when it left the list.
std::int32_t TFuzzySetValues::PlaceEditedValue(TFuzzySetValue* V, std::int32_t Hint, bool Others,
                                               TFzyFloat OthersMax) {
  const TFzyFloat X = V->GetX();
  const std::int32_t Count = GetCount();
  const std::int32_t VIndex = IndexOfEdited(V, Hint);
  // Known again only once V stands where it goes.
  FSearchable = false;
  const std::uint64_t ChangesBefore = FOrderChanges;
  std::int32_t From = 0;
  if (FSearchPlacement) {
    // Once after a bulk change or a move from outside: one look at every point.
    if (!Others) Others = OrderedWithinTolerance(GetItemList(), VIndex, OthersMax);
    if (Others) From = PlacementStart(GetItemList(), VIndex, X);
  }
  const TPlacementStop Walk = WalkPlacement(GetItemList(), VIndex, X, From);
  std::int32_t L = Walk.Stop < 0 ? Count - 1 : (Walk.Walked < 0 ? 0 : Walk.Walked);
  std::int32_t Expected = VIndex;
  if (Walk.AtThird) {
    // Only a bulk change can leave the edited point itself just before the third: it stays,
    // and the third gives way.
    const std::int32_t Gone = L == VIndex ? Walk.Stop : L;
    Delete(Gone);
    if (Gone < VIndex) --Expected;
  }
  if (V->GetCollection() != this) return -1;
  if (L > GetCount() - 1) L = GetCount() - 1;

  // The other points keep their order, so the whole list is ordered within the tolerance again
  // when V is ordered with every other point: no earlier X above X plus the tolerance, no later
  // X with X above it plus the tolerance. Only the points near X need a look: before the last
  // earlier point at or below X, and behind the first later point at or above X, every point
  // is ordered with V through that point. (The walk and the clean-ups of the deletion's report
  // may leave V elsewhere than among the points it passed.) Unless a handler of that report
  // changed the order meanwhile.
  auto KeepOrder = [&] {
    if (!FSearchPlacement || !Others || FOrderChanges != ChangesBefore || std::isnan(X)) return;
    for (std::int32_t J = L - 1; J >= 0; --J) {
      const TFzyFloat PX = GetItem(J)->GetX();
      if (!(PX <= X + kFuzzyTolerance)) return;
      if (PX <= X) break;
    }
    for (std::int32_t J = L + 1; J < GetCount(); ++J) {
      const TFzyFloat NX = GetItem(J)->GetX();
      if (!(X <= NX + kFuzzyTolerance)) return;
      if (NX >= X) break;
    }
    FSearchable = true;
    FMaxX = std::max(OthersMax, X);
  };
  if (IndexOfEdited(V, Expected) == L) {
    KeepOrder();
    return L;
  }
  // The move reports the change once, when the block ends, as SetIndex alone would; the order
  // is settled before anyone hears of it.
  TUpdateBlock<TCollection> Block(*this);
  const TRestoreValue Placing(FPlacing, true);
  V->SetIndex(L);
  KeepOrder();
  return L;
}

// The order of the selection walk. Points in different chains (in order of X, a new chain
// begins where an X lies more than the tolerance above the one before) compare the same way
// whatever else they meet: each point of a lower chain lies more than the tolerance below each
// of a higher one. So the walk puts the chains in order of X and keeps, within each, the order
// that the walk over that chain alone gives; a chain whose X all lie within the tolerance of
// its first keeps its order. Only chains of points spread wider than that need the walk: the
// walk over the whole list takes BM_AddPointsScatteredInOneBlock/100000 of ScalingBench from
// 35 ms to 10.3 s.
void TFuzzySetValues::Sort() {
  if (FSorted) return;
  TUpdateBlock<TCollection> Block(*this);
  InvalidateOrder();
  LoseSearchOrder();
  FMayThin = true;
  TItemList& Items = GetItemList();
  const std::size_t Count = Items.size();
  auto XOf = [](const TCollectionItem* Item) { return static_cast<const TFuzzySetValue*>(Item)->GetX(); };
  if (std::any_of(Items.begin(), Items.end(), [&](const TCollectionItem* Item) { return std::isnan(XOf(Item)); })) {
    WalkSort(Items, 0, Count);  // a NaN orders with nothing: the walk alone says where it goes
  } else {
    std::vector<std::uint32_t> ByX(Count);
    for (std::size_t I = 0; I < Count; ++I) ByX[I] = static_cast<std::uint32_t>(I);
    std::stable_sort(ByX.begin(), ByX.end(),
                     [&](std::uint32_t A, std::uint32_t B) { return XOf(Items[A]) < XOf(Items[B]); });
    // The chain of each point, and where each chain begins once they are in order.
    std::vector<std::uint32_t> Chain(Count);
    std::vector<std::size_t> ChainStart;
    std::vector<bool> Spread;
    TFzyFloat FirstX = 0;
    for (std::size_t T = 0; T < Count; ++T) {
      const TFzyFloat X = XOf(Items[ByX[T]]);
      if (T == 0 || X > XOf(Items[ByX[T - 1]]) + kFuzzyTolerance) {
        ChainStart.push_back(0);
        Spread.push_back(false);
        FirstX = X;
      } else if (X > FirstX + kFuzzyTolerance) {
        Spread.back() = true;
      }
      Chain[ByX[T]] = static_cast<std::uint32_t>(ChainStart.size() - 1);
      ++ChainStart.back();
    }
    std::size_t Start = 0;
    for (std::size_t& Size : ChainStart) Start += std::exchange(Size, Start);
    std::vector<TCollectionItem*> Ordered(Count);
    std::vector<std::size_t> Next = ChainStart;
    for (std::size_t I = 0; I < Count; ++I) Ordered[Next[Chain[I]]++] = Items[I];
    std::copy(Ordered.begin(), Ordered.end(), Items.begin());
    for (std::size_t C = 0; C < ChainStart.size(); ++C)
      if (Spread[C]) WalkSort(Items, ChainStart[C], C + 1 < ChainStart.size() ? ChainStart[C + 1] : Count);
  }
  FSorted = true;
  // Sorted, the list is ordered within the tolerance, unless a NaN keeps it from any order.
  FSearchable = OrderedWithinTolerance(Items, -1, FMaxX);
}

std::int32_t TFuzzySetValues::SortEdited(TFuzzySetValue* V, TFzyFloat OthersMax) {
  TUpdateBlock<TCollection> Block(*this);
  InvalidateOrder();
  LoseSearchOrder();
  TItemList& Items = GetItemList();
  const auto Count = static_cast<std::int32_t>(Items.size());
  const std::int32_t From = IndexOfEdited(V, Count - 1);
  const TFzyFloat X = V->GetX();
  // The walk moves V in front of the first point before it whose X exceeds V's by more than
  // the tolerance. No point up to one at or below X does, the others being in order: the
  // bisection finds such a point next to one above X, and the points from there on lie within
  // a few tolerances of X until the first that qualifies.
  std::int32_t To = detail::FirstNotBelow(0, From, [&](std::int32_t I) { return XAt(Items, I) <= X; });
  while (To < From && !(XAt(Items, To) > X + kFuzzyTolerance)) ++To;
  if (To < From) {
    Items.move(static_cast<std::size_t>(From), static_cast<std::size_t>(To));
    NoteNeighbours(To);
    NoteNeighbours(From);
  } else {
    To = From;
    // Otherwise every later point more than the tolerance below X moves in front of V, in
    // their order, and the points V passes that are not keep theirs behind it. None lies so
    // low past the first point at or above X.
    std::int32_t End = From + 1;
    while (End < Count && XAt(Items, End) < X) ++End;
    auto IsLow = [X](const TCollectionItem* P) {
      return static_cast<const TFuzzySetValue*>(P)->GetX() < X - kFuzzyTolerance;
    };
    const auto Low = std::stable_partition(Items.begin() + From + 1, Items.begin() + End, IsLow);
    std::rotate(Items.begin() + From, Items.begin() + From + 1, Low);
    To = static_cast<std::int32_t>(Low - Items.begin()) - 1;
    for (std::int32_t I = From; I < End; ++I) NoteNeighbours(I);
  }
  FSorted = true;
  FSearchable = !std::isnan(X);
  FMaxX = std::max(OthersMax, X);
  return To;
}

}  // namespace tarnwick
