// The two-set walk and what rests on it: the visit order, Operator with its plateau collapse,
// naming and expression, the combiners under every operation, Iterate, Equals, the correlation
// strength, and the segment intersection test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "tarnwick/model/FuzzyLogic.h"
#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::Fill;
using test::kTriangle;
using test::Own;
using test::PointsOf;
using test::Pt;

// One call of the two-set walk: an X and the degree of the first set there, then an X and the
// degree of the second set. The defaulted equality lets ElementsAre compare whole visits.
struct Visit {
  TFzyFloat X1, Y1, X2, Y2;
  bool operator==(const Visit&) const = default;
};
// GoogleTest finds this PrintTo through argument-dependent lookup, so a failing expectation prints
// each visit as (X1, Y1 | X2, Y2) rather than as raw bytes.
void PrintTo(const Visit& V, std::ostream* Os) {
  *Os << "(" << V.X1 << ", " << V.Y1 << " | " << V.X2 << ", " << V.Y2 << ")";
}

// Opens the protected combiners, comparisons and segment tests to the tests; its results are
// of its own class.
class TProbeSet : public TFuzzySet {
 public:
  using TFuzzySet::TFuzzySet;
  using TFuzzySet::FMax;
  using TFuzzySet::FuzzyOperatorIntersectionBoundedSum;
  using TFuzzySet::FuzzyOperatorIntersectionProduct;
  using TFuzzySet::FuzzyOperatorMax;
  using TFuzzySet::FuzzyOperatorMaxOfMin;
  using TFuzzySet::FuzzyOperatorMean;
  using TFuzzySet::FuzzyOperatorMeanSqr;
  using TFuzzySet::FuzzyOperatorMeanSqrt;
  using TFuzzySet::FuzzyOperatorMin;
  using TFuzzySet::FuzzyOperatorMinThreshold;
  using TFuzzySet::FuzzyOperatorUnionBoundedSum;
  using TFuzzySet::FuzzyOperatorUnionMean;
  using TFuzzySet::FuzzyOperatorUnionProduct;
  using TFuzzySet::FuzzyOperatorUnionSum;
  using TFuzzySet::LineSegmentIntersects;

 protected:
  // ResultJoinsTheReceiversCollectionAndClass checks with dynamic_cast that a result made from a
  // probe is itself a TProbeSet. Returning a TProbeSet in the given collection here is what that
  // check relies on.
  TFuzzySet* NewInstance(TCollection* Collection) const override { return new TProbeSet(Collection); }
};

// A loose set of the probe class, whose results are probes too.
std::unique_ptr<TFuzzySet> MakeProbeSet(const std::vector<Pt>& Points, const std::string& Name) {
  // A null collection makes the set loose, so the unique_ptr is its only owner.
  auto Set = std::make_unique<TProbeSet>(nullptr);
  Set->SetName(Name);
  Fill(*Set, Points);
  return Set;
}

// Add creates the item inside Sets, so the collection owns it and the returned pointer does not.
// The static_cast assumes the collection's item class is TFuzzySet or derives from it, as it does
// for every collection passed in this file.
TFuzzySet* AddSet(TCollection& Sets, const std::vector<Pt>& Points, const std::string& Name) {
  auto* Set = static_cast<TFuzzySet*>(Sets.Add());
  Set->SetName(Name);
  Fill(*Set, Points);
  return Set;
}

// Every visit of the walk from A over B, in order.
std::vector<Visit> VisitsOf(const TFuzzySet& A, const TFuzzySet& B) {
  std::vector<Visit> Result;
  // The callback always returns false, so the walk never stops early and every visit is recorded.
  A.Iterate(&B, [&](TFzyFloat X1, TFzyFloat Y1, TFzyFloat X2, TFzyFloat Y2) {
    Result.push_back({X1, Y1, X2, Y2});
    return false;
  });
  return Result;
}

// Rises with slope 0.05, so its degree is 0.25 at X = 5, 0.4 at X = 8 and 0.5 at X = 10.
const std::vector<Pt> kLine = {{0, 0}, {20, 1}};
// A run at degree 0.5 from X 0 to 5.
const std::vector<Pt> kFlat = {{0, 0.5}, {5, 0.5}};

// ---------------------------------------------------------------------------------------------
// The walk

TEST(FuzzySetAlgebraWalk, TriangleAndLineVisitPointsAndTheCrossingInOrder) {
  // Tracing the crossing: the triangle's falling edge is (10 - X) / 5 and the line is X / 20. They
  // are equal where 40 - 4X = X, which gives X = 8 and degree 0.4.
  auto Tri = MakeProbeSet(kTriangle, "tri");
  auto Line = MakeProbeSet(kLine, "line");
  // Each point once, the shared first point as a pair; X = 8 crosses the falling edge. Touching
  // at the common start is no crossing.
  EXPECT_THAT(VisitsOf(*Tri, *Line), ElementsAre(Visit{0, 0, 0, 0}, Visit{5, 1, 5, 0.25}, Visit{8, 0.4, 8, 0.4},
                                                 Visit{10, 0, 10, 0.5}, Visit{20, 0, 20, 1}));
}

