// The refusal of infinite degrees and range bounds where they enter the model. Internal to the
// model.
#ifndef TARNWICK_MODEL_DETAIL_FINITEVALUES_H_
#define TARNWICK_MODEL_DETAIL_FINITEVALUES_H_

#include <cmath>
#include <limits>

#include "tarnwick/model/FuzzyConsts.h"

namespace tarnwick::detail {

// What the refused value was given as, in SFuzzyValueNotFinite.
inline constexpr const char* kDegreeValue = "degree";
inline constexpr const char* kMinimumValue = "Minimum";
inline constexpr const char* kMaximumValue = "Maximum";

// Raises EFzyException SFuzzyValueNotFinite (FuzzyConsts.cpp).
[[noreturn]] void RaiseNotFinite(const char* What, TFzyFloat Value);

// An infinite Value raises SFuzzyValueNotFinite before anything changes: no text could print it
// so that it reads back, and no degree or range computed from it means anything. (A NaN is no
// value at all, which the setters keep ignoring.)
inline void CheckNotInfinite(TFzyFloat Value, const char* What) {
  if (std::isinf(Value)) RaiseNotFinite(What, Value);
}

// The same for a degree, of which only plus infinity is refused: a degree below 0, minus
// infinity too, is stored as 0.
inline void CheckDegree(TFzyFloat Y) {
  if (Y == std::numeric_limits<TFzyFloat>::infinity()) RaiseNotFinite(kDegreeValue, Y);
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_FINITEVALUES_H_
