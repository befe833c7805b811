// Handlers that raise, of the collection-based model: an addition that fails leaves no trace and
// its error reaches the caller, with every handler shown whole objects; an error of a deletion's
// handler never ends the process (a destructor drops it, an operation passes it on once its
// clean-up is done).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "HostHarness.h"
#include "LineParser.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"
#include "tarnwick/model/FuzzyConsts.h"
#include "tarnwick/model/FuzzyLogicComponent.h"
#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/platform/Strings.h"

namespace tarnwick {
namespace {

using test::EHostFault;
using test::TEventFault;
using test::TEventLog;
using test::TRunOutcome;

const char* const kLogicEvents[] = {"OnChange",         "OnVariableAdded", "OnVariableDeleted", "OnVariableChange",
                                    "OnFuzzySetAdded", "OnFuzzySetDeleted", "OnFuzzySetChange"};

// A logic component whose seven events report to Fault, and which checks that every set and
// variable a handler is shown is whole: of its own class, with its point list or set collection.
class TFaultyLogic {
 public:
  TFaultyLogic() : Log(Logic) {
    Log.AfterChange = [this] { Fault.Hit("OnChange"); };
    Log.AfterVariableAdded = [this](TFuzzyVariable* V) { Shown(V), Fault.Hit("OnVariableAdded"); };
    Log.AfterVariableDeleted = [this](TFuzzyVariable* V) { Shown(V), Fault.Hit("OnVariableDeleted"); };
    Log.AfterVariableChange = [this](TFuzzyVariable* V) { Shown(V), Fault.Hit("OnVariableChange"); };
    Log.AfterFuzzySetAdded = [this](TFuzzySet* S) { Shown(S), Fault.Hit("OnFuzzySetAdded"); };
    Log.AfterFuzzySetDeleted = [this](TFuzzySet* S) { Shown(S), Fault.Hit("OnFuzzySetDeleted"); };
    Log.AfterFuzzySetChange = [this](TFuzzySet* S) { Shown(S), Fault.Hit("OnFuzzySetChange"); };
  }

  TFuzzyLogic Logic{nullptr};
  TEventLog Log;
  TEventFault Fault;

