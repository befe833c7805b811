// Handlers that re-enter the library in the middle of its work: they parse a new text into the
// same logic component, free the set or variable they are told about, clear a variable's sets,
// or free the logic component or the parser. Every case ends either with the result a host
// would expect or with an EFzyException that says what the handler freed; none touches what the
// handler freed (the suite runs under AddressSanitizer), and the components that live on work
// as fresh ones do afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "parser/ParserTestSupport.h"
#include "tarnwick/model/FuzzyLogicComponent.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tarnwick/parser/KVFuzzyLogicParser.h"
#include "tarnwick/platform/Strings.h"

namespace tarnwick {
namespace {

using test::kBothForms;
using test::TModelForm;
using test::mfCollection;
using test::mfInterface;

// Two definitions with terms of every kind of value: function calls, a point list and an
// expression.
const char* const kText =
    "(deffuzzy t (range 0 40) (values (term cold (tri 0 10 20)) (term warm ((10 0) (20 1) (30 0)))"
    " (term mild warm or cold)))\n"
    "(deffuzzy h (range 0 10))\n";
// What a handler parses in the middle of the work.
const char* const kOtherText = "(deffuzzy other (range 0 4))\n";

// A logic component of one form and a parser, linked both ways, each of which a handler may
// free (which empties its pointer here).
class TReentryModel {
 public:
  explicit TReentryModel(TModelForm Form) : Form(Form) {
    if (Form == mfCollection) Logic = new TFuzzyLogic(nullptr);
    else Logic = new TIFuzzyLogic(nullptr);
    Parser = new TKVFuzzyLogicParser(nullptr);
    Logic->SetParser(Parser);
    Parser->SetFuzzyLogic(Logic);
  }
  ~TReentryModel() {
    delete Logic;
    delete Parser;
  }
  TReentryModel(const TReentryModel&) = delete;
  TReentryModel& operator=(const TReentryModel&) = delete;

  TFuzzyLogic& Collection() const { return dynamic_cast<TFuzzyLogic&>(*Logic); }
  TIFuzzyLogic& Interface() const { return dynamic_cast<TIFuzzyLogic&>(*Logic); }
  void FreeLogic() { delete std::exchange(Logic, nullptr); }
  // The logic's handlers gone.
  void Silence() const {
    if (Form == mfCollection) {
      TFuzzyLogic& L = Collection();
      L.SetOnChange(nullptr);
      L.SetOnVariableAdded(nullptr);
      L.SetOnVariableDeleted(nullptr);
      L.SetOnVariableChange(nullptr);
      L.SetOnFuzzySetAdded(nullptr);
      L.SetOnFuzzySetDeleted(nullptr);
      L.SetOnFuzzySetChange(nullptr);
    } else {
      TIFuzzyLogic& L = Interface();
      L.SetOnChange(nullptr);
      L.SetOnVariableAdded(nullptr);
      L.SetOnVariableDeleted(nullptr);
      L.SetOnVariableChange(nullptr);
      L.SetOnFuzzySetAdded(nullptr);
      L.SetOnFuzzySetDeleted(nullptr);
      L.SetOnFuzzySetChange(nullptr);
    }
  }
  void FreeParser() { delete std::exchange(Parser, nullptr); }

  void Assign(const std::string& Text) const {
    TStringList Lines;
    Lines.SetText(Text);
    Logic->SetStrings(&Lines);
  }
  // The names of the variables, in the order they print.
  std::vector<std::string> Variables() const {
    std::vector<std::string> Names;
    if (Form == mfCollection) {
      for (TCollectionItem* Item : *Collection().GetItems())
        Names.push_back(static_cast<TFuzzyVariable*>(Item)->GetName());
    } else {
      for (const Intf<IFuzzyVariable>& V : Interface().GetItems()->GetStoringOrder()) Names.push_back(V->GetName());
    }
    return Names;
  }
  std::string Print() const {
    Logic->UpdateStrings();
    return Logic->GetStrings()->GetText();
  }

