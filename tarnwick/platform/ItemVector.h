// The small vector of the platform's lists: values in one block of room with room kept at both
// ends, optionally first in room inside the vector object itself, taken from the thread's block
// caches of item rooms. A collection's item list and a point list's flat copy are both one.
// Internal to the library (namespace detail); public only because those lists are members of
// public classes.
#ifndef TARNWICK_PLATFORM_ITEMVECTOR_H_
#define TARNWICK_PLATFORM_ITEMVECTOR_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "tarnwick/platform/Export.h"

namespace tarnwick {

class TCollectionItem;

namespace detail {

// Room for the item list of a collection and for other short lists that live as long as one.
// Most collections (the points of a set above all) hold a handful of items and are made and
// dropped by the thousand while rules fire. A list starts with room for kFirstItems items:
// rooms of up to twice that size come from the thread's block caches (platform/detail/
// BlockCache.h) instead of the allocator, larger ones from the allocator.
inline constexpr std::size_t kFirstItems = 8;
inline constexpr std::size_t kCachedItemRoom = kFirstItems * sizeof(TCollectionItem*);
TARNWICK_PLATFORM_EXPORT void* AllocateItemRoom(std::size_t Bytes);
TARNWICK_PLATFORM_EXPORT void ReleaseItemRoom(void* Room, std::size_t Bytes) noexcept;

template <typename T>
struct TItemRoomAllocator {
  using value_type = T;
  TItemRoomAllocator() noexcept = default;
  template <typename U>
  TItemRoomAllocator(const TItemRoomAllocator<U>&) noexcept {}  // NOLINT: converts like std::allocator
  T* allocate(std::size_t N) { return static_cast<T*>(AllocateItemRoom(N * sizeof(T))); }
  void deallocate(T* Room, std::size_t N) noexcept { ReleaseItemRoom(Room, N * sizeof(T)); }
  friend bool operator==(TItemRoomAllocator, TItemRoomAllocator) noexcept { return true; }
};

// The room inside a vector object for its first InlineCount values; none for 0.
template <typename T, std::size_t InlineCount>
struct TInlineRoom {
  T* Data() noexcept { return FValues; }
  T FValues[InlineCount];
};
template <typename T>
struct TInlineRoom<T, 0> {
  T* Data() noexcept { return nullptr; }
};

// Values of a trivially copyable T in one block of room, with room kept at both ends. A value
// moved to the front shifts nothing (points added in falling order are each moved there from
// the back), one moved or taken elsewhere shifts the fewer values. Where the end that needs room
// has none, the values move to the middle of the room if the other end has room for more than
// half as many again; otherwise into room twice as large, all of the new room at that end. So
// that end then has room for a quarter of the values or more, and the moves cost a constant per
// insertion over time, whichever end it is.
//
// The first room is the InlineCount values inside the object (none by default: a vector then
// takes no room until its first reserve or insertion); larger room comes from TAllocator. The
// vector neither copies nor moves: with inline room its values may lie inside it.
template <typename T, typename TAllocator, std::size_t InlineCount = 0>
class TItemVector {
  static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  TItemVector() noexcept {
    FRoom = FBegin = FEnd = FInline.Data();
    FRoomEnd = FRoom + InlineCount;
  }
  TItemVector(const TItemVector&) = delete;
  TItemVector& operator=(const TItemVector&) = delete;
  ~TItemVector() { Release(); }

  size_type size() const noexcept { return static_cast<size_type>(FEnd - FBegin); }
  bool empty() const noexcept { return FBegin == FEnd; }
  // All the room, at both ends and between.
  size_type capacity() const noexcept { return static_cast<size_type>(FRoomEnd - FRoom); }
  T* data() noexcept { return FBegin; }
  const T* data() const noexcept { return FBegin; }
  T* begin() noexcept { return FBegin; }
  T* end() noexcept { return FEnd; }
  const T* begin() const noexcept { return FBegin; }
  const T* end() const noexcept { return FEnd; }
  T& operator[](size_type Index) noexcept { return FBegin[Index]; }
  const T& operator[](size_type Index) const noexcept { return FBegin[Index]; }
  T& back() noexcept { return FEnd[-1]; }
  const T& back() const noexcept { return FEnd[-1]; }

