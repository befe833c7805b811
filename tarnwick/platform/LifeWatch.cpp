// The watches of running operations over the objects they use (detail/LifeWatch.h).
#include "tarnwick/platform/detail/LifeWatch.h"

#if defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define TARNWICK_LIFE_WATCH_TLS __attribute__((tls_model("initial-exec")))
#else
#define TARNWICK_LIFE_WATCH_TLS
#endif

namespace tarnwick::detail {

// Head of this thread's list of watches, linked through FNext. constinit requires it to be
// initialized at compile time, so no thread needs a first-use check before reading it.
constinit thread_local TLifeWatch* tLifeWatches TARNWICK_LIFE_WATCH_TLS = nullptr;

namespace {

thread_local std::uint64_t tHeldDeaths = 0;
thread_local const char* tLastHeldDeath = nullptr;

}  // namespace

// Clears every watch on this thread that names Object, not only the first, so each of them sees
// the death. Only watches that carry a kind are counted and remembered.
void NoteWatchedDeath(const void* Object) noexcept {
  for (TLifeWatch* Watch = tLifeWatches; Watch != nullptr; Watch = Watch->FNext) {
    if (Watch->FObject != Object) continue;
    Watch->FObject = nullptr;
    if (Watch->FKind != nullptr) {
      ++tHeldDeaths;
      tLastHeldDeath = Watch->FKind;
    }
  }
}

std::uint64_t HeldDeaths() noexcept { return tHeldDeaths; }

const char* LastHeldDeath() noexcept { return tLastHeldDeath; }

}  // namespace tarnwick::detail
