// TLifeWatch: how a running operation learns that a host's handler freed an object it goes on
// using, without touching the object. Internal to the library.
//
// A handler may free whatever it can reach: the set or variable it is told about, the logic
// component, the parser. A collection item, a collection or a component that dies marks every
// watch over it on its thread (their destructors tell NoteDeath), so the operation that set the
// watch asks Alive before it touches the object again, and a guard that ends a scope leaves a
// dead target alone.
//
// A watch given a Kind holds its object: its death also counts among the thread's held deaths.
// The model calls every handler through one place that compares that count before and after
// the call (model/detail/HandlerCall.h), so that the operation stops with an error right after
// the handler that freed what it holds, before any of its code runs on.
#ifndef TARNWICK_PLATFORM_DETAIL_LIFEWATCH_H_
#define TARNWICK_PLATFORM_DETAIL_LIFEWATCH_H_

#include <cstdint>

#include "tarnwick/platform/Export.h"

namespace tarnwick {

class TCollection;
class TCollectionItem;
class TComponent;

namespace detail {

class TLifeWatch;

#if defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWICK_LIFE_WATCH_TLS __attribute__((tls_model("initial-exec")))
#else
#define TARNWICK_LIFE_WATCH_TLS
#endif

// The thread's watches, the newest first (LifeWatch.cpp). Every item, collection and component
// that dies asks for it: in the initial-exec model that is one load, made inline.
TARNWICK_PLATFORM_EXPORT extern constinit thread_local TLifeWatch* tLifeWatches TARNWICK_LIFE_WATCH_TLS;

class TARNWICK_PLATFORM_EXPORT TLifeWatch {
 public:
  // Kind names what the object is, for the error of a handler that frees it ("fuzzy set");
  // nullptr makes a watch that only observes. A watch over nothing is never alive.
  TLifeWatch(const TCollectionItem* Item, const char* Kind) noexcept
      : TLifeWatch(static_cast<const void*>(Item), Kind) {}
  TLifeWatch(const TCollection* Collection, const char* Kind) noexcept
      : TLifeWatch(static_cast<const void*>(Collection), Kind) {}
  TLifeWatch(const TComponent* Component, const char* Kind) noexcept
      : TLifeWatch(static_cast<const void*>(Component), Kind) {}
  ~TLifeWatch();
  TLifeWatch(const TLifeWatch&) = delete;
  TLifeWatch& operator=(const TLifeWatch&) = delete;

  bool Alive() const noexcept { return FObject != nullptr; }

 private:
  friend void NoteWatchedDeath(const void* Object) noexcept;
  TLifeWatch(const void* Object, const char* Kind) noexcept;

  const void* FObject;
  const char* FKind;
  // Neighbours in the thread's list; a watch made over nothing is in none.
  TLifeWatch* FPrev = nullptr;
  TLifeWatch* FNext = nullptr;
};

inline TLifeWatch::TLifeWatch(const void* Object, const char* Kind) noexcept : FObject(Object), FKind(Kind) {
  if (Object == nullptr) return;
  FNext = tLifeWatches;
  if (FNext != nullptr) FNext->FPrev = this;
  tLifeWatches = this;
}

inline TLifeWatch::~TLifeWatch() {
  // A watch made over an object stays in the list when the object dies; one over nothing never
  // was in it.
  if (FPrev == nullptr && tLifeWatches != this) return;
  if (FPrev != nullptr) FPrev->FNext = FNext;
  else tLifeWatches = FNext;
  if (FNext != nullptr) FNext->FPrev = FPrev;
}

// Marks the watches over Object (LifeWatch.cpp).
TARNWICK_PLATFORM_EXPORT void NoteWatchedDeath(const void* Object) noexcept;

// The object at Object (as the class whose destructor calls it sees itself) dies: its watches
// on this thread learn of it. Called by the destructors of collection items and collections and
// at the start of a component's destruction.
inline void NoteDeath(const void* Object) noexcept {
  if (tLifeWatches != nullptr) NoteWatchedDeath(Object);
}

// How many held objects have died on this thread so far, and the kind of the last of them.
TARNWICK_PLATFORM_EXPORT std::uint64_t HeldDeaths() noexcept;
TARNWICK_PLATFORM_EXPORT const char* LastHeldDeath() noexcept;

}  // namespace detail
}  // namespace tarnwick

// Expanded above only; a file that includes this header keeps its macro names free.
#undef TARNWICK_LIFE_WATCH_TLS

#endif  // TARNWICK_PLATFORM_DETAIL_LIFEWATCH_H_
