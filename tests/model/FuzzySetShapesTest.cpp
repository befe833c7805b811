// Tests of the shape generators: the triangle, the curves, the PI and beta curves, where they
// put their points and what they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ModelTestSupport.h"
#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/platform/Exceptions.h"

namespace tarnwick {
namespace {

using ::testing::ElementsAre;
using test::AddEach;
using test::Near;
using test::PointsOf;
using test::TRangedSet;

// The point literals here are many: P for short.
using P = test::Pt;

// Each case gives Left, Middle and Right with the points the triangle should produce; the set's
// expression must be cleared and its type set to fstTriangle whatever the arguments are.
TEST(FuzzySetShapes, TriangleRaisesRightAndHoldsMiddle) {
  struct Case {
    TFzyFloat Left, Middle, Right;
    std::vector<P> Expected;
  };
  // A Right below Left is raised to Left, so (4, 9, 2) puts all three X at 4. Middle is held
  // between Left and Right: -3 becomes 0 and 12 becomes 10.
  const Case kCases[] = {
      {0, 5, 10, {{0, 0}, {5, 1}, {10, 0}}},
      {4, 9, 2, {{4, 0}, {4, 1}, {4, 0}}},
      {0, -3, 10, {{0, 0}, {0, 1}, {10, 0}}},
      {0, 12, 10, {{0, 0}, {10, 1}, {10, 0}}},
  };
  for (const Case& C : kCases) {
    TFuzzySet Set(nullptr);
    // A non-empty expression beforehand shows that the generator clears it.
    Set.SetExpression("before");
    Set.CreateTriangleFunctionValues(C.Left, C.Middle, C.Right);
    EXPECT_EQ(PointsOf(Set), C.Expected) << C.Left << " " << C.Middle << " " << C.Right;
    EXPECT_EQ(Set.GetSetType(), fstTriangle);
    EXPECT_EQ(Set.GetExpression(), "");
  }
}

TEST(FuzzySetShapes, GeneratorsAppendToThePointsThere) {
  TFuzzySet Set(nullptr);
  Set.GetValues()->Add(-5, 0.5);
  // Three points over [0, 2] step by 1, so the curve adds X 0, 1 and 2 after the existing point at
  // -5.
  Set.CreateCurveValues(3, 0, 2, 1, true);
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{-5, 0.5}, P{0, 0}, P{1, 0.5}, P{2, 1}));
  Set.CreateTriangleFunctionValues(6, 7, 8);
  // Four points so far plus the triangle's three. A generator adds to the list and clears nothing.
  EXPECT_EQ(Set.GetValues()->GetCount(), 7);
}

TEST(FuzzySetShapes, GeneratedXIsHeldInTheRange) {
  TRangedSet Set(0, 10);
  // In the range [0, 10], the X values -5 and 15 are held at 0 and 10; the middle point at 5 is
  // already inside.
  Set.CreateTriangleFunctionValues(-5, 5, 15);
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, P{5, 1}, P{10, 0}));
}

TEST(FuzzySetShapes, CurvesRiseOrFallAlongTwoParabolas) {
  TFuzzySet Growth(nullptr);
  Growth.CreateCurveValues(5, 0, 4, 2, true);
  // Five points over [0, 4] give steps of 0.25 of the span. At X 1 the fraction is t = 0.25, so
  // 2t² = 0.125; at X 3 the value is 1 - 2(0.25)² = 0.875.
  EXPECT_THAT(PointsOf(Growth), ElementsAre(P{0, 0}, P{1, 0.125}, P{2, 0.5}, P{3, 0.875}, P{4, 1}));
  EXPECT_EQ(Growth.GetSetType(), fstGrowthCurve);
  EXPECT_EQ(Growth.GetInflectionPoint(), 2);

  TFuzzySet Decline(nullptr);
  Decline.CreateCurveValues(5, 0, 4, 3.5, false);
  EXPECT_THAT(PointsOf(Decline), ElementsAre(P{0, 1}, P{1, 0.875}, P{2, 0.5}, P{3, 0.125}, P{4, 0}));
  EXPECT_EQ(Decline.GetSetType(), fstDeclineCurve);
  EXPECT_EQ(Decline.GetInflectionPoint(), 3.5);  // stored only: it does not shape the curve
}

TEST(FuzzySetShapes, ACurveHasAtLeastThreePoints) {
  // Every count below three, negative ones included, gives the same three-point curve.
  for (std::int32_t Num : {-4, 0, 1, 2}) {
    TFuzzySet Set(nullptr);
    Set.CreateCurveValues(Num, 0, 2, 1, true);
    EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, P{1, 0.5}, P{2, 1})) << Num;
  }
}

TEST(FuzzySetShapes, ACurveWithLeftAboveRightRaisesAndAddsNothing) {
  TFuzzySet Set(nullptr);
  Set.CreateTriangleFunctionValues(0, 1, 2);
  // The message prints both bounds with four decimals. The asserts that follow show the triangle's
  // points, type and inflection point are untouched.
  EXPECT_THROW_MSG(Set.CreateCurveValues(5, 5, 1, 3, true), EFzyException,
                   "Invalid range arguments.  Left (5.0000) is greater than right (1.0000)");
  EXPECT_EQ(Set.GetValues()->GetCount(), 3);
  EXPECT_EQ(Set.GetSetType(), fstTriangle);
  EXPECT_EQ(Set.GetInflectionPoint(), 0);
}

