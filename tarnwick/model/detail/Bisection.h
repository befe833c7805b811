// BisectFromSecond: where a value falls among the points of a flat copy whose X never fall. The
// membership degree and the point list's placement of a point both search so. Internal to the
// model.
#ifndef TARNWICK_MODEL_DETAIL_BISECTION_H_
#define TARNWICK_MODEL_DETAIL_BISECTION_H_

#include <cstddef>
#include <span>

#include "tarnwick/model/FuzzySetValues.h"

namespace tarnwick::detail {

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

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_BISECTION_H_