// At X = 5 the line is at 0.25, below the flat level, and at X = 20 it is at 1, above it, so
// exactly one crossing lies between them.
TEST(FuzzySetAlgebraWalk, FlatSetCrossesTheOtherLineAtItsLevelBeyondItsLastPoint) {
  auto Flat = MakeProbeSet(kFlat, "flat");
  auto Line = MakeProbeSet(kLine, "line");
  // Past its last point the flat set goes on at its level, which the line crosses at X = 10:
  // once, in order.
  EXPECT_THAT(VisitsOf(*Flat, *Line), ElementsAre(Visit{0, 0.5, 0, 0}, Visit{5, 0.5, 5, 0.25},
                                                  Visit{10, 0.5, 10, 0.5}, Visit{20, 0.5, 20, 1}));
  // The roles exchanged.
  EXPECT_THAT(VisitsOf(*Line, *Flat), ElementsAre(Visit{0, 0, 0, 0.5}, Visit{5, 0.25, 5, 0.5},
                                                  Visit{10, 0.5, 10, 0.5}, Visit{20, 1, 20, 0.5}));
}

// Each single point makes its set 0.5 everywhere, so no crossing exists. The two X values come out
// in ascending order whichever set receives the call.
TEST(FuzzySetAlgebraWalk, TwoSetsAtOneLevelVisitTheirPointsOnly) {
  auto Right = MakeProbeSet({{2, 0.5}}, "r");
  auto Left = MakeProbeSet({{1, 0.5}}, "l");
  EXPECT_THAT(VisitsOf(*Right, *Left), ElementsAre(Visit{1, 0.5, 1, 0.5}, Visit{2, 0.5, 2, 0.5}));
  EXPECT_THAT(VisitsOf(*Left, *Right), ElementsAre(Visit{1, 0.5, 1, 0.5}, Visit{2, 0.5, 2, 0.5}));
}

// A set without points has the degree 0 everywhere.
TEST(FuzzySetAlgebraWalk, OneEmptySetVisitsTheOthersPointsWithDegreeZero) {
  // The two expectations swap receiver and operand. In both, the empty set's degree comes out 0 at
  // each of the triangle's X values.
  auto Tri = MakeProbeSet(kTriangle, "tri");
  auto Empty = MakeProbeSet({}, "none");
  EXPECT_THAT(VisitsOf(*Tri, *Empty), ElementsAre(Visit{0, 0, 0, 0}, Visit{5, 1, 5, 0}, Visit{10, 0, 10, 0}));
  EXPECT_THAT(VisitsOf(*Empty, *Tri), ElementsAre(Visit{0, 0, 0, 0}, Visit{5, 0, 5, 1}, Visit{10, 0, 10, 0}));
}

TEST(FuzzySetAlgebraIterate, TellsWhetherTheComparisonStoppedTheWalk) {
  auto Tri = MakeProbeSet(kTriangle, "tri");
  auto Line = MakeProbeSet(kLine, "line");
  auto Empty = MakeProbeSet({}, "none");
  int Calls = 0;
  // The first visit is at X = 0 and the second at X = 5, so the comparison returns true on the
  // second call.
  EXPECT_TRUE(Tri->Iterate(Line.get(), [&](TFzyFloat X1, TFzyFloat, TFzyFloat, TFzyFloat) {
    ++Calls;
    return X1 == 5;
  }));
  EXPECT_EQ(Calls, 2);  // ends at once, at the visit of (5, 1)
  // A walk that the comparison never stops returns false, also when the operand has no points.
  EXPECT_FALSE(Tri->Iterate(Line.get(), [](TFzyFloat, TFzyFloat, TFzyFloat, TFzyFloat) { return false; }));
  EXPECT_FALSE(Tri->Iterate(Empty.get(), [](TFzyFloat, TFzyFloat, TFzyFloat, TFzyFloat) { return false; }));
  Calls = 0;
  // Two empty sets give no visits at all, yet Iterate still returns true.
  EXPECT_TRUE(Empty->Iterate(Empty.get(), [&](TFzyFloat, TFzyFloat, TFzyFloat, TFzyFloat) {
    ++Calls;
    return false;
  }));
  EXPECT_EQ(Calls, 0);
}

// ---------------------------------------------------------------------------------------------
// Operator, intersection and union

TEST(FuzzySetAlgebraOperator, TriangleAndLineIntersectAtTheCrossing) {
  auto Tri = MakeProbeSet(kTriangle, "tri");
  auto Line = MakeProbeSet(kLine, "line");
  // Own takes ownership of the raw result of a loose receiver, which belongs to no collection.
  auto R = Own(Tri->Intersection(Line.get()));
  // The repeated (0, 0) visits and the trailing run of zeros collapse.
  EXPECT_THAT(PointsOf(*R), ElementsAre(Pt{0, 0}, Pt{5, 0.25}, Pt{8, 0.4}, Pt{10, 0}));
  // An update count of 0 shows that building the result left no update open.
  EXPECT_EQ(R->GetValues()->GetUpdateCount(), 0);
}

TEST(FuzzySetAlgebraOperator, TriangleAndLineInAVariableOfRangeZeroToTwenty) {
  // This variable's collection receives the result, so after the call it holds three sets: tri,
  // line and the intersection.
  TFuzzyVariable Var(nullptr);
  Var.SetMaximum(20);
  TFuzzySet* Tri = AddSet(*Var.GetItems(), kTriangle, "tri");
  TFuzzySet* Line = AddSet(*Var.GetItems(), kLine, "line");
  TFuzzySet* R = Tri->Intersection(Line, foZadeh);
  EXPECT_EQ(R->GetCollection(), Var.GetItems());
  EXPECT_EQ(Var.GetItems()->GetCount(), 3);
  EXPECT_THAT(PointsOf(*R), ElementsAre(Pt{0, 0}, Pt{5, 0.25}, Pt{8, 0.4}, Pt{10, 0}));
}

