// The two-set walk: every point of two operands in order of X and every X where their
// membership functions cross, each handed to a visit with both operands' degrees there. Union,
// intersection, Operator, Iterate, Equals and the correlation strength of both model forms run
// it. Internal to the model; the operands are those of SetOperands.h.
#ifndef TARNWICK_MODEL_DETAIL_TWOSETWALK_H_
#define TARNWICK_MODEL_DETAIL_TWOSETWALK_H_

#include <cstdint>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/SegmentCrossing.h"

namespace tarnwick::detail {

// Every degree within the tolerance of the first; needs a point.
template <typename TOperand>
bool IsFlat(const TOperand& Operand) {
  return Operand.SkipY(0, Operand.Point(0).Y, 1) == -1;
}

// Visits every point of an operand in order, with the degree 0 of a set without points on the
// other side (OnA tells which side the operand is on): the walk when the other operand has no
// points.
template <typename TOperand, typename TVisit>
bool VisitAll(const TOperand& Operand, bool OnA, TVisit& Visit) {
  for (std::int32_t I = 0; I < Operand.Count(); ++I) {
    const TFuzzyPoint P = Operand.Point(I);
    if (OnA ? Visit(P.X, P.Y, P.X, 0.0) : Visit(P.X, 0.0, P.X, P.Y)) return true;
  }
  return false;
}

// Whether Visit can tell from one side's degree Y alone that a point of that side alone changes
// nothing and stops nothing: a visit offering Ignores(Y) lets the walk skip both the other
// side's degree lookup and the visit there. Visits without it see every point. Only the
// correlation strength's visit offers it (FuzzySetAlgebra.cpp says what it saves).
template <typename TVisit>
bool IgnoresPoint(const TVisit& Visit, TFzyFloat Y) {
  if constexpr (requires { Visit.Ignores(Y); }) return Visit.Ignores(Y);
  else return false;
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
                  std::int32_t EndB, TVisit& Visit, TFuzzyPoint& PrevA, TFuzzyPoint& PrevB) {
  TFuzzyPoint PA = A.Point(I);
  TFuzzyPoint PB = B.Point(J);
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
  TFuzzyPoint PrevA = A.Point(0);
  TFuzzyPoint PrevB = B.Point(0);
  TFuzzyPoint CurA = PrevA;
  TFuzzyPoint CurB = PrevB;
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

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_TWOSETWALK_H_
