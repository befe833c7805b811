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
#include "ModelTestSupport.h"
#include "tarnwick/model/FuzzyLogic.h"
#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/model/IFuzzyLogic.h"

namespace tarnwick {
namespace {

using test::Pt;

// ---------------------------------------------------------------------------------------------
// The meaning, from the points alone

enum TSide { kLeft, kAt, kRight };

// A membership function read from a point list by its rules, with no code of the library: flat
// before the first point and after the last, straight between neighbours. On the X of a
// vertical edge the degree is the edge's highest point, and the limits from the left and from
// the right are its first and its last point. The points must not fall in X.
class TReference {
 public:
  explicit TReference(std::vector<Pt> Points) : FP(std::move(Points)) {}

  double operator()(double X, TSide Side = kAt) const {
    if (FP.empty()) return 0;
    if (X < FP.front().X) return FP.front().Y;
    if (X > FP.back().X) return FP.back().Y;
    const std::size_t K = static_cast<std::size_t>(
        std::lower_bound(FP.begin(), FP.end(), X, [](const Pt& P, double V) { return P.X < V; }) - FP.begin());
    if (FP[K].X > X) {
      const Pt& P = FP[K - 1];
      const Pt& Q = FP[K];
      return P.Y + (X - P.X) / (Q.X - P.X) * (Q.Y - P.Y);
    }
    std::size_t End = K;
    while (End < FP.size() && FP[End].X == X) ++End;
    if (Side == kLeft) return FP[K].Y;
    if (Side == kRight) return FP[End - 1].Y;
    double Highest = FP[K].Y;
    for (std::size_t I = K; I < End; ++I) Highest = std::max(Highest, FP[I].Y);
    return Highest;
  }

  // The degrees of the points on exactly X (none when X is no point's).
  std::vector<double> DegreesOn(double X) const {
    std::vector<double> Result;
    auto It = std::lower_bound(FP.begin(), FP.end(), X, [](const Pt& P, double V) { return P.X < V; });
    for (; It != FP.end() && It->X == X; ++It) Result.push_back(It->Y);
    return Result;
  }
  bool HasPointOn(double X) const {
    auto It = std::lower_bound(FP.begin(), FP.end(), X, [](const Pt& P, double V) { return P.X < V; });
    return It != FP.end() && It->X == X;
  }
  const std::vector<Pt>& Points() const { return FP; }

 private:
  std::vector<Pt> FP;
};

// A straight piece of a membership function over [X0, X1], the flat ends included.
struct TPiece {
  double X0, Y0, X1, Y1;
  double At(double X) const { return X1 == X0 ? Y1 : Y0 + (X - X0) / (X1 - X0) * (Y1 - Y0); }
};

std::vector<TPiece> PiecesOf(const std::vector<Pt>& P, double Lo, double Hi) {
  std::vector<TPiece> Result;
  if (P.empty()) return {{Lo, 0, Hi, 0}};
  Result.push_back({Lo, P.front().Y, P.front().X, P.front().Y});
  for (std::size_t I = 1; I < P.size(); ++I) Result.push_back({P[I - 1].X, P[I - 1].Y, P[I].X, P[I].Y});
  Result.push_back({P.back().X, P.back().Y, Hi, P.back().Y});
  return Result;
}

// Every X where A and B cross, found by trying each piece of A against each piece of B.
std::vector<double> BruteForceCrossings(const TReference& A, const TReference& B, double Lo, double Hi) {
  std::vector<double> Result;
  for (const TPiece& PA : PiecesOf(A.Points(), Lo, Hi)) {
    for (const TPiece& PB : PiecesOf(B.Points(), Lo, Hi)) {
      const double L = std::max(PA.X0, PB.X0);
      const double R = std::min(PA.X1, PB.X1);
      if (!(L < R) || PA.X0 == PA.X1 || PB.X0 == PB.X1) continue;
      const double DL = PA.At(L) - PB.At(L);
      const double DR = PA.At(R) - PB.At(R);
      if ((DL < 0 && DR > 0) || (DL > 0 && DR < 0)) Result.push_back(L + (R - L) * DL / (DL - DR));
    }
  }
  return Result;
}

std::string Describe(const std::vector<Pt>& A, const std::vector<Pt>& B) {
  return "A = " + ::testing::PrintToString(A) + ", B = " + ::testing::PrintToString(B);
}

// What the operations on two operands A and B mean, and how far a result is from it.
class TPairMeaning {
 public:
  TPairMeaning(const std::vector<Pt>& A, const std::vector<Pt>& B) : FA(A), FB(B) {
    for (const TReference* F : {&FA, &FB})
      for (const Pt& P : F->Points()) FBase.push_back(P.X);
    if (FBase.empty()) FBase.push_back(0);
    const auto [MinIt, MaxIt] = std::minmax_element(FBase.begin(), FBase.end());
    const double Lo = *MinIt - 1;
    const double Hi = *MaxIt + 1;
    for (double X : BruteForceCrossings(FA, FB, Lo, Hi)) FBase.push_back(X);
    FBase.push_back(Lo);
    FBase.push_back(Hi);
  }

