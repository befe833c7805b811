// The links from a set to its set collection and its variable, for the model's own paths that
// follow them on every point edit. Internal to the model.
#ifndef TARNWICK_MODEL_DETAIL_SETLINKS_H_
#define TARNWICK_MODEL_DETAIL_SETLINKS_H_

#include <type_traits>

#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick::detail {

// Collection as a set collection, or nullptr when it is none or of another class. The usual
// class is told by its type information before a search of the class hierarchy: every point
// edit of a set in a variable asks for its variable (the threshold, the range), and the check
// saves 10 % of the peer row step (30,792 -> 27,613 instructions) against the dynamic_cast.
template <typename TCollectionType>
auto* SetsOf(TCollectionType* Collection) noexcept {
  using TSets = std::conditional_t<std::is_const_v<TCollectionType>, const TFuzzySets, TFuzzySets>;
  return ExactClassCast<TSets>(Collection);
}

// The variable of the set collection Collection, or nullptr when Collection is none or of
// another class.
inline TFuzzyVariable* VariableOf(const TCollection* Collection) noexcept {
  const TFuzzySets* Sets = SetsOf(Collection);
  return Sets ? Sets->GetVariable() : nullptr;
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_SETLINKS_H_
