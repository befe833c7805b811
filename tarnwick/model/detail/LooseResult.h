// TLooseResult: how a set operation holds the set it is building until it returns it. Internal
// to the model.
#ifndef TARNWICK_MODEL_DETAIL_LOOSERESULT_H_
#define TARNWICK_MODEL_DETAIL_LOOSERESULT_H_

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/detail/HandlerCall.h"
#include "tarnwick/platform/detail/LifeWatch.h"

namespace tarnwick::detail {

// A result that failed halfway is nobody's, also in a collection (where nothing but its place
// would tell it from a finished one): this frees it on every way out but Release, as Clone frees
// a copy that failed. Its leaving a collection is reported; an error of a handler of that is
// dropped, the first error wins. The result is held: a handler of its changes that frees it
// stops the operation (HandlerCall.h), and it is not freed again.
class TLooseResult {
 public:
  explicit TLooseResult(TFuzzySet* Result) noexcept : FResult(Result), FHeld(Result, kSetKind) {}
  ~TLooseResult() {
    if (FLoose && FHeld.Alive()) delete FResult;
  }
  TLooseResult(const TLooseResult&) = delete;
  TLooseResult& operator=(const TLooseResult&) = delete;
  TFuzzySet* operator->() const noexcept { return FResult; }
  TFuzzySet& operator*() const noexcept { return *FResult; }
  // Hands the result over: from here on it is the caller's (or still its collection's).
  [[nodiscard]] TFuzzySet* Release() noexcept {
    FLoose = false;
    return FResult;
  }

 private:
  TFuzzySet* FResult;
  TLifeWatch FHeld;
  bool FLoose = true;
};

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_LOOSERESULT_H_
