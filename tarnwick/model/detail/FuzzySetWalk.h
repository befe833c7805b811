// The two-set walk and the other two-operand algorithms of the set algebra (the plateau
// collapse of a result, the support-overlap test), written once over operand types so that the
// collection form (both operands TFuzzySet) and the interface form (the other operand read
// through IFuzzySet) run the same steps with the same tolerances. Internal to the model.
//
// An operand type offers, read only:
//   Count()                  the number of points
//   Point(I)                 point I as {X, Y}
//   SkipY(I, Y, Dir)         TFuzzySetValues::SkipY
//   Degree(X)                the membership degree at X
//   MaxYIndexOfX(I, Dir)     the highest point among those sharing point I's X, walking by Dir
// A result list type offers Count(), Y(I) and Delete(I).
#ifndef TARNWICK_MODEL_DETAIL_FUZZYSETWALK_H_
#define TARNWICK_MODEL_DETAIL_FUZZYSETWALK_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnwick/model/FuzzyInterfaces.h"
#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/PointListInternals.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick::detail {

// Raises EFzyException SInvalidFuzzyOperation naming Operation (FuzzySetAlgebra.cpp).
[[noreturn]] void RaiseInvalidOperation(TFuzzyOperation Operation);
// The operation an inference method combines with; past the last method, an operation past
// the last (FuzzySetInference.cpp).
TFuzzyOperation InferenceOperation(TFuzzyInferenceMethod InferenceMethod) noexcept;

using TWalkPoint = TFuzzyPoint;

// The straight-line interpolations of TFuzzySet, inline for the library's own hot paths; the
// exported TFuzzySet::InterpolateX and InterpolateY are these, so all give the same bits.
inline TFzyFloat InterpolateX(TFzyFloat X1, TFzyFloat Y1, TFzyFloat X2, TFzyFloat Y2, TFzyFloat YValue) {
  if (Y1 == Y2) return X2;
  return (YValue - Y1) / (Y2 - Y1) * (X2 - X1) + X1;
}
// InterpolateY's arithmetic alone, for a caller that knows X1 != X2.
inline TFzyFloat LineY(TFzyFloat X1, TFzyFloat Y1, TFzyFloat X2, TFzyFloat Y2, TFzyFloat XValue) {
  return (XValue - X1) / (X2 - X1) * (Y2 - Y1) + Y1;
}
inline TFzyFloat InterpolateY(TFzyFloat X1, TFzyFloat Y1, TFzyFloat X2, TFzyFloat Y2, TFzyFloat XValue) {
  if (X1 == X2) return Y2;
  return LineY(X1, Y1, X2, Y2, XValue);
}

// Point Index of a point list's flat copy, with the list's own index check and error.
inline TFuzzyPoint PointAt(std::span<const TFuzzyPoint> Points, std::int32_t Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= Points.size()) RaiseListError(SListIndexError, Index);
  return Points[static_cast<std::size_t>(Index)];
}

// The position of the highest point among those within the tolerance of point Index's X,
// walking from Index by Dir; the first of equal maxima wins.
inline std::int32_t MaxYIndexOfX(std::span<const TFuzzyPoint> Points, std::int32_t Index, std::int32_t Dir) {
  const TFzyFloat X = PointAt(Points, Index).X;
  const auto Count = static_cast<std::int32_t>(Points.size());
  std::int32_t Best = Index;
  for (std::int32_t I = Index + Dir; I >= 0 && I < Count && FloatEquals(Points[I].X, X); I += Dir)
    if (Points[I].Y > Points[Best].Y) Best = I;
  return Best;
}

// The same for the lowest point.
inline std::int32_t MinYIndexOfX(std::span<const TFuzzyPoint> Points, std::int32_t Index, std::int32_t Dir) {
  const TFzyFloat X = PointAt(Points, Index).X;
  const auto Count = static_cast<std::int32_t>(Points.size());
  std::int32_t Best = Index;
  for (std::int32_t I = Index + Dir; I >= 0 && I < Count && FloatEquals(Points[I].X, X); I += Dir)
    if (Points[I].Y < Points[Best].Y) Best = I;
  return Best;
}