TEST(FuzzySetAlgebraOperator, FlatSetAndLineResultIsOrderedByThePointStore) {
  auto Flat = MakeProbeSet(kFlat, "flat");
  auto Line = MakeProbeSet(kLine, "line");
  // The minimum at the visits X = 0, 5, 10 and 20 is 0, 0.25, 0.5 and 0.5. The point at X = 20
  // repeats the level of X = 10 and is not kept.
  auto R = Own(Flat->Intersection(Line.get()));
  EXPECT_THAT(PointsOf(*R), ElementsAre(Pt{0, 0}, Pt{5, 0.25}, Pt{10, 0.5}));
}

TEST(FuzzySetAlgebraOperator, IdenticalSetsReproduceTheSet) {
  // The second shape has its own plateau at degree 1 between X = 3 and 4. That plateau is kept
  // because its neighbours differ in degree, so both shapes come back point for point.
  for (const std::vector<Pt>& Shape : {kTriangle, std::vector<Pt>{{0, 0.2}, {3, 1}, {4, 1}, {9, 0.3}}}) {
    auto A = MakeProbeSet(Shape, "a");
    auto B = MakeProbeSet(Shape, "b");
    EXPECT_EQ(PointsOf(*Own(A->Intersection(B.get()))), Shape);
    EXPECT_EQ(PointsOf(*Own(A->Union(B.get()))), Shape);
    EXPECT_EQ(PointsOf(*Own(A->Intersection(A.get()))), Shape);
    // The strength is 1 because both copies peak at 1 at the same X.
    EXPECT_EQ(A->GetCorrelationStrength(B.get()), 1);
  }
}

TEST(FuzzySetAlgebraOperator, SetsTouchingAtAZeroVertexKeepItOnce) {
  // Both the crossings and the merge visit (5, 0), with degree 0; the point store still sees
  // the repeats as duplicates.
  auto A = MakeProbeSet({{0, 1}, {5, 0}, {10, 1}}, "a");
  auto B = MakeProbeSet({{0, 0.5}, {5, 0}, {10, 0.5}}, "b");
  // Each of these sets is 1 or 0.5 at the ends and 0 at X = 5, so the minimum is 0.5, 0, 0.5.
  EXPECT_THAT(PointsOf(*Own(A->Intersection(B.get()))), ElementsAre(Pt{0, 0.5}, Pt{5, 0}, Pt{10, 0.5}));
  auto Left = MakeProbeSet(kTriangle, "l");
  // This triangle starts at (10, 0), where kTriangle ends, so the union joins the two peaks
  // through a single zero point.
  auto Right = MakeProbeSet({{10, 0}, {15, 1}, {20, 0}}, "r");
  EXPECT_THAT(PointsOf(*Own(Left->Union(Right.get()))),
              ElementsAre(Pt{0, 0}, Pt{5, 1}, Pt{10, 0}, Pt{15, 1}, Pt{20, 0}));
}

TEST(FuzzySetAlgebraOperator, EqualDegreesThroughoutCollapseToTheLastPoint) {
  // Every visit's maximum is 0.5, so the union is a set flat at 0.5. That set is held by a single
  // point at X = 15.
  auto A = MakeProbeSet({{0, 0.5}, {10, 0.5}}, "a");
  auto B = MakeProbeSet({{5, 0.5}, {15, 0.5}}, "b");
  EXPECT_THAT(PointsOf(*Own(A->Union(B.get()))), ElementsAre(Pt{15, 0.5}));
}

TEST(FuzzySetAlgebraOperator, OneEmptySetCombinesTheOthersDegreesWithZeroWithoutCollapse) {
  // A plateau that the collapse would thin survives: one operand had no points.
  const std::vector<Pt> Plateau = {{0, 0.5}, {5, 0.5}, {10, 0.5}};
  const std::vector<Pt> Zeros = {{0, 0}, {5, 0}, {10, 0}};
  auto Set = MakeProbeSet(Plateau, "p");
  auto Empty = MakeProbeSet({}, "e");
  // Each minimum against the empty set is 0, giving three zero points that stay uncollapsed.
  EXPECT_EQ(PointsOf(*Own(Set->Intersection(Empty.get()))), Zeros);
  EXPECT_EQ(PointsOf(*Own(Empty->Union(Set.get()))), Plateau);
  EXPECT_EQ(PointsOf(*Own(Empty->Intersection(Set.get(), foProduct))), Zeros);
  // The mean with the empty set's 0 is (0.5 + 0) / 2 = 0.25 at each X.
  EXPECT_THAT(PointsOf(*Own(Empty->Intersection(Set.get(), foMean))),
              ElementsAre(Pt{0, 0.25}, Pt{5, 0.25}, Pt{10, 0.25}));
  auto Tri = MakeProbeSet({{0, 0}, {5, 0.7}, {10, 0}}, "t");
  // The strength against an empty set is 0 in both directions, even with a peak of 0.7 on the
  // other side.
  EXPECT_EQ(Tri->GetCorrelationStrength(Empty.get()), 0);
  EXPECT_EQ(Empty->GetCorrelationStrength(Tri.get()), 0);
  EXPECT_FALSE(Tri->Equals(Empty.get()));
}

TEST(FuzzySetAlgebraOperator, BothEmptyGiveAnEmptyNamedSet) {
  auto A = MakeProbeSet({}, "a");
  auto B = MakeProbeSet({}, "b");
  auto R = Own(A->Union(B.get()));
  EXPECT_THAT(PointsOf(*R), IsEmpty());
  EXPECT_EQ(R->GetName(), "a or b");
  EXPECT_EQ(R->GetExpression(), "a or b");
  // Two empty sets count as equal while their strength is 0, which is the opposite of how the
  // one-empty case above behaves.
  EXPECT_TRUE(A->Equals(B.get()));
  EXPECT_EQ(A->GetCorrelationStrength(B.get()), 0);
}

