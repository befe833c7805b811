// Hedges: the linguistic hedges and the arithmetic hedge operators, their points, names and
// expressions, their failures and the update blocks they leave closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tarnwick/platform/Exceptions.h"
#include "tarnwick/platform/Format.h"

namespace tarnwick {
namespace {

using ::testing::ElementsAre;

using TPoints = std::vector<std::pair<TFzyFloat, TFzyFloat>>;

// A set whose range a test chooses, standing in for a set of a variable.
class TRangedSet : public TFuzzySet {
 public:
  // Keeps the two bounds that GetXRange reports, so a test can give a set a range without any
  // variable.
  TRangedSet(TCollection* Collection, TFzyFloat Lower, TFzyFloat Upper)
      : TFuzzySet(Collection), FLower(Lower), FUpper(Upper) {}
  // Index 0 gives the upper bound and index 1 the lower one. Any other index goes to the base
  // class.
  TFzyFloat GetXRange(std::int32_t Index) const override {
    if (Index == 0) return FUpper;
    if (Index == 1) return FLower;
    return TFuzzySet::GetXRange(Index);
  }
  // Changes the bounds after points exist. This lets a test hedge a set whose range no longer
  // matches its points, as the first test and the width-zero test do.
  void SetRange(TFzyFloat Lower, TFzyFloat Upper) {
    FLower = Lower;
    FUpper = Upper;
  }

 protected:
  // Copies made through NewInstance get the same bounds, so sets derived from this one keep the
  // chosen range.
  TFuzzySet* NewInstance(TCollection* Collection) const override {
    return new TRangedSet(Collection, FLower, FUpper);
  }

 private:
  TFzyFloat FLower;
  TFzyFloat FUpper;
};

// Adds the points inside one update block, then sets the name once the block has closed. The
// points go in the order given, so callers pass them sorted by X.
void Fill(TFuzzySet& Set, const TPoints& Points, const std::string& Name) {
  {
    // The block lives only inside these braces. The list's update count is back to 0 before
    // SetName runs and before any test reads GetUpdateCount.
    TUpdateBlock<TCollection> Block(*Set.GetValues());
    for (const auto& [X, Y] : Points) Set.GetValues()->Add(X, Y);
  }
  Set.SetName(Name);
}

// A null collection leaves the set without a variable. Its range is the unbounded one that the
// approximation and overflow tests see as plus and minus 2147483647.
std::unique_ptr<TFuzzySet> MakeSet(const TPoints& Points, const std::string& Name = "high") {
  auto Set = std::make_unique<TFuzzySet>(nullptr);
  Fill(*Set, Points, Name);
  return Set;
}

std::unique_ptr<TRangedSet> MakeRanged(TFzyFloat Lower, TFzyFloat Upper, const TPoints& Points,
                                       const std::string& Name = "high") {
  auto Set = std::make_unique<TRangedSet>(nullptr, Lower, Upper);
  Fill(*Set, Points, Name);
  return Set;
}

// Reads X and Y of every point in list order, so the comparisons also check order and duplicates.
TPoints PointsOf(const TFuzzySet& Set) {
  TPoints Result;
  for (std::int32_t I = 0; I < Set.GetValues()->GetCount(); ++I)
    Result.emplace_back(Set.GetValues()->GetItem(I)->GetX(), Set.GetValues()->GetItem(I)->GetY());
  return Result;
}

// The size check is an ASSERT, so the loop never indexes past the shorter list.
void ExpectPointsNear(const TFuzzySet& Set, const TPoints& Expected, TFzyFloat Tolerance) {
  const TPoints Actual = PointsOf(Set);
  // With sizes equal, each X and Y is compared on its own. A failure names the point's index.
  ASSERT_EQ(Actual.size(), Expected.size());
  for (std::size_t I = 0; I < Actual.size(); ++I) {
    EXPECT_NEAR(Actual[I].first, Expected[I].first, Tolerance) << "X of point " << I;
    EXPECT_NEAR(Actual[I].second, Expected[I].second, Tolerance) << "Y of point " << I;
  }
}

// Starts from 0, so an empty set or one with only negative degrees has height 0.
TFzyFloat Height(const TFuzzySet& Set) {
  TFzyFloat Result = 0;
  for (const auto& P : PointsOf(Set)) Result = std::max(Result, P.second);
  return Result;
}

// Number format of generated names and the decimal separator, restored on every way out.
class TNumberSettings {
 public:
  // The initializers save the current format and separator before the body overwrites them. The
  // destructor puts them back even when the hedge under test throws.
  TNumberSettings(const std::string& Format, char Separator)
      : FFormat(FuzzyFormatStr), FSeparator(FormatSettings().DecimalSeparator) {
    FuzzyFormatStr = Format;
    FormatSettings().DecimalSeparator = Separator;
  }
  ~TNumberSettings() {
    FuzzyFormatStr = FFormat;
    FormatSettings().DecimalSeparator = FSeparator;
  }
  // Copying is deleted so the saved values are restored exactly once.
  TNumberSettings(const TNumberSettings&) = delete;
  TNumberSettings& operator=(const TNumberSettings&) = delete;

