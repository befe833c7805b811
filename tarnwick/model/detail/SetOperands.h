// The operands of the two-set walk and of the overlap test: a TFuzzySet read afresh from its
// flat copy, a TFuzzySet held still as its flat copy, and any IFuzzySet read through the
// interface. Internal to the model.
//
// An operand offers, read only:
//   Count()                  the number of points
//   Point(I)                 point I as {X, Y}
//   SkipY(I, Y, Dir)         TFuzzySetValues::SkipY
//   Degree(X)                the membership degree at X
//   MaxYIndexOfX(I, Dir)     the highest point among those sharing point I's X, walking by Dir
//                            (the overlap test's; the walk does not ask)
#ifndef TARNWICK_MODEL_DETAIL_SETOPERANDS_H_
#define TARNWICK_MODEL_DETAIL_SETOPERANDS_H_

#include <cstdint>
#include <span>

#include "tarnwick/model/FuzzyInterfaces.h"
#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/detail/MembershipDegree.h"
#include "tarnwick/model/detail/PointRuns.h"

namespace tarnwick::detail {

// A TFuzzySet read from its point list's flat copy. Every read goes to the copy afresh, so a walk
// whose callback edits an operand sees the edit as it would reading the points themselves.
class TSetOperand {
 public:
  explicit TSetOperand(const TFuzzySet& Set) : FValues(*Set.GetValues()) {}
  std::int32_t Count() const { return FValues.GetCount(); }
  TFuzzyPoint Point(std::int32_t Index) const { return PointAt(FValues.GetPoints(), Index); }
  std::int32_t SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const {
    return detail::SkipY(FValues.GetPoints(), Index, Y, Dir);
  }
  TFzyFloat Degree(TFzyFloat X) const { return DegreeOf(FValues, X); }
  std::int32_t MaxYIndexOfX(std::int32_t Index, std::int32_t Dir) const {
    return detail::MaxYIndexOfX(TPointsView{FValues.GetPoints()}, Index, Dir);
  }

 private:
  const TFuzzySetValues& FValues;
};

// A TFuzzySet whose points cannot change while it is read, held as its flat copy once: for the
// walks of the built-in operations, whose visits run no code but the library's and touch
// neither operand. Same numbers as TSetOperand. The walks ask only for points below Count(),
// which cannot change here, so Point reads without the list's index check.
//
// Saves 3.7 % of the peer row step (28,667 -> 27,613 instructions) and 5.0 % of
// BM_UnionTenPoints_Collection (8,502 -> 8,077) against TSetOperand.
class TFrozenSetOperand {
 public:
  explicit TFrozenSetOperand(const TFuzzySet& Set)
      : FPoints(Set.GetValues()->GetPoints()),
        FMonotone(TPointsAccess::State(*Set.GetValues()).Monotone),
        FOrdered(TPointsAccess::State(*Set.GetValues()).Ordered) {}
  std::int32_t Count() const { return static_cast<std::int32_t>(FPoints.size()); }
  TFuzzyPoint Point(std::int32_t Index) const { return FPoints[static_cast<std::size_t>(Index)]; }
  std::int32_t SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const {
    return detail::SkipY(FPoints, Index, Y, Dir);
  }
  TFzyFloat Degree(TFzyFloat X) const { return DegreeIn(FPoints, FMonotone, FOrdered, X); }

 private:
  std::span<const TFuzzyPoint> FPoints;
  bool FMonotone;
  bool FOrdered;
};

// Any IFuzzySet, read one coordinate at a time through the interface.
class TIntfOperand {
 public:
  explicit TIntfOperand(const IFuzzySet& Set) : FSet(Set) {}
  std::int32_t Count() const { return FSet.GetCount(); }
  TFuzzyPoint Point(std::int32_t Index) const { return {FSet.GetXValues(Index), FSet.GetYValues(Index)}; }
  TFzyFloat X(std::int32_t Index) const { return FSet.GetXValues(Index); }
  TFzyFloat Y(std::int32_t Index) const { return FSet.GetYValues(Index); }
  std::int32_t SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const { return FSet.SkipY(Index, Y, Dir); }
  TFzyFloat Degree(TFzyFloat X) const { return FSet.DegreeOfMembership(X); }
  std::int32_t MaxYIndexOfX(std::int32_t Index, std::int32_t Dir) const {
    return detail::MaxYIndexOfX(*this, Index, Dir);
  }

 private:
  const IFuzzySet& FSet;
};

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_SETOPERANDS_H_
