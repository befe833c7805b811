// The two-set walk and the set operations built on it: Operator and Iterate, union and
// intersection under every TFuzzyOperation, the threshold match Equals and the correlation
// strength, with the segment intersection test and the point combiners they use.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/detail/DegreeCombiners.h"
#include "tarnwick/model/detail/ExpressionOperand.h"
#include "tarnwick/model/detail/Interpolation.h"
#include "tarnwick/model/detail/LooseResult.h"
#include "tarnwick/model/detail/ResultCleanUp.h"
#include "tarnwick/model/detail/SegmentCrossing.h"
#include "tarnwick/model/detail/SetOperands.h"
#include "tarnwick/model/detail/TwoSetWalk.h"
#include "tarnwick/platform/Format.h"
#include "tarnwick/platform/ScopeGuard.h"

namespace tarnwick {

namespace {

// ORDER OPERATION: the names of the TFuzzyOperation values, for messages.
constexpr auto FuzzyOperationValueNames = std::to_array<std::string_view>(
    {"foZadeh", "foMean", "foMeanSqr", "foMeanSqrt", "foProduct", "foBoundedSum", "foSum"});
static_assert(FuzzyOperationValueNames.size() == kFuzzyOperationCount, "one name per operation");

// An operand as it reads inside a combined expression.
detail::TExpressionOperand OperandText(const TFuzzySet& Set) {
  return detail::OperandOf(Set.GetExpression(), Set.GetName());
}

// Everything of Operator after the result was made: name, walk inside one update block of its
// points, the clean-up of the result, expression. The end of the block clears the expression,
// so it is written after, on every way out. TOperand reads A and B: TFrozenSetOperand where
// Visit is a built-in combiner, TSetOperand where it is a caller's, which might change them.
template <typename TOperand, typename TVisit>
TFuzzySet* BuildResult(const TFuzzySet& A, const TFuzzySet& B, TFuzzySet* Made, std::string_view Keyword,
                       TVisit&& Visit) {
  detail::TLooseResult R(Made);
  TryFinally(
      [&] {
        R->SetName(CreateFuzzyName(A.GetName(), B.GetName(), Keyword));
        TFuzzySetValues& Values = *R->GetValues();
        const TOperand OperandA(A);
        const TOperand OperandB(B);
        const bool BothHavePoints = OperandA.Count() > 0 && OperandB.Count() > 0;
        InUpdateBlock(Values, [&] {
          const bool Stopped =
              detail::Walk(OperandA, OperandB, [&](TFzyFloat X1, TFzyFloat Y1, TFzyFloat X2, TFzyFloat Y2) {
                return Visit(&Values, X1, Y1, X2, Y2);
              });
          if (BothHavePoints && !Stopped) {
            detail::TValuesList List{Values};
            detail::CleanUpResult(List);
          }
        });
      },
      [&] {
        // Written in one piece: the operands are read where they stand.
        R->SetExpression(detail::JoinOperation(OperandText(A), Keyword, OperandText(B)));
      });
  return R.Release();
}

// Every combiner appends through here. Both coordinates go in one edit, so the point store
// judges the whole point: a repeated visit is recognised as a duplicate even when its degree
// is 0, the value a new point starts with.
inline bool AddCombined(TFuzzySetValues* FuzzySet, TFzyFloat X, TFzyFloat Y) {
  FuzzySet->Add(X, Y);
  return false;
}

// The visit of the built-in operations: a plain call per point, no std::function.
struct TCombiningVisit {
  detail::TDegreeCombiner Combine;
  bool operator()(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) const {
    return AddCombined(FuzzySet, X1, Combine(Y1, Y2));
  }
};

// FuzzyOperatorMaxOfMin's step for the correlation strength, on a maximum of the walk's own that
// stays in a register (the set's field would be read back after every store through a point).
// Where one side's degree is at or below the running maximum, the minimum there is too (or a
// NaN, which raises nothing), so the other side's degree need not be looked up (Ignores). That
// skip saves 13 % of the walk of BM_CorrelationStrength/10 and 20 % of /100 with the strength
// kept turned off (2,127 -> 1,842 and 26,508 -> 21,098 instructions), but only 2.0 % of the
// peer row step (28,179 -> 27,613), where the strength kept answers two asks in three. It stays
// because the step may lose no more than 5 % to the removals of this round, which without it
// add up to 6.2 % (27,613 -> 29,320).
struct TMaxOfMinVisit {
  TFzyFloat Max = 0;
  bool operator()(TFzyFloat, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
    const TFzyFloat M = std::min(Y1, Y2);
    if (M > Max) Max = M;
    return false;
  }
  bool Ignores(TFzyFloat Y) const { return Y <= Max; }
};

// Whether Value lies within the tolerance of the closed interval between Lo and Hi, in either
// order.
bool WithinExtent(TFzyFloat Value, TFzyFloat Lo, TFzyFloat Hi) {
  if (Lo > Hi) std::swap(Lo, Hi);
  return Value >= Lo - kFuzzyTolerance && Value <= Hi + kFuzzyTolerance;
}

// Where segment A (AX1, AY1)-(AX2, AY2) meets segment B (BX1, BY1)-(BX2, BY2); X and Y are
// written only when they meet. A segment shorter than the tolerance on both axes counts as a
// point, which must lie on the other segment. Parallel segments meet only when they lie on one
// line and overlap, and then at the nearer right-hand end (upright ones at the lower top).
bool SegmentsMeet(TFzyFloat AX1, TFzyFloat AY1, TFzyFloat AX2, TFzyFloat AY2, TFzyFloat BX1, TFzyFloat BY1,
                  TFzyFloat BX2, TFzyFloat BY2, TFzyFloat& X, TFzyFloat& Y) {
  const TFzyFloat DXA = AX2 - AX1;
  const TFzyFloat DYA = AY2 - AY1;
  const TFzyFloat DXB = BX2 - BX1;
  const TFzyFloat DYB = BY2 - BY1;
  const TFzyFloat RX = AX1 - BX1;
  const TFzyFloat RY = AY1 - BY1;
  const bool PointA = std::fabs(DYA) < kFuzzyTolerance && std::fabs(DXA) < kFuzzyTolerance;
  const bool PointB = std::fabs(DYB) < kFuzzyTolerance && std::fabs(DXB) < kFuzzyTolerance;
  if (PointA && (!FloatEquals(detail::InterpolateY(BX1, BY1, BX2, BY2, AX2), AY2) || !WithinExtent(AX2, BX1, BX2) ||
                 !WithinExtent(AY2, BY1, BY2)))
    return false;
  if (PointB && (!FloatEquals(detail::InterpolateY(AX1, AY1, AX2, AY2, BX2), BY2) || !WithinExtent(BX2, AX1, AX2) ||
                 !WithinExtent(BY2, AY1, AY2)))
    return false;
  const TFzyFloat Den = DXA * DYB - DYA * DXB;
  const TFzyFloat NumT = RY * DXB - RX * DYB;
  // Only truly parallel segments are told apart: segments near parallel, or short, still cross
  // where T and U below both fall within them, and nowhere else.
  if (Den == 0) {
    if (NumT != 0) return false;
    // On one line: they meet where their extents overlap, along X (along Y when upright).
    const bool Upright = DXA == 0 && DXB == 0;
    const TFzyFloat A1 = Upright ? AY1 : AX1;
    const TFzyFloat A2 = Upright ? AY2 : AX2;
    const TFzyFloat B1 = Upright ? BY1 : BX1;
    const TFzyFloat B2 = Upright ? BY2 : BX2;
    if (std::max(std::min(A1, A2), std::min(B1, B2)) > std::min(std::max(A1, A2), std::max(B1, B2)) + kFuzzyTolerance)
      return false;
    if (Upright) {
      X = AX2;
      Y = std::min(std::max(AY1, AY2), std::max(BY1, BY2));
    } else if (BX2 > AX2) {
      X = AX2;
      Y = AY2;
    } else {
      X = BX2;
      Y = BY2;
    }
    return true;
  }
  const TFzyFloat T = NumT / Den;
  if (T < 0 || T > 1) return false;
  const TFzyFloat NumU = RY * DXA - RX * DYA;
  if (!(NumU == 0 || (Sign(NumU) == Sign(Den) && std::fabs(NumU) <= std::fabs(Den)))) return false;
  detail::CrossingOfSegments(AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2, X, Y);
  return true;
}

}  // namespace

namespace detail {

void RaiseInvalidOperation(TFuzzyOperation Operation) {
  const std::string Name = Operation < kFuzzyOperationCount ? std::string(FuzzyOperationValueNames[Operation])
                                                           : std::to_string(static_cast<int>(Operation));
  throw EFzyException(Format(LoadResString(SInvalidFuzzyOperation), {Name}));
}

TDegreeCombiner IntersectionDegree(TFuzzyOperation Operation) {
  // ORDER OPERATION. A sum is no intersection: its entry is empty.
  static constexpr TDegreeCombiner kCombiners[] = {
      &TCombine::Min,     &TCombine::Mean,
      &TCombine::MeanSqr, &TCombine::MeanSqrt,
      &TCombine::IntersectionProduct, &TCombine::IntersectionBoundedSum,
      nullptr};
  static_assert(std::size(kCombiners) == kFuzzyOperationCount, "one entry per operation");
  if (Operation >= kFuzzyOperationCount || kCombiners[Operation] == nullptr) RaiseInvalidOperation(Operation);
  return kCombiners[Operation];
}

TDegreeCombiner UnionDegree(TFuzzyOperation Operation) {
  // ORDER OPERATION
  static constexpr TDegreeCombiner kCombiners[] = {
      &TCombine::Max,     &TCombine::UnionMean,
      &TCombine::MeanSqr, &TCombine::MeanSqrt,
      &TCombine::UnionProduct, &TCombine::UnionBoundedSum,
      &TCombine::UnionSum};
  static_assert(std::size(kCombiners) == kFuzzyOperationCount, "one entry per operation");
  if (Operation >= kFuzzyOperationCount) RaiseInvalidOperation(Operation);
  return kCombiners[Operation];
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Segment intersection

bool TFuzzySet::LineSegmentIntersects(TFzyFloat AX1, TFzyFloat AY1, TFzyFloat AX2, TFzyFloat AY2, TFzyFloat BX1,
                                      TFzyFloat BY1, TFzyFloat BX2, TFzyFloat BY2, TFzyFloat& X, TFzyFloat& Y) {
  return SegmentsMeet(AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2, X, Y);
}

std::unique_ptr<TFuzzySetValue> TFuzzySet::LineSegmentIntersects(const TFuzzySetValue* A1, const TFuzzySetValue* A2,
                                                                 const TFuzzySetValue* B1,
                                                                 const TFuzzySetValue* B2) {
  TFzyFloat X;
  TFzyFloat Y;
  if (!SegmentsMeet(A1->GetX(), A1->GetY(), A2->GetX(), A2->GetY(), B1->GetX(), B1->GetY(), B2->GetX(),
                    B2->GetY(), X, Y))
    return nullptr;
  // A point of no list has no range to hold it in: it keeps the coordinates as they are.
  auto Result = std::make_unique<TFuzzySetValue>(nullptr);
  Result->SetValue(X, Y);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Combiners and comparisons

bool TFuzzySet::FuzzyOperatorMin(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::Min(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorMax(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::Max(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorMean(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::Mean(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorUnionMean(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::UnionMean(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorMeanSqr(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::MeanSqr(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorMeanSqrt(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::MeanSqrt(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorIntersectionProduct(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::IntersectionProduct(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorUnionProduct(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::UnionProduct(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorIntersectionBoundedSum(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::IntersectionBoundedSum(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorUnionBoundedSum(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::UnionBoundedSum(Y1, Y2));
}

bool TFuzzySet::FuzzyOperatorUnionSum(TFuzzySetValues* FuzzySet, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
  return AddCombined(FuzzySet, X1, detail::TCombine::UnionSum(Y1, Y2));
}

TFzyFloat TFuzzySet::GetEqualsThreshold() const {
  TFzyFloat Threshold = kThresholdWithoutVariable;
  GetVariableThreshold(Threshold);
  return Threshold;
}

bool TFuzzySet::FuzzyOperatorMinThreshold(TFzyFloat, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) const {
  return std::min(Y1, Y2) >= GetEqualsThreshold();
}

bool TFuzzySet::FuzzyOperatorMaxOfMin(TFzyFloat, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) const {
  const TFzyFloat M = std::min(Y1, Y2);
  if (M > FMax) FMax = M;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Operator and Iterate

TFuzzySet* TFuzzySet::Operator(const TFuzzySet* FuzzySet, const std::string& OperatorKeyword,
                               const TFuzzyOperator& FuzzyOperator) const {
  return BuildResult<detail::TSetOperand>(*this, *FuzzySet, NewResult(), OperatorKeyword, FuzzyOperator);
}

bool TFuzzySet::Iterate(const TFuzzySet* FuzzySet, const TFuzzyComparison& FuzzyOperator) const {
  const detail::TSetOperand A(*this);
  const detail::TSetOperand B(*FuzzySet);
  if (A.Count() == 0 && B.Count() == 0) return true;
  return detail::Walk(A, B, FuzzyOperator);
}

// ---------------------------------------------------------------------------------------------
// Intersection and union

TFuzzySet* TFuzzySet::Intersection(const TFuzzySet* FuzzySet) const {
  return BuildResult<detail::TFrozenSetOperand>(*this, *FuzzySet, NewResult(),
                                                FuzzyIntersectionKeywords[foZadeh], TCombiningVisit{&detail::TCombine::Min});
}

TFuzzySet* TFuzzySet::Union(const TFuzzySet* FuzzySet) const {
  return BuildResult<detail::TFrozenSetOperand>(*this, *FuzzySet, NewResult(),
                                                FuzzyUnionKeywords[foZadeh], TCombiningVisit{&detail::TCombine::Max});
}

TFuzzySet* TFuzzySet::Intersection(const TFuzzySet* FuzzySet, TFuzzyOperation IntersectionType) const {
  const TCombiningVisit Visit{detail::IntersectionDegree(IntersectionType)};  // checks first
  return BuildResult<detail::TFrozenSetOperand>(*this, *FuzzySet, NewResult(),
                                                FuzzyIntersectionKeywords[IntersectionType], Visit);
}

TFuzzySet* TFuzzySet::Union(const TFuzzySet* FuzzySet, TFuzzyOperation UnionType) const {
  const TCombiningVisit Visit{detail::UnionDegree(UnionType)};  // checks first
  return BuildResult<detail::TFrozenSetOperand>(*this, *FuzzySet, NewResult(),
                                                FuzzyUnionKeywords[UnionType], Visit);
}

// ---------------------------------------------------------------------------------------------
// Equality and correlation strength

bool TFuzzySet::Equals(const TFuzzySet* FuzzySet) const {
  const detail::TFrozenSetOperand A(*this);
  const detail::TFrozenSetOperand B(*FuzzySet);
  if (A.Count() == 0 && B.Count() == 0) return true;
  const TFzyFloat Threshold = GetEqualsThreshold();
  return detail::Walk(A, B, [Threshold](TFzyFloat, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
    return std::min(Y1, Y2) >= Threshold;
  });
}

TFzyFloat TFuzzySet::FuzzyEquals(const TFuzzySet* FuzzySet) const { return GetCorrelationStrength(FuzzySet); }

TFzyFloat TFuzzySet::GetCorrelationStrength(const TFuzzySet* Match) const {
  // A rule base asks for the strength of one term against one reading once per rule that uses
  // the term. The strength depends on the two lists' points alone, so while neither changes
  // (the same stamps) the walk would find the strength kept: saves 19 % of the peer row step
  // (34,531 -> 27,853 instructions) and 6 % of BM_NineRuleStep (124,874 -> 117,473).
  const std::uint64_t Stamp = FValues->GetPointsStamp();
  const std::uint64_t MatchStamp = Match->FValues->GetPointsStamp();
  if (FStrengthMemo.Stamp != Stamp || FStrengthMemo.MatchStamp != MatchStamp) {
    TMaxOfMinVisit Visit;
    detail::Walk(detail::TFrozenSetOperand(*this), detail::TFrozenSetOperand(*Match), Visit);
    FStrengthMemo = {Stamp, MatchStamp, Visit.Max};
  }
  FMax = FStrengthMemo.Strength;
  return FMax;
}

}  // namespace tarnwick
