// libFuzzer target for the set algebra: the input is two point lists, which both model forms
// combine. The Zadeh union and intersection must be the max and the min of the operands'
// degrees everywhere, the correlation strength the height of their min, within the tolerance,
// and the two forms must give the same points and strength. Input: a byte with the first
// list's length (mod 9), one with the second's, then an (X, Y) pair of bytes per point: X is
// the byte in quarters (0 to 63.75), Y its value mod 5 in quarters. On these grids a crossing
// never lies within the tolerance of a vertex, where the point store would merge the two and
// the result could stray from the meaning over that narrow span, which is no finding.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/FuzzySetValues.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tests/MembershipMeaning.h"

namespace {

using namespace tarnwick;
using TPoints = std::vector<test::TMeaningPoint>;

TPoints PointsOf(const TFuzzySetValues& V) {
  TPoints Result;
  for (std::int32_t I = 0; I < V.GetCount(); ++I) Result.push_back({V[I]->GetX(), V[I]->GetY()});
  return Result;
}

TPoints PointsOf(const IFuzzySet& S) {
  TPoints Result;
  for (Integer I = 0; I < S.GetCount(); ++I) Result.push_back({S.GetXValues(I), S.GetYValues(I)});
  return Result;
}

std::string Text(const TPoints& P) {
  std::string R;
  for (const auto& [X, Y] : P) R += "(" + std::to_string(X) + " " + std::to_string(Y) + ") ";
  return R;
}

[[noreturn]] void Finding(const char* What, const TPoints& A, const TPoints& B, const TPoints& R) {
  std::fprintf(stderr, "%s\nA: %s\nB: %s\nresult: %s\n", What, Text(A).c_str(), Text(B).c_str(), Text(R).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const std::size_t Counts[2] = {Data[0] % 9u, Data[1] % 9u};
  std::size_t At = 2;
  TFuzzySet First(nullptr);
  TFuzzySet Second(nullptr);
  TFuzzySet* const Owned[2] = {&First, &Second};
  Intf<IFuzzySet> Counted[2];
  for (int K = 0; K < 2; ++K) {
    Counted[K] = Intf<IFuzzySet>(new TIFuzzySet(static_cast<IFuzzyVariable*>(nullptr), K == 0 ? "a" : "b"));
    Owned[K]->GetValues()->BeginUpdate();
    Counted[K]->BeginUpdate();
    for (std::size_t I = 0; I < Counts[K] && At + 1 < Size; ++I, At += 2) {
      const double X = Data[At] / 4.0;
      const double Y = (Data[At + 1] % 5) / 4.0;
      Owned[K]->GetValues()->Add(X, Y);
      Counted[K]->Add(X, Y);
    }
    Owned[K]->GetValues()->EndUpdate();
    Counted[K]->EndUpdate();
  }
  const TPoints A = PointsOf(*First.GetValues());
  const TPoints B = PointsOf(*Second.GetValues());
  if (PointsOf(*Counted[0]) != A || PointsOf(*Counted[1]) != B) Finding("THE FORMS HOLD OTHER OPERANDS", A, B, {});

  const test::TPairMeaning Meaning(A, B);
  const std::unique_ptr<TFuzzySet> Union(First.Union(&Second));
  const std::unique_ptr<TFuzzySet> Intersection(First.Intersection(&Second));
  const TPoints U = PointsOf(*Union->GetValues());
  const TPoints I = PointsOf(*Intersection->GetValues());
  if (Meaning.WorstDifference(U, true) > 1e-4) Finding("UNION IS NOT THE MAX", A, B, U);
  if (Meaning.WorstDifference(I, false) > 1e-4) Finding("INTERSECTION IS NOT THE MIN", A, B, I);
  const double Strength = First.GetCorrelationStrength(&Second);
  if (std::fabs(Strength - Meaning.HeightOfMin()) > 1e-9) Finding("STRENGTH IS NOT THE HEIGHT OF THE MIN", A, B, I);

  if (PointsOf(*Counted[0]->Union(Counted[1].get())) != U) Finding("THE FORMS UNITE APART", A, B, U);
  if (PointsOf(*Counted[0]->Intersection(Counted[1].get())) != I) Finding("THE FORMS INTERSECT APART", A, B, I);
  if (Counted[0]->GetCorrelationStrength(Counted[1].get()) != Strength) Finding("THE FORMS CORRELATE APART", A, B, I);
  return 0;
}
