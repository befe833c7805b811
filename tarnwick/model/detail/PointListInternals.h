// The library's own way in to a point list's state (TFuzzySetValues::TInternals): the flat
// copy as membership and the set algebra read it, the additions of the shape generators, and
// the switches and probes of the tests. Internal to the model.
#ifndef TARNWICK_MODEL_DETAIL_POINTLISTINTERNALS_H_
#define TARNWICK_MODEL_DETAIL_POINTLISTINTERNALS_H_

#include "tarnwick/model/FuzzySetValues.h"

namespace tarnwick {

struct TFuzzySetValues::TInternals {
  // The flat copy as it stands, rebuilt or not: an out-of-date copy is never Ordered.
  static const detail::TFlatPoints& State(const TFuzzySetValues& Values) noexcept { return Values.FPoints; }

  // A point of a shape (TFuzzySet::AddPoint): Add(), then SetX(X) and SetY(Y), inside a bulk
  // change of a list of exactly its own class by AddInBlock.
  static void AddPoint(TFuzzySetValues& Values, TFzyFloat X, TFzyFloat Y) {
    if (Values.AddsInBlock()) {
      Values.AddInBlock(X, Y, true);
      return;
    }
    TFuzzySetValue* P = Values.Add();
    P->SetX(X);
    P->SetY(Y);
  }

  // For tests: place edited points by the plain walk from the first position, never searching
  // (false); and whether the list is known to be ordered within the tolerance.
  static void SetSearchPlacement(TFuzzySetValues& Values, bool Value) noexcept { Values.FSearchPlacement = Value; }
  static bool GetSearchable(const TFuzzySetValues& Values) noexcept { return Values.FSearchable; }
};

namespace detail {

using TPointsAccess = TFuzzySetValues::TInternals;

}  // namespace detail
}  // namespace tarnwick

#endif  // TARNWICK_MODEL_DETAIL_POINTLISTINTERNALS_H_
