// The interface logic component, its variable table and the typed string list of variables.
#include "tarnwick/model/IFuzzyLogicComponent.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <utility>

#include "tarnwick/model/FuzzyParserBase.h"
#include "tarnwick/model/detail/HandlerCall.h"
#include "tarnwick/platform/Classes.h"
#include "tarnwick/platform/ComponentStreaming.h"
#include "tarnwick/platform/ScopeGuard.h"

namespace tarnwick {

// ---------------------------------------------------------------------------------------------
// TFuzzyVariableTable

TFuzzyVariableTable::TFuzzyVariableTable(TIFuzzyLogic* FuzzyLogic) : FFuzzyLogic(FuzzyLogic) {}

TFuzzyVariableTable::~TFuzzyVariableTable() = default;

void TFuzzyVariableTable::Add(IFuzzyVariable* FuzzyVariable) {
  Put(FuzzyVariable->GetName(), Intf<IFuzzyVariable>(FuzzyVariable));
}

Intf<IFuzzyVariable> TFuzzyVariableTable::ContainsVariable(const std::string& Name) const {
  Intf<IFuzzyVariable> Found;
  ContainsKey(Name, Found);
  return Found;
}

// Removes only the entry that is this very variable. Another variable filed under the same name
// stays, and a null argument does nothing.
void TFuzzyVariableTable::Remove(IFuzzyVariable* FuzzyVariable) {
  if (FuzzyVariable == nullptr) return;
  const std::string Name = FuzzyVariable->GetName();
  if (ContainsVariable(Name).get() == FuzzyVariable) TInherited::Remove(Name);
}

// The base stores the entry first, so VariableAdded and the handlers it calls already find the
// variable in the table. While Restore runs, the entries it puts back are not reported.
void TFuzzyVariableTable::DoAdd(Integer HashCode, Integer Index, const std::string& Key,
                                const Intf<IFuzzyVariable>& Value) {
  TInherited::DoAdd(HashCode, Index, Key, Value);
  if (FFuzzyLogic != nullptr && !FRestoring) FFuzzyLogic->VariableAdded(Value.get());
}

// Replacing the value under an existing key gives that key a fresh stamp, so GetContents moves it
// after every entry stored earlier.
void TFuzzyVariableTable::DoSetValue(Integer Index, const Intf<IFuzzyVariable>& Value) {
  TInherited::DoSetValue(Index, Value);
  // The key is not notified when only its value changes.
  FStored.AddOrSetValue(OccupiedSlot(Index)->Key, ++FStoreCount);
  if (FFuzzyLogic != nullptr) FFuzzyLogic->VariableAdded(Value.get());
}

// FStored maps each key to a counter value that rises with every store, so a larger stamp means a
// later store. A removed or extracted key loses its stamp, and one added again gets a new, larger
// one.
void TFuzzyVariableTable::KeyNotify(const std::string& Key, TCollectionNotification Action) {
  TInherited::KeyNotify(Key, Action);
  if (Action == cnAdded)
    FStored.AddOrSetValue(Key, ++FStoreCount);
  else if (Action == cnRemoved || Action == cnExtracted)
    FStored.Remove(Key);
}

// Lists the entries in the order they were stored, not in the table's own index order, by sorting
// on the stamps. Example: store A (stamp 1), then B (2), then replace A's value (3), and the
// result is B, A. A key without a stamp sorts as 0, ahead of every stamped one.
TFuzzyVariableTable::TContents TFuzzyVariableTable::GetContents() const {
  struct TStored {
    std::int64_t When;
    std::string Key;
    Intf<IFuzzyVariable> Variable;
  };
  std::vector<TStored> Stored;
  Stored.reserve(static_cast<std::size_t>(GetCount()));
  for (Integer I = 0; I < GetCount(); ++I) {
    std::int64_t When = 0;
    std::string Key = GetKeyByIndex(I);
    FStored.TryGetValue(Key, When);
    Stored.push_back({When, std::move(Key), GetItemByIndex(I)});
  }
  std::sort(Stored.begin(), Stored.end(), [](const TStored& A, const TStored& B) { return A.When < B.When; });
  TContents Result;
  Result.reserve(Stored.size());
  for (TStored& Entry : Stored) Result.emplace_back(std::move(Entry.Key), std::move(Entry.Variable));
  return Result;
}

std::vector<Intf<IFuzzyVariable>> TFuzzyVariableTable::GetStoringOrder() const {
  std::vector<Intf<IFuzzyVariable>> Result;
  for (auto& Entry : GetContents()) Result.push_back(std::move(Entry.second));
  return Result;
}

// FRestoring stays true while the table is cleared and refilled. The entries go back in the listed
// order and get new stamps in that same relative order, so GetContents afterwards lists them as
// before.
void TFuzzyVariableTable::Restore(const TContents& Contents) {
  const TRestoreValue Restoring(FRestoring, true);
  Clear();
  for (const auto& [Key, Variable] : Contents) Put(Key, Variable);
}

// A deletion is reported only when the base actually removed a variable; a missing key gives an
// empty result and no report.
Intf<IFuzzyVariable> TFuzzyVariableTable::DoRemove(const std::string& Key, Integer HashCode,
                                                   TCollectionNotification Notification) {
  Intf<IFuzzyVariable> Removed = TInherited::DoRemove(Key, HashCode, Notification);
  if (FFuzzyLogic != nullptr && Removed) FFuzzyLogic->VariableDeleted(Removed.get());
  return Removed;
}

// ---------------------------------------------------------------------------------------------
// TFuzzyVariableStrings

TFuzzyVariableStrings::TFuzzyVariableStrings(TIFuzzyLogic* FuzzyLogic) : FFuzzyLogic(FuzzyLogic) {}

TFuzzyVariableStrings::~TFuzzyVariableStrings() = default;

Intf<IFuzzyVariable> TFuzzyVariableStrings::GetData(Integer Index) const {
  return AsIntf<IFuzzyVariable>(collections::TStringList<Intf<IInterface>>::GetData(Index));
}

// The old entry is reported deleted before it is replaced, and the new one added after. Each
// report is made only when the stored interface is an IFuzzyVariable, so an empty or other entry
// is replaced silently.
void TFuzzyVariableStrings::PutData(Integer Index, IFuzzyVariable* Value) {
  using TInherited = collections::TStringList<Intf<IInterface>>;
  if (FFuzzyLogic != nullptr) {
    if (Intf<IFuzzyVariable> Old = QueryIntf<IFuzzyVariable>(TInherited::GetData(Index)))
      FFuzzyLogic->VariableDeleted(Old.get());
  }
  TInherited::PutData(Index, Intf<IInterface>(Value));
  if (FFuzzyLogic != nullptr) {
    if (Intf<IFuzzyVariable> New = QueryIntf<IFuzzyVariable>(TInherited::GetData(Index)))
      FFuzzyLogic->VariableAdded(New.get());
  }
}

// ---------------------------------------------------------------------------------------------
// TIFuzzyLogic

TIFuzzyLogic::TIFuzzyLogic(TComponent* AOwner)
    : TCustomFuzzyLogic(AOwner), FItemClass(TIFuzzyVariableClass::Of<TIFuzzyVariable>()) {
  // This is called in the constructor, so the call goes to this class's CreateVariables even where
  // a derived class overrides it.
  FItems = CreateVariables();
}

// Destroying runs first, so set events fired during the rest of the teardown find the component
// dead through Link's weak reference. The handlers are emptied before the table goes, so any
// report made while the table is destroyed reaches no user handler.
TIFuzzyLogic::~TIFuzzyLogic() {
  // From here on every weak reference to this component is empty, and with it every set-event
  // link that a variable outside the table still holds.
  Destroying();
  FOnFuzzySetChange = nullptr;
  FOnFuzzySetAdded = nullptr;
  FOnFuzzySetDeleted = nullptr;
  FOnVariableChange = nullptr;
  FOnVariableAdded = nullptr;
  FOnVariableDeleted = nullptr;
  SetOnChange(nullptr);
  FItems.reset();
}

std::unique_ptr<TFuzzyVariableTable> TIFuzzyLogic::CreateVariables() {
  return std::make_unique<TFuzzyVariableTable>(this);
}

void TIFuzzyLogic::SetItems(const TFuzzyVariableTable* Value) { FItems->Assign(Value); }

// If either step fails, the component is left as it was before the parse. The table snapshot and
// the text taken before loading are put back, then the error goes on as ELoadedValueError with the
// original nested. It names the step: Parser when CheckParser raised, Strings when Parse did.
void TIFuzzyLogic::Loaded() {
  TTextBeforeLoading Before = TakeTextBeforeLoading();
  TCustomFuzzyLogic::Loaded();
  // Reading the component's properties touched no variable of the table but to give it the
  // threshold; only the parse below changes what the table holds.
  const TFuzzyVariableTable::TContents Variables = FItems->GetContents();
  const char* AtFault = "Parser";
  try {
    CheckParser();
    AtFault = "Strings";
    Parse();
  } catch (const Exception& E) {
    FItems->Restore(Variables);
    RestoreText(std::move(Before));
    std::throw_with_nested(ELoadedValueError(E.what(), AtFault));
  }
}

void TIFuzzyLogic::ClearVariables() { FItems->Clear(); }

// While loading, the lines stay as they were read, for Loaded to parse. Otherwise they are rebuilt
// from the table, one line per variable in storing order, inside one update block.
void TIFuzzyLogic::UpdateStrings() {
  TCustomFuzzyLogic::UpdateStrings();
  if (IsLoading()) return;
  TStrings* Lines = GetStringsField();
  TUpdateBlock<TStrings> Block(*Lines);
  Lines->Clear();
  for (const Intf<IFuzzyVariable>& Variable : FItems->GetStoringOrder()) Lines->Add(Variable->ToString());
}

void TIFuzzyLogic::ThresholdChanged() {
  TCustomFuzzyLogic::ThresholdChanged();
  for (Integer I = 0; I < FItems->GetCount(); ++I) FItems->GetItemByIndex(I)->SetThreshold(GetThreshold());
}

void TIFuzzyLogic::AddAutoTerms(IFuzzyVariable* Variable) {
  for (std::size_t I = 0; I < std::size(kAutoTermNames); ++I) {
    const std::string Name = LoadResString(*kAutoTermNames[I]);
    if (Variable->ContainsFuzzySet(Name)) continue;
    Intf<IFuzzySet> Term = Variable->Add(Name);
    // The range of the term's own variable, as it stands once the term is there.
    Intf<IFuzzyVariable> Owner = Term->GetVariable();
    IFuzzyVariable* Range = Owner ? Owner.get() : Variable;
    ShapeAutoTerm(I, *Term, Range->GetMinimum(), Range->GetMaximum(),
                  [&Term](TFzyFloat X, TFzyFloat Y) { Term->Add(X, Y); });
  }
}

// The weak reference expires once Destroying has run, and from then on the returned event does
// nothing. A variable that outlives the component therefore never calls into it. Hook is the
// member called, with the sender and the set passed on.
TIFuzzySetEvent TIFuzzyLogic::Link(TSetHook Hook) {
  // The component counts no references; the weak one only tells whether it still lives.
  WeakIntf<IInterface> Alive(static_cast<IInterface*>(static_cast<TComponent*>(this)));
  return [this, Alive = std::move(Alive), Hook](IFuzzyVariable* Sender, IFuzzySet* FuzzySet) {
    if (!Alive.expired()) (this->*Hook)(Sender, FuzzySet);
  };
}

// The threshold and the auto terms come before the set-event links, so the links are set only once
// the terms exist. The user's OnVariableAdded runs last, on a variable already linked.
void TIFuzzyLogic::VariableAdded(IFuzzyVariable* Variable) {
  Variable->SetThreshold(GetThreshold());
  if (GetAutoTerms()) AddAutoTerms(Variable);
  Variable->SetOnFuzzySetAdded(Link(&TIFuzzyLogic::FuzzySetAdded));
  Variable->SetOnFuzzySetDeleted(Link(&TIFuzzyLogic::FuzzySetDeleted));
  Variable->SetOnFuzzySetChange(Link(&TIFuzzyLogic::UpdateFuzzySet));
  DoVariableAdded(Variable);
}

// The links go before the handler runs, so nothing the handler does to the variable's sets is
// reported back to this component.
void TIFuzzyLogic::VariableDeleted(IFuzzyVariable* Variable) {
  Variable->SetOnFuzzySetAdded(nullptr);
  Variable->SetOnFuzzySetDeleted(nullptr);
  Variable->SetOnFuzzySetChange(nullptr);
  DoVariableDeleted(Variable);
}

void TIFuzzyLogic::FuzzySetAdded(IFuzzyVariable* Variable, IFuzzySet* FuzzySet) { DoFuzzySetAdded(Variable, FuzzySet); }

void TIFuzzyLogic::FuzzySetDeleted(IFuzzyVariable* Variable, IFuzzySet* FuzzySet) {
  DoFuzzySetDeleted(Variable, FuzzySet);
}

// Every report marks the component for update. A null variable stands for a change of the whole
// table and fires OnChange instead of OnVariableChange.
void TIFuzzyLogic::UpdateVariable(IFuzzyVariable* Variable) {
  SetNeedsUpdate(true);
  if (Variable != nullptr) DoVariableChange(Variable);
  else DoChange();
}

void TIFuzzyLogic::UpdateFuzzySet(IFuzzyVariable* Variable, IFuzzySet* FuzzySet) {
  SetNeedsUpdate(true);
  DoFuzzySetChange(Variable, FuzzySet);
}

// Each handler is called through CallHandler, which stops the work that fired the event when
// the handler frees this component or what the work holds.

void TIFuzzyLogic::DoChange() {
  if (GetOnChange()) detail::CallHandler(this, detail::kLogicKind, "OnChange", [&] { GetOnChange()(this); });
}
void TIFuzzyLogic::DoFuzzySetChange(IFuzzyVariable* Variable, IFuzzySet* FuzzySet) {
  if (FOnFuzzySetChange)
    detail::CallHandler(this, detail::kLogicKind, "OnFuzzySetChange", [&] { FOnFuzzySetChange(Variable, FuzzySet); });
}
void TIFuzzyLogic::DoFuzzySetAdded(IFuzzyVariable* Variable, IFuzzySet* FuzzySet) {
  if (FOnFuzzySetAdded)
    detail::CallHandler(this, detail::kLogicKind, "OnFuzzySetAdded", [&] { FOnFuzzySetAdded(Variable, FuzzySet); });
}
void TIFuzzyLogic::DoFuzzySetDeleted(IFuzzyVariable* Variable, IFuzzySet* FuzzySet) {
  if (FOnFuzzySetDeleted)
    detail::CallHandler(this, detail::kLogicKind, "OnFuzzySetDeleted",
                        [&] { FOnFuzzySetDeleted(Variable, FuzzySet); });
}
void TIFuzzyLogic::DoVariableChange(IFuzzyVariable* Variable) {
  if (FOnVariableChange)
    detail::CallHandler(this, detail::kLogicKind, "OnVariableChange", [&] { FOnVariableChange(Variable); });
}
void TIFuzzyLogic::DoVariableAdded(IFuzzyVariable* Variable) {
  if (FOnVariableAdded)
    detail::CallHandler(this, detail::kLogicKind, "OnVariableAdded", [&] { FOnVariableAdded(Variable); });
}
void TIFuzzyLogic::DoVariableDeleted(IFuzzyVariable* Variable) {
  if (FOnVariableDeleted)
    detail::CallHandler(this, detail::kLogicKind, "OnVariableDeleted", [&] { FOnVariableDeleted(Variable); });
}

}  // namespace tarnwick
