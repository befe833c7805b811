// The root of the platform classes and the owned collection.
//
// TObject names its class and gives a text form; TPersistent adds assignment between objects.
// TCollection owns TCollectionItem objects. Its notification protocol is what the model's change
// chain is built on, so it is fixed here:
//   - Insertion (an item constructed with a collection, Add, Insert, SetCollection to a new one):
//     the item is linked, then Notify(Item, cnAdded), then Changed() (Update(nullptr) unless an
//     update block is open).
//   - Removal by any path (delete item, Delete, Clear, SetCollection elsewhere or to nullptr):
//     Notify(Item, cnExtracting) while the item is still linked, then it is unlinked, then
//     Changed(). Delete sends Notify(Item, cnDeleting) first.
//   - An item's own change (TCollectionItem::Changed(false)) calls Update(Item) unless an update
//     block is open; Changed(true) and a move (SetIndex) call Update(nullptr) likewise.
//   - Update blocks nest; they hold back change reports, never notifications. Ending the
//     outermost block calls Update(nullptr) once.
// Items join while they are being constructed, when only the class doing the joining is built,
// so joining does not check an item against the collection's item class.
//
// Handlers of the notices and change reports may raise. A removal always completes, and the
// first error goes on once it has (from a destructor, where it cannot, it is dropped); an
// operation that frees several items (Clear) frees them all before the first error goes on. An
// item whose constructor fails while it joins leaves again, as its destruction would make it
// leave, before the error goes on: no collection keeps an item that was never made.
#ifndef TARNWICK_PLATFORM_CLASSES_H_
#define TARNWICK_PLATFORM_CLASSES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "tarnwick/platform/Casts.h"  // code that took the casts from this header still has them
#include "tarnwick/platform/ClassRef.h"
#include "tarnwick/platform/Export.h"
#include "tarnwick/platform/ItemVector.h"
#include "tarnwick/platform/ResStrings.h"
#include "tarnwick/platform/ScopeGuard.h"
#include "tarnwick/platform/Types.h"

namespace tarnwick {

class TCollectionItem;
class TFiler;
struct TClassInfo;

class TARNWICK_PLATFORM_EXPORT TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  // The class name without its namespace, such as "TFuzzySet".
  std::string ClassName() const;
  virtual std::string ToString() const;
};

class TARNWICK_PLATFORM_EXPORT TPersistent : public TObject {
 public:
  ~TPersistent() override;

  // Copies Source into this object. The default hands the work to Source->AssignTo(this), so
  // that either side can know how to copy; nobody knowing raises EConvertError.
  virtual void Assign(const TPersistent* Source);

  // Hook for custom stream values of component streaming; nothing by default.
  virtual void DefineProperties(TFiler* Filer);

  // The published properties of this object's class (TypInfo.h); none by default. A class that
  // publishes properties overrides it and defines its table in a source file.
  virtual const TClassInfo* ClassInfo() const;

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
  virtual TPersistent* GetOwner() const;

 private:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// The name of a class without its namespace, as TObject::ClassName gives it.
TARNWICK_PLATFORM_EXPORT std::string ClassNameOf(const std::type_info& Type);

// Raises EConvertError "Cannot assign a <source class> to a <dest class>".
[[noreturn]] TARNWICK_PLATFORM_EXPORT void RaiseAssignError(const TObject* Source, const TObject* Dest);
[[noreturn]] TARNWICK_PLATFORM_EXPORT void RaiseListError(const TResString& Msg, std::int32_t Index);

// Every kind of notice that an owned or a generic collection sends about one of its items.
enum TCollectionNotification : std::uint8_t { cnAdded, cnRemoved, cnExtracted, cnExtracting, cnDeleting };

class TCollection;
class TCollectionItem;
using TCollectionItemClass = TClassOf<TCollectionItem, TCollection*>;

class TARNWICK_PLATFORM_EXPORT TCollectionItem : public TPersistent {
 public:
  // Joins Collection (none allowed) as the last step of construction. Inline: most items are
  // made without a collection and join once their own class is built.
  explicit TCollectionItem(TCollection* Collection) {
    if (Collection != nullptr) JoinCollection(Collection);
  }
  // Leaves the collection first; a descendant whose removal notice must see it whole leaves in
  // its own destructor (SetCollection(nullptr)). An error of a handler of the removal is dropped.
  ~TCollectionItem() override;

  TCollection* GetCollection() const noexcept { return FCollection; }
  // Leaves the current collection (reported as extracting) and joins Value (reported as added).
  virtual void SetCollection(TCollection* Value);

  std::int32_t GetID() const noexcept { return FID; }
  std::int32_t GetIndex() const;
  virtual void SetIndex(std::int32_t Value);