// TFuzzySetValues::SkipY over the flat copy.
inline std::int32_t SkipY(std::span<const TFuzzyPoint> Points, std::int32_t Index, TFzyFloat Y, std::int32_t Dir) {
  if (Dir == 0) Dir = 1;
  const auto Count = static_cast<std::int32_t>(Points.size());
  std::int32_t I = Index + Dir;
  while (I >= 0 && I < Count && FloatEquals(Points[I].Y, Y)) I += Dir;
  return I < Count ? I : -1;
}

// The degree of a crisp value over a point list's flat copy P, whose X never fall when
// Monotone (TFuzzySet::DegreeOfMembership), by the rules step by step: flat outside the
// points, the highest point on a vertical edge, the straight line between points. Out of line
// (FuzzySet.cpp), for what DegreeInOrder leaves: lists that are not Ordered, values on a point.
[[gnu::noinline]] TFzyFloat DegreeByRules(std::span<const TFuzzyPoint> P, bool Monotone, TFzyFloat Value);

// The first point from the second on whose X reaches Value, by bisection over P, whose X never
// fall; the last point when none does, as for a NaN Value (past the end for a single point).
inline std::size_t BisectFromSecond(std::span<const TFuzzyPoint> P, TFzyFloat Value) {
  std::size_t Lo = 1;
  std::size_t Hi = P.size() - 1;
  while (Lo < Hi) {
    const std::size_t Mid = Lo + (Hi - Lo) / 2;
    if (P[Mid].X >= Value) Hi = Mid;
    else Lo = Mid + 1;
  }
  return Lo;
}

// DegreeByRules on an Ordered list, the same bits in fewer steps, for the call that runs once
// per crisp value and rule: three comparisons, the bisection and the interpolation. A value on
// the first X, or on the X of the point the bisection finds (the last X among them), goes to
// DegreeByRules, where the highest point of the X counts, and so does NaN, which orders with
// nothing. Otherwise the segment found has R.X < Value < Q.X, where InterpolateY's test of
// X1 == X2 is false. The branches stay: conditional moves or masks in the bisection and at the
// ends measured slower on values in no order, since each step then waits for the one before,
// and a mispredicted branch costs less than that wait.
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

// Where the lines through segment A (AX1, AY1)-(AX2, AY2) and segment B (BX1, BY1)-(BX2,
// BY2) meet, for segments known to cross and not to be parallel: A's start plus the share T of
// A along it. A vertical or flat segment gives its own coordinate exactly, free of rounding.
inline void CrossingOfSegments(TFzyFloat AX1, TFzyFloat AY1, TFzyFloat AX2, TFzyFloat AY2, TFzyFloat BX1,
                               TFzyFloat BY1, TFzyFloat BX2, TFzyFloat BY2, TFzyFloat& X, TFzyFloat& Y) {
  const TFzyFloat DXA = AX2 - AX1;
  const TFzyFloat DYA = AY2 - AY1;
  const TFzyFloat DXB = BX2 - BX1;
  const TFzyFloat DYB = BY2 - BY1;
  const TFzyFloat T = ((AY1 - BY1) * DXB - (AX1 - BX1) * DYB) / (DXA * DYB - DYA * DXB);
  X = DXA == 0 ? AX1 : (DXB == 0 ? BX1 : AX1 + T * DXA);
  Y = BY1 == BY2 ? BY1 : (AY1 == AY2 ? AY1 : AY1 + T * DYA);
}

// A TFuzzySet read from its point list's flat copy. Every read goes to the copy afresh, so a walk
// whose callback edits an operand sees the edit as it would reading the points themselves.
class TSetOperand {
 public:
  explicit TSetOperand(const TFuzzySet& Set) : FValues(*Set.GetValues()) {}
  std::int32_t Count() const { return FValues.GetCount(); }
  TWalkPoint Point(std::int32_t Index) const { return PointAt(FValues.GetPoints(), Index); }
  std::int32_t SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const {
    return detail::SkipY(FValues.GetPoints(), Index, Y, Dir);
  }
  TFzyFloat Degree(TFzyFloat X) const { return DegreeOf(FValues, X); }
  std::int32_t MaxYIndexOfX(std::int32_t Index, std::int32_t Dir) const {
    return detail::MaxYIndexOfX(FValues.GetPoints(), Index, Dir);
  }