 private:
  static void Shown(const TFuzzyVariable* V) {
    EXPECT_EQ(typeid(*V), typeid(TFuzzyVariable));
    EXPECT_NE(V->GetItems(), nullptr);
  }
  static void Shown(const TFuzzySet* S) {
    EXPECT_EQ(typeid(*S), typeid(TFuzzySet));
    EXPECT_NE(S->GetValues(), nullptr);
    static_cast<void>(S->GetValues()->GetCount());
  }
};

// Every way a set or a variable joins its collection as it is made, with every event raising at
// each of its calls: when the error comes, it reaches the caller and the new object is gone,
// its sets with it; the handlers only ever see whole objects (a set or variable whose
// construction failed used to reach them half destroyed).
TEST(FuzzyAdditionErrors, AFailedAdditionLeavesNoTraceAndItsErrorReachesTheCaller) {
  struct TWay {
    const char* Name;
    std::function<void(TFuzzyLogic&)> Add;
  };
  const TWay kWays[] = {
      {"a set collection's Add",
       [](TFuzzyLogic& L) { static_cast<void>(L.GetItems()->GetItem(0)->GetItems()->Add()); }},
      {"a set's constructor", [](TFuzzyLogic& L) { new TFuzzySet(L.GetItems()->GetItem(0)->GetItems()); }},
      {"a variable collection's Add", [](TFuzzyLogic& L) { static_cast<void>(L.GetItems()->Add()); }},
      {"a variable's constructor", [](TFuzzyLogic& L) { new TFuzzyVariable(L.GetItems()); }},
  };
  for (const TWay& Way : kWays) {
    for (const char* Event : kLogicEvents) {
      TFaultyLogic F;
      F.Logic.GetItems()->Add("v");
      const std::vector<std::string> Before = test::NamesOf(*F.Logic.GetItems());
      const std::int32_t SetsBefore = F.Logic.GetItems()->GetItem(0)->GetItems()->GetCount();
      test::SweepEvent(F.Fault, Event, [&] { Way.Add(F.Logic); }, [&](const TRunOutcome& Run) {
        if (!Run.Fired) return;
        EXPECT_EQ(Run.Error, std::string("fault in ") + Event) << Way.Name << ", call " << Run.K;
        EXPECT_EQ(F.Logic.GetItems()->GetCount(), static_cast<std::int32_t>(Before.size()))
            << Way.Name << ", " << Event << " call " << Run.K;
        EXPECT_EQ(F.Logic.GetItems()->GetItem(0)->GetItems()->GetCount(), SetsBefore)
            << Way.Name << ", " << Event << " call " << Run.K;
      });
    }
  }
}

// The same without any handler, when room runs out while the automatic terms are added.
TEST(FuzzyAdditionErrors, AVariableWhoseAutomaticTermsFindNoRoomIsGone) {
  TFuzzyLogic Logic(nullptr);
  const std::uint64_t Runs = test::SweepAllocationsOnNewThreads([&] { static_cast<void>(Logic.GetItems()->Add()); },
                                                    [&](const TRunOutcome& Run) {
                                                      if (!Run.Fired) return;
                                                      EXPECT_EQ(Run.Error, "std::bad_alloc") << "allocation " << Run.K;
                                                      EXPECT_EQ(Logic.GetItems()->GetCount(), 0) << Run.K;
                                                      Logic.GetItems()->Clear();
                                                    });
  EXPECT_GT(Runs, 10u);  // the terms' sets and points among them
  ASSERT_EQ(Logic.GetItems()->GetCount(), 1);
  EXPECT_THAT(test::NamesOf(*Logic.GetItems()->GetItem(0)->GetItems()),
              ::testing::ElementsAre("low", "medium", "high"));
  EXPECT_TRUE(test::NothingLeaked());
}

// Every way the library frees sets and variables, with a deletion's handler raising: the
// destructors drop the error (it used to end the process); the operations free everything they
// free, then the first error reaches the caller.
TEST(FuzzyDeletionErrors, ADestructorDropsTheErrorAndAnOperationPassesItOnAfterItsCleanUp) {
  struct TWay {
    const char* Name;
    std::function<void(TFuzzyLogic&)> Free;
    bool Raises;
    std::int32_t VariablesLeft, SetsLeft;  // the first variable's sets, when one is left
  };
  const TWay kWays[] = {
      {"delete a set", [](TFuzzyLogic& L) { delete L.GetItems()->GetItem(0)->GetItems()->GetItem(0); }, false, 2, 2},
      {"delete a variable", [](TFuzzyLogic& L) { delete L.GetItems()->GetItem(0); }, false, 1, 3},
      {"Delete a set", [](TFuzzyLogic& L) { L.GetItems()->GetItem(0)->GetItems()->Delete(0); }, true, 2, 2},
      {"Clear the sets", [](TFuzzyLogic& L) { L.GetItems()->GetItem(0)->GetItems()->Clear(); }, true, 2, 0},
      {"Delete a variable", [](TFuzzyLogic& L) { L.GetItems()->Delete(0); }, true, 1, 3},
      {"Clear the variables", [](TFuzzyLogic& L) { L.GetItems()->Clear(); }, true, 0, 0},
      {"assign the variables", [](TFuzzyLogic& L) {
         TFuzzyVariables Empty(nullptr);
         L.GetItems()->Assign(&Empty);
       }, true, 0, 0},
      {"parse a new text", [](TFuzzyLogic& L) {
         TStringList Text;
         Text.SetText("w 0 4\n");
         L.SetStrings(&Text);
       }, true, 0, 0},
  };
  for (const TWay& Way : kWays) {
    for (const char* Event : {"OnFuzzySetDeleted", "OnVariableDeleted", "OnChange", "OnVariableChange"}) {
      TFaultyLogic F;
      test::TLineParser Parser(nullptr);
      F.Logic.SetParser(&Parser);
      Parser.SetFuzzyLogic(&F.Logic);
      F.Logic.GetItems()->Add("a");
      F.Logic.GetItems()->Add("b");
      F.Fault.Arm(Event, 1);
      try {
        Way.Free(F.Logic);
        EXPECT_FALSE(F.Fault.Fired() && Way.Raises) << Way.Name << ", " << Event << ": no error";
      } catch (const EHostFault& E) {
        EXPECT_TRUE(Way.Raises) << Way.Name << ", " << Event;
        EXPECT_STREQ(E.what(), (std::string("fault in ") + Event).c_str());
      }
      F.Fault.Disarm();
      ASSERT_EQ(F.Logic.GetItems()->GetCount(), Way.VariablesLeft) << Way.Name << ", " << Event;
      if (Way.VariablesLeft > 0) {
        EXPECT_EQ(F.Logic.GetItems()->GetItem(0)->GetItems()->GetCount(), Way.SetsLeft) << Way.Name << ", " << Event;
      }
      F.Logic.SetParser(nullptr);
    }
  }
  EXPECT_TRUE(test::NothingLeaked());
}

}  // namespace
}  // namespace tarnwick
