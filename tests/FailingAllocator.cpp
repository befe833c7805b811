// The allocator of every test program: the global operator new and delete, counting the
// allocations of each thread and failing the one a TAllocationFault chooses (HostHarness.h).
// The libraries' allocations come here too, as a host's replacement of operator new is the
// process's.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "HostHarness.h"

namespace tarnwick::test {

namespace {

// Plain data, so that they are usable from the first allocation of a thread to its last.
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tFailAt = 0;  // the count at which an allocation fails; 0 for none
thread_local bool tFired = false;

void* Allocate(std::size_t Size) {
  ++tAllocations;
  if (tFailAt != 0 && tAllocations == tFailAt) {
    tFailAt = 0;
    tFired = true;
    throw std::bad_alloc();
  }
  if (void* Block = std::malloc(Size == 0 ? 1 : Size)) return Block;
  throw std::bad_alloc();
}

}  // namespace

std::uint64_t AllocationCount() noexcept { return tAllocations; }

TAllocationFault::TAllocationFault(std::uint64_t N) noexcept : FSaved(tFailAt) {
  tFired = false;
  tFailAt = N == 0 ? 0 : tAllocations + N;
}

TAllocationFault::~TAllocationFault() { tFailAt = FSaved; }

bool TAllocationFault::Fired() const noexcept { return tFired; }

}  // namespace tarnwick::test

void* operator new(std::size_t Size) { return tarnwick::test::Allocate(Size); }
void* operator new[](std::size_t Size) { return tarnwick::test::Allocate(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  try {
    return tarnwick::test::Allocate(Size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  try {
    return tarnwick::test::Allocate(Size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { std::free(Block); }