 private:
  const TFuzzySetValues& FValues;
};

// A TFuzzySet whose points cannot change while it is read, held as its flat copy once: for the
// walks of the built-in operations, whose visits run no code but the library's and touch
// neither operand. Same numbers as TSetOperand. The walks ask only for points below Count(),
// which cannot change here, so Point reads without the list's index check.
class TFrozenSetOperand {
 public:
  explicit TFrozenSetOperand(const TFuzzySet& Set)
      : FPoints(Set.GetValues()->GetPoints()),
        FMonotone(TPointsAccess::State(*Set.GetValues()).Monotone),
        FOrdered(TPointsAccess::State(*Set.GetValues()).Ordered) {}
  std::int32_t Count() const { return static_cast<std::int32_t>(FPoints.size()); }
  TWalkPoint Point(std::int32_t Index) const { return FPoints[static_cast<std::size_t>(Index)]; }
  std::int32_t SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const {
    return detail::SkipY(FPoints, Index, Y, Dir);
  }
  TFzyFloat Degree(TFzyFloat X) const { return DegreeIn(FPoints, FMonotone, FOrdered, X); }
  std::int32_t MaxYIndexOfX(std::int32_t Index, std::int32_t Dir) const {
    return detail::MaxYIndexOfX(FPoints, Index, Dir);
  }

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
  TWalkPoint Point(std::int32_t Index) const { return {FSet.GetXValues(Index), FSet.GetYValues(Index)}; }
  std::int32_t SkipY(std::int32_t Index, TFzyFloat Y, std::int32_t Dir) const { return FSet.SkipY(Index, Y, Dir); }
  TFzyFloat Degree(TFzyFloat X) const { return FSet.DegreeOfMembership(X); }
  // The highest point among those within 1e-4 of point Index's X, walking by Dir; the first
  // of equal maxima wins.
  std::int32_t MaxYIndexOfX(std::int32_t Index, std::int32_t Dir) const {
    const TFzyFloat X = FSet.GetXValues(Index);
    std::int32_t Best = Index;
    TFzyFloat BestY = FSet.GetYValues(Index);
    const std::int32_t N = FSet.GetCount();
    for (std::int32_t I = Index + Dir; I >= 0 && I < N && FloatEquals(FSet.GetXValues(I), X); I += Dir) {
      const TFzyFloat Y = FSet.GetYValues(I);
      if (Y > BestY) {
        Best = I;
        BestY = Y;
      }
    }
    return Best;
  }

 private:
  const IFuzzySet& FSet;
};

// Every degree within the tolerance of the first; needs a point.
template <typename TOperand>
bool IsFlat(const TOperand& Operand) {
  return Operand.SkipY(0, Operand.Point(0).Y, 1) == -1;
}

// Strictly between Lo and Hi, in either order.
inline bool StrictlyBetween(TFzyFloat Value, TFzyFloat Lo, TFzyFloat Hi) {
  return (Lo < Value && Value < Hi) || (Lo > Value && Value > Hi);
}

// Visits every point of an operand in order, with the degree 0 of a set without points on the
// other side (OnA tells which side the operand is on): the walk when the other operand has no
// points.
template <typename TOperand, typename TVisit>
bool VisitAll(const TOperand& Operand, bool OnA, TVisit& Visit) {
  for (std::int32_t I = 0; I < Operand.Count(); ++I) {
    const TWalkPoint P = Operand.Point(I);
    if (OnA ? Visit(P.X, P.Y, P.X, 0.0) : Visit(P.X, 0.0, P.X, P.Y)) return true;
  }
  return false;
}

