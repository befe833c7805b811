// The flat copy of a point list (detail::TFlatPoints, declared with the list in
// FuzzySetValues.h): how it is built from the points and how its room grows. The list discards
// the copy with every change of its points and rebuilds it at the next read; the membership and
// the set algebra read it (model/detail/PointListInternals.h reaches it).
#ifndef TARNWICK_MODEL_DETAIL_FLATPOINTS_H_
#define TARNWICK_MODEL_DETAIL_FLATPOINTS_H_

#include <cstddef>
#include <span>

#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick::detail {

// Copies the coordinates of Points (each a TFuzzySetValue) into Copy, in their order, with what
// that shows: Monotone (no X below the one before), Ordered (Monotone, two points or more, every
// X a number); marks the copy valid and gives it a stamp no copy had before.
TARNWICK_EXPORT void BuildFlatPoints(TFlatPoints& Copy, std::span<TCollectionItem* const> Points);

// Room in Copy for Count points, at least twice what it has: called as points join, so that
// rebuilding the copy never allocates.
TARNWICK_EXPORT void GrowFlatPoints(TFlatPoints& Copy, std::size_t Count);

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_FLATPOINTS_H_