 private:
  std::string FFormat;
  char FSeparator;
};

// A triangle rising from 0 at X 0 to 1 at X 5 and falling to 0 at X 10.
const TPoints kTriangle = {{0, 0}, {5, 1}, {10, 0}};
// The triangle spread over 7 points: two in each gap, on the straight lines.
const TPoints kTriangle7 = {{0, 0},           {5.0 / 3, 1.0 / 3}, {10.0 / 3, 2.0 / 3}, {5, 1},
                            {20.0 / 3, 2.0 / 3}, {25.0 / 3, 1.0 / 3}, {10, 0}};

// ---------------------------------------------------------------------------------------------
// Linguistic hedges: points

// Found by the round trip of printed models: points that a range set after them leaves outside
// it stay where they are. A hedge spreads no point between them, which the range would hold on
// its bound, out of order and with a degree drawn from points elsewhere (a degree of 70 at the
// bound, in a list no longer sorted): the list stays sorted and its degrees what the hedge makes
// of the set's, in both forms.
TEST(FuzzySetHedgesLinguistic, HedgesOfPointsOutsideTheRangeSpreadNoneOnItsBound) {
  // Checks that X never decreases from one point to the next and that no degree exceeds 1. The
  // hedge's name goes into each failure message.
  auto ExpectSorted = [](const std::vector<TFzyFloat>& Xs, const std::vector<TFzyFloat>& Ys, TFuzzyHedge Hedge) {
    for (std::size_t I = 1; I < Xs.size(); ++I) EXPECT_LE(Xs[I - 1], Xs[I]) << HedgeNames[Hedge] << " at " << I;
    for (TFzyFloat Y : Ys) EXPECT_LE(Y, 1) << HedgeNames[Hedge];
  };
  // Each of the four hedges runs on a fresh set, first directly and then through the interface.
  for (TFuzzyHedge Hedge : {fhSomewhat, fhVery, fhGenerally, fhAbout}) {
    TRangedSet Set(nullptr, 0, 1);
    Fill(Set, {{0, 1}, {1, 0}}, "low");
    // The points lie in [0, 1], but the range becomes [100, 116], wholly to their right.
    Set.SetRange(100, 116);
    Set.Hedge(Hedge);
    std::vector<TFzyFloat> Xs;
    std::vector<TFzyFloat> Ys;
    for (std::int32_t I = 0; I < Set.GetValues()->GetCount(); ++I) {
      Xs.push_back((*Set.GetValues())[I]->GetX());
      Ys.push_back((*Set.GetValues())[I]->GetY());
    }
    ExpectSorted(Xs, Ys, Hedge);

    // The same check through the interface: a variable named v owns the set. Its range is set
    // after the points, so they again fall outside it.
    TIFuzzyLogic Logic(nullptr);
    Intf<IFuzzyVariable> V(Logic.GetItemClass().Create("v"));
    Intf<IFuzzySet> Low = V->Add("low");
    Low->Add(0, 1);
    Low->Add(1, 0);
    // The maximum is set first. Both calls run before the hedge, so the hedge sees the range 100
    // to 116.
    V->SetMaximum(116);
    V->SetMinimum(100);
    Low->Hedge(Hedge);
    Xs.clear();
    Ys.clear();
    for (Integer I = 0; I < Low->GetCount(); ++I) {
      Xs.push_back(Low->GetXValues(I));
      Ys.push_back(Low->GetYValues(I));
    }
    ExpectSorted(Xs, Ys, Hedge);
  }
}

// "not" takes 1 minus each degree. "above" zeroes everything up to and including the peak and
// takes the complement after it. "below" does the mirror image. On the triangle, "above" gives 0
// at X 5 and 1 - 0 = 1 at X 10.
TEST(FuzzySetHedgesLinguistic, NotAboveAndBelowOnATriangle) {
  struct Case {
    TFuzzyHedge Hedge;
    TPoints Expected;
  };
  const Case kCases[] = {
      {fhNot, {{0, 1}, {5, 0}, {10, 1}}},
      {fhAbove, {{0, 0}, {5, 0}, {10, 1}}},
      {fhBelow, {{0, 1}, {5, 0}, {10, 0}}},
  };
  for (const Case& C : kCases) {
    auto Set = MakeSet(kTriangle);
    // Hedge returns the set itself, not a new one.
    EXPECT_EQ(Set->Hedge(C.Hedge), Set.get());
    EXPECT_EQ(PointsOf(*Set), C.Expected) << HedgeNames[C.Hedge];
  }
}

// With two equal peaks of 0.8, "above" zeroes through the later one at X 6, and "below" zeroes
// from the earlier one at X 4. The other side is complemented.
TEST(FuzzySetHedgesLinguistic, AboveTakesTheLastAndBelowTheFirstOfEqualPeaks) {
  auto Above = MakeSet({{0, 0}, {4, 0.8}, {6, 0.8}, {10, 0}});
  Above->Hedge(fhAbove);
  EXPECT_EQ(PointsOf(*Above), (TPoints{{0, 0}, {4, 0}, {6, 0}, {10, 1}}));

  auto Below = MakeSet({{0, 0}, {4, 0.8}, {6, 0.8}, {10, 0}});
  Below->Hedge(fhBelow);
  EXPECT_EQ(PointsOf(*Below), (TPoints{{0, 1}, {4, 0}, {6, 0}, {10, 0}}));
}

TEST(FuzzySetHedgesLinguistic, AboveStopsAtTheFirstFullDegree) {
  // The second peak of degree 1 is not reached: everything after the first is complemented.
  auto Set = MakeSet({{0, 0.2}, {2, 1}, {4, 0.5}, {6, 1}, {8, 0.25}});
  // The first degree of 1 is at X 2. The point before it becomes 0, and 0.5, 1 and 0.25 after it
  // become 0.5, 0 and 0.75.
  Set->Hedge(fhAbove);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{0, 0}, {2, 0}, {4, 0.5}, {6, 0}, {8, 0.75}}));
}