// Whether Visit can tell from one side's degree Y alone that a merge point changes nothing and
// stops nothing: a visit offering Ignores(Y) lets the walk skip both the other side's degree
// lookup and the visit there. Visits without it see every point.
template <typename TVisit>
bool IgnoresPoint(const TVisit& Visit, TFzyFloat Y) {
  if constexpr (requires { Visit.Ignores(Y); }) return Visit.Ignores(Y);
  else return false;
}

// One operand's membership function between two neighbouring X of the walk: the straight line
// From -> To, or a constant Level (before the operand's first point, after its last, or all
// along an operand whose degrees all lie within the tolerance of one another).
struct TWalkPiece {
  TWalkPoint From;
  TWalkPoint To;
  bool Constant;
  TFzyFloat Level() const { return To.Y; }
  TFzyFloat At(TFzyFloat X) const { return Constant ? To.Y : LineY(From.X, From.Y, To.X, To.Y, X); }
};

// Where the membership functions A and B cross strictly between the walk's neighbouring X
// Left < Right; false when they do not (they may touch at either end, which the walk visits as
// points anyway). Where one side is constant the crossing lies on the other side's line at that
// level; else the two lines are intersected. X is held within [Left, Right] against rounding.
inline bool CrossingBetween(const TWalkPiece& A, const TWalkPiece& B, TFzyFloat Left, TFzyFloat Right,
                            TFzyFloat& X, TFzyFloat& Y) {
  if (!(Left < Right) || (A.Constant && B.Constant)) return false;
  if (A.Constant || B.Constant) {
    const TWalkPiece& Line = A.Constant ? B : A;
    const TFzyFloat Level = A.Constant ? A.Level() : B.Level();
    if (Line.From.X == Line.To.X || !StrictlyBetween(Level, Line.At(Left), Line.At(Right))) return false;
    X = InterpolateX(Line.From.X, Line.From.Y, Line.To.X, Line.To.Y, Level);
    Y = Level;
  } else {
    if (A.From.X == A.To.X || B.From.X == B.To.X) return false;
    const TFzyFloat DLeft = A.At(Left) - B.At(Left);
    const TFzyFloat DRight = A.At(Right) - B.At(Right);
    if (!((DLeft < 0 && DRight > 0) || (DLeft > 0 && DRight < 0))) return false;
    CrossingOfSegments(A.From.X, A.From.Y, A.To.X, A.To.Y, B.From.X, B.From.Y, B.To.X, B.To.Y, X, Y);
    if (!(X >= Left && X <= Right) || !std::isfinite(Y)) {
      // Lines too near parallel for their intersection to come out in its place: the difference
      // of the two degrees is straight between Left and Right and changes sign there.
      X = Left + (Right - Left) * (DLeft / (DLeft - DRight));
      Y = A.At(X);
    }
  }
  X = std::clamp(X, Left, Right);
  return true;
}

// The position of the highest of the points From .. End - 1; the first of equal ones.
template <typename TOperand>
std::int32_t HighestOf(const TOperand& Operand, std::int32_t From, std::int32_t End) {
  std::int32_t Best = From;
  TFzyFloat BestY = Operand.Point(From).Y;
  for (std::int32_t K = From + 1; K < End; ++K) {
    const TFzyFloat Y = Operand.Point(K).Y;
    if (Y > BestY) {
      Best = K;
      BestY = Y;
    }
  }
  return Best;
}