  virtual std::string GetDisplayName() const;
  virtual void SetDisplayName(const std::string& Value);

 protected:
  // Reports a change of this item (AllItems false) or of the whole collection (true).
  void Changed(bool AllItems);
  // For constructors of descendants: joins Value (not nullptr) from no collection, as
  // SetCollection does, without a call into this library. When the joining raises (a handler
  // of the addition), the item leaves again through BeforeDestruction, the handlers' errors of
  // that dropped, before the error goes on.
  void JoinCollection(TCollection* Value);
  // What freeing the item does before its destructor runs, for the operations that free items
  // and pass the errors of the handlers on (TCollection::FreeItem, Clear, Delete): here, leaving
  // the collection. The item leaves however the handlers end, and the first error goes on once
  // it has; the destructor then finds nothing to do. A descendant whose destructor reports more
  // (its own items leaving) does that here too, in the same order.
  virtual void BeforeDestruction();

 private:
  friend class TCollection;
  [[gnu::cold]] void LeaveAfterFailedJoin() noexcept;
  TCollection* FCollection = nullptr;
  std::int32_t FID = 0;
};

class TCollectionEnumerator;

class TARNWICK_PLATFORM_EXPORT TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}
  ~TCollection() override;

  // The items in order (GetItemList), in room taken as detail::TItemRoomAllocator gives it.
  using TItemList = detail::TItemVector<TCollectionItem*, detail::TItemRoomAllocator<TCollectionItem*>>;

  TCollectionItem* Add();
  TCollectionItem* Insert(std::int32_t Index);
  // Frees the item at Index (a deleting notice first). The removal's handlers may raise: the
  // item is gone all the same, and the error goes on then.
  void Delete(std::int32_t Index);
  // Frees every item, the last first, inside one update block; when handlers raise, every item
  // is gone before the first error goes on.
  virtual void Clear();
  // Frees Item (none allowed) as deleting it does, but the first error of a handler of its
  // removal (BeforeDestruction) reaches the caller, once the item is gone, instead of being
  // dropped by its destructor.
  static void FreeItem(TCollectionItem* Item);
  void Assign(const TPersistent* Source) override;

  virtual void BeginUpdate();
  virtual void EndUpdate();
  std::int32_t GetUpdateCount() const noexcept { return FUpdateCount; }

  std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(FItems.size()); }
  // Inline, as every point read goes through it; the error is raised out of line.
  TCollectionItem* GetItem(std::int32_t Index) const {
    if (Index < 0 || Index >= GetCount()) RaiseListError(SListIndexError, Index);
    return FItems[static_cast<std::size_t>(Index)];
  }
  void SetItem(std::int32_t Index, const TCollectionItem* Value);
  TCollectionItem* FindItemID(std::int32_t ID) const;
  // The position of Item, or -1.
  std::int32_t IndexOfItem(const TCollectionItem* Item) const noexcept;

  const TCollectionItemClass& GetItemClass() const noexcept { return FItemClass; }
  std::unique_ptr<TCollectionEnumerator> GetEnumerator() const;

  // Range-for over the items in order (the collection must not change meanwhile).
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

 protected:
  // Both hooks are empty and inline, so that a descendant's call on to them costs nothing.
  // Called with every notice about an item (see the file comment); nothing by default.
  virtual void Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}
  // Called with every change report: Item for one item's change, nullptr for the whole.
  virtual void Update(TCollectionItem* /*Item*/) {}
  // Reports a change of the whole collection unless an update block is open.
  void Changed() {
    if (FUpdateCount == 0) Update(nullptr);
  }
  // For destructors of descendants that react to removal notices: frees every item (last
  // first) while this object is still whole, inside an update block that is never closed, so
  // that the notices arrive and no change is reported. Errors of their handlers are dropped.
  void DestroyItems();
  // The same for an owner that is freed by an operation (its BeforeDestruction): the first error
  // of a handler reaches the caller, once every item is gone.
  void ReleaseItems();
  // The same for the destructor of a descendant whose notices are of no use any more (its own
  // Notify and its bases' keep nothing that outlives it): an item of exactly class QuietClass
  // leaves without them, so that a list of thousands of such items goes in one pass.
  void DestroyItemsQuietly(const std::type_info& QuietClass) noexcept;
  // For descendants that know what the notices about items of exactly class QuietClass would
  // do, and do it themselves: frees every item, last first, those of QuietClass without notices,
  // the others as Clear frees them. Reports nothing.
  void FreeItemsQuietly(const std::type_info& QuietClass) noexcept;
  // For descendants that reorder many items at once: the items in order. A descendant may
  // permute it (inside an update block, reporting the change itself), never add or drop.
  TItemList& GetItemList() noexcept { return FItems; }
  // For descendants that drop many items at once: deletes each of Gone (items of this
  // collection, each once) as Delete would, in that order, with the same notices, but takes
  // them out of the item list in one pass; the change is reported once.
  void DeleteItems(std::span<TCollectionItem* const> Gone);
  // For descendants that leave out items nobody could have seen made and freed: the IDs those
  // items would have taken are taken all the same, so that the next items get the IDs they
  // would have got.
  void SkipIDs(std::int32_t Count) noexcept { FNextID += Count; }

 private:
  friend class TCollectionItem;
  // Inline (below), as every new point joins through it.
  void InsertItem(TCollectionItem* Item);
  [[gnu::cold]] void ReserveFirstRoom();
  // The item leaves however the handlers of its notice and of the change end; the first error
  // goes on once it has.
  void RemoveItem(TCollectionItem* Item);
  void FreeAllItems();
  void MoveItem(std::int32_t CurIndex, std::int32_t NewIndex);

  TCollectionItemClass FItemClass;
  TItemList FItems;
  std::int32_t FUpdateCount = 0;
  std::int32_t FNextID = 0;
};

