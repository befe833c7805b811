// The overlap test of two operands along X (TFuzzySet::Intersects and its IFuzzySet form).
// Internal to the model; the operands are those of SetOperands.h.
#ifndef TARNWICK_MODEL_DETAIL_SUPPORTOVERLAP_H_
#define TARNWICK_MODEL_DETAIL_SUPPORTOVERLAP_H_

#include <cstdint>

#include "tarnwick/model/FuzzySetValues.h"

namespace tarnwick::detail {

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

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_SUPPORTOVERLAP_H_
