// Where two straight pieces of membership functions cross: the intersection of two segments'
// lines, and the crossing of two operands' pieces strictly between two X of the two-set walk.
// Internal to the model.
#ifndef TARNWICK_MODEL_DETAIL_SEGMENTCROSSING_H_
#define TARNWICK_MODEL_DETAIL_SEGMENTCROSSING_H_

#include <algorithm>
#include <cmath>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/Interpolation.h"

namespace tarnwick::detail {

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

// One operand's membership function between two neighbouring X of the walk: the straight line
// From -> To, or a constant Level (before the operand's first point, after its last, or all
// along an operand whose degrees all lie within the tolerance of one another).
struct TWalkPiece {
  TFuzzyPoint From;
  TFuzzyPoint To;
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

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_SEGMENTCROSSING_H_
