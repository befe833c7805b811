// A hostile host, in each model form: every event the library fires during a parse, an
// evaluation, an edit and a destruction raises at each of its calls in turn, and every
// allocation of a parse, an evaluation, a stream read and a print fails in turn. Each time the
// operation completes or raises to the caller, nothing leaks, and the next ordinary operation on
// the same objects gives what it gives on fresh ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "HostHarness.h"
#include "TestSupport.h"
#include "parser/ParserTestSupport.h"
#include "tarnwick/model/FuzzyLogicComponent.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tarnwick/parser/FuzzyClasses.h"
#include "tarnwick/parser/KVFuzzyLogicParser.h"
#include "tarnwick/platform/ComponentStreaming.h"
#include "tarnwick/platform/Strings.h"

namespace tarnwick {
namespace {

using test::TEventFault;
using test::TFormModel;
using test::TModelForm;
using test::TRunOutcome;
using test::mfCollection;
using test::mfInterface;

// Terms of every kind of value, and a second definition.
const char* const kText =
    "(deffuzzy t (range 0 40) (units C) (values (term cold (tri 0 10 20)) (term warm ((10 0) (20 1) (30 0)))"
    " (term mild warm or cold) (term hot (s 25 35))))\n"
    "(deffuzzy h (range 0 10))\n";
const char* const kExpression = "very warm or cold and 20";

// Every event of a logic component of the model's form and of its parser, reported to Fault.
std::vector<std::string> WireEvents(TFormModel& Model, TEventFault& Fault) {
  TKVFuzzyLogicParser& P = Model.Parser;
  P.SetOnParsing([&Fault](TObject*) { Fault.Hit("OnParsing"); });
  P.SetOnParsed([&Fault](TObject*) { Fault.Hit("OnParsed"); });
  if (Model.GetForm() == mfCollection) {
    TFuzzyLogic& L = Model.Collection();
    L.SetOnChange([&Fault](TObject*) { Fault.Hit("OnChange"); });
    L.SetOnVariableAdded([&Fault](TObject*, TFuzzyVariable*) { Fault.Hit("OnVariableAdded"); });
    L.SetOnVariableDeleted([&Fault](TObject*, TFuzzyVariable*) { Fault.Hit("OnVariableDeleted"); });
    L.SetOnVariableChange([&Fault](TObject*, TFuzzyVariable*) { Fault.Hit("OnVariableChange"); });
    L.SetOnFuzzySetAdded([&Fault](TObject*, TFuzzySet*) { Fault.Hit("OnFuzzySetAdded"); });
    L.SetOnFuzzySetDeleted([&Fault](TObject*, TFuzzySet*) { Fault.Hit("OnFuzzySetDeleted"); });
    L.SetOnFuzzySetChange([&Fault](TObject*, TFuzzySet*) { Fault.Hit("OnFuzzySetChange"); });
    P.SetOnCalcFuzzyFunction([&Fault](TObject*, const std::string&, IFuzzyStreamTokenList*, TFuzzySet*&, bool&) {
      Fault.Hit("OnCalcFuzzyFunction");
    });
    P.SetOnParseFuzzySet([&Fault](TObject*, TFuzzySet*) { Fault.Hit("OnParseFuzzySet"); });
    P.SetOnParseFuzzyVariable([&Fault](TObject*, TFuzzyVariable*) { Fault.Hit("OnParseFuzzyVariable"); });
    P.SetOnEvalExpression(
        [&Fault](TObject*, TFuzzyVariable*, const std::string&, TFuzzySet*&) { Fault.Hit("OnEvalExpression"); });
    return {"OnParsing",         "OnParsed",         "OnChange",         "OnVariableAdded",
            "OnVariableDeleted", "OnVariableChange", "OnFuzzySetAdded",  "OnFuzzySetDeleted",
            "OnFuzzySetChange",  "OnCalcFuzzyFunction", "OnParseFuzzySet", "OnParseFuzzyVariable",
            "OnEvalExpression"};
  }
  TIFuzzyLogic& L = Model.Interface();
  L.SetOnChange([&Fault](TObject*) { Fault.Hit("OnChange"); });
  // A variable's own events, which the logic leaves to the host, are set as it is stored.
  L.SetOnVariableAdded([&Fault](IFuzzyVariable* V) {
    V->SetOnChange([&Fault](TObject*) { Fault.Hit("IFuzzyVariable.OnChange"); });
    V->SetOnVariableChange([&Fault](IFuzzyVariable*) { Fault.Hit("IFuzzyVariable.OnVariableChange"); });
    Fault.Hit("OnVariableAdded");
  });
  L.SetOnVariableDeleted([&Fault](IFuzzyVariable*) { Fault.Hit("OnVariableDeleted"); });
  L.SetOnVariableChange([&Fault](IFuzzyVariable*) { Fault.Hit("OnVariableChange"); });
  L.SetOnFuzzySetAdded([&Fault](IFuzzyVariable*, IFuzzySet*) { Fault.Hit("OnFuzzySetAdded"); });
  L.SetOnFuzzySetDeleted([&Fault](IFuzzyVariable*, IFuzzySet*) { Fault.Hit("OnFuzzySetDeleted"); });
  L.SetOnFuzzySetChange([&Fault](IFuzzyVariable*, IFuzzySet*) { Fault.Hit("OnFuzzySetChange"); });
  P.SetOnCalcFuzzyIntfFunction([&Fault](TObject*, const std::string&, IFuzzyStreamTokenList*, Intf<IFuzzySet>&, bool&) {
    Fault.Hit("OnCalcFuzzyIntfFunction");
  });
  P.SetOnParseFuzzySetIntf([&Fault](IFuzzyVariable*, IFuzzySet*) { Fault.Hit("OnParseFuzzySetIntf"); });
  P.SetOnParseFuzzyVariableIntf([&Fault](IFuzzyVariable*) { Fault.Hit("OnParseFuzzyVariableIntf"); });
  P.SetOnEvalExpressionIntf(
      [&Fault](IFuzzyVariable*, const std::string&, Intf<IFuzzySet>&) { Fault.Hit("OnEvalExpressionIntf"); });
  return {"OnParsing",         "OnParsed",         "OnChange",         "OnVariableAdded",
          "OnVariableDeleted", "OnVariableChange", "OnFuzzySetAdded",  "OnFuzzySetDeleted",
          "OnFuzzySetChange",  "OnCalcFuzzyIntfFunction", "OnParseFuzzySetIntf", "OnParseFuzzyVariableIntf",
          "OnEvalExpressionIntf", "IFuzzyVariable.OnChange", "IFuzzyVariable.OnVariableChange"};
}

// --- The operations, in either form

// The expression evaluated for t, printed as a term of t; t's sets counted before (Before) and
// after.
struct TEvaluated {
  std::string Result;
  std::int32_t SetsAfter = 0;
  bool operator==(const TEvaluated&) const = default;
};

// The result of an evaluation, of either form.
struct TResult {
  TFuzzySet* Owned = nullptr;
  Intf<IFuzzySet> Counted;
};

TResult EvaluateOnly(TFormModel& Model) {
  TResult R;
  if (Model.GetForm() == mfCollection)
    R.Owned = Model.Parser.EvalFuzzyExpression(Model.Collection().GetItems()->GetItemByName("t"), kExpression);
  else
    R.Counted = Model.Parser.EvalFuzzyExpression(Model.Interface().GetItems()->Get("t").get(), kExpression);
  return R;
}

TEvaluated Describe(TFormModel& Model, const TResult& R) {
  TEvaluated E;
  E.Result = R.Owned != nullptr ? Model.Parser.PrettyPrint(R.Owned, true)
                                : Model.Parser.PrettyPrint(R.Counted.get(), true);
  E.SetsAfter = Model.SetCount("t");
  return E;
}

TEvaluated Evaluate(TFormModel& Model) { return Describe(Model, EvaluateOnly(Model)); }

// Changes a range, adds a term with a point, renames it and hedges another term.
void Edit(TFormModel& Model) {
  if (Model.GetForm() == mfCollection) {
    TFuzzyVariable* T = Model.Collection().GetItems()->GetItemByName("t");
    T->SetMaximum(50);
    TFuzzySet* S = T->GetItems()->Add("spike");
    S->GetValues()->Add(25, 1);
    S->SetName("peak");
    T->GetItems()->GetItemByName("cold")->Hedge(fhVery);
    return;
  }
  const Intf<IFuzzyVariable> T = Model.Interface().GetItems()->Get("t");
  T->SetMaximum(50);
  const Intf<IFuzzySet> S = T->Add("spike");
  S->Add(25, 1);
  S->SetName("peak");
  T->GetFuzzySetByName("cold")->Hedge(fhVery);
}

// Frees a term and a variable by the operations that report their deletion.
void Destroy(TFormModel& Model) {
  if (Model.GetForm() == mfCollection) {
    TFuzzyVariables* Items = Model.Collection().GetItems();
    Items->GetItemByName("t")->GetItems()->Delete(0);
    Items->Delete(Items->IndexOf("h"));
    return;
  }
  TFuzzyVariableTable* Items = Model.Interface().GetItems();
  const Intf<IFuzzyVariable> T = Items->Get("t");
  T->Remove(T->GetFuzzySetByName("cold").get());
  Items->Remove("h");
}

// What each operation gives on fresh components of Form.
struct TFresh {
  explicit TFresh(TModelForm Form) {
    {
      TFormModel M(Form);
      M.Assign(kText);
      Print = M.Print();
      SetsBefore = M.SetCount("t");
      Evaluated = Evaluate(M);
    }
    {
      TFormModel M(Form);
      M.Assign(kText);
      Edit(M);
      Edited = M.Print();
    }
    {
      TFormModel M(Form);
      M.Assign(kText);
      Destroy(M);
      Destroyed = M.Print();
    }
  }
  std::string Print, Edited, Destroyed;
  std::int32_t SetsBefore = 0;
  TEvaluated Evaluated;
};

// An error a failed run may end with: the handler's, or the allocator's; a library error only as
// the error of a step that the fault made fail (the parse's errors carry its text).
void ExpectFaultError(const TRunOutcome& Run, const std::string& Fault, const std::string& What) {
  if (!Run.Fired) return;
  EXPECT_EQ(Run.Error, Fault) << What << ", run " << Run.K;
}

void SweepEvents(TModelForm Form) {
  const TFresh Fresh(Form);
  std::int64_t Calls = 0;
  TFormModel Model(Form);
  TEventFault Fault;
  for (const std::string& Event : WireEvents(Model, Fault)) {
    const std::string FaultError = "fault in " + Event;
    // A parse: the next parse reads the text as fresh components do.
    Calls += test::SweepEvent(Fault, Event, [&] { Model.Assign(kText); }, [&](const TRunOutcome& Run) {
      ExpectFaultError(Run, FaultError, "parse, " + Event);
      Model.Assign(kText);
      EXPECT_EQ(Model.Print(), Fresh.Print) << "parse, " << Event << " call " << Run.K;
    });
    // An evaluation: it leaves no set behind when it fails, and the next one gives the same set.
    const auto Evaluation = [&] { static_cast<void>(EvaluateOnly(Model)); };
    Calls += test::SweepEvent(Fault, Event, Evaluation, [&](const TRunOutcome& Run) {
      ExpectFaultError(Run, FaultError, "evaluation, " + Event);
      if (Run.Fired) {
      EXPECT_EQ(Model.SetCount("t"), Fresh.SetsBefore) << Event << " call " << Run.K;
    }
      Model.Assign(kText);
      EXPECT_EQ(Evaluate(Model), Fresh.Evaluated) << "evaluation, " << Event << " call " << Run.K;
      Model.Assign(kText);
    });
    // An edit and a destruction, each on the text read anew.
    struct TChange {
      const char* Name;
      void (*Run)(TFormModel&);
      const std::string* Expected;
    };
    const TChange kChanges[] = {{"edit", &Edit, &Fresh.Edited}, {"destruction", &Destroy, &Fresh.Destroyed}};
    for (const TChange& Change : kChanges) {
      Calls += test::SweepEvent(Fault, Event, [&] { Change.Run(Model); }, [&](const TRunOutcome& Run) {
        ExpectFaultError(Run, FaultError, std::string(Change.Name) + ", " + Event);
        Model.Assign(kText);
        Change.Run(Model);
        EXPECT_EQ(Model.Print(), *Change.Expected) << Change.Name << ", " << Event << " call " << Run.K;
        Model.Assign(kText);
      });
    }
  }
  EXPECT_GT(Calls, 30);
  EXPECT_TRUE(test::NothingLeaked());
}

TEST(HostileHost, EveryEventRaisingAtEachCallCollectionForm) { SweepEvents(mfCollection); }
TEST(HostileHost, EveryEventRaisingAtEachCallInterfaceForm) { SweepEvents(mfInterface); }

// The logic component and its parser on a form, as a host stores them.
std::string StoredForm(TModelForm Form) {
  TComponent Owner(nullptr);
  TCustomFuzzyLogic* Logic = nullptr;
  if (Form == mfCollection) Logic = new TFuzzyLogic(&Owner);
  else Logic = new TIFuzzyLogic(&Owner);
  Logic->SetName("Logic");
  auto* Parser = new TKVFuzzyLogicParser(&Owner);
  Parser->SetName("Parser");
  Logic->SetParser(Parser);
  Parser->SetFuzzyLogic(Logic);
  TStringList Lines;
  Lines.SetText(kText);
  Logic->SetStrings(&Lines);
  return ComponentToText(&Owner);
}

// Each run of an allocation sweep either raises (the allocator's error, or that of a step the
// failed allocation made fail) and leaves what a failure leaves, or completes with what a run
// without the failure gives: a few allocations are only for speed (an index of names, kept
// room), and their failure costs nothing else.
void SweepAllocations(TModelForm Form) {
  RegisterFuzzyClasses();
  const TFresh Fresh(Form);
  std::uint64_t Runs = 0;
  TFormModel Model(Form);
  // A parse.
  Runs += test::SweepAllocationsOnNewThreads([&] { Model.Assign(kText); }, [&](const TRunOutcome& Run) {
    if (Run.Error.empty()) {
      EXPECT_EQ(Model.Print(), Fresh.Print) << "parse, allocation " << Run.K;
    }
    Model.Assign(kText);
    EXPECT_EQ(Model.Print(), Fresh.Print) << "parse, allocation " << Run.K;
  });
  // An evaluation: one that fails leaves no set behind.
  Model.Assign(kText);
  TResult Evaluated;
  Runs += test::SweepAllocationsOnNewThreads([&] { Evaluated = EvaluateOnly(Model); }, [&](const TRunOutcome& Run) {
    if (Run.Error.empty()) {
      EXPECT_EQ(Describe(Model, Evaluated), Fresh.Evaluated) << "evaluation, allocation " << Run.K;
    } else {
      EXPECT_EQ(Model.SetCount("t"), Fresh.SetsBefore) << "evaluation, allocation " << Run.K << ": " << Run.Error;
    }
    Model.Assign(kText);
    EXPECT_EQ(Evaluate(Model), Fresh.Evaluated) << "evaluation, allocation " << Run.K;
    Model.Assign(kText);
  });
  // A print of the whole text, anew.
  std::string Printed;
  Runs += test::SweepAllocationsOnNewThreads([&] { Printed = Model.Print(); }, [&](const TRunOutcome& Run) {
    if (Run.Error.empty()) {
      EXPECT_EQ(Printed, Fresh.Print) << "print, allocation " << Run.K;
    }
    EXPECT_EQ(Model.Print(), Fresh.Print) << "print, allocation " << Run.K;
  });
  // A stream read into an owner that lives on: a read that fails leaves it as it was.
  const std::string Stored = StoredForm(Form);
  TComponent Owner(nullptr);
  Runs += test::SweepAllocationsOnNewThreads([&] { TextToComponent(Stored, &Owner); }, [&](const TRunOutcome& Run) {
    if (Run.Error.empty()) {
      EXPECT_EQ(ComponentToText(&Owner), Stored) << "stream read, allocation " << Run.K;
    } else {
      EXPECT_EQ(Owner.GetComponentCount(), 0) << "stream read, allocation " << Run.K << ": " << Run.Error;
    }
    Owner.DestroyComponents();
    TextToComponent(Stored, &Owner);
    EXPECT_EQ(ComponentToText(&Owner), Stored) << "stream read, allocation " << Run.K;
    Owner.DestroyComponents();
  });
  EXPECT_GT(Runs, 200u);
  EXPECT_TRUE(test::NothingLeaked());
}

TEST(HostileHost, EveryAllocationFailingInTurnCollectionForm) { SweepAllocations(mfCollection); }
TEST(HostileHost, EveryAllocationFailingInTurnInterfaceForm) { SweepAllocations(mfInterface); }

}  // namespace
}  // namespace tarnwick
