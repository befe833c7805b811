// The straight line between two points of a membership function: the X where it reaches a
// degree, the degree it has at an X, and whether a level lies strictly between two degrees.
// Internal to the model.
#ifndef TARNWICK_MODEL_DETAIL_INTERPOLATION_H_
#define TARNWICK_MODEL_DETAIL_INTERPOLATION_H_

#include "tarnwick/model/FuzzyConsts.h"

namespace tarnwick::detail {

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

// Strictly between Lo and Hi, in either order: a segment from degree Lo to degree Hi passes the
// level Value on its way.
inline bool StrictlyBetween(TFzyFloat Value, TFzyFloat Lo, TFzyFloat Hi) {
  return (Lo < Value && Value < Hi) || (Lo > Value && Value > Hi);
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_INTERPOLATION_H_
