// The set algebra held to what its operations mean, with the expectation computed apart from
// the code under test: a Zadeh union is the pointwise max of its operands' degrees and an
// intersection the min, the correlation strength is the height of their min, Equals and
// FuzzyEquals agree with it, and every other operation's points are its combiner applied to the
// operands' degrees at their X. The operands are random, with the shapes that trip such
// algorithms (vertices on a shared grid, points in line with an edge, vertical edges, sets over
// part of the range, plateaus, dense curves), and the faults found so far stand in a table.
// Both model forms run every check, and must give the same points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "IModelTestSupport.h"
#include "MembershipMeaning.h"
#include "ModelTestSupport.h"
#include "tarnwick/model/FuzzyLogic.h"
#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/model/IFuzzyLogic.h"

namespace tarnwick {
namespace {

using test::kAt;
using test::kLeft;
using test::kRight;
using test::Pt;
using test::TPairMeaning;
using test::TReference;

std::string Describe(const std::vector<Pt>& A, const std::vector<Pt>& B) {
  return "A = " + ::testing::PrintToString(A) + ", B = " + ::testing::PrintToString(B);
}

struct TCombinedOperation {
  const char* Name;
  bool Union;
  TFuzzyOperation Operation;
  std::function<double(double, double)> Combine;
};

// Every operation but the Zadeh ones, with its degree written out here.
const std::vector<TCombinedOperation>& CombinedOperations() {
  static const std::vector<TCombinedOperation> kOperations = {
      {"and-mean", false, foMean, [](double A, double B) { return (A + B) / 2; }},
      {"and-meansqr", false, foMeanSqr, [](double A, double B) { return (A + B) / 2 * ((A + B) / 2); }},
      {"and-meansqrt", false, foMeanSqrt, [](double A, double B) { return std::sqrt((A + B) / 2); }},
      {"and-product", false, foProduct, [](double A, double B) { return A * B; }},
      {"and-boundedsum", false, foBoundedSum, [](double A, double B) { return std::max(0.0, A + B - 1); }},
      {"or-mean", true, foMean, [](double A, double B) { return (2 * std::min(A, B) + 4 * std::max(A, B)) / 6; }},
      {"or-meansqr", true, foMeanSqr, [](double A, double B) { return (A + B) / 2 * ((A + B) / 2); }},
      {"or-meansqrt", true, foMeanSqrt, [](double A, double B) { return std::sqrt((A + B) / 2); }},
      {"or-product", true, foProduct, [](double A, double B) { return A + B - A * B; }},
      {"or-boundedsum", true, foBoundedSum, [](double A, double B) { return std::min(1.0, A + B); }},
      {"or-sum", true, foSum, [](double A, double B) { return A + B; }},
  };
  return kOperations;
}

// ---------------------------------------------------------------------------------------------
// Both forms

// What one form gave for one pair of operands.
struct TOutcome {
  std::vector<Pt> A, B;  // the operands as their point lists hold them
  std::vector<Pt> Union, Intersection;
  std::vector<std::vector<Pt>> Combined;  // in the order of CombinedOperations
  double Strength = 0;
  double Threshold = 0;
  bool Equal = false;
  double FuzzyEqual = 0;
};

// The owned form: loose sets, or sets of a variable over [0, 10].
TOutcome OwnedOutcome(const std::vector<Pt>& PA, const std::vector<Pt>& PB, bool InVariable) {
  TFuzzyVariable Variable(nullptr);
  Variable.SetMaximum(10);
  std::unique_ptr<TFuzzySet> LooseA, LooseB;
  TFuzzySet* A;
  TFuzzySet* B;
  if (InVariable) {
    A = static_cast<TFuzzySet*>(Variable.GetItems()->Add());
    B = static_cast<TFuzzySet*>(Variable.GetItems()->Add());
    A->SetName("a");
    B->SetName("b");
    test::Fill(*A, PA);
    test::Fill(*B, PB);
  } else {
    LooseA = test::MakeSet(PA, "a");
    LooseB = test::MakeSet(PB, "b");
    A = LooseA.get();
    B = LooseB.get();
  }
  TOutcome Out;
  Out.A = test::PointsOf(*A);
  Out.B = test::PointsOf(*B);
  Out.Union = test::PointsOf(*test::Own(A->Union(B)));
  Out.Intersection = test::PointsOf(*test::Own(A->Intersection(B)));
  for (const TCombinedOperation& Op : CombinedOperations())
    Out.Combined.push_back(test::PointsOf(
        *test::Own(Op.Union ? A->Union(B, Op.Operation) : A->Intersection(B, Op.Operation))));
  Out.Strength = A->GetCorrelationStrength(B);
  Out.Threshold = InVariable ? Variable.GetThreshold() : 0.01;
  Out.Equal = A->Equals(B);
  Out.FuzzyEqual = A->FuzzyEquals(B);
  return Out;
}

// The counted form: sets of no variable, or of a counted variable over [0, 10].
TOutcome CountedOutcome(const std::vector<Pt>& PA, const std::vector<Pt>& PB, bool InVariable) {
  const Intf<IFuzzyVariable> Variable = test::MakeIVariable("v", 0, 10);
  IFuzzyVariable* Owner = InVariable ? Variable.get() : nullptr;
  const Intf<IFuzzySet> A = test::MakeISet(Owner, "a", PA);
  const Intf<IFuzzySet> B = test::MakeISet(Owner, "b", PB);
  TOutcome Out;
  Out.A = test::PointsOf(A);
  Out.B = test::PointsOf(B);
  Out.Union = test::PointsOf(A->Union(B.get()));
  Out.Intersection = test::PointsOf(A->Intersection(B.get()));
  for (const TCombinedOperation& Op : CombinedOperations())
    Out.Combined.push_back(
        test::PointsOf(Op.Union ? A->Union(B.get(), Op.Operation) : A->Intersection(B.get(), Op.Operation)));
  Out.Strength = A->GetCorrelationStrength(B.get());
  Out.Threshold = InVariable ? Variable->GetThreshold() : 0.01;
  Out.Equal = A->Equals(B.get());
  Out.FuzzyEqual = A->FuzzyEquals(B.get());
  return Out;
}

// Every check of meaning on one form's outcome; Where names the pair and the form.
void ExpectMeaning(const TPairMeaning& Meaning, const TOutcome& Out, const std::string& Where) {
  const std::string Pair = Describe(Out.A, Out.B);
  EXPECT_LE(Meaning.WorstDifference(Out.Union, true), 1e-4)
      << Where << ": union " << ::testing::PrintToString(Out.Union) << " of " << Pair;
  EXPECT_LE(Meaning.WorstDifference(Out.Intersection, false), 1e-4)
      << Where << ": intersection " << ::testing::PrintToString(Out.Intersection) << " of " << Pair;
  const double Height = Meaning.HeightOfMin();
  EXPECT_NEAR(Out.Strength, Height, 1e-9) << Where << ": correlation strength of " << Pair;
  EXPECT_NEAR(Out.FuzzyEqual, Out.Strength, 1e-6) << Where << ": FuzzyEquals of " << Pair;
  if (std::fabs(Height - Out.Threshold) > 1e-9 || Out.A.empty() || Out.B.empty()) {
    EXPECT_EQ(Out.Equal, (Out.A.empty() && Out.B.empty()) || Height >= Out.Threshold)
        << Where << ": Equals at threshold " << Out.Threshold << " of " << Pair;
  }
  for (std::size_t K = 0; K < Out.Combined.size(); ++K) {
    const TCombinedOperation& Op = CombinedOperations()[K];
    EXPECT_EQ(Meaning.PointNotCombined(Out.Combined[K], Op.Combine), -1)
        << Where << ": " << Op.Name << " " << ::testing::PrintToString(Out.Combined[K]) << " of " << Pair;
  }
}

// Both forms on A and B: each means what it should, and the two agree to the bit.
void ExpectBothForms(const std::vector<Pt>& A, const std::vector<Pt>& B, bool InVariable, const std::string& Where) {
  const TOutcome Owned = OwnedOutcome(A, B, InVariable);
  const TOutcome Counted = CountedOutcome(A, B, InVariable);
  ASSERT_EQ(Owned.A, Counted.A) << Where;
  ASSERT_EQ(Owned.B, Counted.B) << Where;
  const TPairMeaning Meaning(Owned.A, Owned.B);
  ExpectMeaning(Meaning, Owned, Where + ", owned form");
  ExpectMeaning(Meaning, Counted, Where + ", counted form");
  EXPECT_EQ(Owned.Union, Counted.Union) << Where;
  EXPECT_EQ(Owned.Intersection, Counted.Intersection) << Where;
  EXPECT_EQ(Owned.Combined, Counted.Combined) << Where;
  EXPECT_EQ(Owned.Strength, Counted.Strength) << Where;
}

class FuzzySetMeaning : public test::CountingTest {};

// ---------------------------------------------------------------------------------------------
// The faults found

struct TDegreeCase {
  const char* Name;
  std::vector<Pt> A, B;
  bool Union;
  double X, Want;
};

const TDegreeCase kFaults[] = {
    // A crossing where there is none: v's last edge, extended, passes through hot's first point.
    {"sets that touch at a foot in line with an edge", {{10, 1}, {15, 0.5}, {20, 0}}, {{20, 0}, {30, 1}, {40, 1}},
     false, 15, 0},
    // B's points used up, its last point lies on the line of A's later edge.
    {"a last point in line with the other's later edge",
     {{0, 0}, {0.15, 0.3}, {0.65, 0.3}, {0.85, 0.7}},
     {{0, 0}, {0.5, 0}, {0.55, 0.1}},
     true, 0.55, 0.3},
    // a's flat start, before its first point, crosses b's edge: two crossings missed.
    {"a flat start crossing an edge, union", {{0.3, 0.5}, {0.6, 0.5}, {0.8, 0}}, {{0, 1}, {0.4, 0}}, true, 0.25,
     0.5},
    {"a flat start crossing an edge, intersection", {{0.3, 0.5}, {0.6, 0.5}, {0.8, 0}}, {{0, 1}, {0.4, 0}}, false,
     0.15, 0.5},
    // A step up and a step down on one X: each set's degree there is 1.
    {"opposite vertical edges on one X", {{5, 0}, {5, 1}}, {{5, 1}, {5, 0}}, false, 5, 1},
    // Three points on one X in each set, the highest at opposite ends: more visits on that X
    // than the point store keeps there once it thins the result, and the last of them, where
    // the sets go on, must stay.
    {"long vertical edges on one X",
     {{0, 0.25}, {0, 0}, {0, 0.25}, {0, 0}, {8, 0.75}, {8, 0.25}, {8, 0}},
     {{0, 0}, {8, 0}, {8, 0.25}, {8, 0.5}},
     false, 9, 0},
};

TEST_F(FuzzySetMeaning, TheFaultsFoundGiveTheDegreesTheyMean) {
  for (const TDegreeCase& C : kFaults) {
    for (bool InVariable : {false, true}) {
      if (InVariable && (C.X > 10 || C.A.back().X > 10 || C.B.back().X > 10)) continue;
      const TOutcome Owned = OwnedOutcome(C.A, C.B, InVariable);
      const TOutcome Counted = CountedOutcome(C.A, C.B, InVariable);
      for (const TOutcome* Out : {&Owned, &Counted}) {
        const std::vector<Pt>& R = C.Union ? Out->Union : Out->Intersection;
        EXPECT_NEAR(TReference(R)(C.X), C.Want, 1e-9) << C.Name << ": " << ::testing::PrintToString(R);
      }
      ExpectBothForms(C.A, C.B, InVariable, C.Name);
    }
  }
  // The two that touch at a foot have nothing in common.
  EXPECT_EQ(OwnedOutcome(kFaults[0].A, kFaults[0].B, false).Strength, 0);
  EXPECT_EQ(CountedOutcome(kFaults[0].A, kFaults[0].B, false).Strength, 0);
}

// Dense curves: runs of points whose degrees change by less than the tolerance from one point to
// the next are a slope, not a plateau.
TEST_F(FuzzySetMeaning, DenseCurvesKeepTheirSlopes) {
  std::vector<Pt> SCurve;  // 1,000 points rising from 0 at 5 to 1 at 15
  for (int I = 0; I < 1000; ++I) {
    const double X = 5 + 10.0 * I / 999;
    const double T = (X - 5) / 10;
    SCurve.push_back({X, T < 0.5 ? 2 * T * T : 1 - 2 * (1 - T) * (1 - T)});
  }
  const std::vector<Pt> Triangle = {{16, 0}, {18, 1}, {20, 0}};
  std::vector<Pt> Gaussian;  // 3,001 points around 10
  for (int I = 0; I <= 3000; ++I) {
    const double X = 20.0 * I / 3000;
    Gaussian.push_back({X, std::exp(-(X - 10) * (X - 10) / 8)});
  }
  const std::vector<Pt> Wide = {{2, 0}, {9, 0.7}, {14, 0.3}, {19, 0.9}};
  for (const auto& [A, B] : {std::pair{SCurve, Triangle}, std::pair{Gaussian, Wide}}) {
    const TOutcome Owned = OwnedOutcome(A, B, false);
    const TOutcome Counted = CountedOutcome(A, B, false);
    const TPairMeaning Meaning(Owned.A, Owned.B);
    for (const TOutcome* Out : {&Owned, &Counted}) {
      EXPECT_LE(Meaning.WorstDifference(Out->Union, true), 1e-4);
      EXPECT_LE(Meaning.WorstDifference(Out->Intersection, false), 1e-4);
    }
    EXPECT_EQ(Owned.Union, Counted.Union);
  }
  // Where the curve starts, below the tolerance, the union is 0 within the tolerance.
  EXPECT_NEAR(TReference(OwnedOutcome(SCurve, Triangle, false).Union)(2.5), 0, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Random operands

// Random point lists on a grid of X (steps of 0.05 over [0, 10]) and of degrees (eighths), so
// that feet, vertices and crossings coincide often; with vertical edges, crisp spikes, plateaus,
// sets that start or end above 0 inside the range, points copied from or set in line with the
// other operand's edges, and now and then a dense curve.
class TShapes {
 public:
  explicit TShapes(std::uint32_t Seed) : FRandom(Seed) {}

  std::vector<Pt> Make(const std::vector<Pt>& Other) {
    switch (Pick(8)) {
      case 0: return {};
      case 1: return Dense();
      case 2: return Spike();
      case 3: return InLineWith(Other);
      default: return Polyline();
    }
  }

 private:
  int Pick(int N) { return static_cast<int>(FRandom() % static_cast<std::uint32_t>(N)); }
  double GridX() { return Pick(201) / 20.0; }
  double GridY() { return Pick(9) / 8.0; }

  std::vector<Pt> Polyline() {
    const int Count = 1 + Pick(7);
    std::vector<double> Xs;
    for (int I = 0; I < Count; ++I) Xs.push_back(GridX());
    std::sort(Xs.begin(), Xs.end());
    std::vector<Pt> Result;
    for (double X : Xs) {
      // Now and then a plateau (the degree before) or a vertical edge (a second point on X).
      const double Y = !Result.empty() && Pick(4) == 0 ? Result.back().Y : GridY();
      if (!Result.empty() && Result.back().X == X && Result.back().Y == Y) continue;
      Result.push_back({X, Y});
      if (Pick(6) == 0) Result.push_back({X, GridY()});
    }
    return Result;
  }

  std::vector<Pt> Spike() {
    const double X = GridX();
    return {{X, 0}, {X, GridY()}, {X, 0}};
  }

  // A polyline that shares a vertex of Other, or holds a point on the line of one of its edges
  // (inside the edge or past its end).
  std::vector<Pt> InLineWith(const std::vector<Pt>& Other) {
    std::vector<Pt> Result = Polyline();
    if (Other.size() < 2) return Result;
    const std::size_t K = static_cast<std::size_t>(Pick(static_cast<int>(Other.size()) - 1));
    const Pt P = Other[K];
    const Pt Q = Other[K + 1];
    const double T = Pick(7) / 4.0 - 0.5;  // -0.5 .. 1, in quarters
    const Pt On = {P.X + T * (Q.X - P.X), P.Y + T * (Q.Y - P.Y)};
    if (On.X < 0 || On.X > 10 || On.Y < 0) return Result;
    Result.push_back(Pick(2) == 0 ? On : P);
    std::stable_sort(Result.begin(), Result.end(), [](const Pt& L, const Pt& R) { return L.X < R.X; });
    return Result;
  }

  std::vector<Pt> Dense() {
    const int Count = 50 + Pick(350);
    const double From = Pick(5);
    const double To = From + 3 + Pick(3);
    const double Centre = (From + To) / 2;
    const double Width = 0.5 + Pick(4) * 0.5;
    const bool Bell = Pick(2) == 0;
    std::vector<Pt> Result;
    for (int I = 0; I < Count; ++I) {
      const double X = From + (To - From) * I / (Count - 1);
      const double Y = Bell ? std::exp(-(X - Centre) * (X - Centre) / (2 * Width * Width))
                            : 1 / (1 + std::exp(-(X - Centre) / Width * 2));
      Result.push_back({X, Y});
    }
    return Result;
  }

  std::mt19937 FRandom;
};

TEST_F(FuzzySetMeaning, RandomPairsMeanWhatTheirOperationsSayInBothForms) {
  TShapes Shapes(20261212);
  for (int Pair = 0; Pair < 1500; ++Pair) {
    const std::vector<Pt> A = Shapes.Make({});
    const std::vector<Pt> B = Shapes.Make(A);
    ExpectBothForms(A, B, Pair % 2 == 0, "pair " + std::to_string(Pair));
    if (::testing::Test::HasFailure()) break;  // one pair's report is enough to work from
  }
}

// ---------------------------------------------------------------------------------------------
// A rule base

// A Mamdani step through AssertRule, minimum correlation and max inference, gives the centre of
// gravity of max over the rules of min(strength, conclusion), the strength being the lower of
// the premises' degrees at the crisp readings; here that function is integrated densely, apart
// from the library, over nine rules whose terms are point lists with plateaus, ends above 0 and
// partial supports.
TEST_F(FuzzySetMeaning, ARuleBaseGivesTheCentreOfItsRulesCombined) {
  const std::vector<Pt> First[3] = {{{0, 1}, {2, 1}, {5, 0}}, {{2, 0}, {5, 1}, {8, 0}}, {{5, 0}, {8, 1}, {10, 1}}};
  const std::vector<Pt> Second[3] = {{{0, 0.3}, {4, 1}, {6, 0}}, {{3, 0}, {6, 1}, {7, 1}, {9, 0}}, {{6, 0}, {10, 0.8}}};
  const std::vector<Pt> Out[3] = {{{0, 0}, {0.1, 1}, {0.3, 1}, {0.5, 0}},
                                  {{0.2, 0}, {0.5, 1}, {0.8, 0}},
                                  {{0.5, 0}, {0.7, 1}, {0.9, 1}, {1, 0.6}}};
  const int Conclusion[3][3] = {{0, 0, 1}, {0, 1, 2}, {1, 2, 2}};

  // The expected centre: strengths from the terms' points, the combined function integrated on
  // a fine grid over the output's range [0, 1] (straight pieces: the error is far below 1e-7).
  const TReference OutRef[3] = {TReference(Out[0]), TReference(Out[1]), TReference(Out[2])};
  auto Expected = [&](double X1, double X2) {
    // The rules of one conclusion combine as the strongest of them.
    double Strength[3] = {0, 0, 0};
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 3; ++J) {
        double& S = Strength[Conclusion[I][J]];
        S = std::max(S, std::min(TReference(First[I])(X1), TReference(Second[J])(X2)));
      }
    constexpr int kSteps = 100000;
    double Moment = 0;
    double Area = 0;
    for (int K = 0; K <= kSteps; ++K) {
      const double Y = static_cast<double>(K) / kSteps;
      double Mu = 0;
      for (int C = 0; C < 3; ++C) Mu = std::max(Mu, std::min(Strength[C], OutRef[C](Y)));
      const double Weight = K == 0 || K == kSteps ? 0.5 : 1.0;
      Moment += Weight * Y * Mu;
      Area += Weight * Mu;
    }
    return Moment / Area;
  };

  for (double X1 : {0.5, 2.75, 4.0, 6.3, 9.0})
    for (double X2 : {1.0, 3.5, 5.2, 8.8}) {
      const double Want = Expected(X1, X2);

      TFuzzyVariable In1(nullptr), In2(nullptr), Output(nullptr);
      In1.SetMaximum(10);
      In2.SetMaximum(10);
      Output.SetMaximum(1);
      auto AddTo = [](TFuzzyVariable& V, const std::vector<Pt>& Points) {
        auto* Set = static_cast<TFuzzySet*>(V.GetItems()->Add());
        test::Fill(*Set, Points);
        return Set;
      };
      TFuzzySet *A[3], *B[3], *C[3];
      for (int I = 0; I < 3; ++I) {
        A[I] = AddTo(In1, First[I]);
        B[I] = AddTo(In2, Second[I]);
        C[I] = AddTo(Output, Out[I]);
      }
      TFuzzySet* Reading1 = AddTo(In1, {});
      TFuzzySet* Reading2 = AddTo(In2, {});
      Reading1->CreateCrispValue(X1);
      Reading2->CreateCrispValue(X2);
      TFuzzySet* Result = nullptr;
      for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J) {
          TFuzzySet* const Premises[] = {A[I], B[J]};
          TFuzzySet* const Matchings[] = {Reading1, Reading2};
          TFuzzySet* Next = Output.AssertRule(Premises, Matchings, C[Conclusion[I][J]], Result);
          if (Next == nullptr) continue;
          delete Result;
          Result = Next;
        }
      ASSERT_NE(Result, nullptr);
      EXPECT_NEAR(Result->CenterOfGravity(), Want, 1e-7) << "owned form at " << X1 << ", " << X2;

      const Intf<IFuzzyVariable> IIn1 = test::MakeIVariable("in1", 0, 10);
      const Intf<IFuzzyVariable> IIn2 = test::MakeIVariable("in2", 0, 10);
      const Intf<IFuzzyVariable> IOut = test::MakeIVariable("out", 0, 1);
      Intf<IFuzzySet> IA[3], IB[3], IC[3];
      for (int I = 0; I < 3; ++I) {
        IA[I] = test::MakeISet(IIn1.get(), "a", First[I]);
        IB[I] = test::MakeISet(IIn2.get(), "b", Second[I]);
        IC[I] = test::MakeISet(IOut.get(), "c", Out[I]);
      }
      const Intf<IFuzzySet> IReading1 = test::MakeISet(IIn1.get(), "r1", {});
      const Intf<IFuzzySet> IReading2 = test::MakeISet(IIn2.get(), "r2", {});
      IReading1->CreateCrispValue(X1);
      IReading2->CreateCrispValue(X2);
      Intf<IFuzzySet> IResult;
      for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J) {
          const Intf<IFuzzySet> Premises[] = {IA[I], IB[J]};
          const Intf<IFuzzySet> Matchings[] = {IReading1, IReading2};
          if (Intf<IFuzzySet> Next = IOut->AssertRule(Premises, Matchings, IC[Conclusion[I][J]].get(), IResult.get()))
            IResult = Next;
        }
      ASSERT_TRUE(IResult);
      EXPECT_EQ(IResult->CenterOfGravity(), Result->CenterOfGravity()) << "counted form at " << X1 << ", " << X2;
      delete Result;
    }
}

}  // namespace
}  // namespace tarnwick
