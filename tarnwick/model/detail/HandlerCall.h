// How the model calls a host's handlers and makes the sets and variables it adds, so that a
// handler that frees what the library is working on stops the work instead of leaving it to
// touch freed memory. Internal to the library.
#ifndef TARNWICK_MODEL_DETAIL_HANDLERCALL_H_
#define TARNWICK_MODEL_DETAIL_HANDLERCALL_H_

#include <cstdint>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/platform/Classes.h"
#include "tarnwick/platform/detail/LifeWatch.h"

namespace tarnwick::detail {

// What the model's held watches call their objects in SHandlerFreedObject.
inline constexpr const char* kSetKind = "fuzzy set";
inline constexpr const char* kVariableKind = "fuzzy variable";
inline constexpr const char* kLogicKind = "fuzzy logic component";
inline constexpr const char* kParserKind = "parser";

// Raises EFzyException SHandlerFreedObject: the handler of Event freed the object held last
// (FuzzyConsts.cpp), or one of kind Kind.
[[noreturn]] void RaiseFreedByHandler(const char* Event);
[[noreturn]] void RaiseFreedByHandler(const char* Event, const char* Kind);

// Calls a host's handler of Event (Call). When the handler freed an object that a running
// operation holds (a TLifeWatch given a kind), raises SHandlerFreedObject before anything after
// the handler runs; an error of the handler itself passes through as it is. Call touches
// nothing once the handler returns.
template <typename TCall>
void CallHandler(const char* Event, TCall&& Call) {
  const std::uint64_t Deaths = HeldDeaths();
  Call();
  if (HeldDeaths() != Deaths) RaiseFreedByHandler(Event);
}

// The same for an event of the component Firing (of kind FiringKind), which is held for the
// call: the code that fired the event goes on with it.
template <typename TCall>
void CallHandler(const TComponent* Firing, const char* FiringKind, const char* Event, TCall&& Call) {
  const TLifeWatch Held(Firing, FiringKind);
  CallHandler(Event, Call);
}

// Joins Made, an item just made whole without a collection, to Collection (none allowed) and
// returns it. Made is whole by the time the addition's handlers hear of it, so that one that
// frees it stops the work (see CallHandler) instead of freeing an object under construction.
// When the joining fails otherwise, Made is freed before the error goes on (its leaving is
// reported; errors of that are dropped): an item that failed to join leaves nothing behind.
template <typename T>
T* JoinNew(T* Made, TCollection* Collection, const char* Kind) {
  if (Collection == nullptr) return Made;
  const TLifeWatch Held(Made, Kind);
  try {
    Made->TCollectionItem::SetCollection(Collection);
  } catch (...) {
    if (Held.Alive()) delete Made;
    throw;
  }
  return Made;
}

// JoinNew for a set made for Collection, which is also Defined at once when Collection is the
// set collection of a variable whose logic component is being designed, as a set constructed
// in it is (FuzzySet.cpp).
TFuzzySet* JoinNewSet(TFuzzySet* Made, TCollection* Collection);

}  // namespace tarnwick::detail

#endif  // TARNWICK_MODEL_DETAIL_HANDLERCALL_H_