// The complement of 1.5 is -0.5, which the set stores as 0. The complement of 0.25 is 0.75.
TEST(FuzzySetHedgesLinguistic, NotStoresANegativeComplementAsZero) {
  auto Set = MakeSet({{0, 0.25}, {5, 1.5}});
  Set->Hedge(fhNot);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{0, 0.75}, {5, 0}}));
}

// Each hedge spreads the three triangle points into the seven of kTriangle7. Degrees strictly
// between 0 and 1 are raised to the hedge's modifier, and the end degrees 0 and 1 are left as they
// are.
TEST(FuzzySetHedgesLinguistic, IntensifyingHedgesRaiseInnerDegreesToTheirModifier) {
  const TFuzzyHedge kHedges[] = {fhSomewhat, fhMoreOrLess, fhGreatly, fhPlus, fhVery, fhExtremely};
  for (TFuzzyHedge Hedge : kHedges) {
    auto Set = MakeSet(kTriangle);
    Set->Hedge(Hedge);
    TPoints Expected = kTriangle7;
    for (auto& P : Expected)
      if (P.second > 0 && P.second < 1) P.second = std::pow(P.second, HedgeModifiers[Hedge]);
    ExpectPointsNear(*Set, Expected, 1e-12);
  }
}

// 0.5 becomes 0.25, so "very" squares. Degrees of 0, of 1 and above 1 (1.5) keep their values, and
// this set of seven points keeps seven.
TEST(FuzzySetHedgesLinguistic, VeryLeavesZeroAndDegreesFromOneUp) {
  auto Set = MakeSet({{0, 0}, {1, 0.5}, {2, 1}, {3, 1.5}, {4, 0.5}, {5, 0}, {6, 0}});
  Set->Hedge(fhVery);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{0, 0}, {1, 0.25}, {2, 1}, {3, 1.5}, {4, 0.25}, {5, 0}, {6, 0}}));
}

// Below 0.5 the expected degree is P times Y to the P, capped at 1. From 0.5 up it is 1 minus P
// times (1 - Y) to the P, floored at 0. That is the rule checked on all seven spread points for
// each hedge.
TEST(FuzzySetHedgesLinguistic, ContrastHedgesPivotAtOneHalf) {
  const TFuzzyHedge kHedges[] = {fhPositively, fhAbsolutely, fhDefinitely, fhGenerally};
  for (TFuzzyHedge Hedge : kHedges) {
    const TFzyFloat P = HedgeModifiers[Hedge];
    auto Set = MakeSet(kTriangle);
    Set->Hedge(Hedge);
    TPoints Expected = kTriangle7;
    for (auto& Point : Expected) {
      const TFzyFloat Y = Point.second;
      // A fractional modifier has no real power of a negative degree, so such degrees, and zero
      // ones, keep their value in the expectation.
      if (P < 1 && Y <= 0) continue;
      Point.second = Y < 0.5 ? std::min(1.0, P * std::pow(Y, P)) : std::max(0.0, 1 - P * std::pow(1 - Y, P));
    }
    ExpectPointsNear(*Set, Expected, 1e-12);
  }
  // The two modifiers in numbers: 1/3 goes to 2/9 under "positively", 2/3 to 1 - sqrt(1/3)/2
  // under "generally".
  auto Positively = MakeSet(kTriangle);
  Positively->Hedge(fhPositively);
  EXPECT_NEAR(PointsOf(*Positively)[1].second, 2.0 / 9, 1e-12);
  auto Generally = MakeSet(kTriangle);
  Generally->Hedge(fhGenerally);
  EXPECT_NEAR(PointsOf(*Generally)[2].second, 1 - std::sqrt(1.0 / 3) / 2, 1e-12);
}

TEST(FuzzySetHedgesLinguistic, ContrastOfADegreeAboveOne) {
  // An integral modifier has a power of any distance; a fractional one has none for a
  // negative distance, and that degree stays as it was.
  const TPoints Points = {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}, {4, 1.5}, {5, 1.5}, {6, 1.5}};
  auto Positively = MakeSet(Points);
  Positively->Hedge(fhPositively);
  // Under "positively", 1.5 is above 0.5, so it becomes 1 - 2 * (1 - 1.5)^2 = 1 - 0.5 = 0.5.
  for (const auto& P : PointsOf(*Positively)) EXPECT_EQ(P.second, 0.5);
  auto Generally = MakeSet(Points);
  Generally->Hedge(fhGenerally);
  // Under "generally" the distance -0.5 has no square root, so every 1.5 is kept.
  for (const auto& P : PointsOf(*Generally)) EXPECT_EQ(P.second, 1.5);
}

