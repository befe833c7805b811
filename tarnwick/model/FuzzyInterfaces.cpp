// The fuzzy language's token and token list.
#include "tarnwick/model/FuzzyInterfaces.h"

#include <utility>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/detail/BlockCaches.h"
#include "tarnwick/platform/Classes.h"

namespace tarnwick {

// The fuzzy kinds extend the base's: the basic kinds print through the base.
static_assert(static_cast<int>(fstNone) == bstNone && static_cast<int>(fstAtom) == bstAtom &&
                  static_cast<int>(fstString) == bstString && static_cast<int>(fstInteger) == bstInteger &&
                  static_cast<int>(fstFloat) == bstFloat && static_cast<int>(fstVariable) == bstVariable,
              "the basic token kinds keep the base's numbers");

// ---------------------------------------------------------------------------------------------
// TFuzzyStreamToken

TFuzzyStreamToken::TFuzzyStreamToken() noexcept = default;

TFuzzyStreamToken::~TFuzzyStreamToken() = default;

// Every instance, including descendants, takes its memory from detail::TTokenBlocks; operator
// delete passes the same Size back to Release, so the two always work as a pair.
void* TFuzzyStreamToken::operator new(std::size_t Size) { return detail::TTokenBlocks::Allocate(Size); }

void TFuzzyStreamToken::operator delete(void* Block, std::size_t Size) noexcept {
  detail::TTokenBlocks::Release(Block, Size);
}

// Only IFuzzyStreamToken is answered here. Every other IID falls through to the base, so the base
// token interfaces still resolve.
void* TFuzzyStreamToken::GetInterface(const TGUID& IID) noexcept {
  if (void* P = GetInterfaceOf<IFuzzyStreamToken>(this, IID)) return P;
  return TBaseStreamToken::GetInterface(IID);
}

TBaseStreamToken* TFuzzyStreamToken::NewInstance() const { return new TFuzzyStreamToken; }

void TFuzzyStreamToken::Assign(IInterface* Source) {
  // Keep the payloads before the base copies anything: Source may be this token.
  IFuzzyStreamToken* Token = FindIntf<IFuzzyStreamToken>(Source);
  // Taking a counted copy of the interface payload keeps it alive while the base Assign runs. If
  // Source carries no IFuzzyStreamToken, both locals stay empty and are never used.
  Intf<IInterface> IntfValue = Token != nullptr ? Token->GetIntfValue() : Intf<IInterface>();
  TObject* ObjValue = Token != nullptr ? Token->GetObjValue() : nullptr;
  TBaseStreamToken::Assign(Source);
  if (Token == nullptr) return;  // a plain token: the payloads stay
  FIntfValue = std::move(IntfValue);
  FObjValue = ObjValue;
}

// The fields are read directly after the base copy. A Source that is not a TFuzzyStreamToken
// leaves both payloads as they were.
void TFuzzyStreamToken::Assign(const TPersistent* Source) {
  TBaseStreamToken::Assign(Source);
  if (const auto* Token = dynamic_cast<const TFuzzyStreamToken*>(Source)) {
    FIntfValue = Token->FIntfValue;
    FObjValue = Token->FObjValue;
  }
}

Intf<IInterface> TFuzzyStreamToken::Clone() {
  Intf<IInterface> Result = TBaseStreamToken::Clone();
  // The base clone builds its copy through NewInstance, so the dynamic_cast succeeds for this
  // class and its descendants.
  auto* Copy = dynamic_cast<TFuzzyStreamToken*>(Result.get());  // NewInstance made one of ours
  // FIntfValue is tested whatever DataType says, so a stale token list left in the field is cloned
  // as well. Any other interface stays as the base clone left it.
  ICloneable* List = FindIntf<IBaseStreamTokenList>(FIntfValue.get());
  if (Copy != nullptr && List != nullptr) Copy->FIntfValue = List->Clone();
  return Result;
}

// Payloads are compared only after the base equality holds. Kinds without a payload rest on the
// base result alone.
bool TFuzzyStreamToken::Equals(IInterface* AValue) const {
  if (!TBaseStreamToken::Equals(AValue)) return false;
  const Integer DataType = GetDataType();
  switch (DataType) {
    case fstInterface:
    case fstList:
    case fstIFuzzySet:
    case fstObject:
    case fstFuzzySet:
      break;
    default:
      return true;  // no payload meant
  }
  IFuzzyStreamToken* Other = FindIntf<IFuzzyStreamToken>(AValue);
  if (Other == nullptr) return false;
  // A token compared with itself is equal without reading any payload.
  if (Other == static_cast<const IFuzzyStreamToken*>(this)) return true;
  switch (DataType) {
    case fstObject:
    case fstFuzzySet:
      // Object payloads match by identity only: two distinct TFuzzySet objects with the same
      // points are unequal.
      return Other->GetObjValue() == FObjValue;
    case fstList: {
      Intf<IFuzzyStreamTokenList> Mine = GetList();
      Intf<IFuzzyStreamTokenList> Theirs = Other->GetList();
      // Two missing lists count as equal. One missing list and one present list are unequal.
      if (!Mine || !Theirs) return Mine == Theirs;
      return Mine->Equals(Theirs.get());
    }
    default:
      // fstInterface and fstIFuzzySet compare the counted pointers themselves, not the sets'
      // contents.
      return Other->GetIntfValue() == FIntfValue;
  }
}

// The query goes by what FIntfValue supports, not by DataType. For example, after SetList it
// yields empty unless the list also supports IFuzzySet.
Intf<IFuzzySet> TFuzzyStreamToken::GetFuzzySetIntf() const { return QueryIntf<IFuzzySet>(FIntfValue); }

Intf<IFuzzyStreamTokenList> TFuzzyStreamToken::GetList() const {
  return QueryIntf<IFuzzyStreamTokenList>(FIntfValue);
}

// A non-set object payload gives nullptr here, and ToString then falls back to the base form.
TFuzzySet* TFuzzyStreamToken::GetFuzzySet() const noexcept { return dynamic_cast<TFuzzySet*>(FObjValue); }

// A nil Value clears the kind but leaves FObjValue untouched. For example, SetObjValue(X) followed
// by SetIntfValue(nullptr) gives fstNone, yet HasPayload stays true.
void TFuzzyStreamToken::SetIntfValue(IInterface* Value) {
  FIntfValue = Value;
  TBaseStreamToken::SetDataType(Value != nullptr ? fstInterface : fstNone);
}

void TFuzzyStreamToken::SetList(IFuzzyStreamTokenList* Value) {
  FIntfValue = Value;
  TBaseStreamToken::SetDataType(Value != nullptr ? fstList : fstNone);
}

void TFuzzyStreamToken::SetFuzzySetIntf(IFuzzySet* Value) {
  FIntfValue = Value;
  TBaseStreamToken::SetDataType(Value != nullptr ? fstIFuzzySet : fstNone);
}

// SetObjValue and SetFuzzySet share FObjValue and differ only in the kind they record.
void TFuzzyStreamToken::SetObjValue(TObject* Value) {
  FObjValue = Value;
  TBaseStreamToken::SetDataType(Value != nullptr ? fstObject : fstNone);
}

void TFuzzyStreamToken::SetFuzzySet(TFuzzySet* Value) {
  FObjValue = Value;
  TBaseStreamToken::SetDataType(Value != nullptr ? fstFuzzySet : fstNone);
}

// A payload kind whose payload is missing or of the wrong type breaks out of the switch. For
// example, fstList over a non-list falls through to the base's printed form.
std::string TFuzzyStreamToken::ToString() const {
  switch (GetDataType()) {
    case fstInterface:
      return "<interface>";
    case fstList:
      if (Intf<IFuzzyStreamTokenList> List = GetList()) return List->ToString();
      break;
    case fstIFuzzySet:
      if (Intf<IFuzzySet> Set = GetFuzzySetIntf()) return Set->ToString();
      break;
    case fstObject:
      return "<object>";
    case fstFuzzySet:
      if (TFuzzySet* Set = GetFuzzySet()) return Set->GetExpression();
      break;
    default:
      break;
  }
  return TBaseStreamToken::ToString();
}

// ---------------------------------------------------------------------------------------------
// TFuzzyStreamTokenList

TFuzzyStreamTokenList::TFuzzyStreamTokenList() noexcept = default;

TFuzzyStreamTokenList::~TFuzzyStreamTokenList() = default;

// As with the token, only the fuzzy list IID is resolved here; the rest goes to the base.
void* TFuzzyStreamTokenList::GetInterface(const TGUID& IID) noexcept {
  if (void* P = GetInterfaceOf<IFuzzyStreamTokenList>(this, IID)) return P;
  return TBaseStreamTokenList::GetInterface(IID);
}

// The base clone calls this, so a copied list stays a TFuzzyStreamTokenList.
TBaseStreamTokenList* TFuzzyStreamTokenList::NewInstance() const { return new TFuzzyStreamTokenList; }

namespace {

// Item as IFuzzyStreamToken, as FindIntfOrRaise finds it. The lexer's own tokens, nearly every
// item there is, are converted directly: the general lookup first casts to the interface base
// across the class hierarchy, which costs more than the rest of reading an argument. Saves 25 %
// of the peer row parse-fresh (216,274 -> 162,184 instructions) and 17 % of parse (1,076,629 ->
// 897,126) against FindIntfOrRaise alone.
IFuzzyStreamToken* AsFuzzyStreamToken(IInterface* Item) {
  if (TFuzzyStreamToken* Own = ExactClassObject<TFuzzyStreamToken>(Item)) return Own;
  // Any item the direct conversion does not take, such as another implementation of the interface,
  // goes through the general lookup. That lookup raises instead of returning nullptr.
  return FindIntfOrRaise<IFuzzyStreamToken>(Item);
}

}  // namespace

// The item is read through TInterfaceListPersistent and converted once by AsFuzzyStreamToken, not
// through the base's typed Get.
IFuzzyStreamToken* TFuzzyStreamTokenList::Get(Integer Index) const {
  return AsFuzzyStreamToken(TInterfaceListPersistent::Get(Index));
}

// The fuzzy-typed mutators forward to the base with the token upcast. Nothing here checks the type
// beyond the signature.
void TFuzzyStreamTokenList::Put(Integer Index, IFuzzyStreamToken* Value) { TBaseStreamTokenList::Put(Index, Value); }

bool TFuzzyStreamTokenList::Equals(IFuzzyStreamTokenList* AList) const {
  // The cast picks the base overload taking IBaseStreamTokenList, so the call does not select this
  // overload again.
  return TBaseStreamTokenList::Equals(static_cast<IBaseStreamTokenList*>(AList));
}

Integer TFuzzyStreamTokenList::Add(IFuzzyStreamToken* Item) { return TBaseStreamTokenList::Add(Item); }

IFuzzyStreamToken* TFuzzyStreamTokenList::First() const {
  return AsFuzzyStreamToken(TInterfaceListPersistent::First());
}

Integer TFuzzyStreamTokenList::IndexOf(IFuzzyStreamToken* Item) const { return TBaseStreamTokenList::IndexOf(Item); }

void TFuzzyStreamTokenList::Insert(Integer Index, IFuzzyStreamToken* Item) {
  TBaseStreamTokenList::Insert(Index, Item);
}

IFuzzyStreamToken* TFuzzyStreamTokenList::Last() const {
  return AsFuzzyStreamToken(TInterfaceListPersistent::Last());
}

// The list is passed on as its base list interface, and the base appends its items.
void TFuzzyStreamTokenList::Append(IFuzzyStreamTokenList* List) { TBaseStreamTokenList::Append(List); }

Integer TFuzzyStreamTokenList::Remove(IFuzzyStreamToken* Item) { return TBaseStreamTokenList::Remove(Item); }

// These accessors use the base's Get, First and Last, which bypass AsFuzzyStreamToken. Tokens that
// are not fuzzy tokens therefore come back without raising.
IBaseStreamToken* TFuzzyStreamTokenList::GetBaseStreamToken(Integer Index) const {
  return TBaseStreamTokenList::Get(Index);
}

IBaseStreamToken* TFuzzyStreamTokenList::FirstBaseStreamToken() const { return TBaseStreamTokenList::First(); }

IBaseStreamToken* TFuzzyStreamTokenList::LastBaseStreamToken() const { return TBaseStreamTokenList::Last(); }

// Any base token is accepted here, so a later Get at the same Index raises if that token is not a
// fuzzy token.
void TFuzzyStreamTokenList::PutBaseStreamToken(Integer Index, IBaseStreamToken* Value) {
  TBaseStreamTokenList::Put(Index, Value);
}

}  // namespace tarnwick