TEST(FuzzySetShapes, APICurveMeetsInOnePeak) {
  TFuzzySet Set(nullptr);
  Set.CreatePIFunctionValues(7, 0, 6, 3);
  // The rising half over [0, 3] has steps of 1/3 of its span: 2(1/3)² = 2/9 and 1 - 2(1/3)² = 7/9.
  // The falling half mirrors them.
  const TFzyFloat Low = 2.0 / 9, High = 7.0 / 9;
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, Near(1, Low), Near(2, High), P{3, 1}, Near(4, High), Near(5, Low),
                                       Near(6, 0)));
  EXPECT_EQ(Set.GetSetType(), fstPICurve);
  // 4.5 is halfway between the centre 3 and Right 6.
  EXPECT_EQ(Set.GetInflectionPoint(), 4.5);

  TFuzzySet ByRange(nullptr);
  // The second argument is the range and the third the centre. Range 3 around centre 3 gives Left
  // 0 and Right 6, the same curve as above.
  ByRange.CreatePIFunctionValues(7, 3, 3);
  EXPECT_EQ(PointsOf(ByRange), PointsOf(Set));
  EXPECT_EQ(ByRange.GetSetType(), fstPICurve);
}

// Every count gives a curve with exactly one peak (C, 1), rising and falling without a fold;
// from 5 points on it has exactly the requested number, below that the five its halves need.
TEST(FuzzySetShapes, APICurveKeepsOnePeakForEveryCount) {
  for (std::int32_t Num = -1; Num <= 12; ++Num) {
    TFuzzySet Set(nullptr);
    Set.CreatePIFunctionValues(Num, 0, 6, 3);
    const std::vector<P> Pts = PointsOf(Set);
    // Counts below five give five points.
    EXPECT_EQ(static_cast<std::int32_t>(Pts.size()), Num >= 5 ? Num : 5) << Num;
    int Peaks = 0;
    for (std::size_t I = 0; I < Pts.size(); ++I) {
      // Every Y must be a finite number in [0, 1].
      EXPECT_TRUE(std::isfinite(Pts[I].Y) && Pts[I].Y >= 0 && Pts[I].Y <= 1) << Num << " " << Pts[I];
      if (Pts[I].Y == 1) {
        ++Peaks;
        EXPECT_EQ(Pts[I].X, 3) << Num;
      }
      if (I > 0) {
        // Strictly rising X means neither half folds back over the other.
        EXPECT_LT(Pts[I - 1].X, Pts[I].X) << Num;
      }
    }
    EXPECT_EQ(Peaks, 1) << Num;
    EXPECT_EQ(Pts.front(), (P{0, 0})) << Num;
    // The end X is compared with a tolerance because it comes from stepped arithmetic.
    EXPECT_DOUBLE_EQ(Pts.back().X, 6) << Num;
    EXPECT_EQ(Pts.back().Y, 0) << Num;
  }
}

TEST(FuzzySetShapes, AnEvenPICurveGivesTheFallingHalfOnePointLess) {
  TFuzzySet Set(nullptr);
  Set.CreatePIFunctionValues(6, 0, 6, 3);
  // With six points, the rising half keeps its four (0, 1, 2, 3) and the falling half gets two, at
  // 4.5 and 6. At 4.5 the fraction is 0.5, so Y = 1 - 2(0.5)² = 0.5.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, Near(1, 2.0 / 9), Near(2, 7.0 / 9), P{3, 1}, Near(4.5, 0.5), P{6, 0}));
}

TEST(FuzzySetShapes, AThreePointPICurveStaysSymmetric) {
  TFuzzySet Set(nullptr);
  Set.CreatePIFunctionValues(3, 0, 6, 3);
  // Three points still give five. The quarter points 1.5 and 4.5 have fraction 0.5, so 2(0.5)² =
  // 0.5.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, P{1.5, 0.5}, P{3, 1}, P{4.5, 0.5}, P{6, 0}));
}

TEST(FuzzySetShapes, APICurveLeavesTheEarlierPointsAlone) {
  TFuzzySet Set(nullptr);
  AddEach(Set, {{-10, 0.3}, {20, 0.3}});
  Set.CreatePIFunctionValues(7, 0, 6, 3);
  const TFzyFloat Low = 2.0 / 9, High = 7.0 / 9;
  // The list comes out in X order, so the earlier point at 20 ends up after the curve and the one
  // at -10 before it.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{-10, 0.3}, P{0, 0}, Near(1, Low), Near(2, High), P{3, 1}, Near(4, High),
                                       Near(5, Low), Near(6, 0), P{20, 0.3}));
}