// The height is 0.5, so 0.5 becomes 1 and 0.25 becomes 0.5. A set of height 0 keeps its degrees
// but still takes the hedged name.
TEST(FuzzySetHedgesLinguistic, NormalizeDividesByTheHeight) {
  auto Set = MakeSet({{0, 0}, {5, 0.5}, {10, 0.25}});
  Set->Hedge(fhNormalize);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{0, 0}, {5, 1}, {10, 0.5}}));
  auto Zero = MakeSet({{0, 0}, {5, 0}});
  Zero->Hedge(fhNormalize);
  EXPECT_EQ(PointsOf(*Zero), (TPoints{{0, 0}, {5, 0}}));
  EXPECT_EQ(Zero->GetName(), "normalize high");
}

// ---------------------------------------------------------------------------------------------
// Approximation hedges

// The 50 samples of [Lower, Upper] as the point list spreads them: equal steps from Lower.
std::vector<TFzyFloat> Samples(TFzyFloat Lower, TFzyFloat Upper) {
  // Each sample adds the step to the one before rather than computing Lower plus K steps, so
  // rounding builds up the same way. The last sample is set to Upper exactly instead of being
  // accumulated.
  std::vector<TFzyFloat> Result{Lower};
  // 49 steps give 50 samples. Over [0, 20] each step is 20/49.
  const TFzyFloat Step = (Upper - Lower) / 49;
  for (int K = 1; K < 49; ++K) Result.push_back(Result.back() + Step);
  Result.push_back(Upper);
  return Result;
}

TEST(FuzzySetHedgesApproximation, SamplesTheWholeRangeAndNormalizes) {
  const TFuzzyHedge kHedges[] = {fhAbout, fhVicinity, fhClose, fhNear, fhNeighboring};
  for (TFuzzyHedge Hedge : kHedges) {
    const TFzyFloat P = HedgeModifiers[Hedge];
    auto Set = MakeRanged(0, 20, kTriangle);
    Set->Hedge(Hedge);

    // Each sample takes the most any point lends it, with the distance scaled by the set's
    // share of the range (10 of 20); then everything is divided by the highest sample.
    const std::vector<TFzyFloat> Xs = Samples(0, 20);
    std::vector<TFzyFloat> Raw;
    for (TFzyFloat X : Xs) {
      TFzyFloat Best = 0;
      for (const auto& [PX, PY] : kTriangle7)
        if (PY > 0) Best = std::max(Best, PY / (std::pow(std::fabs(X - PX) * 0.5, P) + 1));
      Raw.push_back(Best);
    }
    // Dividing by the largest raw sample makes the highest expected degree exactly 1, which the
    // Height check confirms.
    const TFzyFloat Top = *std::max_element(Raw.begin(), Raw.end());
    TPoints Expected;
    for (std::size_t K = 0; K < Xs.size(); ++K) Expected.emplace_back(Xs[K], Raw[K] / Top);
    ExpectPointsNear(*Set, Expected, 1e-9);
    EXPECT_DOUBLE_EQ(Height(*Set), 1) << HedgeNames[Hedge];
  }
}

// Without a variable, the 50 samples run from -2147483647 to 2147483647, and the result still
// reaches height 1.
TEST(FuzzySetHedgesApproximation, WithoutAVariableSpansTheUnboundedRange) {
  auto Set = MakeSet(kTriangle);
  Set->Hedge(fhAbout);
  const TPoints Points = PointsOf(*Set);
  ASSERT_EQ(Points.size(), 50u);
  EXPECT_EQ(Points.front().first, -2147483647.0);
  EXPECT_EQ(Points.back().first, 2147483647.0);
  EXPECT_DOUBLE_EQ(Height(*Set), 1);
}

// No point has a positive degree, so every sample lends 0. All 50 points stay at 0 instead of
// being scaled up.
TEST(FuzzySetHedgesApproximation, ASetOfZeroDegreesStaysZero) {
  auto Set = MakeRanged(0, 20, {{0, 0}, {10, 0}});
  Set->Hedge(fhVicinity);
  const TPoints Points = PointsOf(*Set);
  ASSERT_EQ(Points.size(), 50u);
  for (const auto& P : Points) EXPECT_EQ(P.second, 0);
}

TEST(FuzzySetHedgesApproximation, ARangeOfWidthZeroLeavesItsOnePointFull) {
  // All samples of a one-value range fall on that value; the set is widened there with the
  // width factor of a set without width, so any positive degree ends as a full degree.
  struct Case {
    TPoints Points;
    TPoints Expected;
  };
  const Case kCases[] = {
      {kTriangle, {{5, 1}}},                 // made over 0..10, then the range shrinks to 5
      {{{0, 0.25}, {10, 0}}, {{5, 1}}},      // no full degree anywhere
      {{{0, 0}, {10, 0}}, {{5, 0}}},         // nothing to lend
  };
  for (const Case& C : kCases) {
    auto Set = MakeRanged(0, 10, C.Points);
    // The range collapses to the single value 5, inside the points made over 0 to 10.
    Set->SetRange(5, 5);
    Set->Hedge(fhAbout);
    EXPECT_EQ(PointsOf(*Set), C.Expected);
    EXPECT_EQ(Set->GetName(), "about high");
  }
}

