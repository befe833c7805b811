// The flat copy of a point list: its rebuild from the points and the growth of its room.
#include "tarnwick/model/detail/FlatPoints.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace tarnwick::detail {

namespace {

// The stamps of rebuilt flat copies, shared by every list in every thread.
std::atomic<std::uint64_t> StampCounter{0};

}  // namespace

void BuildFlatPoints(TFlatPoints& Copy, std::span<TCollectionItem* const> Points) {
  auto& Room = Copy.Points;
  Room.clear();
  bool Monotone = true;
  bool Numbers = true;
  for (const TCollectionItem* Item : Points) {
    const auto* P = static_cast<const TFuzzySetValue*>(Item);
    if (!Room.empty() && P->GetX() < Room.back().X) Monotone = false;
    if (std::isnan(P->GetX())) Numbers = false;
    Room.push_back({P->GetX(), P->GetY()});
  }
  Copy.Monotone = Monotone;
  Copy.Ordered = Monotone && Numbers && Room.size() >= 2;
  Copy.Stamp = StampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
  Copy.Valid = true;
}

void GrowFlatPoints(TFlatPoints& Copy, std::size_t Count) {
  Copy.Points.reserve(std::max(Count, 2 * Copy.Points.capacity()));
}

}  // namespace tarnwick::detail