  // The largest difference between the result R of a Zadeh union (Max) or intersection and the
  // max (min) of the operands' degrees, at every point and crossing of the operands, every
  // point of R and the middle of every gap between them, on each side of every point.
  double WorstDifference(const std::vector<Pt>& R, bool Max) const {
    const TReference FR(R);
    double Worst = 0;
    for (double X : SampleXs(FR)) {
      const bool OnPoint = FA.HasPointOn(X) || FB.HasPointOn(X) || FR.HasPointOn(X);
      for (TSide Side : {kLeft, kAt, kRight}) {
        if (!OnPoint && Side != kAt) continue;
        const double Want = Max ? std::max(FA(X, Side), FB(X, Side)) : std::min(FA(X, Side), FB(X, Side));
        Worst = std::max(Worst, std::fabs(FR(X, Side) - Want));
      }
    }
    return Worst;
  }

  // The height of min(A, B): its largest value at any X, on either side of each point.
  double HeightOfMin() const {
    double Height = 0;
    for (double X : FBase)
      for (TSide Side : {kLeft, kAt, kRight}) Height = std::max(Height, std::min(FA(X, Side), FB(X, Side)));
    return Height;
  }

  // Every point of R is Combine applied to the degrees of A and B at its X: on an X where an
  // operand has points, to one of those points' degrees. Describes the first point that is
  // not; empty when all are.
  std::string PointNotCombined(const std::vector<Pt>& R, const std::function<double(double, double)>& Combine) const {
    for (const Pt& P : R) {
      std::vector<double> DA = FA.DegreesOn(P.X);
      std::vector<double> DB = FB.DegreesOn(P.X);
      if (DA.empty()) DA.push_back(FA(P.X));
      if (DB.empty()) DB.push_back(FB(P.X));
      bool Found = false;
      for (double YA : DA)
        for (double YB : DB) Found = Found || std::fabs(Combine(YA, YB) - P.Y) <= 1e-9;
      if (!Found) return "the point " + ::testing::PrintToString(P);
    }
    return "";
  }

 private:
  std::vector<double> SampleXs(const TReference& R) const {
    std::vector<double> Xs = FBase;
    for (const Pt& P : R.Points()) Xs.push_back(P.X);
    std::sort(Xs.begin(), Xs.end());
    Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
    const std::size_t Count = Xs.size();
    for (std::size_t I = 1; I < Count; ++I) Xs.push_back((Xs[I - 1] + Xs[I]) / 2);
    return Xs;
  }

  TReference FA, FB;
  std::vector<double> FBase;  // the operands' points and crossings, and beyond both ends
};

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
    EXPECT_EQ(Meaning.PointNotCombined(Out.Combined[K], Op.Combine), "")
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

}  // namespace
}  // namespace tarnwick