// An empty set makes the hedge throw the list's index error. The name is unchanged and the update
// count is back to 0, so the block opened for the hedge was closed on the way out.
TEST(FuzzySetHedgesApproximation, AnEmptySetRaisesTheListIndexError) {
  auto Set = MakeSet({});
  EXPECT_THROW(Set->Hedge(fhAbout), EListError);
  EXPECT_EQ(Set->GetName(), "high");
  EXPECT_EQ(Set->GetValues()->GetUpdateCount(), 0);
  EXPECT_EQ(Set->GetValues()->GetCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Names and expressions of the linguistic hedges

TEST(FuzzySetHedgesNames, HedgeWordAndNameWithTheNameAsExpression) {
  // The first hedge puts its word before the name and brackets the new name as the expression. A
  // second hedge brackets the former name, and the expression wraps it in double brackets.
  auto Set = MakeSet(kTriangle);
  Set->Hedge(fhVery);
  EXPECT_EQ(Set->GetName(), "very high");
  EXPECT_EQ(Set->GetExpression(), "[very high]");
  Set->Hedge(fhNot);
  EXPECT_EQ(Set->GetName(), "not [very high]");
  EXPECT_EQ(Set->GetExpression(), "not [[very high]]");
}

// The name always comes from the set's name, "hot". The expression comes from the kept expression.
// A single word, even with spaces around it, is hedged bare. "a and b", with or without its outer
// bracket, is wrapped in double brackets.
TEST(FuzzySetHedgesNames, AKeptExpressionIsHedged) {
  struct Case {
    std::string Expression;
    std::string Expected;
  };
  const Case kCases[] = {
      {"hot", "somewhat hot"},
      {"  hot ", "somewhat hot"},
      {"a and b", "somewhat [[a and b]]"},
      {"[a and b]", "somewhat [[a and b]]"},
  };
  for (const Case& C : kCases) {
    auto Set = MakeSet(kTriangle, "hot");
    Set->SetExpression(C.Expression);
    Set->Hedge(fhSomewhat);
    EXPECT_EQ(Set->GetName(), "somewhat hot");
    EXPECT_EQ(Set->GetExpression(), C.Expected) << C.Expression;
  }
}

// Each listed hedge leaves an empty set empty and only prefixes its word to the name.
TEST(FuzzySetHedgesNames, EveryHedgeNamesAnEmptySet) {
  // Hedges that need points (normalize, slightly, the approximations) are covered elsewhere.
  const TFuzzyHedge kHedges[] = {fhNot,   fhSomewhat, fhVery,       fhAbove,      fhBelow,
                                 fhPlus,  fhGreatly,  fhPositively, fhDefinitely, fhGenerally};
  for (TFuzzyHedge Hedge : kHedges) {
    auto Set = MakeSet({}, "warm");
    Set->Hedge(Hedge);
    EXPECT_EQ(Set->GetName(), std::string(HedgeNames[Hedge]) + " warm");
    EXPECT_EQ(Set->GetValues()->GetCount(), 0);
  }
}

// Normalize needs the highest degree, so an empty set throws with the message asserted here. The
// name is kept and no update block is left open.
TEST(FuzzySetHedgesNames, NormalizeOfAnEmptySetRaisesAndKeepsTheName) {
  auto Set = MakeSet({});
  EXPECT_THROW_MSG(Set->Hedge(fhNormalize), EFzyException,
                   "Invalid operation: \"Get Maximum Y Value\".  Fuzzy set is empty");
  EXPECT_EQ(Set->GetName(), "high");
  EXPECT_EQ(Set->GetValues()->GetUpdateCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic hedge operators

TEST(FuzzySetHedgesOperators, EveryOperatorOnY) {
  struct Case {
    TBaseFuzzyHedge Op;
    TPoints Expected;
    std::string Name;
  };
  const Case kCases[] = {
      {bfhAdd, {{1, 0.2 + 0.5}, {4, 1}, {8, 1.5}}, "high + 0.5000"},
      {bfhSubtract, {{1, 0}, {4, 0}, {8, 0.5}}, "high - 0.5000"},
      {bfhMultiply, {{1, 0.1}, {4, 0.25}, {8, 0.5}}, "high * 0.5000"},
      {bfhDivide, {{1, 0.4}, {4, 1}, {8, 2}}, "high / 0.5000"},
      {bfhPower, {{1, std::pow(0.2, 0.5)}, {4, std::pow(0.5, 0.5)}, {8, 1}}, "high ^ 0.5000"},
      {bfhCutLess, {{1, 0.5}, {4, 0.5}, {8, 1}}, "high < 0.5000"},
      {bfgCutLessEq, {{1, 0.5}, {4, 0.5}, {8, 1}}, "high <= 0.5000"},
      {bfhCutGreater, {{1, 0.2}, {4, 0.5}, {8, 0.5}}, "high > 0.5000"},
      {bfhCutGreaterEq, {{1, 0.2}, {4, 0.5}, {8, 0.5}}, "high >= 0.5000"},
  };
  for (const Case& C : kCases) {
    auto Set = MakeSet({{1, 0.2}, {4, 0.5}, {8, 1}});
    // The operator form also returns the set itself. A true last argument applies the operator to
    // the degrees.
    EXPECT_EQ(Set->Hedge(C.Op, 0.5, true), Set.get());
    EXPECT_EQ(PointsOf(*Set), C.Expected) << C.Name;
    EXPECT_EQ(Set->GetName(), C.Name);
    // The expression reads back as the same operation.
    EXPECT_EQ(Set->GetExpression(), C.Name);
  }
}

// With false the operator moves X, and results outside the range [0, 10] are held at its ends.
// Adding 3 sends 8 to 11, held at 10. Subtracting 3 sends 1 to -2, held at 0. Cubing sends 4 and 8
// to 10.
TEST(FuzzySetHedgesOperators, EveryOperatorOnXHeldInTheRange) {
  struct Case {
    TBaseFuzzyHedge Op;
    TPoints Expected;
    std::string Name;
  };
  const Case kCases[] = {
      {bfhAdd, {{4, 0.2}, {7, 0.5}, {10, 1}}, "high +X 3.0000"},
      {bfhSubtract, {{0, 0.2}, {1, 0.5}, {5, 1}}, "high -X 3.0000"},
      {bfhMultiply, {{3, 0.2}, {10, 0.5}, {10, 1}}, "high *X 3.0000"},
      {bfhDivide, {{1 * (1.0 / 3), 0.2}, {4 * (1.0 / 3), 0.5}, {8 * (1.0 / 3), 1}}, "high /X 3.0000"},
      {bfhPower, {{1, 0.2}, {10, 0.5}, {10, 1}}, "high ^X 3.0000"},
      {bfhCutLess, {{3, 0.2}, {4, 0.5}, {8, 1}}, "high <X 3.0000"},
      {bfgCutLessEq, {{3, 0.2}, {4, 0.5}, {8, 1}}, "high <=X 3.0000"},
      {bfhCutGreater, {{1, 0.2}, {3, 0.5}, {3, 1}}, "high >X 3.0000"},
      {bfhCutGreaterEq, {{1, 0.2}, {3, 0.5}, {3, 1}}, "high >=X 3.0000"},
  };
  for (const Case& C : kCases) {
    auto Set = MakeRanged(0, 10, {{1, 0.2}, {4, 0.5}, {8, 1}});
    Set->Hedge(C.Op, 3, false);
    EXPECT_EQ(PointsOf(*Set), C.Expected) << C.Name;
    EXPECT_EQ(Set->GetName(), C.Name);
    EXPECT_EQ(Set->GetExpression(), C.Name);
  }
}

// The generated name follows the number format and decimal separator in force during the call.
// Each pair is restored when Settings goes out of scope.
TEST(FuzzySetHedgesOperators, SubtractionNamesWithTheFormatOfGeneratedNames) {
  struct TCase {
    const char* Format;
    char Separator;
    const char* Name;
  };
  // "%.2f" with a comma turns 0.2 into "0,20". "%.1f" with a full stop turns it into "0.2".
  for (const TCase& C : {TCase{"%.2f", ',', "high - 0,20"}, TCase{"%.4f", ',', "high - 0,2000"},
                         TCase{"%.4f", '.', "high - 0.2000"}, TCase{"%.1f", '.', "high - 0.2"}}) {
    auto Set = MakeSet({{0, 0.1}, {5, 0.8}});
    {
      TNumberSettings Settings(C.Format, C.Separator);
      Set->Hedge(bfhSubtract, 0.2, true);
    }

    // 0.1 - 0.2 is negative and stored as 0. 0.8 - 0.2 is compared exactly against the same double
    // subtraction.
    EXPECT_EQ(PointsOf(*Set), (TPoints{{0, 0}, {5, 0.8 - 0.2}}));
    EXPECT_EQ(Set->GetName(), C.Name);
    // The expression is for reading back: full stop and four decimals whatever the settings.
    EXPECT_EQ(Set->GetExpression(), "high - 0.2000");
  }
}

// A cut above the height of 1 leaves every degree of the generated triangle as it was.
TEST(FuzzySetHedgesOperators, CutAboveTheHeightChangesOnlyNameAndExpression) {
  auto Set = std::make_unique<TFuzzySet>(nullptr);
  Set->CreateTriangleFunctionValues(0, 5, 10);
  Set->SetName("high");
  Set->Hedge(bfhCutGreater, 1.5, true);
  EXPECT_EQ(PointsOf(*Set), kTriangle);
  // The closed update block still reports the list as changed.
  EXPECT_EQ(Set->GetSetType(), fstUserDefined);
  EXPECT_EQ(Set->GetName(), "high > 1.5000");
  EXPECT_EQ(Set->GetExpression(), "high > 1.5000");
}

TEST(FuzzySetHedgesOperators, PowerOnXLeavesPointsAtOrBelowZero) {
  auto Set = MakeSet({{-2, 0}, {0, 1}, {2, 0.5}, {3, 0}});
  // Squaring X moves 2 to 4 and 3 to 9. The points at -2 and 0 stay where they are.
  Set->Hedge(bfhPower, 2, false);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{-2, 0}, {0, 1}, {4, 0.5}, {9, 0}}));
}

TEST(FuzzySetHedgesOperators, MovingXRestoresTheOrder) {
  auto Set = MakeSet({{1, 0.2}, {4, 0.5}, {8, 1}});
  // Multiplying X by -1 reverses the order. The list comes back sorted, from -8 up to -1, with
  // each degree still on its point.
  Set->Hedge(bfhMultiply, -1, false);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{-8, 1}, {-4, 0.5}, {-1, 0.2}}));
  EXPECT_EQ(Set->GetName(), "high *X -1.0000");
}