// Visits the points that A and B both have on one X: A's points from I up to EndA, B's from J
// up to EndB, at least one of each. Each set's run is a vertical edge (or a single point) on
// that X; the visits step through both runs together, each visit with both sets' own points, so
// that the first visit pairs the degrees the sets arrive with and the last the degrees they
// leave with. On the way they pass through the highest point of each run together: the degrees
// both sets have on that X itself. Leaves PrevA and PrevB on the runs' last points; true when
// Visit stopped the walk.
template <typename TOperandA, typename TOperandB, typename TVisit>
bool VisitSharedX(const TOperandA& A, std::int32_t I, std::int32_t EndA, const TOperandB& B, std::int32_t J,
                  std::int32_t EndB, TVisit& Visit, TWalkPoint& PrevA, TWalkPoint& PrevB) {
  TWalkPoint PA = A.Point(I);
  TWalkPoint PB = B.Point(J);
  if (Visit(PA.X, PA.Y, PB.X, PB.Y)) return true;
  if (EndA - I > 1 || EndB - J > 1) {
    const std::int32_t TopA = HighestOf(A, I, EndA);
    const std::int32_t TopB = HighestOf(B, J, EndB);
    while (I < EndA - 1 || J < EndB - 1) {
      // Both up to their highest points, then both on to their ends; whichever gets there
      // first waits.
      const bool Rising = I < TopA || J < TopB;
      const bool StepA = Rising ? I < TopA : I < EndA - 1;
      const bool StepB = Rising ? J < TopB : J < EndB - 1;
      if (StepA) PA = A.Point(++I);
      if (StepB) PB = B.Point(++J);
      if (Visit(PA.X, PA.Y, PB.X, PB.Y)) return true;
    }
  }
  PrevA = PA;
  PrevB = PB;
  return false;
}

// The two-set walk over A (the receiver) and B: every point of both in order of X, and every
// X where their membership functions cross (straight between points, flat before the first
// point and after the last, a vertical edge's points all on its X), each handed to Visit(X1,
// Y1, X2, Y2) with (X1, Y1) on A and (X2, Y2) on B. Returns true when Visit stopped the walk by
// returning true. A set without points is 0 everywhere.
//
// A point of one set alone is visited with the other set's degree there; points of both sets
// on one X go through VisitSharedX. A crossing is visited once, between the points on either
// side of it; two sets that only touch, at a point or along a line, do not cross. So every
// visit carries both sets' true degrees, and between two visits neither set bends and neither
// crosses the other: the max and the min of the visits' degrees, joined by straight lines, are
// the union and the intersection exactly.
//
// Invariant of the loop: PrevA and PrevB are the points of A and B visited last (the first
// points before any visit), CurA and CurB the next unvisited ones (the last points once a set
// is used up), and LastX is the X visited last: between LastX and the next point's X each set
// is the line PrevA-CurA (PrevB-CurB), or constant before its first point, after its last and
// all along a flat set.
template <typename TOperandA, typename TOperandB, typename TVisit>
bool Walk(const TOperandA& A, const TOperandB& B, TVisit&& Visit) {
  const std::int32_t CountA = A.Count();
  const std::int32_t CountB = B.Count();
  if (CountA == 0) return VisitAll(B, false, Visit);
  if (CountB == 0) return VisitAll(A, true, Visit);

  const bool FlatA = IsFlat(A);
  const bool FlatB = IsFlat(B);
  TWalkPoint PrevA = A.Point(0);
  TWalkPoint PrevB = B.Point(0);
  TWalkPoint CurA = PrevA;
  TWalkPoint CurB = PrevB;
  TFzyFloat LastX = 0;
  std::int32_t I = 0;
  std::int32_t J = 0;
  while (I < CountA || J < CountB) {
    if (I < CountA) CurA = A.Point(I);
    if (J < CountB) CurB = B.Point(J);
    const bool TakeA = I < CountA;
    const bool TakeB = J < CountB;
    const bool Shared = TakeA && TakeB && CurA.X == CurB.X;
    const bool OnlyB = !Shared && TakeB && (!TakeA || CurB.X < CurA.X);
    const TFzyFloat NextX = OnlyB ? CurB.X : CurA.X;

    if (I + J > 0) {
      const TWalkPiece PieceA{PrevA, CurA, FlatA || I == 0 || !TakeA};
      const TWalkPiece PieceB{PrevB, CurB, FlatB || J == 0 || !TakeB};
      TFzyFloat X;
      TFzyFloat Y;
      if (CrossingBetween(PieceA, PieceB, LastX, NextX, X, Y) && Visit(X, Y, X, Y)) return true;
    }

    if (Shared) {
      std::int32_t EndA = I + 1;
      while (EndA < CountA && A.Point(EndA).X == CurA.X) ++EndA;
      std::int32_t EndB = J + 1;
      while (EndB < CountB && B.Point(EndB).X == CurB.X) ++EndB;
      if (VisitSharedX(A, I, EndA, B, J, EndB, Visit, PrevA, PrevB)) return true;
      I = EndA;
      J = EndB;
      CurA = PrevA;  // a set used up stays at its last point
      CurB = PrevB;
      LastX = PrevA.X;
    } else if (OnlyB) {
      if (!IgnoresPoint(Visit, CurB.Y) && Visit(CurB.X, A.Degree(CurB.X), CurB.X, CurB.Y)) return true;
      ++J;
      PrevB = CurB;
      LastX = CurB.X;
    } else {
      if (!IgnoresPoint(Visit, CurA.Y) && Visit(CurA.X, CurA.Y, CurA.X, B.Degree(CurA.X))) return true;
      ++I;
      PrevA = CurA;
      LastX = CurA.X;
    }
  }
  return false;
}

