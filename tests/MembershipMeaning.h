// What the set algebra means, worked out from point lists alone, with no code of the library:
// the membership function of a point list (its degree at an X and its limits from either
// side), the X where two such functions cross, and for two operands how far a result lies from
// their max or min, the height of their min, and whether a result's points are a combiner
// applied to their degrees. Tests and the algebra's fuzz target hold the library to it.
#ifndef TARNWICK_TESTS_MEMBERSHIPMEANING_H_
#define TARNWICK_TESTS_MEMBERSHIPMEANING_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tarnwick::test {

// One point of a point list.
struct TMeaningPoint {
  double X, Y;
  bool operator==(const TMeaningPoint&) const = default;
};

enum TSide { kLeft, kAt, kRight };

// A membership function read from a point list by its rules, with no code of the library: flat
// before the first point and after the last, straight between neighbours. On the X of a
// vertical edge the degree is the edge's highest point, and the limits from the left and from
// the right are its first and its last point. The points must not fall in X.
class TReference {
 public:
  explicit TReference(std::vector<TMeaningPoint> Points) : FP(std::move(Points)) {}

  double operator()(double X, TSide Side = kAt) const {
    if (FP.empty()) return 0;
    if (X < FP.front().X) return FP.front().Y;
    if (X > FP.back().X) return FP.back().Y;
    const std::size_t K = static_cast<std::size_t>(
        std::lower_bound(FP.begin(), FP.end(), X, [](const TMeaningPoint& P, double V) { return P.X < V; }) - FP.begin());
    if (FP[K].X > X) {
      const TMeaningPoint& P = FP[K - 1];
      const TMeaningPoint& Q = FP[K];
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
    auto It = std::lower_bound(FP.begin(), FP.end(), X, [](const TMeaningPoint& P, double V) { return P.X < V; });
    for (; It != FP.end() && It->X == X; ++It) Result.push_back(It->Y);
    return Result;
  }
  bool HasPointOn(double X) const {
    auto It = std::lower_bound(FP.begin(), FP.end(), X, [](const TMeaningPoint& P, double V) { return P.X < V; });
    return It != FP.end() && It->X == X;
  }
  const std::vector<TMeaningPoint>& Points() const { return FP; }

 private:
  std::vector<TMeaningPoint> FP;
};

// A straight piece of a membership function over [X0, X1], the flat ends included.
struct TPiece {
  double X0, Y0, X1, Y1;
  double At(double X) const { return X1 == X0 ? Y1 : Y0 + (X - X0) / (X1 - X0) * (Y1 - Y0); }
};

inline std::vector<TPiece> PiecesOf(const std::vector<TMeaningPoint>& P, double Lo, double Hi) {
  std::vector<TPiece> Result;
  if (P.empty()) return {{Lo, 0, Hi, 0}};
  Result.push_back({Lo, P.front().Y, P.front().X, P.front().Y});
  for (std::size_t I = 1; I < P.size(); ++I) Result.push_back({P[I - 1].X, P[I - 1].Y, P[I].X, P[I].Y});
  Result.push_back({P.back().X, P.back().Y, Hi, P.back().Y});
  return Result;
}

// Every X where A and B cross, found by trying each piece of A against each piece of B.
inline std::vector<double> BruteForceCrossings(const TReference& A, const TReference& B, double Lo, double Hi) {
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

// What the operations on two operands A and B mean, and how far a result is from it.
class TPairMeaning {
 public:
  TPairMeaning(const std::vector<TMeaningPoint>& A, const std::vector<TMeaningPoint>& B) : FA(A), FB(B) {
    for (const TReference* F : {&FA, &FB})
      for (const TMeaningPoint& P : F->Points()) FBase.push_back(P.X);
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
  double WorstDifference(const std::vector<TMeaningPoint>& R, bool Max) const {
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
  // operand has points, to one of those points' degrees. The position of the first point that
  // is not, or -1.
  int PointNotCombined(const std::vector<TMeaningPoint>& R, const std::function<double(double, double)>& Combine) const {
    int Index = 0;
    for (const TMeaningPoint& P : R) {
      std::vector<double> DA = FA.DegreesOn(P.X);
      std::vector<double> DB = FB.DegreesOn(P.X);
      if (DA.empty()) DA.push_back(FA(P.X));
      if (DB.empty()) DB.push_back(FB(P.X));
      bool Found = false;
      for (double YA : DA)
        for (double YB : DB) Found = Found || std::fabs(Combine(YA, YB) - P.Y) <= 1e-9;
      if (!Found) return Index;
      ++Index;
    }
    return -1;
  }

 private:
  std::vector<double> SampleXs(const TReference& R) const {
    std::vector<double> Xs = FBase;
    for (const TMeaningPoint& P : R.Points()) Xs.push_back(P.X);
    std::sort(Xs.begin(), Xs.end());
    Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
    const std::size_t Count = Xs.size();
    for (std::size_t I = 1; I < Count; ++I) Xs.push_back((Xs[I - 1] + Xs[I]) / 2);
    return Xs;
  }

  TReference FA, FB;
  std::vector<double> FBase;  // the operands' points and crossings, and beyond both ends
};

}  // namespace tarnwick::test

#endif  // TARNWICK_TESTS_MEMBERSHIPMEANING_H_
