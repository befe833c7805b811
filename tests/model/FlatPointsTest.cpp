// Tests of the flat copy of a point list (model/detail/FlatPoints.h): what a rebuild copies and
// learns (Monotone, Ordered), its stamps, and its room, inline for the first points and growing
// beyond them without losing a point.
#include "tarnwick/model/detail/FlatPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "tarnwick/model/FuzzySetValues.h"

namespace tarnwick {
namespace {

constexpr TFzyFloat kNaN = std::numeric_limits<TFzyFloat>::quiet_NaN();

// Points of a scratch list (no set: coordinates are stored as given, a NaN too), in this order.
class TScratchPoints {
 public:
  explicit TScratchPoints(const std::vector<TFuzzyPoint>& Points) : FList(nullptr) {
    for (const TFuzzyPoint& P : Points) {
      TFuzzySetValue* Point = FList.Add();
      Point->SetValue(P.X, P.Y);
      FItems.push_back(Point);
    }
  }
  std::span<TCollectionItem* const> Items() const { return FItems; }

 private:
  TFuzzySetValues FList;
  std::vector<TCollectionItem*> FItems;
};

std::vector<TFuzzyPoint> CopyOf(const detail::TFlatPoints& Copy) {
  return {Copy.Points.begin(), Copy.Points.end()};
}

bool SameBits(const std::vector<TFuzzyPoint>& A, const std::vector<TFuzzyPoint>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    const bool XSame = A[I].X == B[I].X || (std::isnan(A[I].X) && std::isnan(B[I].X));
    if (!XSame || A[I].Y != B[I].Y) return false;
  }
  return true;
}

TEST(FlatPoints, ARebuildCopiesThePointsAndTellsWhetherTheirXNeverFallAndAreNumbers) {
  struct Case {
    const char* Name;
    std::vector<TFuzzyPoint> Points;
    bool Monotone;
    bool Ordered;
  };
  const Case kCases[] = {
      {"none", {}, true, false},
      {"one point", {{1, 0.5}}, true, false},
      {"rising", {{0, 0}, {1, 1}, {2, 0}}, true, true},
      {"a vertical edge", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, true, true},
      {"a fall", {{0, 0}, {2, 1}, {1, 0}}, false, false},
      {"a fall within the tolerance", {{0, 0}, {1, 1}, {1 - 5e-5, 0}}, false, false},
      {"a NaN X", {{0, 0}, {kNaN, 1}, {2, 0}}, true, false},
      {"infinite ends", {{-INFINITY, 0}, {0, 1}, {INFINITY, 0}}, true, true},
  };
  for (const Case& C : kCases) {
    const TScratchPoints Points(C.Points);
    detail::TFlatPoints Copy;
    Copy.Valid = false;
    detail::BuildFlatPoints(Copy, Points.Items());
    EXPECT_TRUE(Copy.Valid) << C.Name;
    EXPECT_TRUE(SameBits(CopyOf(Copy), C.Points)) << C.Name;
    EXPECT_EQ(Copy.Monotone, C.Monotone) << C.Name;
    EXPECT_EQ(Copy.Ordered, C.Ordered) << C.Name;
  }
}

TEST(FlatPoints, EveryRebuildGetsAStampNoCopyHadBefore) {
  const TScratchPoints Points({{0, 0}, {1, 1}});
  detail::TFlatPoints A;
  detail::TFlatPoints B;
  EXPECT_EQ(A.Stamp, 0u);  // a new, empty copy
  detail::BuildFlatPoints(A, Points.Items());
  const std::uint64_t First = A.Stamp;
  detail::BuildFlatPoints(B, Points.Items());
  detail::BuildFlatPoints(A, Points.Items());
  EXPECT_NE(First, 0u);
  EXPECT_GT(B.Stamp, First);
  EXPECT_GT(A.Stamp, B.Stamp);
}

TEST(FlatPoints, TheFirstPointsLieInsideTheCopyAndMoreKeepEveryPoint) {
  std::vector<TFuzzyPoint> Many;
  for (int I = 0; I < 100; ++I) Many.push_back({I * 0.5, (I % 3) / 2.0});
  detail::TFlatPoints Copy;
  const auto* Inside = reinterpret_cast<const unsigned char*>(&Copy);
  auto IsInside = [&](const void* P) {
    const auto* Byte = static_cast<const unsigned char*>(P);
    return Byte >= Inside && Byte < Inside + sizeof(Copy);
  };
  ASSERT_EQ(Copy.Points.capacity(), detail::TFlatPoints::kInlinePoints);
  for (const std::size_t Count : {std::size_t{0}, std::size_t{3}, detail::TFlatPoints::kInlinePoints,
                                  detail::TFlatPoints::kInlinePoints + 1, std::size_t{100}}) {
    const std::vector<TFuzzyPoint> Points(Many.begin(), Many.begin() + static_cast<std::ptrdiff_t>(Count));
    const TScratchPoints List(Points);
    detail::TFlatPoints Fresh;
    detail::BuildFlatPoints(Fresh, List.Items());
    EXPECT_TRUE(SameBits(CopyOf(Fresh), Points)) << Count;
    if (Count > 0 && Count <= detail::TFlatPoints::kInlinePoints) {
      EXPECT_TRUE(IsInside(Copy.Points.data()));
      detail::BuildFlatPoints(Copy, List.Items());
      EXPECT_TRUE(IsInside(Copy.Points.data())) << Count;
    }
  }
  // Room grown ahead, as points join a list, holds what the copy held and the rebuild fills it.
  const TScratchPoints Few({{0, 0}, {1, 1}});
  detail::BuildFlatPoints(Copy, Few.Items());
  detail::GrowFlatPoints(Copy, 100);
  EXPECT_GE(Copy.Points.capacity(), 100u);
  EXPECT_TRUE(SameBits(CopyOf(Copy), {{0, 0}, {1, 1}}));
  const TScratchPoints All(Many);
  const TFuzzyPoint* Room = Copy.Points.data();
  detail::BuildFlatPoints(Copy, All.Items());
  EXPECT_EQ(Copy.Points.data(), Room);  // no new room
  EXPECT_TRUE(SameBits(CopyOf(Copy), Many));
  // Growing asks for at least twice the room there is.
  const std::size_t Capacity = Copy.Points.capacity();
  detail::GrowFlatPoints(Copy, 1);
  EXPECT_GE(Copy.Points.capacity(), 2 * Capacity);
  EXPECT_TRUE(SameBits(CopyOf(Copy), Many));
}

}  // namespace
}  // namespace tarnwick