TEST(FuzzySetAlgebraOperator, NamesBracketBlanksAndExpressionsPreferTheOperandsExpression) {
  // "quite hot" contains a blank, so it is bracketed in the name. "cold" is not.
  auto Hot = MakeProbeSet(kTriangle, "quite hot");
  auto Cold = MakeProbeSet(kLine, "cold");
  // The expression takes the operand's expression "very cold" in place of its name, and brackets
  // it because of its blank.
  Cold->SetExpression("very cold");
  auto R = Own(Hot->Union(Cold.get(), foProduct));
  EXPECT_EQ(R->GetName(), "[quite hot] or-product cold");
  EXPECT_EQ(R->GetExpression(), "[quite hot] or-product [very cold]");
  EXPECT_EQ(R->GetSetType(), fstUserDefined);

  auto A = MakeProbeSet(kTriangle, "a");
  A->SetExpression("[x] and [y]");  // two groups, not one: bracketed again
  // In S's name, the whole name of R is bracketed as a single operand.
  auto S = Own(A->Intersection(R.get(), foMean));
  EXPECT_EQ(S->GetName(), "a and-mean [[quite hot] or-product cold]");
  EXPECT_EQ(S->GetExpression(), "[[x] and [y]] and-mean [[quite hot] or-product [very cold]]");
}

TEST(FuzzySetAlgebraOperator, ResultJoinsTheReceiversCollectionAndClass) {
  TOwnedCollection Sets(nullptr, TFuzzySetClass::Of<TFuzzySet>());
  // The receiver is in Sets, so the result is added to Sets and the count becomes 2.
  TFuzzySet* InSets = new TProbeSet(&Sets);
  InSets->SetName("a");
  Fill(*InSets, kTriangle);
  auto Loose = MakeProbeSet(kLine, "b");
  TFuzzySet* R = InSets->Intersection(Loose.get());
  EXPECT_EQ(R->TCollectionItem::GetCollection(), &Sets);
  EXPECT_EQ(Sets.GetCount(), 2);
  EXPECT_NE(dynamic_cast<TProbeSet*>(R), nullptr);
  // A freshly combined result reports GetDefined as false.
  EXPECT_FALSE(R->GetDefined());
  // With a loose receiver the result stays loose, even though the operand InSets belongs to a
  // collection.
  auto Free = Own(Loose->Intersection(InSets));
  EXPECT_EQ(Free->GetCollection(), nullptr);
  EXPECT_EQ(Sets.GetCount(), 2);
}

TEST(FuzzySetAlgebraOperator, AStoppedWalkSkipsThePlateauCollapse) {
  auto A = MakeProbeSet({{0, 0.5}, {5, 0.5}}, "a");
  auto B = MakeProbeSet({{0, 0.5}, {10, 0.5}}, "b");
  // Visits at X 0, 5 and 10, all at 0.5.
  int Calls = 0;
  // The custom combiner returns true on its second call, which stops the walk after the visits at
  // X = 0 and 5. Both points survive, while the full Union of the same sets collapses them to the
  // single point {10, 0.5}.
  auto Stopped = Own(A->Operator(B.get(), "or", [&](TFuzzySetValues* V, TFzyFloat X1, TFzyFloat Y1, TFzyFloat,
                                                   TFzyFloat Y2) {
    V->Add(X1, std::max(Y1, Y2));
    return ++Calls == 2;
  }));
  EXPECT_THAT(PointsOf(*Stopped), ElementsAre(Pt{0, 0.5}, Pt{5, 0.5}));
  // The expression is built from the keyword given to Operator.
  EXPECT_EQ(Stopped->GetExpression(), "a or b");
  EXPECT_THAT(PointsOf(*Own(A->Union(B.get()))), ElementsAre(Pt{10, 0.5}));
}