// An operator brackets a former operation ("[high + 0.1000]") in both name and expression. A
// linguistic hedge on top wraps the whole expression in double brackets inside its own.
TEST(FuzzySetHedgesOperators, ExpressionBuildsOnTheFormerExpression) {
  auto Set = MakeSet(kTriangle);
  Set->Hedge(bfhAdd, 0.1, true);
  EXPECT_EQ(Set->GetExpression(), "high + 0.1000");
  Set->Hedge(bfhMultiply, 2, false);
  EXPECT_EQ(Set->GetName(), "[high + 0.1000] *X 2.0000");
  EXPECT_EQ(Set->GetExpression(), "[high + 0.1000] *X 2.0000");
  Set->Hedge(fhVery);
  EXPECT_EQ(Set->GetExpression(), "very [[[high + 0.1000] *X 2.0000]]");

  auto Hedged = MakeSet(kTriangle);
  Hedged->Hedge(fhVery);
  // A hedged name taken into an operator is bracketed once, and the expression matches the name.
  Hedged->Hedge(bfhCutLess, 0.25, true);
  EXPECT_EQ(Hedged->GetName(), "[very high] < 0.2500");
  EXPECT_EQ(Hedged->GetExpression(), "[very high] < 0.2500");
}

// The error message quotes the kept expression, not the name, with "/" or "/X" by the last
// argument. Points, name, expression and update count are all left as they were.
TEST(FuzzySetHedgesOperators, DivisionByZeroRaisesAndChangesNothing) {
  for (const bool ModifyY : {true, false}) {
    auto Set = MakeSet(kTriangle);
    Set->SetExpression("kept");
    EXPECT_THROW_MSG(Set->Hedge(bfhDivide, 0, ModifyY), EFzyException,
                     ModifyY ? "Invalid hedge operation: \"kept / 0.0000\".  Division by zero"
                             : "Invalid hedge operation: \"kept /X 0.0000\".  Division by zero");
    EXPECT_EQ(PointsOf(*Set), kTriangle);
    EXPECT_EQ(Set->GetName(), "high");
    EXPECT_EQ(Set->GetExpression(), "kept");
    EXPECT_EQ(Set->GetValues()->GetUpdateCount(), 0);
  }
  // Also without points, and for a divisor whose reciprocal overflows.
  auto Empty = MakeSet({});
  // A negative zero divisor is refused too, even with no points to divide.
  EXPECT_THROW(Empty->Hedge(bfhDivide, -0.0, true), EFzyException);
  auto Tiny = MakeSet(kTriangle);
  // The smallest subnormal is not zero, but its reciprocal overflows. The division is refused and
  // the points are left unchanged.
  EXPECT_THROW(Tiny->Hedge(bfhDivide, std::numeric_limits<TFzyFloat>::denorm_min(), true), EFzyException);
  EXPECT_EQ(PointsOf(*Tiny), kTriangle);
}