// A result's point list as the plateau collapse reads it.
struct TValuesList {
  TFuzzySetValues& Values;
  std::int32_t Count() const { return Values.GetCount(); }
  TFzyFloat X(std::int32_t Index) const { return Values[Index]->GetX(); }
  TFzyFloat Y(std::int32_t Index) const { return Values[Index]->GetY(); }
  void Delete(std::int32_t Index) { Values.Delete(Index); }
};

// Thins plateaus: runs of neighbours, in the order the points were added, whose degrees all lie
// within half the tolerance of the run's first degree. A run at the start keeps its last point,
// one inside its first and last, one at the end its first; a list of one degree keeps its last
// point. Every point removed so lies within the tolerance of the straight line or the flat end
// that takes its place, and a curve that changes by less than the tolerance from one point to
// the next loses no more than the points of each such step, not its whole slope.
template <typename TList>
void CollapsePlateaus(TList& Values) {
  std::int32_t Start = 0;
  while (Start < Values.Count()) {
    const TFzyFloat Level = Values.Y(Start);
    std::int32_t End = Start + 1;  // one past the run
    while (End < Values.Count() && FloatEquals(Values.Y(End), Level, kFuzzyTolerance / 2)) ++End;
    const bool AtStart = Start == 0;
    const bool AtEnd = End == Values.Count();
    // Kept: the run's first point unless the run begins the list, and its last unless the run
    // ends the list (a run that is the whole list keeps its last).
    const std::int32_t KeepFirst = AtStart ? 0 : 1;
    const std::int32_t KeepLast = AtEnd && !AtStart ? 0 : 1;
    const std::int32_t Gone = std::max(0, End - Start - KeepFirst - KeepLast);
    for (std::int32_t K = 0; K < Gone; ++K) Values.Delete(Start + KeepFirst);
    Start = End - Gone;  // the next run begins after what is left of this one
  }
}

// Thins each vertical edge, a run of neighbours on exactly one X, to the points that make it:
// its first and last point (the limits from either side) and its highest (the degree on the X
// itself). Where both operands have a vertical edge on one X the walk may visit more points
// there than the point store keeps on one X, which would drop the last of them.
template <typename TList>
void ThinVerticalEdges(TList& Values) {
  std::int32_t Start = 0;
  while (Start < Values.Count()) {
    const TFzyFloat X = Values.X(Start);
    std::int32_t End = Start + 1;
    while (End < Values.Count() && Values.X(End) == X) ++End;
    if (End - Start > 2) {
      std::int32_t Top = Start;
      for (std::int32_t K = Start + 1; K < End; ++K)
        if (Values.Y(K) > Values.Y(Top)) Top = K;
      // From the end, so that the places still to look at stay where they are.
      for (std::int32_t K = End - 2; K > Start; --K) {
        if (K == Top) continue;
        Values.Delete(K);
        --End;
      }
    }
    Start = End;
  }
}

// The clean-up of a result whose walk ran to its end over two sets with points.
template <typename TList>
void CleanUpResult(TList& Values) {
  ThinVerticalEdges(Values);
  CollapsePlateaus(Values);
}

