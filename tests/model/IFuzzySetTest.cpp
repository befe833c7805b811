// The interface fuzzy set: construction and counting, the weak variable link with re-keying and
// moving, the parser link, its point list, the results of its operations and where they stand,
// copies (onto itself too), comparisons and bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IModelTestSupport.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"
#include "tarnwick/model/FuzzyConsts.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tarnwick/platform/Exceptions.h"

namespace tarnwick {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::IsEmpty;
using ::testing::Not;
using test::AddISet;
using test::gAlive;
using test::kTriangle;
using test::MakeISet;
using test::MakeIVariable;
using test::MessageOf;
using test::PointsOf;
using test::Pt;
using test::RefCountOf;
using test::TCountedISet;
using test::TCountedParser;
using test::TIEventLog;
using test::TNamePrinter;

// Each test builds on CountingTest, whose gAlive counter the tests read to see how many counted
// objects are still alive after each step.
class IFuzzySetTest : public test::CountingTest {};

// The range a set reads, through its class (IFuzzySet has no such operation).
TFzyFloat XRange(const Intf<IFuzzySet>& Set, std::int32_t Index) {
  // The dynamic_cast to a reference throws rather than returning null if the set is not a
  // TIFuzzySet; Index 0 reads the upper end of the range and 1 the lower, as the ±2147483647
  // results further down show.
  return dynamic_cast<const TIFuzzySet&>(*Set).GetXRange(Index);
}

// ---------------------------------------------------------------------------------------------
// Construction, counting, interfaces

TEST_F(IFuzzySetTest, ANewSetIsNotDefinedNotStoredAndTakesTheVariablesParser) {
  TNamePrinter Parser(nullptr);
  const Intf<IFuzzyVariable> V = MakeIVariable("t");
  V->SetParser(&Parser);
  // The set is built directly rather than through AddISet, so no table takes it: the count of 1 is
  // the Intf alone, and because it is not Defined the variable still holds no set.
  const Intf<IFuzzySet> S(new TCountedISet(V.get(), "warm"));
  EXPECT_EQ(RefCountOf(S.get()), 1);
  EXPECT_FALSE(S->GetDefined());
  EXPECT_EQ(V->GetCount(), 0);
  EXPECT_EQ(S->GetVariable(), V);
  // The set has no parser of its own yet; it answers with the one its variable was given.
  EXPECT_EQ(S->GetParser().get(), static_cast<IFuzzyParser*>(&Parser));
  EXPECT_EQ(S->GetIndex(), 0);
  EXPECT_EQ(S->GetName(), "warm");
  // Two counted objects are alive, the variable and the set; the stack parser is not counted.
  EXPECT_EQ(gAlive, 2);
}

TEST_F(IFuzzySetTest, AReservedNameFailsTheConstructionAndLeavesNothing) {
  const Intf<IFuzzyVariable> V = MakeIVariable("t");
  // Each reserved word, the operator "+" among them, fails inside the constructor, so the Intf
  // temporary never receives an object and nothing is left behind.
  for (const char* Name : {"and", "very", "or", "+"}) {
    EXPECT_THROW_MSG(Intf<IFuzzySet>(new TCountedISet(V.get(), Name)), EFzyException,
                     std::string("Invalid fuzzy set name, \"") + Name + "\" is a reserved word");
  }
  EXPECT_EQ(gAlive, 1);  // the variable alone
  EXPECT_EQ(V->GetCount(), 0);
}

TEST_F(IFuzzySetTest, QueryInterfaceAnswersItsOwnInterfacesOnly) {
  const Intf<IFuzzySet> S = MakeISet(nullptr, "s", kTriangle);
  struct Case {
    TGUID IID;
    bool Known;
  };
  // The set answers its own interface, ICloneable and IInterface; every other IID listed gets
  // E_NOINTERFACE.
  const Case Cases[] = {{IFuzzySet::IID, true},       {ICloneable::IID, true},         {IInterface::IID, true},
                        {IFuzzyVariable::IID, false}, {IFuzzyParser::IID, false},      {IBaseStreamToken::IID, false},
                        {IFuzzyStreamToken::IID, false}};
  for (const Case& C : Cases) {
    // Out starts non-null, so the check below also proves that a refused query writes nullptr
    // back.
    void* Out = reinterpret_cast<void*>(1);
    const HRESULT R = S->QueryInterface(C.IID, &Out);
    EXPECT_EQ(R, C.Known ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(Out != nullptr, C.Known);
    // A successful query adds a reference; releasing it here is what lets the count return to 1 at
    // the end.
    if (Out != nullptr) S->Release();
  }
  EXPECT_EQ(RefCountOf(S.get()), 1);
}

TEST_F(IFuzzySetTest, SetDefinedOnlyEverDefines) {
  const Intf<IFuzzySet> S = MakeISet(nullptr, "s", kTriangle);
  // Once defined, passing false through the interface leaves the flag set.
  S->SetDefined(true);
  S->SetDefined(false);
  EXPECT_TRUE(S->GetDefined());
  // The object form's flag is the one way back.
  static_cast<TFuzzySet&>(dynamic_cast<TIFuzzySet&>(*S)).SetDefined(false);
  // Only the TFuzzySet base's own setter cleared the flag.
  EXPECT_FALSE(S->GetDefined());
}

TEST_F(IFuzzySetTest, CommentIsTheSetsOneComment) {
  const Intf<IFuzzySet> S = MakeISet(nullptr, "s", {});
  S->SetComment("cool mornings");
  EXPECT_EQ(S->GetComment(), "cool mornings");
  // The comment set through the interface reads the same through the TFuzzySet base.
  EXPECT_EQ(static_cast<const TFuzzySet&>(dynamic_cast<TIFuzzySet&>(*S)).GetComment(), "cool mornings");
}

// ---------------------------------------------------------------------------------------------
// Name and variable

class IFuzzySetStored : public IFuzzySetTest {
 protected:
  // Low is stored in V as a Defined set; taking the log afterwards throws away the events of that
  // addition, so each test starts with an empty log.
  void SetUp() override {
    IFuzzySetTest::SetUp();
    V = MakeIVariable("t");
    Log = std::make_unique<TIEventLog>(*V);
    Low = AddISet(V.get(), "low", kTriangle);
    Log->Take();
  }
  void TearDown() override {
    // The log, which listens to V, goes first, and Low before V, so the variable's table is the
    // last holder released.
    Log.reset();
    Low.reset();
    V.reset();
    IFuzzySetTest::TearDown();
  }

  Intf<IFuzzyVariable> V;
  std::unique_ptr<TIEventLog> Log;
  Intf<IFuzzySet> Low;
};

TEST_F(IFuzzySetStored, ANewNameReKeysTheSet) {
  // A new name takes the set out of the table and adds it again, so both the deletion and the
  // addition report, each with its four events.
  Low->SetName("cold");
  EXPECT_EQ(V->ContainsFuzzySet("cold"), Low);
  EXPECT_FALSE(V->ContainsFuzzySet("low"));
  // The index went from 0 to 1 because re-adding hands out the table's next number.
  EXPECT_EQ(Low->GetIndex(), 1);
  EXPECT_THAT(Log->Take(), ElementsAre("Items.OnChange", "OnFuzzySetDeleted(low)", "OnChange", "OnVariableChange(t)",
                                       "Items.OnChange", "OnFuzzySetAdded(cold)", "OnChange", "OnVariableChange(t)"));
  // The same name again is no change: no events and no re-keying.
  Low->SetName("cold");
  EXPECT_THAT(Log->Take(), IsEmpty());
  EXPECT_EQ(RefCountOf(Low.get()), 2);  // the caller and the table, as before
}

TEST_F(IFuzzySetStored, AReservedNameChangesNothing) {
  // The name is checked before anything moves, so the set keeps both its name and its key.
  EXPECT_THROW_MSG(Low->SetName("very"), EFzyException, "Invalid fuzzy set name, \"very\" is a reserved word");
  EXPECT_EQ(Low->GetName(), "low");
  EXPECT_EQ(V->ContainsFuzzySet("low"), Low);
  EXPECT_THAT(Log->Take(), IsEmpty());
}

TEST_F(IFuzzySetStored, AHedgeInPlaceReKeysUnderTheDerivedName) {
  // Hedging in place returns the same object under the derived name "very low", and the table
  // follows the new name.
  EXPECT_EQ(Low->Hedge(fhVery), Low.get());
  EXPECT_EQ(Low->GetName(), "very low");
  EXPECT_EQ(V->ContainsFuzzySet("very low"), Low);
  EXPECT_FALSE(V->ContainsFuzzySet("low"));
  // A correlation in place also renames and re-keys, leaving a single stored set.
  EXPECT_EQ(Low->Correlate(0.5, fcmProduct), Low.get());
  EXPECT_EQ(V->ContainsFuzzySet(Low->GetName()), Low);
  EXPECT_EQ(V->GetCount(), 1);
}

TEST_F(IFuzzySetStored, ASetHeldOnlyByItsTableSurvivesItsOwnReKeying) {
  // After the caller's reference is dropped, the table holds the only one.
  IFuzzySet* Raw = Low.get();
  Low.reset();
  ASSERT_EQ(RefCountOf(Raw), 1);
  // Each re-keying below takes the set out of the table and puts it back; the checks afterwards
  // show the set is still alive, still stored and still held once.
  Raw->SetName("cold");  // leaves the table and joins it again
  Raw->Hedge(fhVery);
  Raw->Hedge(bfhMultiply, 0.5, true);
  Raw->Correlate(0.4, fcmMinimum);
  EXPECT_EQ(V->GetCount(), 1);
  EXPECT_EQ(V->GetFuzzySet(0).get(), Raw);
  EXPECT_EQ(RefCountOf(Raw), 1);
  EXPECT_EQ(gAlive, 2);
}

TEST_F(IFuzzySetStored, SetVariableMovesADefinedSetAndStoresItThere) {
  const Intf<IFuzzyVariable> W = MakeIVariable("w", -5, 5);
  TIEventLog WLog(*W);
  // Moving to the variable it already has is no change and reports nothing.
  Low->SetVariable(V.get());
  EXPECT_THAT(Log->Take(), IsEmpty());

  // A Defined set is taken out of V's table with V's deletion events and stored in W with W's
  // addition events.
  Low->SetVariable(W.get());
  EXPECT_EQ(Low->GetVariable(), W);
  EXPECT_EQ(W->ContainsFuzzySet("low"), Low);
  EXPECT_FALSE(V->ContainsFuzzySet("low"));
  EXPECT_THAT(Log->Take(), ElementsAre("Items.OnChange", "OnFuzzySetDeleted(low)", "OnChange", "OnVariableChange(t)"));
  EXPECT_THAT(WLog.Take(), ElementsAre("Items.OnChange", "OnFuzzySetAdded(low)", "OnChange", "OnVariableChange(w)"));
  // The range now comes from W: its maximum is 5, from MakeIVariable("w", -5, 5).
  EXPECT_EQ(XRange(Low, 0), 5);

  // The first variable can go: the set lives in the second.
  V.reset();
  Log.reset();
  EXPECT_EQ(gAlive, 2);
  // Removing it from W leaves the test's Intf as the only reference.
  W.get()->Remove(Low.get());
  EXPECT_EQ(RefCountOf(Low.get()), 1);
}

TEST_F(IFuzzySetStored, ASetThatIsNotDefinedMovesWithoutBeingStored) {
  const Intf<IFuzzyVariable> W = MakeIVariable("w");
  const Intf<IFuzzySet> Loose = MakeISet(V.get(), "loose", kTriangle);
  // A set that is not Defined changes its variable link but W's table does not take it.
  Loose->SetVariable(W.get());
  EXPECT_EQ(Loose->GetVariable(), W);
  EXPECT_EQ(W->GetCount(), 0);
}

TEST_F(IFuzzySetStored, WithoutVariableASetKeepsItsParser) {
  TNamePrinter Parser(nullptr);
  V->SetParser(&Parser);
  EXPECT_EQ(Low->GetParser().get(), static_cast<IFuzzyParser*>(&Parser));
  // Leaving the variable removes the set from V's table, yet the parser link read through V stays
  // with the set.
  Low->SetVariable(nullptr);
  EXPECT_FALSE(Low->GetVariable());
  EXPECT_EQ(V->GetCount(), 0);
  EXPECT_EQ(Low->GetParser().get(), static_cast<IFuzzyParser*>(&Parser));
  // The link is cleared before the stack parser is destroyed at the end of the test.
  Low->SetParser(nullptr);
}

TEST_F(IFuzzySetStored, ChangesOfAnySetOfTheVariableAreReported) {
  // A point change of a stored set reports under that set's name.
  Low->SetYValues(1, 0.8);
  const Intf<IFuzzySet> Result = Low->Union(Low.get());
  // (A result whose clean-up removes points is reported once more by the point store.)
  const std::vector<std::string> Events = Log->Take();
  ASSERT_GE(Events.size(), 2u);
  EXPECT_EQ(Events[0], "OnFuzzySetChange(low)");
  EXPECT_THAT(std::vector<std::string>(Events.begin() + 1, Events.end()), Each(Eq("OnFuzzySetChange(low or low)")));
  // The result is reported through V but not stored in its table.
  EXPECT_FALSE(V->ContainsFuzzySet("low or low"));
}

TEST_F(IFuzzySetTest, AfterTheVariableDiesItsSetsGoOnWithoutIt) {
  Intf<IFuzzyVariable> V = MakeIVariable("t", 0, 10);
  const Intf<IFuzzySet> Stored = AddISet(V.get(), "low", kTriangle);
  const Intf<IFuzzySet> Loose = MakeISet(V.get(), "loose", kTriangle);
  // The variable dies while both sets live: gAlive 2 counts Stored and Loose.
  V.reset();
  EXPECT_EQ(gAlive, 2);
  for (const Intf<IFuzzySet>& S : {Stored, Loose}) {
    EXPECT_FALSE(S->GetVariable());
    // Without a variable the upper range end reads 2147483647.
    EXPECT_EQ(XRange(S, 0), 2147483647.0);
    EXPECT_EQ(S->GetXMaximum(), 10);  // its last point
    // Point 2 takes 20 unclamped, since no variable range applies any more.
    S->SetXValues(2, 20);             // no variable hears of it, none holds it in [0, 10]
    EXPECT_EQ(S->GetXValues(2), 20);
    EXPECT_TRUE(S->Equals(S.get()));
  }
}

TEST_F(IFuzzySetTest, RangeEndsWithAndWithoutVariableAndPoints) {
  const Intf<IFuzzySet> Empty = MakeISet(nullptr, "e", {});
  // An empty set with no variable has no points to give its ends, so it reads ±2147483647.
  EXPECT_EQ(Empty->GetXMaximum(), 2147483647.0);
  EXPECT_EQ(Empty->GetXMinimum(), -2147483647.0);
  const Intf<IFuzzySet> Loose = MakeISet(nullptr, "l", {{-3, 0}, {4, 1}});
  // Without a variable the ends are the first and last points.
  EXPECT_EQ(Loose->GetXMaximum(), 4);
  EXPECT_EQ(Loose->GetXMinimum(), -3);
  const Intf<IFuzzyVariable> V = MakeIVariable("t", 1, 9);
  const Intf<IFuzzySet> Held = MakeISet(V.get(), "h", {{-3, 0}, {4, 1}, {20, 0}});
  // With a variable the ends are the variable's 1 and 9, and the points were clamped into them: -3
  // became 1 and 20 became 9.
  EXPECT_EQ(Held->GetXMaximum(), 9);
  EXPECT_EQ(Held->GetXMinimum(), 1);
  EXPECT_THAT(PointsOf(Held), ElementsAre(Pt{1, 0}, Pt{4, 1}, Pt{9, 0}));
  Held->SetXValues(1, 50);
  // Point 1 was set to 50; the last point still reads 9, the variable's maximum.
  EXPECT_EQ(Held->GetXValues(2), 9);
  for (TIFuzzySet* S : {&dynamic_cast<TIFuzzySet&>(*Empty), &dynamic_cast<TIFuzzySet&>(*Held)}) {
    // Only indices 0 and 1 name a range end, with or without points.
    EXPECT_THROW_MSG(XRange(S, 2), EFzyException, "Invalid index argument to GetXRange.  Index = 2");
    EXPECT_THROW_MSG(XRange(S, -1), EFzyException, "Invalid index argument to GetXRange.  Index = -1");
  }
}

// ---------------------------------------------------------------------------------------------
// The parser link

TEST_F(IFuzzySetTest, TheTextIsTheParsersWhenThereIsOne) {
  const Intf<IFuzzySet> S = MakeISet(nullptr, "warm", {{0, 0}, {1, 1}});
  // Without a parser the text is the name followed by each point to four decimals.
  EXPECT_EQ(S->ToString(), "(warm (0.0000 0.0000) (1.0000 1.0000) )");
  TNamePrinter Parser(nullptr);
  S->SetParser(&Parser);
  // With a parser attached the text is whatever the parser writes.
  EXPECT_EQ(S->ToString(), "<warm>");
  // The link is cleared before the stack parser goes out of scope.
  S->SetParser(nullptr);
}

TEST_F(IFuzzySetTest, AParserDestroyedFirstIsNeverReached) {
  const Intf<IFuzzyVariable> V = MakeIVariable("t");
  Intf<IFuzzySet> Stored;
  Intf<IFuzzySet> Loose;
  {
    // The parser lives only inside this block; V hands it to the stored set, and Loose receives it
    // directly.
    TNamePrinter Parser(nullptr);
    V->SetParser(&Parser);
    Stored = AddISet(V.get(), "low", kTriangle);
    Loose = MakeISet(nullptr, "loose", kTriangle);
    Loose->SetParser(&Parser);
    EXPECT_EQ(Loose->ToString(), "<loose>");
    EXPECT_EQ(V->ToString(), "<t>");
  }
  for (const Intf<IFuzzySet>& S : {Stored, Loose}) {
    // After the parser is destroyed, every object that held it reads no parser and falls back to
    // its own text.
    EXPECT_FALSE(S->GetParser());
    EXPECT_EQ(S->ToString(), "(" + S->GetName() + " (0.0000 0.0000) (5.0000 1.0000) (10.0000 0.0000) )");
  }
  EXPECT_FALSE(V->GetParser());
  // The variable's fallback text is its bare name.
  EXPECT_EQ(V->ToString(), "t");
  // Setting the link that reads empty again changes nothing and reaches no parser.
  V->SetParser(nullptr);
  Loose->SetParser(nullptr);
}

TEST_F(IFuzzySetTest, ACountingParserIsHeldByACountedReference) {
  Intf<IFuzzySet> S = MakeISet(nullptr, "s", kTriangle);
  {
    // A counted parser is held by a counted reference, so the set keeps it alive after the test's
    // Intf leaves the block.
    const Intf<IFuzzyParser> Parser(new TCountedParser);
    S->SetParser(Parser.get());
  }
  // gAlive 2 counts the set and the parser.
  EXPECT_EQ(gAlive, 2);  // the set keeps the host's parser alive
  EXPECT_EQ(S->ToString(), "counted set");
  S.reset();
  // Releasing the set releases the parser as well.
  EXPECT_EQ(gAlive, 0);
}

// ---------------------------------------------------------------------------------------------
// The point list

TEST_F(IFuzzySetTest, AddAndInsertAnswerWhereThePointWasPut) {
  const Intf<IFuzzySet> S = MakeISet(nullptr, "s", {{0, 0}, {10, 0}});
  // Add returns the slot the point was appended to, 2 behind two points, even though sorting then
  // moves it to 1.
  EXPECT_EQ(S->Add(5, 1), 2);  // appended at 2, then sorted into 1
  EXPECT_THAT(PointsOf(S), ElementsAre(Pt{0, 0}, Pt{5, 1}, Pt{10, 0}));
  // Insert likewise returns 0, the requested slot, while sorting places (7, 0.5) at 2.
  EXPECT_EQ(S->Insert(0, 7, 0.5), 0);
  EXPECT_THAT(PointsOf(S), ElementsAre(Pt{0, 0}, Pt{5, 1}, Pt{7, 0.5}, Pt{10, 0}));
  // Inside an outer update block nothing moves yet.
  S->BeginUpdate();
  // Inside an update block no sorting happens, so (1, 0.2) stays at slot 4 until EndUpdate moves
  // it to 1.
  EXPECT_EQ(S->Add(1, 0.2), 4);
  EXPECT_EQ(S->GetXValues(4), 1);
  S->EndUpdate();
  EXPECT_EQ(S->GetXValues(1), 1);
}

TEST_F(IFuzzySetTest, AppendClampsToTheSourcesPoints) {
  const Intf<IFuzzySet> Source = MakeISet(nullptr, "src", {{1, 0.1}, {2, 0.2}, {3, 0.3}});
  const Intf<IFuzzySet> Empty = MakeISet(nullptr, "empty", {});
  struct Case {
    Integer Index, Count;
    std::vector<Pt> Expected;
  };
  // Index 5 past three points clamps to the last point; -2 clamps to 0; a count of 10 is cut to
  // what remains; a count of 0 or below appends nothing.
  const Case Cases[] = {{5, 10, {{3, 0.3}}},
                        {-2, 2, {{1, 0.1}, {2, 0.2}}},
                        {1, 10, {{2, 0.2}, {3, 0.3}}},
                        {0, 0, {}},
                        {1, -1, {}}};
  for (const Case& C : Cases) {
    const Intf<IFuzzySet> S = MakeISet(nullptr, "s", {});
    S->Append(Source.get(), C.Index, C.Count);
    EXPECT_EQ(PointsOf(S), C.Expected) << C.Index << ", " << C.Count;
    // An empty source adds nothing whatever the index and count.
    S->Append(Empty.get(), C.Index, C.Count);
    EXPECT_EQ(PointsOf(S), C.Expected) << "nothing from an empty source";
  }
  const Intf<IFuzzySet> All = MakeISet(nullptr, "all", {});
  // Without index and count, Append copies every point.
  All->Append(Source.get());
  All->Append(Empty.get());
  EXPECT_EQ(PointsOf(All), PointsOf(Source));
}

TEST_F(IFuzzySetTest, ValuesCompareWithinTheTolerance) {
  const Intf<IFuzzySet> A = MakeISet(nullptr, "a", {{1, 0.1}, {2, 0.2}});
  TIFSValues& Values = *dynamic_cast<TIFuzzySet&>(*A).GetValues();
  // Differences of 0.00005 in x and 0.00009 in y fall inside the tolerance; 0.0002 in y does not.
  EXPECT_TRUE(Values.EqualsValues(MakeISet(nullptr, "b", {{1.00005, 0.1}, {2, 0.20009}}).get()));
  EXPECT_FALSE(Values.EqualsValues(MakeISet(nullptr, "c", {{1, 0.1}, {2, 0.2002}}).get()));
  // A different number of points is never equal.
  EXPECT_FALSE(Values.EqualsValues(MakeISet(nullptr, "d", {{1, 0.1}}).get()));
  EXPECT_EQ(Values.ToString(), A->ToString());
}

TEST_F(IFuzzySetTest, PointIndicesOutsideTheListRaiseAndChangeNothing) {
  const Intf<IFuzzyVariable> V = MakeIVariable("t");
  TIEventLog Log(*V);
  const Intf<IFuzzySet> S = MakeISet(V.get(), "s", kTriangle);
  // The events of creating the set are thrown away so the log below shows only what the failures
  // caused.
  Log.Take();
  // With three points index 3 is already out; each bad index raises EListError naming it.
  EXPECT_THROW_MSG(S->GetXValues(3), EListError, "List index out of bounds (3)");
  EXPECT_THROW_MSG(S->GetYValues(-1), EListError, "List index out of bounds (-1)");
  EXPECT_THROW_MSG(S->SetXValues(3, 1), EListError, "List index out of bounds (3)");
  EXPECT_THROW_MSG(S->SetYValues(7, 1), EListError, "List index out of bounds (7)");
  EXPECT_THROW_MSG(S->Delete(3), EListError, "List index out of bounds (3)");
  EXPECT_THROW_MSG(S->Insert(4, 1, 1), EListError, "List index out of bounds (4)");
  EXPECT_THROW_MSG(S->Insert(-1, 1, 1), EListError, "List index out of bounds (-1)");
  // After all the failures the points and the log are unchanged.
  EXPECT_THAT(PointsOf(S), ::testing::ElementsAreArray(kTriangle));
  EXPECT_THAT(Log.Take(), IsEmpty());
}

TEST_F(IFuzzySetTest, AnEmptySetHasNoHeightToNormalizeBy) {
  const Intf<IFuzzySet> S = MakeISet(nullptr, "s", {});
  // Normalize needs the set's height, so on an empty set it fails with GetMaxValue's message.
  EXPECT_THROW_MSG(S->Normalize(), EFzyException, "Invalid operation: \"Get Maximum Y Value\".  Fuzzy set is empty");
  EXPECT_THROW_MSG(S->GetMaxValue(), EFzyException, "Invalid operation: \"Get Maximum Y Value\".  Fuzzy set is empty");
  EXPECT_THROW_MSG(S->GetMinValue(), EFzyException, "Invalid operation: \"Get Minimum Y Value\".  Fuzzy set is empty");
  // The compatibility index of an empty set reads 0 and does not raise.
  EXPECT_EQ(S->GetCompatibilityIndex(), 0);
}

// ---------------------------------------------------------------------------------------------
// Results of operations

class IFuzzySetResults : public IFuzzySetTest {
 protected:
  void SetUp() override {
    IFuzzySetTest::SetUp();
    V = MakeIVariable("t", 0, 10);
    V->SetParser(&Parser);
    // A gets its points from CreateCurveValues, which also gives it the growth-curve type checked
    // further down; B is the triangle. Both are stored.
    A = AddISet(V.get(), "a", {});
    A->CreateCurveValues(5, 1, 9, 4, true);  // inflection point 4
    B = AddISet(V.get(), "b", kTriangle);
  }
  void TearDown() override {
    A.reset();
    B.reset();
    V.reset();
    IFuzzySetTest::TearDown();
  }

  // The parser is declared before V, so as a member it outlives the variable and the sets that
  // point to it.
  TNamePrinter Parser{nullptr};
  Intf<IFuzzyVariable> V;
  Intf<IFuzzySet> A, B;
};

TEST_F(IFuzzySetResults, AnIntersectionStandsBesideTheVariablesSets) {
  // The result takes A's variable, parser and inflection point, is not Defined and is not stored,
  // so V still holds two sets and the result has one reference.
  const Intf<IFuzzySet> R = A->Intersection(B.get());
  EXPECT_EQ(R->GetVariable(), V);
  EXPECT_EQ(R->GetParser().get(), static_cast<IFuzzyParser*>(&Parser));
  EXPECT_FALSE(R->GetDefined());
  EXPECT_EQ(V->GetCount(), 2);
  EXPECT_EQ(R->GetInflectionPoint(), 4);
  EXPECT_EQ(R->GetSetType(), fstUserDefined);
  EXPECT_EQ(R->GetName(), "a and b");
  EXPECT_EQ(R->GetExpression(), "a and b");
  EXPECT_EQ(RefCountOf(R.get()), 1);
}

TEST_F(IFuzzySetResults, DefuzzifyIsTheCentreOfGravityWhateverTheVariableSays) {
  V->SetDefuzzificationMethod(dmMeanOfMaxima);
  // The variable's defuzzification method is ignored: Defuzzify returns the centre of gravity.
  EXPECT_EQ(A->Defuzzify(), A->CenterOfGravity());
  EXPECT_NE(A->Defuzzify(), A->MeanOfMaxima());
  // Shapes by set type take seven points over the middle third of the variable's range.
  A->SetSetType(fstPICurve);
  EXPECT_EQ(A->GetCount(), 7);
  EXPECT_DOUBLE_EQ(A->GetXValues(0), 10.0 / 6);
  EXPECT_DOUBLE_EQ(A->GetXValues(6), 50.0 / 6);
}

TEST_F(IFuzzySetResults, AlphaCutsNameTheLevelAskedFor) {
  const Intf<IFuzzySet> Half = B->AlphaCutoff(0.5, false);
  // The level asked for is written into the name to four decimals.
  EXPECT_EQ(Half->GetName(), "b (alpha=0.5000)");
  EXPECT_EQ(Half->GetVariable(), V);
  EXPECT_EQ(Half->GetParser().get(), static_cast<IFuzzyParser*>(&Parser));
  EXPECT_FALSE(Half->GetDefined());
  const Intf<IFuzzySet> Over = B->AlphaCutoff(1.5, false);
  EXPECT_EQ(Over->GetName(), "b (alpha=1.5000)");
  // A level of 1.5 gives the same points as 1, while the name keeps 1.5.
  EXPECT_EQ(PointsOf(Over), PointsOf(B->AlphaCutoff(1, false)));
  EXPECT_EQ(V->GetCount(), 2);
}

TEST_F(IFuzzySetResults, ACutoffBelongsToNoVariable) {
  // Unlike the other results, a cutoff gets no variable and no parser, so its range ends read
  // ±2147483647.
  const Intf<IFuzzySet> R = B->Cutoff(0.5, true);
  EXPECT_FALSE(R->GetVariable());
  EXPECT_FALSE(R->GetParser());
  EXPECT_EQ(XRange(R, 0), 2147483647.0);
  EXPECT_EQ(XRange(R, 1), -2147483647.0);
  EXPECT_EQ(R->GetName(), CreateFuzzyName("b", "or", 0.5));
}

TEST_F(IFuzzySetResults, OperatorRunsTheHostsCombinerOverTheWalk) {
  std::vector<std::string> Visits;
  const Intf<IFuzzySet> R =
      B->Operator(A.get(), "max", [&](IFuzzySet* Result, TFzyFloat X1, TFzyFloat Y1, TFzyFloat, TFzyFloat Y2) {
        // During the walk the result already carries its name, built from both set names around
        // the operator text.
        EXPECT_EQ(Result->GetName(), "b max a");
        return TIFuzzySet::FuzzyOperatorMax(Result, X1, Y1, X1, Y2);
      });
  // The callback's points reproduce what Union gives.
  EXPECT_EQ(PointsOf(R), PointsOf(B->Union(A.get())));
  EXPECT_EQ(R->GetExpression(), "b max a");
}

TEST_F(IFuzzySetResults, IterateStopsWhereTheComparisonSays) {
  std::vector<TFzyFloat> Seen;
  EXPECT_TRUE(B->Iterate(A.get(), [&](TFzyFloat X1, TFzyFloat, TFzyFloat, TFzyFloat) {
    Seen.push_back(X1);
    // Returning true ends the walk; Iterate then returns true, and the last x seen was 5.
    return X1 >= 5;
  }));
  EXPECT_EQ(Seen.back(), 5);
  EXPECT_FALSE(B->Iterate(A.get(), [](TFzyFloat, TFzyFloat, TFzyFloat, TFzyFloat) { return false; }));
  const Intf<IFuzzySet> E1 = MakeISet(nullptr, "e1", {});
  const Intf<IFuzzySet> E2 = MakeISet(nullptr, "e2", {});
  // Two empty sets give nothing to walk, and Iterate still returns true.
  EXPECT_TRUE(E1->Iterate(E2.get(), [](TFzyFloat, TFzyFloat, TFzyFloat, TFzyFloat) { return false; }));
}

TEST_F(IFuzzySetResults, AnErrorInTheWalkPassesAndTheResultDies) {
  const int Before = gAlive;
  TIEventLog Log(*V);
  EXPECT_THROW_MSG(static_cast<void>(B->Operator(A.get(), "x",
                               [](IFuzzySet* Result, TFzyFloat X1, TFzyFloat, TFzyFloat, TFzyFloat) -> bool {
                                 // The host throws once x passes 2, after earlier calls have
                                 // already added points.
                                 if (X1 > 2) throw EFzyException("host failed");
                                 Result->Add(X1, 0.5);
                                 return false;
                               })),
                   EFzyException, "host failed");
  // The exception passes out unchanged and the half-built result is freed, so gAlive is back where
  // it was.
  EXPECT_EQ(gAlive, Before);
  // The result's update block was ended on the way out.
  EXPECT_THAT(Log.Take(), AllOf(Not(IsEmpty()), Each(Eq("OnFuzzySetChange(b x a)"))));
}

TEST_F(IFuzzySetResults, BadOperationsRaiseBeforeAnySetIsMade) {
  const int Before = gAlive;
  // foSum is refused for Intersection; casts to 7 and 9 name values outside the accepted
  // operations.
  EXPECT_THROW_MSG(static_cast<void>(A->Intersection(B.get(), foSum)), EFzyException,
                   "Invalid fuzzy operation: \"foSum:");
  EXPECT_THROW_MSG(static_cast<void>(A->Intersection(B.get(), static_cast<TFuzzyOperation>(7))), EFzyException,
                   "Invalid fuzzy operation: \"7:");
  EXPECT_THROW_MSG(static_cast<void>(A->Union(B.get(), static_cast<TFuzzyOperation>(9))), EFzyException,
                   "Invalid fuzzy operation: \"9:");
  // The additive inference with true is refused with foSum's message; inference method 5 is
  // refused under operation 7.
  EXPECT_THROW_MSG(static_cast<void>(A->Infer(B.get(), fimAdditive, true)), EFzyException,
                   "Invalid fuzzy operation: \"foSum:");
  EXPECT_THROW_MSG(static_cast<void>(A->Infer(B.get(), static_cast<TFuzzyInferenceMethod>(5), false)), EFzyException,
                   "Invalid fuzzy operation: \"7:");
  // A null set or a null callback raises EArgumentException, and gAlive shows no set was made for
  // any of these calls.
  EXPECT_THROW_MSG(static_cast<void>(A->Union(nullptr)), EArgumentException, "Argument out of range");
  EXPECT_THROW_MSG(static_cast<void>(A->Operator(B.get(), "x", nullptr)), EArgumentException, "Argument out of range");
  EXPECT_EQ(gAlive, Before);
}

TEST_F(IFuzzySetResults, ResultsOfEveryOperationDieTogetherWhenDropped) {
  const int Before = gAlive;
  std::vector<Intf<IInterface>> Results;
  // Each of the ten operations makes exactly one counted set.
  Results.push_back(A->Intersection(B.get()));
  Results.push_back(A->Union(B.get(), foProduct));
  Results.push_back(A->Infer(B.get(), fimMean, true));
  Results.push_back(A->AlphaCutoff(0.3, true));
  Results.push_back(A->Cutoff(0.3, false));
  Results.push_back(A->Clone());
  Results.push_back(A->Clone(V.get()));
  Results.push_back(A->Operator(B.get(), "min", &TIFuzzySet::FuzzyOperatorMin));
  Results.push_back(V->AssertRule(0.7, A.get(), B.get()));
  Results.push_back(V->AssertRule(0.7, A.get(), nullptr));
  EXPECT_EQ(gAlive, Before + 10);
  // None of the results is stored, not even Clone(V.get()) or the rule results, so V still holds
  // two sets.
  EXPECT_EQ(V->GetCount(), 2);
  Results.clear();
  EXPECT_EQ(gAlive, Before);
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST_F(IFuzzySetResults, CloneCopiesForTheSameVariable) {
  A->SetComment("c");
  A->SetTag(7);
  A->SetExpression("s(1, 9)");
  // Clone copies the variable link, parser, name, points, type, inflection point and expression.
  const Intf<IFuzzySet> C = AsIntf<IFuzzySet>(A->Clone());
  EXPECT_EQ(C->GetVariable(), V);
  EXPECT_EQ(C->GetParser(), A->GetParser());
  EXPECT_EQ(C->GetName(), "a");
  EXPECT_EQ(PointsOf(C), PointsOf(A));
  EXPECT_EQ(C->GetSetType(), fstGrowthCurve);
  EXPECT_EQ(C->GetInflectionPoint(), 4);
  EXPECT_EQ(C->GetExpression(), "s(1, 9)");
  // Defined, comment, tag and index start afresh, and the original stays stored under "a".
  EXPECT_FALSE(C->GetDefined());
  EXPECT_EQ(C->GetComment(), "");
  EXPECT_EQ(C->GetTag(), 0);
  EXPECT_EQ(C->GetIndex(), 0);
  EXPECT_EQ(V->ContainsFuzzySet("a"), A);
}

TEST_F(IFuzzySetResults, CloneForAnotherVariableTakesItsParserAndThePointsOnly) {
  const Intf<IFuzzyVariable> W = MakeIVariable("w", 0, 10);
  TNamePrinter Other(nullptr);
  W->SetParser(&Other);
  // A clone for another variable takes that variable's parser and the points; type and expression
  // start afresh.
  const Intf<IFuzzySet> C = A->Clone(W.get());
  EXPECT_EQ(C->GetVariable(), W);
  EXPECT_EQ(C->GetParser().get(), static_cast<IFuzzyParser*>(&Other));
  EXPECT_EQ(PointsOf(C), PointsOf(A));
  EXPECT_EQ(C->GetSetType(), fstUserDefined);
  EXPECT_EQ(C->GetExpression(), "");
  EXPECT_EQ(C->GetName(), "a");
  EXPECT_FALSE(C->GetDefined());
  // The clone is not Defined, so W's table does not take it.
  EXPECT_EQ(W->GetCount(), 0);
  // W drops the stack parser before Other is destroyed.
  W->SetParser(nullptr);
}

TEST_F(IFuzzySetResults, AssignFromAnInterfaceCopiesAllButIdentity) {
  const Intf<IFuzzySet> Target = MakeISet(nullptr, "target", {{0, 1}});
  Target->SetComment("kept");
  Target->SetExpression("old");
  // Assign through the interface keeps the target's name, comment and Defined flag and takes the
  // variable, parser, points, inflection point and expression.
  Target->Assign(static_cast<IInterface*>(A.get()));
  EXPECT_EQ(Target->GetName(), "target");
  EXPECT_EQ(Target->GetComment(), "kept");
  EXPECT_FALSE(Target->GetDefined());
  EXPECT_EQ(Target->GetVariable(), V);
  EXPECT_EQ(Target->GetParser().get(), static_cast<IFuzzyParser*>(&Parser));
  EXPECT_EQ(PointsOf(Target), PointsOf(A));
  EXPECT_EQ(Target->GetInflectionPoint(), 4);
  // The type reads user-defined although A's is a growth curve.
  EXPECT_EQ(Target->GetSetType(), fstUserDefined);
  EXPECT_EQ(Target->GetExpression(), A->GetExpression());
  // Anything that is no set: nothing.
  Target->Assign(V.get());
  EXPECT_EQ(PointsOf(Target), PointsOf(A));
}

TEST_F(IFuzzySetResults, AssignFromAnObjectCopiesTheNameWithoutReKeying) {
  TIFuzzySet& Target = dynamic_cast<TIFuzzySet&>(*B);
  // The object form copies the name "a" too, but the table still keys B under "b".
  Target.Assign(static_cast<const TPersistent*>(&dynamic_cast<TIFuzzySet&>(*A)));
  EXPECT_EQ(B->GetName(), "a");
  EXPECT_EQ(V->ContainsFuzzySet("b"), B);
  EXPECT_EQ(PointsOf(B), PointsOf(A));
  TFuzzyVariable Plain(nullptr);
  // A TFuzzyVariable cannot be assigned to a set; the message names both classes.
  EXPECT_THROW_MSG(Target.Assign(&Plain), EConvertError, "Cannot assign a TFuzzyVariable to a TCountedISet");
}

TEST_F(IFuzzySetResults, ACopyOntoItselfChangesNothing) {
  TIEventLog Log(*V);
  const std::vector<Pt> Before = PointsOf(A);
  TIFuzzySet& Self = dynamic_cast<TIFuzzySet&>(*A);
  // The four routes each copy A onto itself.
  A->AssignValues(A.get());
  A->Assign(static_cast<IInterface*>(A.get()));
  Self.Assign(static_cast<const TPersistent*>(&Self));
  Self.GetValues()->AssignValues(A.get());
  // Points, type and name stay, and V hears nothing.
  EXPECT_EQ(PointsOf(A), Before);
  EXPECT_EQ(A->GetSetType(), fstGrowthCurve);
  EXPECT_EQ(A->GetName(), "a");
  EXPECT_THAT(Log.Take(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Comparisons

TEST_F(IFuzzySetTest, EqualityWithoutVariableUsesTheCollectionFormsThreshold) {
  // A peak just below, at and above 0.01 over the other set's plateau.
  for (const TFzyFloat Peak : {0.005, 0.01, 0.02}) {
    // Low rises to Peak at x 5; Plateau is 1 everywhere.
    const std::vector<Pt> Low = {{0, 0}, {5, Peak}, {10, 0}};
    const std::vector<Pt> Plateau = {{0, 1}, {10, 1}};
    const Intf<IFuzzySet> IA = MakeISet(nullptr, "a", Low);
    const Intf<IFuzzySet> IB = MakeISet(nullptr, "b", Plateau);
    const auto CA = test::MakeSet(Low, "a");
    const auto CB = test::MakeSet(Plateau, "b");
    // The interface set and the TFuzzySet form give the same answer for each peak.
    EXPECT_EQ(IA->Equals(IB.get()), CA->Equals(CB.get())) << Peak;
    // Without a variable the threshold is 0.01: a peak of 0.005 is not equal, 0.01 and 0.02 are.
    EXPECT_EQ(IA->Equals(IB.get()), Peak >= 0.01) << Peak;
  }
}

TEST_F(IFuzzySetTest, EqualityWithAVariableUsesItsThreshold) {
  const Intf<IFuzzyVariable> V = MakeIVariable("t");
  const Intf<IFuzzySet> A = MakeISet(V.get(), "a", {{0, 0}, {5, 0.3}, {10, 0}});
  const Intf<IFuzzySet> B = MakeISet(nullptr, "b", {{0, 1}, {10, 1}});
  V->SetThreshold(0.3);
  // A's variable supplies the threshold: A's peak 0.3 meets 0.3 but not 0.31.
  EXPECT_TRUE(A->Equals(B.get()));
  V->SetThreshold(0.31);
  EXPECT_FALSE(A->Equals(B.get()));
  EXPECT_TRUE(B->Equals(A.get()));  // B has no variable: 0.01
}

TEST_F(IFuzzySetTest, ComparingWithSomethingThatIsNoSet) {
  const Intf<IFuzzyVariable> V = MakeIVariable("t");
  const Intf<IFuzzySet> A = MakeISet(nullptr, "a", kTriangle);
  // A variable or a null pointer is never equal, and its fuzzy equality is 0.
  EXPECT_FALSE(A->Equals(V.get()));
  EXPECT_FALSE(A->Equals(nullptr));
  EXPECT_EQ(A->FuzzyEquals(V.get()), 0.0f);
  EXPECT_EQ(A->FuzzyEquals(nullptr), 0.0f);
  EXPECT_FALSE(A->Intersects(nullptr));
  const Intf<IFuzzySet> E1 = MakeISet(nullptr, "e1", {});
  const Intf<IFuzzySet> E2 = MakeISet(nullptr, "e2", {});
  // Two empty sets are equal, and a set is fully equal to itself.
  EXPECT_TRUE(E1->Equals(E2.get()));
  EXPECT_EQ(A->FuzzyEquals(A.get()), 1.0f);
}

TEST_F(IFuzzySetTest, TheHighestPointOfAnEqualXRun) {
  // Indices 1 to 3 form a run at x 5 with heights 0.2, 0.9 and 0.4.
  const Intf<IFuzzySet> S = MakeISet(nullptr, "s", {{0, 0}, {5, 0.2}, {5, 0.9}, {5, 0.4}, {10, 0}});
  // From the run's start going forward, or from its end going back, the highest point is index 2.
  EXPECT_EQ(TIFuzzySet::GetMaxYValueOfX(S.get(), 1, +1), 2);
  EXPECT_EQ(TIFuzzySet::GetMaxYValueOfX(S.get(), 3, -1), 2);
  // A point alone at its x is its own answer.
  EXPECT_EQ(TIFuzzySet::GetMaxYValueOfX(S.get(), 0, +1), 0);
  EXPECT_EQ(TIFuzzySet::GetMaxYValueOfX(S.get(), 4, +1), 4);
  // Index 5 lies past the five points.
  EXPECT_THROW_MSG(TIFuzzySet::GetMaxYValueOfX(S.get(), 5, +1), EListError, "List index out of bounds (5)");
}

}  // namespace
}  // namespace tarnwick