// A result that failed halfway is nobody's, in a collection as much as without one: it goes,
// its leaving reported as any set's (the leak checker would see a loose one otherwise).
TEST(FuzzySetAlgebraOperator, AnErrorInTheWalkLeavesNoResult) {
  TOwnedCollection Sets(nullptr, TFuzzySetClass::Of<TFuzzySet>());
  TFuzzySet* A = AddSet(Sets, kTriangle, "a");
  TFuzzySet* B = AddSet(Sets, kLine, "b");
  int Calls = 0;
  // Points are added before the throw on the second call, so the result already holds points when
  // the walk fails.
  const TFuzzyOperator Failing = [&](TFuzzySetValues* V, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat) {
    V->Add(X1 + 1, Y1);
    if (++Calls == 2) throw std::runtime_error("boom");
    return false;
  };
  EXPECT_THROW(static_cast<void>(A->Operator(B, "xor", Failing)), std::runtime_error);
  // Sets holds only A and B, in their order, so the half-built result was removed from the
  // collection.
  ASSERT_EQ(Sets.GetCount(), 2);
  EXPECT_EQ(Sets.GetItem(0), A);
  EXPECT_EQ(Sets.GetItem(1), B);

  auto Loose = MakeProbeSet(kTriangle, "c");
  Calls = 0;
  // With a loose receiver the failing result never entered Sets either.
  EXPECT_THROW(static_cast<void>(Loose->Operator(B, "xor", Failing)), std::runtime_error);
  EXPECT_EQ(Sets.GetCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Operations and combiners

TEST(FuzzySetAlgebraCombiners, EachAppendsX1WithItsDegree) {
  using TCombiner = bool (*)(TFuzzySetValues*, TFzyFloat, TFzyFloat, TFzyFloat, TFzyFloat);
  struct Case {
    const char* Name;
    TCombiner Combine;
    TFzyFloat Expected;
  };
  // All cases combine Y1 = 0.8 and Y2 = 0.6. UnionMean weights the smaller degree 2 and the larger
  // 4: (1.2 + 3.2) / 6 = 0.733. MeanSqr is 0.7 squared. UnionProduct is 0.8 + 0.6 - 0.48.
  // IntersectionBoundedSum is 0.8 + 0.6 - 1. UnionBoundedSum caps 1.4 at 1, while UnionSum leaves
  // it at 1.4.
  const Case kCases[] = {
      {"Min", &TProbeSet::FuzzyOperatorMin, 0.6},
      {"Max", &TProbeSet::FuzzyOperatorMax, 0.8},
      {"Mean", &TProbeSet::FuzzyOperatorMean, 0.7},
      {"UnionMean", &TProbeSet::FuzzyOperatorUnionMean, (2 * 0.6 + 4 * 0.8) / 6},
      {"MeanSqr", &TProbeSet::FuzzyOperatorMeanSqr, 0.49},
      {"MeanSqrt", &TProbeSet::FuzzyOperatorMeanSqrt, std::sqrt(0.7)},
      {"IntersectionProduct", &TProbeSet::FuzzyOperatorIntersectionProduct, 0.48},
      {"UnionProduct", &TProbeSet::FuzzyOperatorUnionProduct, 0.92},
      {"IntersectionBoundedSum", &TProbeSet::FuzzyOperatorIntersectionBoundedSum, 0.4},
      {"UnionBoundedSum", &TProbeSet::FuzzyOperatorUnionBoundedSum, 1},
      {"UnionSum", &TProbeSet::FuzzyOperatorUnionSum, 1.4},
  };
  for (const Case& C : kCases) {
    TFuzzySetValues Scratch(nullptr);
    // X2 = 7 differs from X1 = 3, which shows that only X1 is stored. Returning false lets the
    // walk continue.
    EXPECT_FALSE(C.Combine(&Scratch, 3, 0.8, 7, 0.6)) << C.Name;
    ASSERT_EQ(Scratch.GetCount(), 1) << C.Name;
    EXPECT_EQ(Scratch[0]->GetX(), 3) << C.Name;
    EXPECT_DOUBLE_EQ(Scratch[0]->GetY(), C.Expected) << C.Name;
  }
  // Bounded in both directions where the operation says so.
  TFuzzySetValues Scratch(nullptr);
  // 0.2 + 0.3 - 1 = -0.5 is raised to 0. The bounded union's 0.5 stays, being below 1.
  TProbeSet::FuzzyOperatorIntersectionBoundedSum(&Scratch, 0, 0.2, 0, 0.3);
  TProbeSet::FuzzyOperatorUnionBoundedSum(&Scratch, 1, 0.2, 1, 0.3);
  EXPECT_EQ(Scratch[0]->GetY(), 0);
  EXPECT_DOUBLE_EQ(Scratch[1]->GetY(), 0.5);
}

TEST(FuzzySetAlgebraOperations, EveryOperationPicksItsKeywordAndCombiner) {
  struct Case {
    TFuzzyOperation Op;
    const char* AndName;
    TFzyFloat And;
    const char* OrName;
    TFzyFloat Or;
  };
  // The keyword after "and-" or "or-" names the operation. For foMeanSqr and foMeanSqrt the
  // intersection and the union give the same degree.
  const Case kCases[] = {
      {foZadeh, "a and b", 0.6, "a or b", 0.8},
      {foMean, "a and-mean b", 0.7, "a or-mean b", (2 * 0.6 + 4 * 0.8) / 6},
      {foMeanSqr, "a and-meansqr b", 0.49, "a or-meansqr b", 0.49},
      {foMeanSqrt, "a and-meansqrt b", std::sqrt(0.7), "a or-meansqrt b", std::sqrt(0.7)},
      {foProduct, "a and-product b", 0.48, "a or-product b", 0.92},
      {foBoundedSum, "a and-boundedsum b", 0.4, "a or-boundedsum b", 1},
  };
  // Two single points on one X: one merge visit with degrees 0.8 and 0.6.
  auto A = MakeProbeSet({{5, 0.8}}, "a");
  auto B = MakeProbeSet({{5, 0.6}}, "b");
  for (const Case& C : kCases) {
    auto And = Own(A->Intersection(B.get(), C.Op));
    EXPECT_EQ(And->GetName(), C.AndName);
    ASSERT_EQ(And->GetValues()->GetCount(), 1) << C.AndName;
    EXPECT_EQ(And->GetValues()->GetItem(0)->GetX(), 5);
    EXPECT_DOUBLE_EQ(And->GetValues()->GetItem(0)->GetY(), C.And) << C.AndName;
    auto Or = Own(A->Union(B.get(), C.Op));
    EXPECT_EQ(Or->GetName(), C.OrName);
    ASSERT_EQ(Or->GetValues()->GetCount(), 1) << C.OrName;
    EXPECT_DOUBLE_EQ(Or->GetValues()->GetItem(0)->GetY(), C.Or) << C.OrName;
  }
  // Leaving out the operation gives exactly the foZadeh result, for both the intersection and the
  // union.
  EXPECT_EQ(PointsOf(*Own(A->Intersection(B.get()))), PointsOf(*Own(A->Intersection(B.get(), foZadeh))));
  EXPECT_EQ(PointsOf(*Own(A->Union(B.get()))), PointsOf(*Own(A->Union(B.get(), foZadeh))));
}

TEST(FuzzySetAlgebraOperations, SumUnionExceedsOneAndSumIntersectionRaises) {
  TOwnedCollection Sets(nullptr, TFuzzySetClass::Of<TFuzzySet>());
  TFuzzySet* A = AddSet(Sets, kTriangle, "a");
  TFuzzySet* B = AddSet(Sets, kTriangle, "b");
  // The sum union has no cap, so two peaks of 1 add up to 2.
  TFuzzySet* Sum = A->Union(B, foSum);
  EXPECT_EQ(Sum->GetName(), "a or-sum b");
  EXPECT_THAT(PointsOf(*Sum), ElementsAre(Pt{0, 0}, Pt{5, 2}, Pt{10, 0}));
  // foSum is valid only for a union. Out-of-range values are reported by their number, foSum by
  // its name.
  EXPECT_THROW_MSG(static_cast<void>(A->Intersection(B, foSum)), EFzyException, "Invalid fuzzy operation: \"foSum:");
  EXPECT_THROW_MSG(static_cast<void>(A->Intersection(B, static_cast<TFuzzyOperation>(7))), EFzyException,
                   "Invalid fuzzy operation: \"7:");
  EXPECT_THROW_MSG(static_cast<void>(A->Union(B, static_cast<TFuzzyOperation>(9))), EFzyException,
                   "Invalid fuzzy operation: \"9:");
  // The three sets are a, b and the sum union.
  EXPECT_EQ(Sets.GetCount(), 3);  // no set was made for the failures
}

// ---------------------------------------------------------------------------------------------
// Equals and the correlation strength

TEST(FuzzySetAlgebraEquals, LooseSetsMatchWhenTheyOverlapAboveOneHundredth) {
  // Tri ends at degree 0 by X = 10 and Far starts at degree 0 at X = 20, so their overlap is 0
  // everywhere. Tri against Line reaches 0.4 at X = 8.
  auto Tri = MakeProbeSet(kTriangle, "tri");
  auto Far = MakeProbeSet({{20, 0}, {25, 1}, {30, 0}}, "far");
  auto Line = MakeProbeSet(kLine, "line");
  auto Faint = MakeProbeSet({{0, 0.005}, {30, 0.005}}, "faint");
  auto Low = MakeProbeSet({{0, 0.01}, {30, 0.01}}, "low");
  EXPECT_FALSE(Tri->Equals(Far.get()));
  EXPECT_TRUE(Tri->Equals(Line.get()));
  EXPECT_FALSE(Tri->Equals(Faint.get()));
  EXPECT_TRUE(Tri->Equals(Low.get()));  // at the threshold counts
  auto Probe = static_cast<TProbeSet*>(Tri.get());
  // This is called on the receiver with no point list. It returns true, which stops the walk, when
  // the minimum reaches 0.01, and false below that.
  EXPECT_TRUE(Probe->FuzzyOperatorMinThreshold(0, 0.01, 0, 0.5));
  EXPECT_FALSE(Probe->FuzzyOperatorMinThreshold(0, 0.5, 0, 0.009));
}

TEST(FuzzySetAlgebraEquals, ComparesWithTheVariablesThreshold) {
  TFuzzyVariable Var(nullptr);
  Var.SetMaximum(30);
  TFuzzySet* Tri = AddSet(*Var.GetItems(), kTriangle, "tri");
  TFuzzySet* Far = AddSet(*Var.GetItems(), {{20, 0}, {25, 1}, {30, 0}}, "far");
  TFuzzySet* Line = AddSet(*Var.GetItems(), kLine, "line");
  // A new variable starts with threshold 0.
  ASSERT_EQ(Var.GetThreshold(), 0);
  // Tri and Far share no positive degree, yet at threshold 0 they still count as equal.
  EXPECT_TRUE(Tri->Equals(Far));  // threshold 0: any two sets
  Var.SetThreshold(0.4);
  EXPECT_TRUE(Tri->Equals(Line));  // min reaches 0.4 at the crossing X = 8
  Var.SetThreshold(0.41);
  EXPECT_FALSE(Tri->Equals(Line));
}

TEST(FuzzySetAlgebraCorrelation, StrengthIsTheHeightOfTheIntersectionAndStaysInFMax) {
  auto Tri = MakeProbeSet(kTriangle, "tri");
  auto Line = MakeProbeSet(kLine, "line");
  // The strength is the largest minimum over the walk: 0.4, at the crossing X = 8.
  EXPECT_EQ(Tri->GetCorrelationStrength(Line.get()), 0.4);
  EXPECT_EQ(static_cast<TProbeSet*>(Tri.get())->FMax, 0.4);
  EXPECT_EQ(Tri->FuzzyEquals(Line.get()), 0.4);
  auto Far = MakeProbeSet({{20, 0}, {25, 1}, {30, 0}}, "far");
  // Against Far the answer is 0, not the 0.4 left in FMax, so FMax is reset before each walk.
  EXPECT_EQ(Tri->GetCorrelationStrength(Far.get()), 0);  // starts afresh each time

  TProbeSet Probe(nullptr);
  // Each call keeps the larger of FMax and min(Y1, Y2): min(0.3, 0.7) = 0.3, then min(0.9, 0.2) =
  // 0.2 does not replace it. Both calls return false, so the walk would go on.
  EXPECT_FALSE(Probe.FuzzyOperatorMaxOfMin(0, 0.3, 0, 0.7));
  EXPECT_FALSE(Probe.FuzzyOperatorMaxOfMin(0, 0.9, 0, 0.2));
  EXPECT_EQ(Probe.FMax, 0.3);
}

// The strength skips the degree lookups that cannot raise the running maximum; over random
// pairs rich in ties, shared and nearly shared X, vertical edges and flat runs it must give the
// bits the whole walk gives, taking the largest min(Y1, Y2) of every visit.
TEST(FuzzySetAlgebraCorrelation, StrengthMatchesTheMaximumOverEveryVisitOfTheWalk) {
  // A fixed seed makes a failing pair come back on every run.
  std::mt19937 Random(20261210);
  // Gives an integer in [0, N).
  auto Pick = [&Random](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
  auto RandomPoints = [&] {
    std::vector<Pt> Points;
    // Counts from 0 to 6, so empty sets occur too.
    const int Count = Pick(7);
    for (int K = 0; K < Count; ++K) {
      // X on a coarse grid, sometimes nudged within (or just past) the tolerance.
      TFzyFloat X = Pick(9);
      if (Pick(4) == 0) X += Pick(2) == 0 ? 0.5e-4 : 2e-4;
      // Y on a grid of common degrees, or anywhere in [0, 1].
      const TFzyFloat Y = Pick(2) == 0 ? Pick(5) / 4.0 : std::uniform_real_distribution<TFzyFloat>(0, 1)(Random);
      Points.push_back({X, Y});
    }
    return Points;
  };
  // Comparing bit patterns catches even the smallest rounding difference between the shortcut and
  // the full walk.
  auto Bits = [](TFzyFloat V) {
    std::uint64_t B;
    std::memcpy(&B, &V, sizeof B);
    return B;
  };
  for (int Pair = 0; Pair < 4000; ++Pair) {
    auto A = MakeProbeSet(RandomPoints(), "a");
    auto B = MakeProbeSet(RandomPoints(), "b");
    // Starting at 0 gives an empty walk the strength 0, as for empty sets.
    TFzyFloat Want = 0;
    for (const Visit& V : VisitsOf(*A, *B)) {
      const TFzyFloat M = std::min(V.Y1, V.Y2);
      if (M > Want) Want = M;
    }
    // ASSERT stops at the first mismatch and prints both point lists, so the pair can be rebuilt.
    ASSERT_EQ(Bits(A->GetCorrelationStrength(B.get())), Bits(Want))
        << "pair " << Pair << ": " << ::testing::PrintToString(PointsOf(*A)) << " against "
        << ::testing::PrintToString(PointsOf(*B));
  }
}

// A strength asked again is the walk's over the points as they are then: after any change of
// either set, between the same two sets and between others with the same points, it equals
// the strength of fresh copies, and FMax holds it each time.
TEST(FuzzySetAlgebraCorrelation, AskedAgainItFollowsEveryChangeOfEitherSet) {
  auto Term = MakeProbeSet(kTriangle, "term");
  // A spike at X = 4: vertical edges up to 1 and back down to 0.
  auto Reading = MakeProbeSet({{4, 0}, {4, 1}, {4, 0}}, "reading");
  // Fresh copies built from the current points give the expected strength. Asking twice per check
  // catches a value kept from an earlier call, and FMax is checked after each answer.
  auto Check = [&](const TFuzzySet& A, const TFuzzySet& B, const char* Where) {
    auto FreshA = MakeProbeSet(PointsOf(A), "a");
    auto FreshB = MakeProbeSet(PointsOf(B), "b");
    const TFzyFloat Want = FreshA->GetCorrelationStrength(FreshB.get());
    for (int Ask = 0; Ask < 2; ++Ask) {
      EXPECT_EQ(A.GetCorrelationStrength(&B), Want) << Where << ", asked " << Ask + 1 << " times";
      EXPECT_EQ(static_cast<const TProbeSet&>(A).FMax, Want) << Where;
    }
  };
  Check(*Term, *Reading, "at first");
  // Each step below changes one set by a different route before checking: CreateCrispValue, SetY
  // or SetX on a stored point, Hedge, and Clear.
  Reading->CreateCrispValue(7);
  Check(*Term, *Reading, "a new reading");
  (*Term->GetValues())[1]->SetY(0.5);
  Check(*Term, *Reading, "a lower peak");
  (*Reading->GetValues())[1]->SetX(2);
  Check(*Term, *Reading, "the reading's spike moved");
  Reading->Hedge(bfhMultiply, 0.5, true);
  Check(*Term, *Reading, "a hedged reading");
  Term->GetValues()->Clear();
  Check(*Term, *Reading, "an emptied term");
  Check(*Reading, *Term, "the other way round");

  // Another pair with the same points, and a pair of two empty sets, each after the other.
  auto Other = MakeProbeSet(kTriangle, "other");
  auto Spike = MakeProbeSet({{5, 0}, {5, 1}, {5, 0}}, "spike");
  Check(*Other, *Spike, "another pair");
  Check(*Other, *Reading, "another reading");
  // Probes on the stack with no collection and no points.
  TProbeSet Empty1(nullptr);
  TProbeSet Empty2(nullptr);
  Check(Empty1, Empty2, "two empty sets");
  Check(*Other, Empty2, "against an empty set");
}

// ---------------------------------------------------------------------------------------------
// Segment intersection

struct SegmentCase {
  // Labels the case in failure messages.
  const char* Name;
  TFzyFloat AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2;
  // Whether the two segments are expected to meet. X and Y give the expected point and are ignored
  // when they do not meet.
  bool Meet;
  TFzyFloat X, Y;
};

// For collinear or upright overlaps, the point reported is the far end of the shared stretch: (10,
// 1), (4, 0.5), and (3, 0.7) going up. "Lines meet beyond A": the lines cross at X = 6, past A's
// end at 1. "Near parallel": B is offset by 2^-18 at each end, so the two cross at X = 4, degree
// 0.5. A point 5e-5 above B's line does not count as lying on it. The large case uses X values
// beyond 2^31.
const SegmentCase kSegmentCases[] = {
    {"crossing", 5, 1, 10, 0, 0, 0, 20, 1, true, 8, 0.4},
    {"parallel", 0, 0, 10, 1, 0, 1, 10, 2, false, 0, 0},
    {"collinear, A ends first", 0, 0, 10, 1, 5, 0.5, 20, 2, true, 10, 1},
    {"collinear, B ends first", 0, 0, 8, 1, 2, 0.25, 4, 0.5, true, 4, 0.5},
    {"collinear, apart", 0, 0, 2, 0.25, 4, 0.5, 8, 1, false, 0, 0},
    {"collinear, touching", 0, 0, 4, 0.5, 4, 0.5, 8, 1, true, 4, 0.5},
    {"upright, one above the other", 3, 0, 3, 0.4, 3, 0.6, 3, 1, false, 0, 0},
    {"upright, overlapping", 3, 0, 3, 0.7, 3, 0.5, 3, 1, true, 3, 0.7},
    {"lines meet beyond A", 0, 0, 1, 0.5, 3, 0, 4, 1, false, 0, 0},
    {"lines meet before B", 0, 0, 10, 5, 6, 0, 7, -1, false, 0, 0},
    {"point A on B", 5, 0.25, 5, 0.25, 0, 0, 20, 1, true, 5, 0.25},
    {"point A off B", 5, 0.5, 5, 0.5, 0, 0, 20, 1, false, 0, 0},
    {"point A on B's line past its end", 25, 1.25, 25, 1.25, 0, 0, 20, 1, false, 0, 0},
    {"point B on A's line before its start", 0, 0.5, 10, 1, -10, 0, -10, 0, false, 0, 0},
    {"point A near but not on B", 5, 0.25005, 5, 0.25005, 0, 0, 20, 1, false, 0, 0},
    {"point B on A", 0, 0, 20, 1, 5, 0.25, 5, 0.25, true, 5, 0.25},
    {"two equal points", 3, 0.5, 3, 0.5, 3, 0.5, 3, 0.5, true, 3, 0.5},
    {"two points at one level", 2, 0.5, 2, 0.5, 1, 0.5, 1, 0.5, false, 0, 0},
    {"vertical A, flat B", 4, 0, 4, 1, 0, 0.5, 10, 0.5, true, 4, 0.5},
    {"vertical B", 0, 0, 10, 1, 3, 0, 3, 1, true, 3, 0.3},
    {"beyond the unbounded range", 2e9, 0, 4e9, 1, 2e9, 1, 4e9, 0, true, 3e9, 0.5},
    {"short segments crossing", 0, 0, 0.004, 0.004, 0, 0.004, 0.004, 0, true, 0.002, 0.002},
    {"near parallel, crossing", 0, 0, 8, 1, 0, 0x1p-18, 8, 1 - 0x1p-18, true, 4, 0.5},
};

TEST(FuzzySetAlgebraSegments, CoordinateForm) {
  for (const SegmentCase& C : kSegmentCases) {
    // -99 lies outside every expected value, so it shows whether a miss left the outputs
    // untouched.
    TFzyFloat X = -99;
    TFzyFloat Y = -99;
    EXPECT_EQ(TProbeSet::LineSegmentIntersects(C.AX1, C.AY1, C.AX2, C.AY2, C.BX1, C.BY1, C.BX2, C.BY2, X, Y),
              C.Meet)
        << C.Name;
    if (C.Meet) {
      // X is compared exactly and Y within DOUBLE_EQ's tolerance.
      EXPECT_EQ(X, C.X) << C.Name;
      EXPECT_DOUBLE_EQ(Y, C.Y) << C.Name;
    } else {
      EXPECT_EQ(X, -99) << C.Name;  // untouched
      EXPECT_EQ(Y, -99) << C.Name;
    }
  }
}

TEST(FuzzySetAlgebraSegments, PointFormGivesTheSameNumbersInAPointOfNoList) {
  for (const SegmentCase& C : kSegmentCases) {
    // Stand-alone points with no owning list.
    TFuzzySetValue A1(nullptr), A2(nullptr), B1(nullptr), B2(nullptr);
    A1.SetValue(C.AX1, C.AY1);
    A2.SetValue(C.AX2, C.AY2);
    B1.SetValue(C.BX1, C.BY1);
    B2.SetValue(C.BX2, C.BY2);
    // The pointer form returns null when the segments do not meet, otherwise a new point that the
    // caller owns.
    std::unique_ptr<TFuzzySetValue> P = TProbeSet::LineSegmentIntersects(&A1, &A2, &B1, &B2);
    TFzyFloat X = 0;
    TFzyFloat Y = 0;
    const bool Meet = TProbeSet::LineSegmentIntersects(C.AX1, C.AY1, C.AX2, C.AY2, C.BX1, C.BY1, C.BX2, C.BY2, X, Y);
    ASSERT_EQ(P != nullptr, Meet) << C.Name;
    if (P) {
      EXPECT_EQ(P->GetCollection(), nullptr);
      // Exact equality: both forms must give the same numbers bit for bit.
      EXPECT_EQ(P->GetX(), X) << C.Name;
      EXPECT_EQ(P->GetY(), Y) << C.Name;
    }
  }
}

}  // namespace
}  // namespace tarnwick