// Inline: every property setter of every item reports through it.
inline void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

inline void TCollectionItem::JoinCollection(TCollection* Value) {
  try {
    Value->InsertItem(this);
  } catch (...) {
    LeaveAfterFailedJoin();
    throw;
  }
}

inline void TCollection::InsertItem(TCollectionItem* Item) {
  // Room for a few items at once: most collections (the points of a set above all) stay small,
  // and growing one slot at a time would allocate at the first, second and third item.
  if (FItems.capacity() == 0) ReserveFirstRoom();
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

// A collection that names the persistent object it belongs to.
class TARNWICK_PLATFORM_EXPORT TOwnedCollection : public TCollection {
 public:
  TOwnedCollection(TPersistent* Owner, TCollectionItemClass ItemClass) : TCollection(ItemClass), FOwner(Owner) {}
  ~TOwnedCollection() override;

 protected:
  TPersistent* GetOwner() const override;

 private:
  TPersistent* FOwner;
};

// Walks a collection's items in order. The caller owns it.
class TARNWICK_PLATFORM_EXPORT TCollectionEnumerator : public TObject {
 public:
  explicit TCollectionEnumerator(const TCollection* Collection) noexcept;
  ~TCollectionEnumerator() override;
  TCollectionItem* GetCurrent() const;
  bool MoveNext();

 private:
  const TCollection* FCollection;
  std::int32_t FIndex = -1;
};

// Opens an update block on construction and closes it on every way out. When the block ends
// while an exception is already unwinding, an error from EndUpdate is dropped: the first wins.
//
// Only the EndUpdate that closes a target's outermost block reports the change, so only it can
// raise. A block opened inside another block of the same target (a target with GetUpdateCount)
// therefore does not take the number of exceptions in flight when it begins, which costs a call
// into the C++ runtime; should its end raise after all (a descendant's EndUpdate), the error goes
// on only when no other exception is in flight.
template <typename T>
class TUpdateBlock {
 public:
  explicit TUpdateBlock(T& Target)
      : FTarget(Target), FUncaught(IsNested(Target) ? kNested : std::uncaught_exceptions()) {
    Target.BeginUpdate();
  }
  ~TUpdateBlock() noexcept(false) {
    try {
      FTarget.EndUpdate();
    } catch (...) {
      // The handler's own exception no longer counts: this is the count the scope ends with.
      const int Uncaught = std::uncaught_exceptions();
      if (Uncaught == (FUncaught == kNested ? 0 : FUncaught)) throw;
    }
  }
  TUpdateBlock(const TUpdateBlock&) = delete;
  TUpdateBlock& operator=(const TUpdateBlock&) = delete;

 private:
  static constexpr int kNested = -1;
  static bool IsNested(const T& Target) noexcept {
    if constexpr (requires { Target.GetUpdateCount(); }) return Target.GetUpdateCount() > 0;
    else return false;
  }
  T& FTarget;
  int FUncaught;
};

// Runs Body inside an update block of Target, as a scope holding a TUpdateBlock would: the block
// ends on every way out, and an error of its end is dropped when Body raised (the first error
// wins). The block's scope being one call, no count of the exceptions in flight is needed
// (TryFinally), so the paths that run per rule take this form.
template <typename T, typename TBody>
void InUpdateBlock(T& Target, TBody&& Body) {
  Target.BeginUpdate();
  TryFinally(Body, [&Target] { Target.EndUpdate(); });
}

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_CLASSES_H_
