// The set side of rule inference: correlating a consequent with a rule's strength, inferring it
// into the evidence, and turning a set back into one crisp value (the mean of maxima here; the
// centre of gravity has a file of its own, FuzzySetCentroid.cpp).
#include <cstdint>
#include <iterator>
#include <span>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/detail/DegreeCombiners.h"

namespace tarnwick {
namespace {

// The operation behind each inference method.
constexpr TFuzzyOperation kInferenceOperations[] = {foZadeh, foSum, foMean, foProduct, foBoundedSum};
static_assert(std::size(kInferenceOperations) == kFuzzyInferenceMethodCount, "one operation per inference method");

}  // namespace

namespace detail {

// A method past the table has no operation: it is handed on as an operation past the last one,
// which the set algebra rejects with its own message.
TFuzzyOperation InferenceOperation(TFuzzyInferenceMethod InferenceMethod) noexcept {
  return InferenceMethod < kFuzzyInferenceMethodCount ? kInferenceOperations[InferenceMethod]
                                                      : static_cast<TFuzzyOperation>(kFuzzyOperationCount);
}

}  // namespace detail

// Correlation is an arithmetic hedge on the degrees, so it renames the set and gives it an
// expression the way that hedge does. The minimum caps the membership line, not only its
// points: where an edge passes the strength a point is added first, so that a triangle capped
// at 0.4 becomes the trapezoid min(membership, 0.4).
TFuzzySet* TFuzzySet::Correlate(TFzyFloat CorrelationStrength, TFuzzyCorrelationMethod CorrelationMethod) {
  if (CorrelationMethod == fcmProduct) return Hedge(bfhMultiply, CorrelationStrength, true);
  return ModifyBy(bfhCutGreater, CorrelationStrength, true, true);
}

TFuzzySet* TFuzzySet::Correlate(TFzyFloat CorrelationStrength) {
  return Correlate(CorrelationStrength, GetLogicCorrelationMethod());
}

TFuzzySet* TFuzzySet::Infer(const TFuzzySet* NewEvidence, TFuzzyInferenceMethod InferenceMethod,
                            bool Unconditional) const {
  const TFuzzyOperation Op = detail::InferenceOperation(InferenceMethod);
  return Unconditional ? Intersection(NewEvidence, Op) : Union(NewEvidence, Op);
}

TFuzzySet* TFuzzySet::Infer(const TFuzzySet* NewEvidence, bool Unconditional) const {
  return Infer(NewEvidence, GetLogicInferenceMethod(), Unconditional);
}

TFzyFloat TFuzzySet::MeanOfMaxima() const {
  const std::span<const TFuzzyPoint> V = FValues->GetPoints();
  if (V.empty()) return 0;
  // The height is that of the first point of the highest run of maxima; degrees within the
  // tolerance of it are maxima too, and only a clearly higher degree starts afresh. Neighbouring
  // maxima make one plateau, which counts by its two ends whatever points lie between them, so
  // that the mean does not depend on how the plateau is written; separate peaks and plateaus
  // each count.
  TFzyFloat Sum = 0;
  std::int32_t Maxima = 0;
  TFzyFloat Height = 0;
  TFzyFloat RunFirst = 0;  // the open plateau's ends; RunLength 0 when none is open
  TFzyFloat RunLast = 0;
  std::int32_t RunLength = 0;
  auto CloseRun = [&] {
    if (RunLength == 0) return;
    Sum += RunFirst;
    ++Maxima;
    if (RunLength > 1) {
      Sum += RunLast;
      ++Maxima;
    }
    RunLength = 0;
  };
  bool First = true;
  for (const TFuzzyPoint& P : V) {
    const TFzyFloat X = P.X;
    const TFzyFloat Y = P.Y;
    if (First || Y >= Height + kFuzzyTolerance) {
      // The first point, or one clearly above the height so far: the maxima start afresh.
      First = false;
      Sum = 0;
      Maxima = 0;
      Height = Y;
      RunFirst = X;
      RunLast = X;
      RunLength = 1;
    } else if (Y > Height - kFuzzyTolerance) {
      if (RunLength == 0) RunFirst = X;
      RunLast = X;
      ++RunLength;
    } else {
      CloseRun();
    }
  }
  CloseRun();
  return Sum / Maxima;
}

TFzyFloat TFuzzySet::Defuzzify() const {
  return GetLogicDefuzzificationMethod() == dmMeanOfMaxima ? MeanOfMaxima() : CenterOfGravity();
}

bool TFuzzySet::IsUndecidable() const {
  const TFuzzySetValues& V = *FValues;
  const std::int32_t Count = V.GetCount();
  if (Count == 0) return true;
  const TFzyFloat First = V[0]->GetY();
  if (First != 0 && First != 1) return false;
  for (std::int32_t I = 1; I < Count; ++I)
    if (V[I]->GetY() != First) return false;
  return true;
}

}  // namespace tarnwick