  // Room for Count values in all, the values at its start.
  void reserve(size_type Count) {
    if (Count > capacity()) Relocate(Count, 0);
  }
  void push_back(T Value) {
    if (FEnd == FRoomEnd) MakeRoom(false);
    *FEnd++ = Value;
  }
  void pop_back() noexcept { --FEnd; }
  // Drops every value and keeps the room, all of it behind.
  void clear() noexcept { FBegin = FEnd = FRoom; }

  T* erase(const T* Position) noexcept {
    const auto Index = static_cast<size_type>(Position - FBegin);
    const size_type After = size() - Index - 1;
    if (Index < After) {
      std::memmove(FBegin + 1, FBegin, Index * sizeof(T));
      ++FBegin;
    } else {
      std::memmove(FBegin + Index, FBegin + Index + 1, After * sizeof(T));
      --FEnd;
    }
    return FBegin + Index;
  }
  // Moves the value at From to To, the values between moving one place. A value moved towards
  // the front that passes more values than lie outside the two places moves the outer ones
  // instead, into room at the front (made first where there is none). Throws only where that
  // room cannot be had, and then before anything has moved.
  void move(size_type From, size_type To) {
    if (To >= From) {
      std::rotate(FBegin + From, FBegin + From + 1, FBegin + To + 1);
      return;
    }
    const size_type After = size() - From - 1;
    if (To + After >= From - To) {
      std::rotate(FBegin + To, FBegin + From, FBegin + From + 1);
      return;
    }
    if (FBegin == FRoom) MakeRoom(true);
    const T Value = FBegin[From];
    std::memmove(FBegin - 1, FBegin, To * sizeof(T));
    std::memmove(FBegin + From, FBegin + From + 1, After * sizeof(T));
    --FBegin;
    --FEnd;
    FBegin[To] = Value;
  }
  // Takes out [First, Last), the values after it moving up.
  T* erase(const T* First, const T* Last) noexcept {
    const auto Index = static_cast<size_type>(First - FBegin);
    const auto After = static_cast<size_type>(FEnd - Last);
    if (After != 0) std::memmove(FBegin + Index, Last, After * sizeof(T));  // a list never given room has no place
    FEnd = FBegin + Index + After;
    return FBegin + Index;
  }

 private:
  [[gnu::noinline]] void MakeRoom(bool AtFront) {
    const size_type Count = size();
    const size_type Free = capacity() - Count;
    if (Free > Count / 2) {
      const size_type Front = AtFront ? Free - Free / 2 : Free / 2;
      T* const To = FRoom + Front;
      std::memmove(To, FBegin, Count * sizeof(T));
      FBegin = To;
      FEnd = To + Count;
      return;
    }
    const size_type Capacity = std::max<size_type>(2 * capacity(), 4);
    Relocate(Capacity, AtFront ? Capacity - Count : 0);
  }
  void Relocate(size_type Capacity, size_type Front) {
    const size_type Count = size();
    T* const Room = TAllocator().allocate(Capacity);
    if (Count != 0) std::memcpy(Room + Front, FBegin, Count * sizeof(T));
    Release();
    FRoom = Room;
    FRoomEnd = Room + Capacity;
    FBegin = Room + Front;
    FEnd = FBegin + Count;
  }
  // Gives back the room unless it is the inline room (or none).
  void Release() noexcept {
    if (FRoom != FInline.Data()) TAllocator().deallocate(FRoom, capacity());
  }

  [[no_unique_address]] TInlineRoom<T, InlineCount> FInline;
  T* FRoom = nullptr;
  T* FRoomEnd = nullptr;
  T* FBegin = nullptr;
  T* FEnd = nullptr;
};

}  // namespace detail
}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_ITEMVECTOR_H_
