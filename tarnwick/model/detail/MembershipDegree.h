// The degree of a crisp value over a point list's flat copy: the rules step by step, and the
// short path for a list in order that gives the same bits. Internal to the model.
#ifndef TARNWICK_MODEL_DETAIL_MEMBERSHIPDEGREE_H_
#define TARNWICK_MODEL_DETAIL_MEMBERSHIPDEGREE_H_

#include <cstddef>
#include <span>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/Interpolation.h"
#include "tarnwick/model/detail/PointListInternals.h"
#include "tarnwick/model/detail/PointSearch.h"

namespace tarnwick::detail {

// The degree of a crisp value over a point list's flat copy P, whose X never fall when
// Monotone (TFuzzySet::DegreeOfMembership), by the rules step by step: flat outside the
// points, the highest point on a vertical edge, the straight line between points. Out of line
// (FuzzySet.cpp), for what DegreeInOrder leaves: lists that are not Ordered, values on a point.
[[gnu::noinline]] TFzyFloat DegreeByRules(std::span<const TFuzzyPoint> P, bool Monotone, TFzyFloat Value);

// DegreeByRules on an Ordered list, the same bits in fewer steps, for the call that runs once
// per crisp value and rule: three comparisons, the bisection and the interpolation. A value on
// the first X, or on the X of the point the bisection finds (the last X among them), goes to
// DegreeByRules, where the highest point of the X counts, and so does NaN, which orders with
// nothing. Otherwise the segment found has R.X < Value < Q.X, where InterpolateY's test of
// X1 == X2 is false. The branches stay: conditional moves or masks in the bisection and at the
// ends measured slower on values in no order, since each step then waits for the one before,
// and a mispredicted branch costs less than that wait.
//
// Saves 32 % of the peer row membership/triangle (66 -> 45 instructions), 20 % of
// membership/100-point (148 -> 118) and 36 % of BM_MembershipTriangle (89 -> 57) against
// DegreeByRules on every list.
inline TFzyFloat DegreeInOrder(std::span<const TFuzzyPoint> P, TFzyFloat Value) {
  const TFuzzyPoint* const First = P.data();
  const std::size_t Last = P.size() - 1;
  if (!(Value > First[0].X)) [[unlikely]]
    return Value < First[0].X ? First[0].Y : DegreeByRules(P, true, Value);
  if (Value > First[Last].X) return First[Last].Y;
  const std::size_t Lo = BisectFromSecond(P, Value);
  const TFuzzyPoint Q = First[Lo];
  if (Value == Q.X) [[unlikely]]
    return DegreeByRules(P, true, Value);
  const TFuzzyPoint R = First[Lo - 1];
  return LineY(R.X, R.Y, Q.X, Q.Y, Value);
}

// The degree over any list's flat copy.
inline TFzyFloat DegreeIn(std::span<const TFuzzyPoint> P, bool Monotone, bool Ordered, TFzyFloat Value) {
  return Ordered ? DegreeInOrder(P, Value) : DegreeByRules(P, Monotone, Value);
}

// DegreeOf for a list whose flat copy is not Ordered, or out of date and rebuilt first
// (FuzzySet.cpp).
[[gnu::noinline]] TFzyFloat DegreeOfUnordered(const TFuzzySetValues& Values, TFzyFloat Value);

// The degree over Values. An out-of-date copy is never Ordered, so one test leads to the
// common path.
inline TFzyFloat DegreeOf(const TFuzzySetValues& Values, TFzyFloat Value) {
  const auto& State = TPointsAccess::State(Values);
  if (!State.Ordered) [[unlikely]]
    return DegreeOfUnordered(Values, Value);
  return DegreeInOrder({State.Points.data(), State.Points.size()}, Value);
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_MEMBERSHIPDEGREE_H_
