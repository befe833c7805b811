// The degrees the point combiners of the set operations give, shared by both model forms, and
// which of them an operation or an inference method takes. Internal to the model.
#ifndef TARNWICK_MODEL_DETAIL_DEGREECOMBINERS_H_
#define TARNWICK_MODEL_DETAIL_DEGREECOMBINERS_H_

#include <algorithm>
#include <cmath>

#include "tarnwick/model/FuzzyConsts.h"

namespace tarnwick::detail {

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

// Raises EFzyException SInvalidFuzzyOperation naming Operation (FuzzySetAlgebra.cpp).
[[noreturn]] void RaiseInvalidOperation(TFuzzyOperation Operation);
// The operation an inference method combines with; past the last method, an operation past
// the last (FuzzySetInference.cpp).
TFuzzyOperation InferenceOperation(TFuzzyInferenceMethod InferenceMethod) noexcept;

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_DEGREECOMBINERS_H_