// Whether the two operands overlap along X by more than the tolerance (or touch where either
// stands above 0 there); an operand without points, or 0 everywhere, overlaps nothing.
template <typename TOperandA, typename TOperandB>
bool SupportsOverlap(const TOperandA& A, const TOperandB& B) {
  const std::int32_t CountA = A.Count();
  const std::int32_t CountB = B.Count();
  if (CountA == 0 || CountB == 0) return false;
  auto ZeroEverywhere = [](const auto& V) {
    const TFzyFloat FirstY = V.Point(0).Y;
    return FirstY < kFuzzyTolerance && V.SkipY(0, FirstY, +1) == -1;
  };
  if (ZeroEverywhere(A) || ZeroEverywhere(B)) return false;
  const std::int32_t LastA = CountA - 1;
  const std::int32_t LastB = CountB - 1;
  const TFzyFloat A0 = A.Point(0).X;
  const TFzyFloat AN = A.Point(LastA).X;
  const TFzyFloat B0 = B.Point(0).X;
  const TFzyFloat BN = B.Point(LastB).X;
  // Two sets that only touch at one X overlap when either stands above 0 there.
  if (FloatEquals(AN, B0))
    return A.Point(A.MaxYIndexOfX(LastA, -1)).Y > kFuzzyTolerance || B.Point(B.MaxYIndexOfX(0, +1)).Y > kFuzzyTolerance;
  if (FloatEquals(BN, A0))
    return B.Point(B.MaxYIndexOfX(LastB, -1)).Y > kFuzzyTolerance || A.Point(A.MaxYIndexOfX(0, +1)).Y > kFuzzyTolerance;
  return AN > B0 + kFuzzyTolerance && BN > A0 + kFuzzyTolerance;
}

// The degrees the point combiners give, shared by both forms. A rounding residue below 0
// under the square root would give NaN; the point store stores any negative as 0.
struct TCombine {
  static TFzyFloat Min(TFzyFloat Y1, TFzyFloat Y2) { return std::min(Y1, Y2); }
  static TFzyFloat Max(TFzyFloat Y1, TFzyFloat Y2) { return std::max(Y1, Y2); }
  static TFzyFloat Mean(TFzyFloat Y1, TFzyFloat Y2) { return (Y1 + Y2) / 2; }
  static TFzyFloat UnionMean(TFzyFloat Y1, TFzyFloat Y2) {
    return (2 * std::min(Y1, Y2) + 4 * std::max(Y1, Y2)) / 6;
  }
  static TFzyFloat MeanSqr(TFzyFloat Y1, TFzyFloat Y2) {
    const TFzyFloat M = (Y1 + Y2) / 2;
    return M * M;
  }
  static TFzyFloat MeanSqrt(TFzyFloat Y1, TFzyFloat Y2) { return std::sqrt(std::max<TFzyFloat>(0, (Y1 + Y2) / 2)); }
  static TFzyFloat IntersectionProduct(TFzyFloat Y1, TFzyFloat Y2) { return Y1 * Y2; }
  static TFzyFloat UnionProduct(TFzyFloat Y1, TFzyFloat Y2) { return Y1 + Y2 - Y1 * Y2; }
  static TFzyFloat IntersectionBoundedSum(TFzyFloat Y1, TFzyFloat Y2) { return std::max<TFzyFloat>(0, Y1 + Y2 - 1); }
  static TFzyFloat UnionBoundedSum(TFzyFloat Y1, TFzyFloat Y2) { return std::min<TFzyFloat>(1, Y1 + Y2); }
  static TFzyFloat UnionSum(TFzyFloat Y1, TFzyFloat Y2) { return Y1 + Y2; }
};

// One of TCombine's degrees.
using TDegreeCombiner = TFzyFloat (*)(TFzyFloat Y1, TFzyFloat Y2);
// The degree of an intersection (a union) under Operation; an intersection under foSum, or an
// operation past the last, raises EFzyException SInvalidFuzzyOperation (FuzzySetAlgebra.cpp).
TDegreeCombiner IntersectionDegree(TFuzzyOperation Operation);
TDegreeCombiner UnionDegree(TFuzzyOperation Operation);

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_FUZZYSETWALK_H_