TEST(FuzzySetShapes, APICurveHoldsItsCentreInTheRange) {
  TFuzzySet Set(nullptr);
  Set.CreatePIFunctionValues(7, 0, 6, 10);
  // A centre of 10 is held at Right 6. Only the rising half is left, over [0, 6] in steps of 2.
  // The inflection point, halfway from the centre to Right, is then 6.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, Near(2, 2.0 / 9), Near(4, 7.0 / 9), P{6, 1}));
  EXPECT_EQ(Set.GetInflectionPoint(), 6);
}

TEST(FuzzySetShapes, APICurveWithLeftAboveRightRaisesAndAddsNothing) {
  TFuzzySet Set(nullptr);
  EXPECT_THROW_MSG(Set.CreatePIFunctionValues(7, 6, 0, 3), EFzyException,
                   "Invalid range arguments.  Left (6.0000) is greater than right (0.0000)");
  // With range -1 around centre 3, Left is 3 - (-1) = 4 and Right is 3 + (-1) = 2, so this
  // overload refuses as well.
  EXPECT_THROW_MSG(Set.CreatePIFunctionValues(7, -1, 3), EFzyException,
                   "Invalid range arguments.  Left (4.0000) is greater than right (2.0000)");
  // Neither refused call added points or changed the type.
  EXPECT_EQ(Set.GetValues()->GetCount(), 0);
  EXPECT_EQ(Set.GetSetType(), fstUserDefined);
}

TEST(FuzzySetShapes, ABetaCurveFollowsItsFormula) {
  TFuzzySet Set(nullptr);
  Set.CreateBetaCurveFunctionValues(5, 2, 0, 1);
  // The values fit 1 / (1 + w((X - C) / I)²) with weight 1 by default: X 1 gives 1/2 and X 2 gives
  // 1/5.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{-2, 0.2}, P{-1, 0.5}, P{0, 1}, P{1, 0.5}, P{2, 0.2}));
  EXPECT_EQ(Set.GetSetType(), fstBetaCurve);
  EXPECT_EQ(Set.GetInflectionPoint(), 1);

  TFuzzySet Weighted(nullptr);
  Weighted.CreateBetaCurveFunctionValues(5, 2, 0, 1, 4);
  // Weight 4: X 1 gives 1/(1 + 4) and X 2 gives 1/(1 + 16).
  EXPECT_THAT(PointsOf(Weighted), ElementsAre(P{-2, 1.0 / 17}, P{-1, 0.2}, P{0, 1}, P{1, 0.2}, P{2, 1.0 / 17}));

  TFuzzySet Few(nullptr);
  Few.CreateBetaCurveFunctionValues(1, 2, 0, 1);
  // A count of 1 still gives three points: both ends and the centre.
  EXPECT_THAT(PointsOf(Few), ElementsAre(P{-2, 0.2}, P{0, 1}, P{2, 0.2}));
}

// An inflection point of 0 narrows the curve to a spike on the centre; a Y that the formula
// cannot give (a pole, a negative value) becomes 0.
TEST(FuzzySetShapes, ABetaCurveNeverGetsAnUndefinedY) {
  struct Case {
    std::int32_t Num;
    TFzyFloat Range, Center, Inflection, Weight;
    std::vector<TFzyFloat> Ys;
  };
  // In the last case the weight is -1, so X 1 meets a pole at 1/(1 - 1) and X 2 gives 1/(1 - 4) <
  // 0; both become 0. An even count of 4 puts no point on the centre, so all four Y are 0 there.
  const Case kCases[] = {
      {5, 2, 0, 0, 1, {0, 0, 1, 0, 0}},
      {5, 2, 0, 0, 0, {1, 1, 1, 1, 1}},
      {4, 2, 0, 0, 1, {0, 0, 0, 0}},
      {5, 2, 0, 1, -1, {0, 0, 1, 0, 0}},
  };
  for (const Case& C : kCases) {
    TFuzzySet Set(nullptr);
    Set.CreateBetaCurveFunctionValues(C.Num, C.Range, C.Center, C.Inflection, C.Weight);
    std::vector<TFzyFloat> Ys;
    for (const P& Pt : PointsOf(Set)) Ys.push_back(Pt.Y);
    EXPECT_EQ(Ys, C.Ys) << C.Num << " " << C.Range << " " << C.Center << " " << C.Inflection << " " << C.Weight;
    EXPECT_EQ(Set.GetSetType(), fstBetaCurve);
    EXPECT_EQ(Set.GetInflectionPoint(), C.Inflection);
  }
  // Whatever the arithmetic does with extreme arguments, every Y is a number of at least 0.
  TFuzzySet Extreme(nullptr);
  // The three calls append to one set, so the check covers fifteen points.
  Extreme.CreateBetaCurveFunctionValues(5, 2, 0, 1e-300, 0);
  Extreme.CreateBetaCurveFunctionValues(5, 2, 10, 1e-300, 1e300);
  Extreme.CreateBetaCurveFunctionValues(5, 2, 20, -1, 1);
  for (const P& Pt : PointsOf(Extreme)) EXPECT_TRUE(std::isfinite(Pt.Y) && Pt.Y >= 0) << Pt;
}

}  // namespace
}  // namespace tarnwick
