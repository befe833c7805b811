// The points of a fuzzy set: a point and the rules of its edits, and the point list's additions,
// removals, assignment, notices and flags (steps 1 to 4 of an edit, listed in FuzzySetValues.h),
// its expansions, statistics and skips, and the cursor steps of point walks. The placement and
// the sort are in FuzzySetValuesPlacement.cpp, the thinning in FuzzySetValuesThinning.cpp, the
// flat copy in detail/FlatPoints.cpp.
#include "tarnwick/model/FuzzySetValues.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/model/detail/BlockCaches.h"
#include "tarnwick/model/detail/FiniteValues.h"
#include "tarnwick/model/detail/FlatPoints.h"
#include "tarnwick/model/detail/PointSearch.h"
#include "tarnwick/model/detail/SetLinks.h"
#include "tarnwick/platform/Format.h"
#include "tarnwick/platform/ScopeGuard.h"

namespace tarnwick {

namespace {

using detail::CheckDegree;
using detail::PointAt;

TFuzzySetValues* AsValues(TCollection* Collection) {
  return CheckedCast<TFuzzySetValues>(Collection);
}

// The Y of the straight line through (X1, Y1) and (X2, Y2) at X. Where the two ends share one
// X the line is vertical and has no single Y there; the first end's Y stands in, so that no
// undefined number ever enters a point list.
TFzyFloat InterpolateBetween(TFzyFloat X1, TFzyFloat Y1, TFzyFloat X2, TFzyFloat Y2, TFzyFloat X) {
  const TFzyFloat Width = X2 - X1;
  if (Width == 0) return Y1;
  return (X - X1) / Width * (Y2 - Y1) + Y1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFuzzySetValue

TFuzzySetValue::TFuzzySetValue(TCollection* Collection) : TCollectionItem(nullptr) {
  TFuzzySetValues* Values = AsValues(Collection);
  if (Values != nullptr && Values->GetCount() > 0)
    FX = Values->GetItem(Values->GetCount() - 1)->FX + 1;
  TCollectionItem::SetCollection(Values);
}

TFuzzySetValue::~TFuzzySetValue() = default;

void* TFuzzySetValue::operator new(std::size_t Size) { return detail::TPointBlocks::Allocate(Size); }

void TFuzzySetValue::operator delete(void* Block, std::size_t Size) noexcept {
  detail::TPointBlocks::Release(Block, Size);
}

void* TFuzzySetValues::operator new(std::size_t Size) { return detail::TPointListBlocks::Allocate(Size); }

void TFuzzySetValues::operator delete(void* Block, std::size_t Size) noexcept {
  detail::TPointListBlocks::Release(Block, Size);
}

TFuzzySetValues* TFuzzySetValue::GetCollection() const noexcept {
  return static_cast<TFuzzySetValues*>(TCollectionItem::GetCollection());
}

void TFuzzySetValue::SetCollection(TFuzzySetValues* Value) { TCollectionItem::SetCollection(Value); }

TFuzzySetValue::TFuzzySetValue(TFuzzySetValues* Values, TFzyFloat X, TFzyFloat Y)
    : TCollectionItem(nullptr), FX(X), FY(Y) {
  JoinCollection(Values);
}

// The range a point is held in: every edit of X asks, so a set of the base class has its
// variable's range (as its GetXRange gives it) looked up once for both ends.
inline TFzyFloat TFuzzySetValues::EditedX(const TFuzzySetValues* Values, TFzyFloat Old, TFzyFloat Value) {
  TFzyFloat X = std::isnan(Value) ? Old : Value;
  const TFuzzySet* Set = Values != nullptr ? Values->FFuzzySet : nullptr;
  if (Set == nullptr) return X;
  TFzyFloat Low;
  TFzyFloat High;
  if (IsExactClass(*Set, typeid(TFuzzySet))) {
    const TFuzzyVariable* Variable = detail::VariableOf(Set->TCollectionItem::GetCollection());
    Low = Variable ? Variable->GetMinimum() : kUnboundedMinimum;
    High = Variable ? Variable->GetMaximum() : kUnboundedMaximum;
  } else {
    Low = Set->GetXRange(1);
    High = Set->GetXRange(0);
  }
  if (X < Low) X = Low;
  else if (X > High) X = High;
  return X;
}

inline TFzyFloat TFuzzySetValues::EditedY(TFzyFloat Old, TFzyFloat Value) noexcept {
  const TFzyFloat Y = std::isnan(Value) ? Old : Value;
  return Y < 0 ? 0 : Y;
}

// SetX and SetY edit nothing for a NaN, as a variable keeps its range for one; a degree of plus
// infinity, which neither prints so that it reads back nor computes, raises before anything
// changes.
void TFuzzySetValue::SetX(TFzyFloat Value) {
  if (std::isnan(Value)) return;
  TFuzzySetValues* Values = GetCollection();
  // Setting the X a point has is no change, unless that X lies outside the range (a new
  // point starts one past the last X, unclamped): then the edit brings it into the range.
  const TFzyFloat Clamped = TFuzzySetValues::EditedX(Values, FX, Value);
  if (Value == FX && Clamped == FX) return;
  FX = Clamped;
  if (Values != nullptr) {
    Values->InvalidateOrder();
    Values->UpdateValue(this, {utX});
  }
  Changed(false);
}

void TFuzzySetValue::SetY(TFzyFloat Value) {
  CheckDegree(Value);
  if (Value == FY || std::isnan(Value)) return;
  FY = TFuzzySetValues::EditedY(FY, Value);
  if (TFuzzySetValues* Values = GetCollection()) {
    Values->InvalidateOrder();
    Values->UpdateValue(this, {utY});
  }
  Changed(false);
}

// Both coordinates as they are given in a scratch list (of no set); in a set's list, by the
// rules of an edit.
void TFuzzySetValue::SetValue(TFzyFloat X, TFzyFloat Y) {
  CheckDegree(Y);
  TFuzzySetValues* Values = GetCollection();
  if (Values != nullptr && Values->GetFuzzySet() != nullptr) {
    X = TFuzzySetValues::EditedX(Values, FX, X);
    Y = TFuzzySetValues::EditedY(FY, Y);
  }
  FX = X;
  FY = Y;
  if (Values != nullptr) {
    Values->InvalidateOrder();
    Values->UpdateValue(this, {utX, utY});
  }
  Changed(false);
}

bool TFuzzySetValue::Equals(const TFuzzySetValue* Source) const {
  return detail::SameCoordinates(FX, FY, Source);
}

void TFuzzySetValue::Assign(const TPersistent* Source) {
  if (const auto* Point = ExactClassCast<const TFuzzySetValue>(Source)) {
    SetValue(Point->FX, Point->FY);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TFuzzySetValue::SetIndex(std::int32_t Value) {
  TFuzzySetValues* Values = GetCollection();
  std::int32_t From = -1;
  if (Values != nullptr) {
    Values->InvalidateOrder();
    if (!Values->FPlacing) Values->LoseSearchOrder();
    if (!Values->FMayThin && Values->KeepsThinAccount()) From = GetIndex();
  }
  TCollectionItem::SetIndex(Value);
  if (From >= 0 && From != Value && GetCollection() == Values) {
    // The point's new neighbours, and the old ones, which now meet.
    Values->NoteNeighbours(From);
    Values->NoteNeighbours(Value);
  }
}

// ---------------------------------------------------------------------------------------------
// TFuzzySetValues

TFuzzySetValues::TFuzzySetValues(TFuzzySet* FuzzySet)
    : TGCollection(FuzzySet, TCollectionItemClass::Of<TFuzzySetValue>()), FFuzzySet(FuzzySet) {}

TFuzzySetValues::~TFuzzySetValues() {
  // The points leave quietly: the owning set is being destroyed and hears nothing more, and
  // what this list's notices keep (flags, order, flat copy) dies with it. A point of a
  // descendant class still leaves with its notices, as its own destructor may expect. Saves
  // 6.6 % of the peer row step (29,755 -> 27,779 instructions) and 54 % of BM_NineRuleStep
  // (257,142 -> 118,418) over leaving with the notices.
  FFuzzySet = nullptr;
  FMayThin = true;
  DestroyItemsQuietly(typeid(TFuzzySetValue));
}

// The item class of a point list is TFuzzySetValue, always: its points are made here at once.
TFuzzySetValue* TFuzzySetValues::Add() { return new TFuzzySetValue(this); }

TFuzzySetValue* TFuzzySetValues::Add(TFzyFloat X, TFzyFloat Y) {
  CheckDegree(Y);  // before the point is made
  if (AddsInBlock()) return AddInBlock(X, Y, false);
  TFuzzySetValue* Point = Add();
  Point->SetValue(X, Y);
  return Point;
}

// Inside a bulk change an edit keeps only the flags, and a new point's first coordinates (one
// past the last X, and 0) are seen by nothing but the list itself, whose own Notify alone hears
// of the point before its edits: so the point joins with the coordinates its edits give it, and
// the flags are kept as those edits keep them. (Outside a block the new point is reported before
// its edits; a descendant may watch the notices and the edits.) EachCoordinate: the edits are
// SetX(X) and then SetY(Y), else the one SetValue(X, Y). Saves 6.3 % of the peer row step
// (29,649 -> 27,779 instructions) and 7.1 % of BM_NineRuleStep (127,447 -> 118,418) over making
// the point and editing it.
TFuzzySetValue* TFuzzySetValues::AddInBlock(TFzyFloat X, TFzyFloat Y, bool EachCoordinate) {
  CheckDegree(Y);
  const TItemList& Items = GetItemList();
  const TFzyFloat FirstX = Items.empty() ? 0 : PointAt(Items.data(), Items.size() - 1)->GetX() + 1;
  // The one neighbour of the new last point, once it has joined.
  auto Before = [&Items] { return Items.size() > 1 ? PointAt(Items.data(), Items.size() - 2) : nullptr; };
  if (!EachCoordinate) {
    if (FFuzzySet != nullptr) {
      X = EditedX(this, FirstX, X);
      Y = EditedY(0, Y);
    }
    auto* Point = new TFuzzySetValue(this, X, Y);
    LoseSearchOrder();
    KeepFlags(nullptr, X, Y, Before(), nullptr, true);
    return Point;
  }
  // SetX and SetY, each of which may change nothing.
  const TFzyFloat Clamped = EditedX(this, FirstX, X);
  const bool EditsX = !std::isnan(X) && !(X == FirstX && Clamped == FirstX);
  const TFzyFloat NewX = EditsX ? Clamped : FirstX;
  const bool EditsY = !(Y == 0 || std::isnan(Y));
  const TFzyFloat NewY = EditedY(0, Y);
  auto* Point = new TFuzzySetValue(this, NewX, NewY);
  if (EditsX) {
    LoseSearchOrder();
    KeepFlags(nullptr, NewX, 0, Before(), nullptr, true);
  }
  if (EditsY) KeepFlags(nullptr, NewX, NewY, Before(), nullptr, false);
  return Point;
}

TFuzzySetValue* TFuzzySetValues::Insert(std::int32_t Index) {
  if (Index < 0 || Index > GetCount()) RaiseListError(SListIndexError, Index);
  return static_cast<TFuzzySetValue*>(TGCollection::Insert(Index));
}

// What the notices of points of the list's own class leaving it do, for all of them at once: the
// flat copy is out of date, and an empty list thins nothing. Saves 4.6 % of the peer row step
// (29,129 -> 27,779 instructions), whose crisp readings clear their lists, over the notices.
void TFuzzySetValues::Clear() {
  if (GetCount() == 0 || !IsExactClass(*this, typeid(TFuzzySetValues))) {
    TGCollection::Clear();
    return;
  }
  InUpdateBlock(*this, [this]() noexcept {
    InvalidateOrder();
    FreeItemsQuietly(typeid(TFuzzySetValue));
  });
}

void TFuzzySetValues::Assign(const TPersistent* Source) {
  const auto* Other = ExactClassCast<const TFuzzySetValues>(Source);
  if (Other == nullptr || Other == this) {
    TGCollection::Assign(Source);
    return;
  }
  // The collection's assignment (clear, then one new point assigned from each source point,
  // inside one block), each point made as Add(X, Y) makes it: the same as its assignment.
  InUpdateBlock(*this, [&] {
    Clear();
    for (const TCollectionItem* Item : *Other) {
      if (const auto* Point = ExactClassCast<const TFuzzySetValue>(Item)) Add(Point->GetX(), Point->GetY());
      else Add()->Assign(Item);
    }
  });
}

void TFuzzySetValues::Append(const TFuzzySetValues* Source) { Append(Source, 0, Source->GetCount()); }

void TFuzzySetValues::Append(const TFuzzySetValues* Source, std::int32_t Index, std::int32_t Count) {
  const std::int32_t SourceCount = Source->GetCount();
  if (SourceCount == 0) return;
  if (Index < 0) Index = 0;
  if (Index >= SourceCount) Index = SourceCount - 1;
  if (SourceCount < Index + Count) Count = SourceCount - Index;
  if (Count < 1) return;
  TUpdateBlock<TCollection> Block(*this);
  // Copy the source points first: Source may be this very list.
  for (std::int32_t I = Index; I < Index + Count; ++I) {
    const TFuzzySetValue* From = Source->GetItem(I);
    Add(From->GetX(), From->GetY());
  }
}

void TFuzzySetValues::GrowPoints() { detail::GrowFlatPoints(FPoints, static_cast<std::size_t>(GetCount())); }

void TFuzzySetValues::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  InvalidateOrder();
  if (Action == cnAdded) {
    if (FPoints.Points.capacity() < static_cast<std::size_t>(GetCount())) GrowPoints();
    // A point joins at the end: a new one one past the last X, which keeps the order, or one
    // moved in from another list, which may not. A removal keeps the order and leaves FMaxX an
    // upper bound.
    const TFzyFloat X = static_cast<TFuzzySetValue*>(Item)->GetX();
    ++FOrderChanges;
    if (GetCount() == 1) {
      FSearchable = true;
      FMaxX = X;
    } else if (FSearchable && FMaxX <= X + kFuzzyTolerance) {
      if (X > FMaxX) FMaxX = X;
    } else {
      LoseSearchOrder();
    }
    if (!FMayThin) NoteNeighbours(GetCount() - 1);
  } else if (Action == cnExtracting && !FMayThin) {
    NoteLeaving(Item);
  }
  TGCollection::Notify(Item, Action);
}

void TFuzzySetValues::Update(TCollectionItem* Item) {
  TGCollection::Update(Item);
  if (GetCount() < 2) {
    FSorted = true;
    FDuplicatesRemoved = true;
  }
  if (Item == nullptr) CleanupValues();
  if (FFuzzySet != nullptr) {
    if (Item != nullptr) FFuzzySet->UpdateFuzzySetValue(static_cast<TFuzzySetValue*>(Item));
    else FFuzzySet->UpdateFuzzySetValues();
  }
}

void TFuzzySetValues::UpdateValue(TFuzzySetValue* V, TXYUpdateTypes Changes) {
  // The other points stand as they stood before this edit: ordered within the tolerance when
  // the whole list was.
  const bool OthersSearchable = FSearchable;
  const TFzyFloat OthersMax = FMaxX;
  if (Changes.Contains(utX)) {
    InvalidateOrder();
    LoseSearchOrder();
  }
  const std::int32_t Index = KeepEditFlags(V, Changes.Contains(utX));
  if (!FMayThin && KeepsThinAccount()) NoteNeighbours(Index >= 0 ? Index : IndexOfItem(V));
  // 4: inside a bulk change the end of the block cleans up once.
  if (GetUpdateCount() > 0) return;
  PlaceEdited(V, Changes, Index, OthersSearchable, OthersMax);
}

[[gnu::always_inline]] inline void TFuzzySetValues::KeepFlags(const TFuzzySetValue* V, TFzyFloat X, TFzyFloat Y,
                                       const TFuzzySetValue* Before, const TFuzzySetValue* After, bool ChangesX) {
  if (Before == nullptr && After == nullptr) {
    FDuplicatesRemoved = FDuplicatesRemoved && FSorted;
    return;
  }
  // 1 and 2: does the edit keep the order and the uniqueness the flags promise?
  if (FSorted && ChangesX) {
    const TFzyFloat P = Before ? Before->GetX() : X;
    const TFzyFloat N = After ? After->GetX() : X;
    FSorted = X >= P - kFuzzyTolerance && X <= N + kFuzzyTolerance;
  }
  FDuplicatesRemoved = FDuplicatesRemoved && FSorted;
  // 3. A point moved onto an equal neighbour is as much a duplicate as one whose Y changed, so
  // either coordinate counts; otherwise a bulk change that only moves X could leave more than
  // three equal points on one X.
  if (!FDuplicatesRemoved) return;
  auto Equal = [&](const TFuzzySetValue* Neighbour) {
    if (V != nullptr && !IsExactClass(*V, typeid(TFuzzySetValue))) return V->Equals(Neighbour);
    return detail::SameCoordinates(X, Y, Neighbour);
  };
  FDuplicatesRemoved = !(Before && Equal(Before)) && !(After && Equal(After));
}

inline std::int32_t TFuzzySetValues::KeepEditFlags(const TFuzzySetValue* V, bool ChangesX) {
  const TItemList& Items = GetItemList();
  const auto Count = static_cast<std::int32_t>(Items.size());
  // Most edits are of the point just added, the last one: found without a search.
  const std::int32_t Index = (FSorted || FDuplicatesRemoved) && Count > 1
                                 ? (Items[static_cast<std::size_t>(Count - 1)] == V ? Count - 1 : IndexOfItem(V))
                                 : -1;
  const auto At = static_cast<std::size_t>(Index);
  const TFuzzySetValue* Before = Index > 0 ? PointAt(Items.data(), At - 1) : nullptr;
  const TFuzzySetValue* After = Index >= 0 && Index < Count - 1 ? PointAt(Items.data(), At + 1) : nullptr;
  KeepFlags(V, V->GetX(), V->GetY(), Before, After, ChangesX);
  return Index;
}

std::int32_t TFuzzySetValues::SkipX(std::int32_t Index, TFzyFloat X, std::int32_t Dir) const {
  if (Dir == 0) Dir = 1;
  const std::int32_t Count = GetCount();
  const std::int32_t I = detail::SkipWithin(Index, Dir, Count, X, [this](std::int32_t J) { return GetItem(J)->GetX(); });
  return I < Count ? I : -1;
}

std::int32_t TFuzzySetValues::SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const {
  if (Dir == 0) Dir = 1;
  const std::int32_t Count = GetCount();
  const std::int32_t I = detail::SkipWithin(Index, Dir, Count, Y, [this](std::int32_t J) { return GetItem(J)->GetY(); });
  return I < Count ? I : -1;
}

// Points a range set after them leaves outside it stay where they are; a point spread between
// two of them would be held onto the range's bound, out of order among them and with a degree
// drawn from points elsewhere. It is not spread.
bool TFuzzySetValues::HeldElsewhere(TFzyFloat X) const { return EditedX(this, X, X) != X; }

void TFuzzySetValues::Expand(std::int32_t NewCount) {
  if (NewCount < 2 || GetCount() >= NewCount) return;
  std::int32_t ToAdd = NewCount - GetCount();
  std::int32_t Gaps = 0;
  for (std::int32_t I = 0; I + 1 < GetCount(); ++I)
    if (GetItem(I)->GetX() < GetItem(I + 1)->GetX() - kFuzzyTolerance) ++Gaps;

  TUpdateBlock<TCollection> Block(*this);
  for (std::int32_t I = 0; I < GetCount() - 1; ++I) {
    const TFzyFloat Left = GetItem(I)->GetX();
    const TFzyFloat Right = GetItem(I + 1)->GetX();
    if (!(Left < Right - kFuzzyTolerance)) continue;
    const auto N = static_cast<std::int32_t>(std::ceil(static_cast<double>(ToAdd) / Gaps));
    const TFzyFloat Step = (Right - Left) / (N + 1);
    --Gaps;
    TFzyFloat X = Left;
    for (std::int32_t K = 0; K < N; ++K) {
      --ToAdd;
      X += Step;
      if (HeldElsewhere(X)) continue;
      TFuzzySetValue* Point = Add();
      Point->SetX(X);
      Point->SetIndex(I + 1);
      ++I;
      const TFuzzySetValue* Prev = GetItem(I - 1);
      const TFuzzySetValue* Next = GetItem(I + 1);
      Point->SetY(InterpolateBetween(Prev->GetX(), Prev->GetY(), Next->GetX(), Next->GetY(), Point->GetX()));
    }
  }
}

void TFuzzySetValues::ExpandSimple(std::int32_t NewCount) {
  if (NewCount <= 1 || GetCount() >= NewCount) return;
  // Spreading points needs a range to spread them over: a single point, or points on one X,
  // have none, and the list stays as it is.
  if (GetCount() < 2) return;
  const TFzyFloat First = GetItem(0)->GetX();
  const TFzyFloat Last = GetItem(GetCount() - 1)->GetX();
  if (!(Last > First + kFuzzyTolerance)) return;

  std::int32_t ToAdd = NewCount - GetCount();
  const TFzyFloat Step = (Last - First) / (ToAdd + 1);
  TFzyFloat X = First;
  std::int32_t J = 0;
  TUpdateBlock<TCollection> Block(*this);
  for (; ToAdd > 0; --ToAdd) {
    X += Step;
    if (HeldElsewhere(X)) continue;
    while (J < GetCount() - 1 && GetItem(J)->GetX() < X) ++J;
    if (FloatEquals(GetItem(J)->GetX(), X)) {
      J = SkipX(J, X, +1);
      if (J < 0) J = GetCount() - 1;
    }
    TFuzzySetValue* Point = Add();
    Point->SetX(X);
    Point->SetIndex(J);
    const TFuzzySetValue* Prev = J > 0 ? GetItem(J - 1) : Point;
    const TFuzzySetValue* Next = J + 1 < GetCount() ? GetItem(J + 1) : Point;
    Point->SetY(InterpolateBetween(Prev->GetX(), Prev->GetY(), Next->GetX(), Next->GetY(), Point->GetX()));
  }
}

void TFuzzySetValues::RaiseEmpty(const char* Operation) {
  throw EFzyException(Format(LoadResString(SFuzzySetEmpty), {Operation}));
}

TFzyFloat TFuzzySetValues::GetAvgValue() const {
  if (GetCount() == 0) RaiseEmpty("Get Average Y Value");
  TFzyFloat Sum = 0;
  for (TCollectionItem* Item : *this) Sum += static_cast<TFuzzySetValue*>(Item)->GetY();
  return Sum / GetCount();
}

TFzyFloat TFuzzySetValues::GetMaxValue() const {
  if (GetCount() == 0) RaiseEmpty("Get Maximum Y Value");
  // A new running maximum of exactly 1 ends the walk (the first point's Y does not).
  TFzyFloat Max = GetItem(0)->GetY();
  for (std::int32_t I = 1; I < GetCount(); ++I) {
    const TFzyFloat Y = GetItem(I)->GetY();
    if (Y > Max) {
      Max = Y;
      if (Max == 1) break;
    }
  }
  return Max;
}

TFzyFloat TFuzzySetValues::GetMinValue() const {
  if (GetCount() == 0) RaiseEmpty("Get Minimum Y Value");
  TFzyFloat Min = GetItem(0)->GetY();
  for (std::int32_t I = 1; I < GetCount(); ++I) {
    const TFzyFloat Y = GetItem(I)->GetY();
    if (Y < Min) {
      Min = Y;
      if (Min == 0) break;
    }
  }
  return Min;
}

void TFuzzySetValues::GetStatValues(TFzyFloat& AvgY, TFzyFloat& MaxY, TFzyFloat& MinY) const {
  if (GetCount() == 0) RaiseEmpty("Get Statistics Values");
  AvgY = 0;
  MaxY = 0;
  MinY = 1;
  for (TCollectionItem* Item : *this) {
    const TFzyFloat Y = static_cast<TFuzzySetValue*>(Item)->GetY();
    AvgY += Y;
    if (Y > MaxY) MaxY = Y;
    if (Y < MinY) MinY = Y;
  }
  AvgY /= GetCount();
}

std::int32_t TFuzzySetValues::GetXCount(TFzyFloat X) const {
  std::int32_t N = 0;
  for (TCollectionItem* Item : *this)
    if (static_cast<TFuzzySetValue*>(Item)->GetX() == X) ++N;
  return N;
}

void TFuzzySetValues::BuildPoints() const { detail::BuildFlatPoints(FPoints, {begin(), end()}); }

std::unique_ptr<TFuzzySetValuesEnumerator> TFuzzySetValues::GetEnumerator() const {
  return std::make_unique<TFuzzySetValuesEnumerator>(this);
}

TFuzzySetValuesEnumerator::~TFuzzySetValuesEnumerator() = default;

// ---------------------------------------------------------------------------------------------
// Point walks

void NextPoint(TFuzzySetValue* Current, TFuzzySetValue* Previous, std::int32_t& Index,
               const TFuzzySetValues* Values, TFzyFloat X) {
  Previous->Assign(Current);
  ++Index;
  if (Index < Values->GetCount()) Current->Assign(Values->GetItem(Index));
  else Current->SetX(X);
}

void AddAndIncrement(TFuzzySet* FuzzySet, TFuzzySetValue* Current, TFuzzySetValue* Previous,
                     TFuzzySetValue* Other, std::int32_t& Index, TFzyFloat A, TFzyFloat B,
                     const TFuzzySetValues* Values, TFzyFloat X, bool Flag) {
  if ((Flag && A >= B) || (!Flag && A < B)) FuzzySet->GetValues()->Add()->Assign(Current);
  NextPoint(Current, Previous, Index, Values, X);
  if (A == B) Other->Assign(Previous);
}

void Add1AndIncrement2(TFuzzySet* FuzzySet, TFuzzySetValue* Current1, TFuzzySetValue* Current2,
                       TFuzzySetValue* Previous1, TFuzzySetValue* Previous2, std::int32_t& Index1,
                       std::int32_t& Index2, TFzyFloat A, TFzyFloat B, const TFuzzySetValues* Values1,
                       const TFuzzySetValues* Values2, TFzyFloat X, bool Flag) {
  AddAndIncrement(FuzzySet, Current1, Previous1, Previous2, Index1, A, B, Values1, X, Flag);
  NextPoint(Current2, Previous2, Index2, Values2, X);
}

}  // namespace tarnwick
