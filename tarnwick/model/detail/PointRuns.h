// Runs of neighbouring points that share an X or a degree within the tolerance, read over any
// point source: the highest (lowest) point on one X, and the first point past a run of one
// degree. Internal to the model.
//
// A point source offers Count(), X(I) and Y(I); X and Y check I as its list does.
#ifndef TARNWICK_MODEL_DETAIL_POINTRUNS_H_
#define TARNWICK_MODEL_DETAIL_POINTRUNS_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/detail/PointSearch.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick::detail {

// Point Index of a point list's flat copy, with the list's own index check and error.
inline TFuzzyPoint PointAt(std::span<const TFuzzyPoint> Points, std::int32_t Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= Points.size()) RaiseListError(SListIndexError, Index);
  return Points[static_cast<std::size_t>(Index)];
}

// A point list's flat copy as a point source.
struct TPointsView {
  std::span<const TFuzzyPoint> Points;
  std::int32_t Count() const { return static_cast<std::int32_t>(Points.size()); }
  TFzyFloat X(std::int32_t Index) const { return PointAt(Points, Index).X; }
  TFzyFloat Y(std::int32_t Index) const { return PointAt(Points, Index).Y; }
};

// The position of the point whose degree Better(Y, BestY) prefers among the points within the
// tolerance of point Index's X, walking from Index by Dir; the first of equal ones wins. Each
// coordinate is read once, in the order the walk meets it (a host's IFuzzySet sees no more).
template <typename TSource, typename TBetter>
std::int32_t ExtremeYIndexOfX(const TSource& Source, std::int32_t Index, std::int32_t Dir, TBetter Better) {
  const TFzyFloat X = Source.X(Index);
  std::int32_t Best = Index;
  TFzyFloat BestY = Source.Y(Index);
  WalkWithin(
      Index, Dir, Source.Count(), X, [&Source](std::int32_t I) { return Source.X(I); },
      [&](std::int32_t I) {
        const TFzyFloat Y = Source.Y(I);
        if (Better(Y, BestY)) {
          Best = I;
          BestY = Y;
        }
      });
  return Best;
}

// The highest point of the run on point Index's X (ExtremeYIndexOfX).
template <typename TSource>
std::int32_t MaxYIndexOfX(const TSource& Source, std::int32_t Index, std::int32_t Dir) {
  return ExtremeYIndexOfX(Source, Index, Dir, [](TFzyFloat Y, TFzyFloat BestY) { return Y > BestY; });
}

// The lowest point of the run on point Index's X (ExtremeYIndexOfX).
template <typename TSource>
std::int32_t MinYIndexOfX(const TSource& Source, std::int32_t Index, std::int32_t Dir) {
  return ExtremeYIndexOfX(Source, Index, Dir, [](TFzyFloat Y, TFzyFloat BestY) { return Y < BestY; });
}

// TFuzzySetValues::SkipY over the flat copy: the first point from Index + Dir on whose degree
// leaves the tolerance of Y, or -1 when none does.
inline std::int32_t SkipY(std::span<const TFuzzyPoint> Points, std::int32_t Index, TFzyFloat Y, std::int32_t Dir) {
  const auto Count = static_cast<std::int32_t>(Points.size());
  const std::int32_t I = SkipWithin(Index, Dir == 0 ? 1 : Dir, Count, Y,
                                    [Points](std::int32_t J) { return Points[static_cast<std::size_t>(J)].Y; });
  return I < Count ? I : -1;
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_POINTRUNS_H_