TEST(FuzzySetHedgesOperators, NoInfiniteOrUndefinedValueEntersThePoints) {
  const TFzyFloat Inf = std::numeric_limits<TFzyFloat>::infinity();
  const TFzyFloat NaN = std::numeric_limits<TFzyFloat>::quiet_NaN();
  struct Case {
    TBaseFuzzyHedge Op;
    TFzyFloat Value;
    bool ModifyY;
  };
  // Each case would put a value that is not finite into the points. Adding NaN, cutting below
  // infinity and moving X by minus infinity do so directly. 4 * 1e308 overflows, and 0.5 to the
  // power -2000 is 2^2000, which overflows.
  const Case kCases[] = {
      {bfhAdd, NaN, true},        {bfhCutLess, Inf, true},  {bfhMultiply, -Inf, false},
      {bfhMultiply, 1e308, true}, {bfhPower, -2000, true},
  };
  for (const Case& C : kCases) {
    auto Set = MakeSet({{0, 0.5}, {5, 1}, {10, 4}});
    // Each case must throw and leave points, name and update count untouched.
    EXPECT_THROW(Set->Hedge(C.Op, C.Value, C.ModifyY), EFzyException) << BaseHedgeNames[C.Op] << C.Value;
    EXPECT_EQ(PointsOf(*Set), (TPoints{{0, 0.5}, {5, 1}, {10, 4}}));
    EXPECT_EQ(Set->GetName(), "high");
    EXPECT_EQ(Set->GetValues()->GetUpdateCount(), 0);
  }
  // A NaN operand is printed as "NAN" in the message.
  EXPECT_THROW_MSG(MakeSet(kTriangle)->Hedge(bfhAdd, NaN, true), EFzyException,
                   "Invalid hedge operation: \"high + NAN\".  The result is not a finite number");
}