  const TModelForm Form;
  TCustomFuzzyLogic* Logic = nullptr;
  TKVFuzzyLogicParser* Parser = nullptr;
};

// The printed model that kText gives a fresh pair of components of Form.
std::string FreshPrint(TModelForm Form) {
  TReentryModel Fresh(Form);
  Fresh.Assign(kText);
  return Fresh.Print();
}

// Runs Body once, at the first call of the handler it is put in.
std::function<void()> Once(std::function<void()> Body) {
  auto Done = std::make_shared<bool>(false);
  return [Body = std::move(Body), Done] {
    if (*Done) return;
    *Done = true;
    Body();
  };
}

struct TCase {
  TModelForm Form;
  const char* Name;
  // Puts the handler in place; it re-enters once.
  std::function<void(TReentryModel&)> Install;
  // The work the handler interrupts: kText assigned unless given.
  std::function<void(TReentryModel&)> Work;
  // The error the work ends with; empty when it completes.
  const char* Error;
  // The variables the logic holds afterwards, when it lives.
  std::vector<std::string> Variables;
};

std::string Freed(const char* Event, const char* What) {
  return std::string("Operation stopped: a handler of ") + Event + " freed the " + What + " it was working on";
}

// The handlers of each form, taking the model they re-enter.
void OnParsing(TReentryModel& M, std::function<void()> Do) {
  M.Parser->SetOnParsing([Do = Once(std::move(Do))](TObject*) { Do(); });
}
void OnParsed(TReentryModel& M, std::function<void()> Do) {
  M.Parser->SetOnParsed([Do = Once(std::move(Do))](TObject*) { Do(); });
}
void OnParseSet(TReentryModel& M, std::function<void(TFuzzySet*)> Do) {
  auto Done = std::make_shared<bool>(false);
  M.Parser->SetOnParseFuzzySet([Do = std::move(Do), Done](TObject*, TFuzzySet* S) {
    if (!std::exchange(*Done, true)) Do(S);
  });
}
void OnParseSetIntf(TReentryModel& M, std::function<void()> Do) {
  M.Parser->SetOnParseFuzzySetIntf([Do = Once(std::move(Do))](IFuzzyVariable*, IFuzzySet*) { Do(); });
}
void OnParseVariable(TReentryModel& M, std::function<void()> Do) {
  M.Parser->SetOnParseFuzzyVariable([Do = Once(Do)](TObject*, TFuzzyVariable*) { Do(); });
  M.Parser->SetOnParseFuzzyVariableIntf([Do = Once(Do)](IFuzzyVariable*) { Do(); });
}
void OnCalc(TReentryModel& M, std::function<void()> Do) {
  M.Parser->SetOnCalcFuzzyFunction(
      [Do = Once(Do)](TObject*, const std::string&, IFuzzyStreamTokenList*, TFuzzySet*&, bool&) { Do(); });
  M.Parser->SetOnCalcFuzzyIntfFunction(
      [Do = Once(Do)](TObject*, const std::string&, IFuzzyStreamTokenList*, Intf<IFuzzySet>&, bool&) { Do(); });
}
void OnEval(TReentryModel& M, std::function<void(TFuzzyVariable*)> Do) {
  auto Done = std::make_shared<bool>(false);
  M.Parser->SetOnEvalExpression(
      [Do = std::move(Do), Done](TObject*, TFuzzyVariable* V, const std::string&, TFuzzySet*&) {
        if (!std::exchange(*Done, true)) Do(V);
      });
}
void OnEvalIntf(TReentryModel& M, std::function<void()> Do) {
  M.Parser->SetOnEvalExpressionIntf(
      [Do = Once(std::move(Do))](IFuzzyVariable*, const std::string&, Intf<IFuzzySet>&) { Do(); });
}

const std::vector<std::string> kRead = {"t", "h"};
const std::vector<std::string> kOtherFirst = {"other", "t", "h"};
const std::vector<std::string> kOther = {"other"};

std::vector<TCase> Cases() {
  const auto Reassign = [](TReentryModel& M) { return [&M] { M.Assign(kOtherText); }; };
  const auto FreeLogic = [](TReentryModel& M) { return [&M] { M.FreeLogic(); }; };
  const auto FreeParser = [](TReentryModel& M) { return [&M] { M.FreeParser(); }; };
  std::vector<TCase> Cases = {
      // --- A new text in the middle of a parse: before the text's first definition, and while a
      // definition's variable is out of the collection, the new text is read and the running
      // parse goes on after it; where it would free the variable being read, the parse stops.
      {mfCollection, "SetStrings from OnParsing", [=](TReentryModel& M) { OnParsing(M, Reassign(M)); }, {}, "",
       kOtherFirst},
      {mfCollection, "SetStrings from OnParseFuzzySet",
       [=](TReentryModel& M) { OnParseSet(M, [&M](TFuzzySet*) { M.Assign(kOtherText); }); }, {}, "", kOtherFirst},
      {mfCollection, "SetStrings from OnCalcFuzzyFunction", [=](TReentryModel& M) { OnCalc(M, Reassign(M)); }, {}, "",
       kOtherFirst},
      {mfCollection, "SetStrings from OnFuzzySetChange",
       [=](TReentryModel& M) {
         M.Collection().SetOnFuzzySetChange([Do = Once(Reassign(M))](TObject*, TFuzzySet*) { Do(); });
       },
       {}, "freed:OnFuzzySetChange:fuzzy variable", kOther},
      {mfCollection, "SetStrings from OnVariableDeleted (the variable leaves for its definition)",
       [=](TReentryModel& M) {
         M.Collection().SetOnVariableDeleted([Do = Once(Reassign(M))](TObject*, TFuzzyVariable*) { Do(); });
       },
       {}, "freed:OnVariableDeleted:fuzzy variable", kOther},
      {mfInterface, "SetStrings from OnParsing", [=](TReentryModel& M) { OnParsing(M, Reassign(M)); }, {}, "",
       kOtherFirst},
      {mfInterface, "SetStrings from OnParseFuzzySetIntf", [=](TReentryModel& M) { OnParseSetIntf(M, Reassign(M)); },
       {}, "", kOtherFirst},
      {mfInterface, "SetStrings from OnCalcFuzzyIntfFunction", [=](TReentryModel& M) { OnCalc(M, Reassign(M)); }, {},
       "", kOtherFirst},
      // The first variable is stored when the handler replaces the text: what follows it is
      // read into the new text's variables.
      {mfInterface, "SetStrings from OnVariableAdded",
       [=](TReentryModel& M) {
         M.Interface().SetOnVariableAdded([Do = Once(Reassign(M))](IFuzzyVariable*) { Do(); });
       },
       {}, "", {"other", "h"}},

      // --- The set or variable a handler is told about, freed.
      {mfCollection, "delete the set from OnParseFuzzySet",
       [](TReentryModel& M) { OnParseSet(M, [](TFuzzySet* S) { delete S; }); }, {},
       "freed:OnParseFuzzySet:fuzzy set", {"t"}},
      {mfCollection, "delete the variable from OnVariableAdded",
       [](TReentryModel& M) {
         M.Collection().SetOnVariableAdded([](TObject*, TFuzzyVariable* V) { delete V; });
       },
       {}, "freed:OnVariableAdded:fuzzy variable", {}},
      {mfCollection, "delete the variable from OnVariableAdded, outside a parse",
       [](TReentryModel& M) {
         M.Collection().SetOnVariableAdded([](TObject*, TFuzzyVariable* V) { delete V; });
       },
       [](TReentryModel& M) { static_cast<void>(M.Collection().GetItems()->Add("v")); },
       "freed:OnVariableAdded:fuzzy variable", {}},
      // The first set added is the first variable's first automatic term, as the variable joins
      // the logic: the variable fails to join, and goes.
      {mfCollection, "delete the set from OnFuzzySetAdded",
       [](TReentryModel& M) {
         M.Collection().SetOnFuzzySetAdded([](TObject*, TFuzzySet* S) { delete S; });
       },
       {}, "freed:OnFuzzySetAdded:fuzzy set", {}},
      {mfCollection, "delete the set from OnFuzzySetAdded, outside a parse",
       [](TReentryModel& M) {
         M.Assign("(deffuzzy v)");
         M.Collection().SetOnFuzzySetAdded([](TObject*, TFuzzySet* S) { delete S; });
       },
       [](TReentryModel& M) { static_cast<void>(M.Collection().GetItems()->GetItem(0)->GetItems()->Add("x")); },
       "freed:OnFuzzySetAdded:fuzzy set", {"v"}},
      {mfCollection, "clear the variable's sets from OnFuzzySetAdded",
       [](TReentryModel& M) {
         M.Collection().SetOnFuzzySetAdded([Done = false](TObject*, TFuzzySet* S) mutable {
           if (!std::exchange(Done, true)) S->GetVariable()->GetItems()->Clear();
         });
       },
       {}, "freed:OnFuzzySetAdded:fuzzy set", {}},
      {mfCollection, "clear the variable's sets from OnEvalExpression",
       [](TReentryModel& M) { OnEval(M, [](TFuzzyVariable* V) { V->GetItems()->Clear(); }); }, {},
       "freed:OnEvalExpression:fuzzy set", {"t"}},
      {mfCollection, "clear the variable's sets from OnEvalExpression, outside a parse",
       [](TReentryModel& M) {
         M.Assign(kText);
         OnEval(M, [](TFuzzyVariable* V) { V->GetItems()->Clear(); });
       },
       [](TReentryModel& M) {
         static_cast<void>(M.Parser->EvalFuzzyExpression(M.Collection().GetItems()->GetItem(0), "very warm or cold"));
       },
       "freed:OnEvalExpression:fuzzy set", kRead},
  };

  // --- The logic component or the parser, freed by one of the parse's own events.
  // What the logic holds once the parser is gone: in the collection form the variables read
  // so far (the one being read back in its collection), in the interface form those stored.
  struct TEvent {
    const char* Name;
    void (*Install)(TReentryModel&, std::function<void()>);
    std::vector<std::string> Collection, Interface;
  };
  const TEvent kParseEvents[] = {
      {"OnParsing", &OnParsing, {}, {}},
      {"OnCalcFuzzyFunction", &OnCalc, {"t"}, {}},
      {"OnParseFuzzySet",
       [](TReentryModel& M, std::function<void()> Do) {
         OnParseSet(M, [Do](TFuzzySet*) { Do(); });
         OnParseSetIntf(M, Do);
       },
       {"t"},
       {}},
      {"OnEvalExpression",
       [](TReentryModel& M, std::function<void()> Do) {
         OnEval(M, [Do](TFuzzyVariable*) { Do(); });
         OnEvalIntf(M, Do);
       },
       {"t"},
       {}},
      {"OnParseFuzzyVariable", &OnParseVariable, {"t"}, {"t"}},
      {"OnParsed", &OnParsed, kRead, kRead},
  };
  for (TModelForm Form : kBothForms) {
    const bool Intf = Form == mfInterface;
    for (const TEvent& Event : kParseEvents) {
      std::string Name = Event.Name;
      if (Intf && Name != "OnParsing" && Name != "OnParsed")
        Name = Name == "OnCalcFuzzyFunction" ? "OnCalcFuzzyIntfFunction" : Name + "Intf";
      static std::vector<std::string> Names;  // the cases keep pointers to their names
      Names.push_back("free the logic from " + Name);
      const char* LogicCase = Names.back().c_str();
      Names.push_back("free the parser from " + Name);
      const char* ParserCase = Names.back().c_str();
      Names.push_back("freed:" + Name + ":fuzzy logic component");
      const char* LogicError = Names.back().c_str();
      Names.push_back("freed:" + Name + ":parser");
      const char* ParserError = Names.back().c_str();
      const auto Install = Event.Install;
      Cases.push_back({Form, LogicCase, [=](TReentryModel& M) { Install(M, FreeLogic(M)); }, {}, LogicError, {}});
      Cases.push_back({Form, ParserCase, [=](TReentryModel& M) { Install(M, FreeParser(M)); }, {}, ParserError,
                       Intf ? Event.Interface : Event.Collection});
    }
  }
  return Cases;
}

// The error a case expects: "freed:<event>:<what>" stands for SHandlerFreedObject.
std::string Expected(const char* Error) {
  const std::string E = Error;
  if (E.rfind("freed:", 0) != 0) return E;
  const std::size_t Colon = E.find(':', 6);
  return Freed(E.substr(6, Colon - 6).c_str(), E.substr(Colon + 1).c_str());
}

TEST(ReentrantHandlers, EndWithTheirResultOrAClearErrorAndTouchNothingFreed) {
  for (const TCase& C : Cases()) {
    SCOPED_TRACE(std::string(test::FormName(C.Form)) + ": " + C.Name);
    TReentryModel M(C.Form);
    C.Install(M);
    std::string Error;
    try {
      if (C.Work) C.Work(M);
      else M.Assign(kText);
    } catch (const EFzyException& E) {
      Error = E.what();
    }
    EXPECT_EQ(Error, Expected(C.Error));
    if (M.Logic == nullptr) continue;
    EXPECT_EQ(M.Variables(), C.Variables);
    if (M.Parser == nullptr) {
      EXPECT_EQ(M.Logic->GetParser(), nullptr);
      continue;
    }
    // What lives on works as fresh components do, the handlers gone.
    M.Silence();
    delete M.Parser;
    M.Parser = new TKVFuzzyLogicParser(nullptr);
    M.Logic->SetParser(M.Parser);
    M.Parser->SetFuzzyLogic(M.Logic);
    M.Assign(kText);
    EXPECT_EQ(M.Print(), FreshPrint(C.Form));
  }
}

}  // namespace
}  // namespace tarnwick
