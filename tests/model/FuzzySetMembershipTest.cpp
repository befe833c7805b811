// Tests of a fuzzy set's membership degree: flat outside the points, the highest point on a
// vertical edge, the straight line between points, the short path for lists in order held bit
// for bit to the step-by-step rules, and the interpolations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "tarnwick/model/FuzzySet.h"

namespace tarnwick {
namespace {

using test::AddEach;
using test::TRangedSet;

constexpr TFzyFloat kMax = 2147483647.0;

class TProbeSet : public TFuzzySet {
 public:
  TProbeSet() : TFuzzySet(nullptr) {}
  using TFuzzySet::GetMaxYValueOfX;
  using TFuzzySet::GetMinYValueOfX;
};

TEST(FuzzySetMembership, FlatOutsideStraightBetween) {
  TFuzzySet Set(nullptr);
  AddEach(Set, {{0, 0}, {5, 1}, {10, 0}});
  struct Case {
    TFzyFloat X, Expected;
  };
  static const Case kCases[] = {{-3, 0}, {0, 0}, {2.5, 0.5}, {5, 1}, {7.5, 0.5}, {10, 0}, {12, 0}, {1, 0.2}};
  for (const Case& C : kCases) EXPECT_DOUBLE_EQ(Set.DegreeOfMembership(C.X), C.Expected) << C.X;
}

TEST(FuzzySetMembership, OnAVerticalEdgeTheHighestPointCounts) {
  TFuzzySet Inner(nullptr);
  AddEach(Inner, {{0, 0}, {5, 0}, {5, 1}, {10, 1}});
  EXPECT_EQ(Inner.DegreeOfMembership(5), 1);
  EXPECT_EQ(Inner.DegreeOfMembership(4.9), 0);
  EXPECT_EQ(Inner.DegreeOfMembership(5.1), 1);

  TFuzzySet AtFirst(nullptr);
  AddEach(AtFirst, {{5, 0}, {5, 1}, {10, 0}});
  EXPECT_EQ(AtFirst.DegreeOfMembership(5), 1);
  EXPECT_EQ(AtFirst.DegreeOfMembership(4), 0);

  TFuzzySet AtLast(nullptr);
  AddEach(AtLast, {{0, 0}, {5, 1}, {5, 0}});
  EXPECT_EQ(AtLast.DegreeOfMembership(5), 1);
  EXPECT_EQ(AtLast.DegreeOfMembership(6), 0);
}

TEST(FuzzySetMembership, NoPointsGiveZeroAndOnePointIsFlat) {
  TFuzzySet Empty(nullptr);
  TFuzzySet One(nullptr);
  One.GetValues()->Add(3, 0.4);
  for (TFzyFloat X : {-1e9, 2.9, 3.0, 3.1, 1e9}) {
    EXPECT_EQ(Empty.DegreeOfMembership(X), 0) << X;
    EXPECT_EQ(One.DegreeOfMembership(X), 0.4) << X;
  }
}

// The membership walk as the rules state it, step by step, with no shortcut.
TFzyFloat WalkMaxYOfX(const TFuzzySetValues& V, std::int32_t Index, std::int32_t Dir) {
  const TFzyFloat X = V[Index]->GetX();
  std::int32_t Best = Index;
  for (std::int32_t I = Index + Dir; I >= 0 && I < V.GetCount(); I += Dir) {
    const TFzyFloat PX = V[I]->GetX();
    if (!(PX >= X - 1e-4 && PX <= X + 1e-4)) break;
    if (V[I]->GetY() > V[Best]->GetY()) Best = I;
  }
  return V[Best]->GetY();
}

TFzyFloat WalkDegree(const TFuzzySetValues& V, TFzyFloat Value) {
  const std::int32_t N = V.GetCount();
  if (N == 0) return 0;
  if (Value < V[0]->GetX()) return V[0]->GetY();
  if (Value == V[0]->GetX()) return WalkMaxYOfX(V, 0, 1);
  if (Value > V[N - 1]->GetX()) return V[N - 1]->GetY();
  if (Value == V[N - 1]->GetX()) return WalkMaxYOfX(V, N - 1, -1);
  if (N == 1) return V[0]->GetY();  // a NaN: the only point's degree, as for every value
  for (std::int32_t I = 1; I < N; ++I) {
    if (V[I]->GetX() == Value) return WalkMaxYOfX(V, I, 1);
    if (V[I]->GetX() > Value)
      return TFuzzySet::InterpolateY(V[I - 1]->GetX(), V[I - 1]->GetY(), V[I]->GetX(), V[I]->GetY(), Value);
  }
  // Only a NaN gets here: no X reaches it. The search of a list whose X never fall ends on the
  // last point, the walk of one out of order on the second.
  bool InOrder = true;
  for (std::int32_t I = 1; I < N; ++I) InOrder = InOrder && !(V[I]->GetX() < V[I - 1]->GetX());
  const std::int32_t I = InOrder ? N - 1 : 1;
  const TFzyFloat QX = V[I]->GetX();
  return TFuzzySet::InterpolateY(V[I - 1]->GetX(), V[I - 1]->GetY(), QX, V[I]->GetY(), Value);
}

std::string Describe(const TFuzzySetValues& V) {
  std::ostringstream S;
  S.precision(17);
  for (std::int32_t I = 0; I < V.GetCount(); ++I) S << "(" << V[I]->GetX() << ", " << V[I]->GetY() << ") ";
  return S.str();
}

// Lists with vertical edges, runs of equal X, X values a little out of order within the
// tolerance (which the sort leaves alone) and, in every third list, points moved out of order
// altogether; each is asked at its own X values, just beside them, between them and outside.
TEST(FuzzySetMembership, AgreesWithTheStepByStepWalkEverywhere) {
  std::mt19937 Rng(20240611);
  static const TFzyFloat kJitter[] = {0, 0, 0, 4e-5, -4e-5, 9e-5, -9e-5, 1e-4};
  for (int Trial = 0; Trial < 400; ++Trial) {
    TFuzzySet Set(nullptr);
    TFuzzySetValues& V = *Set.GetValues();
    const int Count = 1 + static_cast<int>(Rng() % 12);
    {
      TUpdateBlock<TCollection> Block(V);
      for (int K = 0; K < Count; ++K) {
        const TFzyFloat X = static_cast<TFzyFloat>(Rng() % 8) * 0.5 + kJitter[Rng() % 8];
        const TFzyFloat Y = static_cast<TFzyFloat>(Rng() % 5) * 0.25;
        V.Add(X, Y);
      }
    }
    if (Trial % 4 == 1) V.Add(static_cast<TFzyFloat>(Rng() % 8) * 0.5, 0.6);  // one placed edit
    if (Trial % 3 == 0 && V.GetCount() > 2) {
      for (int K = 0; K < 2; ++K)
        V[static_cast<std::int32_t>(Rng() % V.GetCount())]->SetIndex(static_cast<std::int32_t>(Rng() % V.GetCount()));
    }

    std::vector<TFzyFloat> Queries = {-1, 5};
    for (std::int32_t I = 0; I < V.GetCount(); ++I) {
      const TFzyFloat X = V[I]->GetX();
      for (TFzyFloat D : {0.0, 2e-5, -2e-5, 1e-4, -1e-4, 0.25, -0.25}) Queries.push_back(X + D);
      if (I > 0) Queries.push_back((X + V[I - 1]->GetX()) / 2);
    }
    for (int K = 0; K < 10; ++K) Queries.push_back(std::uniform_real_distribution<TFzyFloat>(-0.5, 4.5)(Rng));

    for (TFzyFloat Q : Queries) {
      const TFzyFloat Got = Set.DegreeOfMembership(Q);
      const TFzyFloat Want = WalkDegree(V, Q);
      if (Got != Want) {
        ADD_FAILURE() << "at " << Q << " got " << Got << ", the walk gives " << Want << " on " << Describe(V);
        break;
      }
    }
  }
}

// The bits of a degree, or the message of the error it raised.
struct TOutcome {
  std::uint64_t Bits = 0;
  std::string Error;
  bool operator==(const TOutcome&) const = default;
};

template <typename TDegree>
TOutcome OutcomeOf(TDegree Degree) {
  try {
    return {std::bit_cast<std::uint64_t>(Degree()), ""};
  } catch (const Exception& E) {
    return {0, E.what()};
  }
}

// Bit for bit, NaN and -0.0 included, on lists of 0 to 200 points over an unbounded range: X
// from a coarse grid (so that X repeat: vertical edges and runs), beside it within and just past
// the tolerance, anywhere, or huge, tiny, infinite and -0.0; degrees 0, -0.0, tiny, ordinary,
// huge or minus infinity (stored as 0; plus infinity is refused). The lists are built by single
// edits, in one update block, or are read while a block is still open (X out of order), and some
// have points moved out of order. Each list is asked at its X, the neighbouring doubles, beside
// them, between them, anywhere, and at NaN, the infinities, the largest and the tiniest values
// and both zeros.
TEST(FuzzySetMembership, AgreesBitForBitWithTheWalkOnAnyPointsAndValues) {
  constexpr TFzyFloat kInf = std::numeric_limits<TFzyFloat>::infinity();
  constexpr TFzyFloat kHuge = std::numeric_limits<TFzyFloat>::max();
  constexpr TFzyFloat kTiny = std::numeric_limits<TFzyFloat>::denorm_min();
  const TFzyFloat kNaN = std::numeric_limits<TFzyFloat>::quiet_NaN();
  static const TFzyFloat kSpecialX[] = {-kInf, kInf, -kHuge, kHuge, -1e300, 1e300, -0.0};
  static const TFzyFloat kJitter[] = {4e-5, -4e-5, 9e-5, -9e-5, 1e-4, -1e-4, 1.1e-4, -1.1e-4, kTiny, -kTiny, 1e-310};
  static const TFzyFloat kY[] = {0, -0.0, 1, 0.5, 0.25, 0.75, kTiny, 1e-300, 1e300, kHuge, -kInf};
  const std::vector<TFzyFloat> kSpecialQueries = {kNaN, -kNaN, kInf, -kInf, kHuge, -kHuge, 1e300, -1e300,
                                                  kTiny, -kTiny, 0.0, -0.0};
  std::mt19937_64 Rng(20261211);
  auto Pick = [&Rng](auto& Array) { return Array[Rng() % std::size(Array)]; };
  // Jitter within the tolerance (tiny values beside 0 too) may leave X out of order after the
  // clean-up, which keeps the list from the search: only every fourth list has it.
  auto MakeX = [&](bool Jitter) -> TFzyFloat {
    const TFzyFloat Grid = static_cast<TFzyFloat>(static_cast<int>(Rng() % 16) - 4) * 0.5;
    switch (Rng() % 10) {
      case 0: return Pick(kSpecialX);
      case 1: return std::uniform_real_distribution<TFzyFloat>(-2, 6)(Rng);
      case 2:
      case 3: return Jitter ? Grid + Pick(kJitter) : Grid;
      default: return Grid;
    }
  };
  auto MakeY = [&]() -> TFzyFloat {
    return Rng() % 3 == 0 ? Pick(kY) : std::uniform_real_distribution<TFzyFloat>(0, 1)(Rng);
  };

  for (int Trial = 0; Trial < 600; ++Trial) {
    test::TRangedSet Set(-kInf, kInf);
    TFuzzySetValues& V = *Set.GetValues();
    const int Count = Trial % 8 == 7 ? 13 + static_cast<int>(Rng() % 188) : static_cast<int>(Rng() % 13);
    auto Check = [&](const char* Where) {
      std::vector<TFzyFloat> Queries = kSpecialQueries;
      for (std::int32_t I = 0; I < V.GetCount(); ++I) {
        const TFzyFloat X = V[I]->GetX();
        for (TFzyFloat Q : {X, std::nextafter(X, -kInf), std::nextafter(X, kInf), X + 5e-5, X - 5e-5})
          Queries.push_back(Q);
        if (I > 0) Queries.push_back(X / 2 + V[I - 1]->GetX() / 2);
      }
      for (int K = 0; K < 20; ++K) Queries.push_back(std::uniform_real_distribution<TFzyFloat>(-3, 7)(Rng));
      for (TFzyFloat Q : Queries) {
        const TOutcome Got = OutcomeOf([&] { return Set.DegreeOfMembership(Q); });
        const TOutcome Want = OutcomeOf([&] { return WalkDegree(V, Q); });
        if (Got != Want) {
          ADD_FAILURE() << Where << ", trial " << Trial << ": at " << Q << " got " << std::hex << Got.Bits << " '"
                        << Got.Error << "', the walk gives " << Want.Bits << " '" << Want.Error << "'" << std::dec
                        << " on " << Describe(V);
          return false;
        }
      }
      return true;
    };
    switch (Trial % 3) {
      case 0:
        for (int K = 0; K < Count; ++K) V.Add(MakeX(Trial % 4 == 0), MakeY());
        break;
      case 1: {
        TUpdateBlock<TCollection> Block(V);
        for (int K = 0; K < Count; ++K) V.Add(MakeX(Trial % 4 == 0), MakeY());
        break;
      }
      default: {
        TUpdateBlock<TCollection> Block(V);
        for (int K = 0; K < Count; ++K) V.Add(MakeX(Trial % 4 == 0), MakeY());
        if (!Check("inside the block")) return;
      }
    }
    if (Trial % 5 == 4 && V.GetCount() > 2)
      for (int K = 0; K < 2; ++K)
        V[static_cast<std::int32_t>(Rng() % V.GetCount())]->SetIndex(static_cast<std::int32_t>(Rng() % V.GetCount()));
    if (!Check("built")) return;
  }
}

// A point whose X is NaN, which a point brings along when it moves in from a scratch list,
// orders with nothing: the list's X may then fall past it unseen, and a value on the last X
// must still give that point's degree, which only the rules' own steps find.
TEST(FuzzySetMembership, ANaNXAmongThePointsLeavesTheRulesInCharge) {
  TFuzzySet Set(nullptr);
  TFuzzySetValues& V = *Set.GetValues();
  AddEach(Set, {{0, 0}, {10, 0.8}, {20, 0.2}, {30, 0.6}});
  TFuzzySetValues Scratch(nullptr);
  TFuzzySetValue* Odd = Scratch.Add();
  Odd->SetValue(std::numeric_limits<TFzyFloat>::quiet_NaN(), 0.4);
  Odd->SetCollection(&V);
  V[1]->SetIndex(4);
  ASSERT_EQ(V.GetCount(), 5);
  ASSERT_EQ(V[1]->GetX(), 20);
  ASSERT_TRUE(std::isnan(V[3]->GetX()));
  ASSERT_EQ(V[4]->GetX(), 10);
  EXPECT_EQ(Set.DegreeOfMembership(10), 0.8);
  EXPECT_EQ(Set.DegreeOfMembership(11), 0.8);
  EXPECT_EQ(Set.DegreeOfMembership(-1), 0);
  EXPECT_EQ(Set.DegreeOfMembership(0), 0);
}

// Membership reads a flat copy of the points that every edit must discard: after each kind of
// edit of a set that was just read, inside an update block and outside, the degrees are the
// walk's over the points as they now are.
TEST(FuzzySetMembership, FollowsEveryEditOfASetAlreadyRead) {
  struct Edit {
    const char* Name;
    std::function<void(TFuzzySet&)> Apply;
  };
  const Edit kEdits[] = {
      {"SetX", [](TFuzzySet& S) { (*S.GetValues())[1]->SetX(3.5); }},
      {"SetY", [](TFuzzySet& S) { (*S.GetValues())[2]->SetY(0.1); }},
      {"SetValue", [](TFuzzySet& S) { (*S.GetValues())[0]->SetValue(0.5, 0.7); }},
      {"SetIndex", [](TFuzzySet& S) { (*S.GetValues())[3]->SetIndex(0); }},
      {"Delete", [](TFuzzySet& S) { S.GetValues()->Delete(1); }},
      {"free a point", [](TFuzzySet& S) { delete (*S.GetValues())[2]; }},
      {"Add", [](TFuzzySet& S) { S.GetValues()->Add(2.5, 0.9); }},
      {"Insert", [](TFuzzySet& S) { S.GetValues()->Insert(0)->SetY(0.3); }},
      {"Clear", [](TFuzzySet& S) { S.GetValues()->Clear(); }},
      {"Assign", [](TFuzzySet& S) {
         TFuzzySet Other(nullptr);
         AddEach(Other, {{1, 0.2}, {2, 0.8}});
         S.GetValues()->Assign(Other.GetValues());
       }},
      {"Append itself", [](TFuzzySet& S) { S.GetValues()->Append(S.GetValues()); }},
      {"Expand", [](TFuzzySet& S) { S.GetValues()->Expand(9); }},
      {"Normalize", [](TFuzzySet& S) { S.Normalize(); }},
      {"Hedge", [](TFuzzySet& S) { S.Hedge(bfhMultiply, 0.5, true); }},
      {"CreateCrispValue", [](TFuzzySet& S) { S.CreateCrispValue(2); }},
      {"move a point away", [](TFuzzySet& S) {
         TFuzzySetValues Elsewhere(nullptr);
         (*S.GetValues())[1]->SetCollection(&Elsewhere);
       }},
  };
  const TFzyFloat kQueries[] = {-1, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 6};
  auto Check = [&](const TFuzzySet& S, const std::string& Where) {
    for (TFzyFloat Q : kQueries) {
      const TFzyFloat Want = WalkDegree(*S.GetValues(), Q);
      ASSERT_EQ(S.DegreeOfMembership(Q), Want) << Where << " at " << Q << " on " << Describe(*S.GetValues());
    }
  };
  for (const Edit& E : kEdits) {
    for (bool InBlock : {false, true}) {
      TFuzzySet Set(nullptr);
      AddEach(Set, {{0, 0}, {1, 0.5}, {2, 1}, {4, 0.25}, {5, 0}});
      Check(Set, "before");
      if (!InBlock) {
        E.Apply(Set);
        Check(Set, E.Name);
        continue;
      }
      {
        TUpdateBlock<TCollection> Block(*Set.GetValues());
        Set.GetValues()->Add(1.5, 0.4);  // out of order until the block ends
        Check(Set, std::string(E.Name) + ", a bulk change begun");
        E.Apply(Set);
        Check(Set, std::string(E.Name) + " in a block");
      }
      Check(Set, std::string(E.Name) + " after the block");
    }
  }
}

TEST(FuzzySetMembership, TheHighestOfARunIsTheFirstOfEqualMaximaInWalkingOrder) {
  TProbeSet Set;
  {
    TUpdateBlock<TCollection> Block(*Set.GetValues());
    AddEach(Set, {{1, 0.9}, {5, 0.8}, {5, 0.2}, {5.00005, 0.8}, {5, 0.1}, {5.0002, 1}});
  }
  ASSERT_EQ(Set.GetValues()->GetCount(), 6);
  EXPECT_EQ(Set.GetMaxYValueOfX(1, 1), 1);
  EXPECT_EQ(Set.GetMaxYValueOfX(4, -1), 3);
  EXPECT_EQ(Set.GetMaxYValueOfX(4, 1), 4);  // 5.0002 lies outside the tolerance of 5
  EXPECT_EQ(Set.GetMaxYValueOfX(3, 1), 3);  // and of 5.00005
  EXPECT_EQ(Set.GetMinYValueOfX(1, 1), 4);
  EXPECT_EQ(Set.GetMinYValueOfX(3, -1), 2);
  EXPECT_EQ(Set.GetMinYValueOfX(0, 1), 0);
}

TEST(FuzzySetMembership, InterpolationFollowsTheSegment) {
  EXPECT_EQ(TFuzzySet::InterpolateY(0, 0, 10, 1, 2.5), 0.25);
  EXPECT_EQ(TFuzzySet::InterpolateY(0, 1, 4, 0, 6), -0.5);  // beyond the segment, on its line
  EXPECT_EQ(TFuzzySet::InterpolateY(3, 0.2, 3, 0.7, 9), 0.7);
  EXPECT_EQ(TFuzzySet::InterpolateX(0, 0, 10, 1, 0.25), 2.5);
  EXPECT_EQ(TFuzzySet::InterpolateX(2, 1, 4, 0, 0.75), 2.5);
  EXPECT_EQ(TFuzzySet::InterpolateX(2, 0.5, 8, 0.5, 0.9), 8);
}

}  // namespace
}  // namespace tarnwick
