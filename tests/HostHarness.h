// A hostile host for the tests of every layer: handlers that raise at a chosen call of a chosen
// event, and an allocator that fails a chosen allocation (every test program links
// FailingAllocator.cpp, whose operator new counts the allocations of each thread). Two sweeps
// run an operation once for every event call or every allocation it makes, failing that one.
// Only the standard library, so that any layer may include it.
#ifndef TARNWICK_TESTS_HOSTHARNESS_H_
#define TARNWICK_TESTS_HOSTHARNESS_H_

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace tarnwick::test {

// --- Allocation failure

// The allocations made on this thread so far.
std::uint64_t AllocationCount() noexcept;

// While it lives, the N-th allocation on this thread from its making on (1: the next one)
// raises std::bad_alloc; N = 0 fails none. Faults nest: the outer one's choice comes back when
// an inner one ends.
class TAllocationFault {
 public:
  explicit TAllocationFault(std::uint64_t N) noexcept;
  ~TAllocationFault();
  TAllocationFault(const TAllocationFault&) = delete;
  TAllocationFault& operator=(const TAllocationFault&) = delete;
  // Whether the chosen allocation was reached (and failed).
  bool Fired() const noexcept;

 private:
  std::uint64_t FSaved;
};

// --- Event faults

// What a handler raises at its chosen call: no error of the library is of this class.
class EHostFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Counts the calls of every event it hears of, and raises EHostFault from the K-th call of the
// one event it is armed with. Handlers report to it through Hit with their event's name.
class TEventFault {
 public:
  // From now on, the K-th call of Event raises (K counted from 1, from this arming).
  void Arm(const std::string& Event, int K) {
    FEvent = Event;
    FLeft = K;
    FFired = false;
    Calls.clear();
  }
  void Disarm() { FLeft = 0; }
  bool Fired() const { return FFired; }

  void Hit(const std::string& Event) {
    ++Calls[Event];
    if (FLeft > 0 && Event == FEvent && --FLeft == 0) {
      FFired = true;
      throw EHostFault("fault in " + Event);
    }
  }

  std::map<std::string, int> Calls;  // since the last arming

 private:
  std::string FEvent;
  int FLeft = 0;
  bool FFired = false;
};

// --- Sweeps

// How one run of a swept operation ended.
struct TRunOutcome {
  std::uint64_t K = 0;   // the failing allocation or event call of the run
  bool Fired = false;    // whether the run reached it
  std::string Error;     // what the operation raised, empty when it completed
};

// Runs Op once per allocation it makes, failing that allocation: for K = 1, 2, ..., Op() with
// its K-th allocation failing, then Check(Outcome) with how it ended; stops after the first run
// that completes before its K-th allocation. An error of Op of any class derived from
// std::exception ends its run; anything else leaves the test. Returns the number of runs that
// failed an allocation.
template <typename TOp, typename TCheck>
std::uint64_t SweepAllocations(TOp&& Op, TCheck&& Check) {
  for (std::uint64_t K = 1;; ++K) {
    TRunOutcome Outcome;
    Outcome.K = K;
    {
      const TAllocationFault Fault(K);
      try {
        Op();
      } catch (const std::exception& E) {
        Outcome.Error = E.what();
        if (Outcome.Error.empty()) Outcome.Error = "(an error without a message)";
      }
      Outcome.Fired = Fault.Fired();
    }
    Check(Outcome);
    if (!Outcome.Fired) return K - 1;
  }
}

// SweepAllocations with each run on a new thread: a thread starts without the blocks that
// the library keeps per thread for the objects it makes and drops (points, sets, item lists),
// so that each of those comes from the allocator too, and may fail.
template <typename TOp, typename TCheck>
std::uint64_t SweepAllocationsOnNewThreads(TOp&& Op, TCheck&& Check) {
  for (std::uint64_t K = 1;; ++K) {
    TRunOutcome Outcome;
    Outcome.K = K;
    std::thread Run([&] {
      const TAllocationFault Fault(K);
      try {
        Op();
      } catch (const std::exception& E) {
        Outcome.Error = E.what();
        if (Outcome.Error.empty()) Outcome.Error = "(an error without a message)";
      }
      Outcome.Fired = Fault.Fired();
    });
    Run.join();
    Check(Outcome);
    if (!Outcome.Fired) return K - 1;
  }
}

// Runs Op once per call of Event it makes, raising EHostFault from that call: for K = 1, 2,
// ..., Op() with Fault armed at the K-th call of Event, then Check(Outcome); stops after the
// first run that does not reach its K-th call. Returns the number of calls the last run made.
template <typename TOp, typename TCheck>
int SweepEvent(TEventFault& Fault, const std::string& Event, TOp&& Op, TCheck&& Check) {
  for (int K = 1;; ++K) {
    TRunOutcome Outcome;
    Outcome.K = static_cast<std::uint64_t>(K);
    Fault.Arm(Event, K);
    try {
      Op();
    } catch (const std::exception& E) {
      Outcome.Error = E.what();
    }
    Outcome.Fired = Fault.Fired();
    Fault.Disarm();
    Check(Outcome);
    if (!Outcome.Fired) return K - 1;
  }
}

}  // namespace tarnwick::test

#endif  // TARNWICK_TESTS_HOSTHARNESS_H_
