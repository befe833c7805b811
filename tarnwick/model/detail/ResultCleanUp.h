// The clean-up of a result of the two-set walk: each vertical edge thinned to the points that
// make it, then the plateaus collapsed, over any result list. Internal to the model.
//
// A result list offers Count(), X(I), Y(I) and Delete(I).
#ifndef TARNWICK_MODEL_DETAIL_RESULTCLEANUP_H_
#define TARNWICK_MODEL_DETAIL_RESULTCLEANUP_H_

#include <algorithm>
#include <cstdint>

#include "tarnwick/model/FuzzySetValues.h"

namespace tarnwick::detail {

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

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_RESULTCLEANUP_H_