TEST(FuzzySetHedgesOperators, AnOverflowingXIsHeldAtTheRangeEnd) {
  auto Set = MakeSet({{-10, 0}, {10, 1}});
  // -10 * 1e308 and 10 * 1e308 overflow to the infinities. On X they are held at the ends of the
  // unbounded range rather than refused.
  Set->Hedge(bfhMultiply, 1e308, false);
  EXPECT_EQ(PointsOf(*Set), (TPoints{{-2147483647.0, 0}, {2147483647.0, 1}}));
  // A degree that runs off to minus infinity is a negative degree, stored as 0.
  auto Low = MakeSet({{0, 4}});
  Low->Hedge(bfhMultiply, -1e308, true);
  EXPECT_EQ(PointsOf(*Low), (TPoints{{0, 0}}));
}

// ---------------------------------------------------------------------------------------------
// Slightly: plus A and not very A, normalized and sharpened

TEST(FuzzySetHedgesSlightly, IsTheCompositeOfItsParts) {
  // The hedged set is compared with the same steps done by hand: "very" then "not", "plus" on a
  // copy, their intersection, then normalize and "positively".
  auto Set = MakeSet(kTriangle);
  Set->Hedge(fhSlightly);

  auto T1 = MakeSet(kTriangle);
  T1->Hedge(fhVery);
  T1->Hedge(fhNot);
  auto T2 = MakeSet(kTriangle);
  T2->Hedge(fhPlus);
  // Intersection returns a new set, which R owns here.
  std::unique_ptr<TFuzzySet> R(T2->Intersection(T1.get()));
  R->Hedge(fhNormalize);
  R->Hedge(fhPositively);

  EXPECT_EQ(PointsOf(*Set), PointsOf(*R));
  EXPECT_DOUBLE_EQ(Height(*Set), 1);
  // Where the set is full, "not very" is empty; where it is empty, "plus" is.
  EXPECT_EQ(Set->DegreeOfMembership(5), 0);
  EXPECT_EQ(Set->DegreeOfMembership(0), 0);
  EXPECT_EQ(Set->DegreeOfMembership(10), 0);
  EXPECT_EQ(Set->GetName(), "slightly high");
  EXPECT_EQ(Set->GetExpression(), "[slightly high]");
  // All working blocks are closed once the hedge returns.
  EXPECT_EQ(Set->GetValues()->GetUpdateCount(), 0);
}

// A collection that records what it hears, to show the working sets coming and going.
class TLoggedCollection : public TOwnedCollection {
 public:
  // A collection of TFuzzySet items. Its destructor destroys the items while the override of
  // Notify is still in place.
  TLoggedCollection() : TOwnedCollection(nullptr, TFuzzySetClass::Of<TFuzzySet>()) {}
  ~TLoggedCollection() override { DestroyItems(); }
  std::vector<std::string> Log;

 protected:
  // The base Notify runs first. Only additions and extractions are logged, extractions with the
  // set's name.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    TOwnedCollection::Notify(Item, Action);
    if (Action == cnAdded) Log.push_back("added");
    if (Action == cnExtracting) Log.push_back("extracting " + static_cast<TFuzzySet*>(Item)->GetName());
  }
  // A null item stands for the whole collection and is logged as a bare "update".
  void Update(TCollectionItem* Item) override {
    TOwnedCollection::Update(Item);
    Log.push_back(Item == nullptr ? "update" : "update " + static_cast<TFuzzySet*>(Item)->GetName());
  }
};

TEST(FuzzySetHedgesSlightly, WorkingSetsLiveInTheCollectionInsideOneBlock) {
  TLoggedCollection Sets;
  auto* Set = static_cast<TFuzzySet*>(Sets.Add());
  Fill(*Set, kTriangle, "high");
  Sets.Log.clear();

  // The hedge adds its three working sets to the set's own collection and removes them again, so
  // the count returns to 1.
  Set->Hedge(fhSlightly);
  EXPECT_EQ(Sets.GetCount(), 1);
  EXPECT_EQ(Sets.GetUpdateCount(), 0);
  // The working sets are extracted in reverse order of creation. Then come one update of the whole
  // collection and one of the hedged set, each logged after its name was set.
  EXPECT_THAT(Sets.Log, ElementsAre("added", "added", "added",  // T1, T2, R
                                    "extracting positively [normalize [[plus high] and [not [very high]]]]",
                                    "extracting not [very high]", "extracting plus high",
                                    "update", "update slightly high"));
}

// The empty set fails inside normalize. No working set stays in the collection, the name is kept
// and both update counts are 0.
TEST(FuzzySetHedgesSlightly, AnEmptySetRaisesAndLeavesNoWorkingSet) {
  TLoggedCollection Sets;
  auto* Set = static_cast<TFuzzySet*>(Sets.Add());
  Set->SetName("high");
  EXPECT_THROW_MSG(Set->Hedge(fhSlightly), EFzyException,
                   "Invalid operation: \"Get Maximum Y Value\".  Fuzzy set is empty");
  EXPECT_EQ(Sets.GetCount(), 1);
  EXPECT_EQ(Sets.GetUpdateCount(), 0);
  EXPECT_EQ(Set->GetName(), "high");
  EXPECT_EQ(Set->GetValues()->GetUpdateCount(), 0);

  // A set without a collection throws in the same way and keeps its name.
  auto Alone = MakeSet({});
  EXPECT_THROW(Alone->Hedge(fhSlightly), EFzyException);
  EXPECT_EQ(Alone->GetName(), "high");
}

}  // namespace
}  // namespace tarnwick
