// The reads of a point list's points that the model's files share: equality of two points, the
// walk over the points within the tolerance of a value, and the bisection for where a condition
// that holds on a prefix stops holding (BisectFromSecond over a flat copy). Internal to the
// model.
#ifndef TARNWICK_MODEL_DETAIL_POINTSEARCH_H_
#define TARNWICK_MODEL_DETAIL_POINTSEARCH_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <typeinfo>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick::detail {

// Whether a point at (X, Y) equals B, as TFuzzySetValue::Equals tells: both coordinates within
// the tolerance.
inline bool SameCoordinates(TFzyFloat X, TFzyFloat Y, const TFuzzySetValue* B) {
  return FloatEquals(X, B->GetX()) && FloatEquals(Y, B->GetY());
}

// A->Equals(B), told without a virtual call for a point of the list's own class: every edit and
// clean-up compares neighbours.
[[gnu::always_inline]] inline bool SamePoint(const TFuzzySetValue* A, const TFuzzySetValue* B) {
  if (IsExactClass(*A, typeid(TFuzzySetValue))) return SameCoordinates(A->GetX(), A->GetY(), B);
  return A->Equals(B);
}

// The point at Index of an item list of points.
inline const TFuzzySetValue* PointAt(TCollectionItem* const* Items, std::size_t Index) {
  return static_cast<const TFuzzySetValue*>(Items[Index]);
}
inline TFzyFloat XAt(const TCollection::TItemList& Items, std::int32_t Index) {
  return PointAt(Items.data(), static_cast<std::size_t>(Index))->GetX();
}

// The walk from Index (not itself examined) in direction Dir (+1 or -1) over the positions below
// Count whose coordinate Coordinate(I) lies within the tolerance of Value, each passed to
// Visit(I). Returns the first position not so walked over: -1 or Count at the ends.
template <typename TCoordinate, typename TVisit>
std::int32_t WalkWithin(std::int32_t Index, std::int32_t Dir, std::int32_t Count, TFzyFloat Value,
                        TCoordinate Coordinate, TVisit Visit) {
  std::int32_t I = Index + Dir;
  for (; I >= 0 && I < Count && FloatEquals(Coordinate(I), Value); I += Dir) Visit(I);
  return I;
}
template <typename TCoordinate>
std::int32_t SkipWithin(std::int32_t Index, std::int32_t Dir, std::int32_t Count, TFzyFloat Value,
                        TCoordinate Coordinate) {
  return WalkWithin(Index, Dir, Count, Value, Coordinate, [](std::int32_t) {});
}

// The first position in [First, Last) at which Below does not hold, by bisection, for a Below
// that holds from First up to some position and not right after it; Last when it holds
// throughout. Where Below holds again further on, the position found is one such boundary.
template <typename TBelow>
std::int32_t FirstNotBelow(std::int32_t First, std::int32_t Last, TBelow Below) {
  while (First < Last) {
    const std::int32_t Mid = First + (Last - First) / 2;
    if (Below(Mid)) First = Mid + 1;
    else Last = Mid;
  }
  return First;
}

// The first point from the second on whose X reaches Value, by bisection over P, whose X never
// fall; the last point when none does, as for a NaN Value, which no X reaches (past the end for
// a single point). The membership degree searches so.
inline std::size_t BisectFromSecond(std::span<const TFuzzyPoint> P, TFzyFloat Value) {
  const auto Last = static_cast<std::int32_t>(P.size()) - 1;
  return static_cast<std::size_t>(FirstNotBelow(
      1, Last, [P, Value](std::int32_t I) { return !(P[static_cast<std::size_t>(I)].X >= Value); }));
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_POINTSEARCH_H_
