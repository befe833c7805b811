// Tests of the fuzzy set core: its record and life, the range, normalization, the crisp value and
// the regeneration by set type, naming, the change report to the set's collection, the text
// forms, assignment, cloning, and that lookups allocate nothing. Membership and the shape
// generators have files of their own.
#include "tarnwick/model/FuzzySet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "tarnwick/platform/Exceptions.h"
#include "tarnwick/platform/Format.h"

// Present when the program runs under AddressSanitizer (the ci build); the allocation test
// needs it and is skipped without it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*MallocHook)(const volatile void*, std::size_t),
                                                         void (*FreeHook)(const volatile void*))
    __attribute__((weak));

namespace tarnwick {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::AddEach;
using test::Near;
using test::PointsOf;
using test::TRangedSet;

// The point literals here are many: P for short.
using P = test::Pt;

// These match the bounds GetXRange reports for a set without a variable.
constexpr TFzyFloat kMax = 2147483647.0;
constexpr TFzyFloat kMin = -2147483647.0;

// The name is looked up by the type's numeric value, so only values 0 to 5 have a name and the
// array must follow the enumerators' order.
const char* TypeName(TFuzzySetType T) {
  static const char* const kNames[] = {"fstUserDefined", "fstTriangle", "fstDeclineCurve",
                                       "fstPICurve",     "fstBetaCurve", "fstGrowthCurve"};
  return kNames[T];
}

// This subclass makes the two protected run lookups callable from the tests.
class TProbeSet : public TFuzzySet {
 public:
  TProbeSet() : TFuzzySet(nullptr) {}
  using TFuzzySet::GetMaxYValueOfX;
  using TFuzzySet::GetMinYValueOfX;
};

// A collection of sets that records what it hears: notices as "added name/points" and
// "extracting name/points", change reports of a set as "Update(name type 'expression')".
class TSetLog : public TCollection {
 public:
  // The collection is made for TFuzzySet items.
  TSetLog() : TCollection(TFuzzySetClass::Of<TFuzzySet>()) {}
  // Sets still in the collection are destroyed here, while Log still exists to record their
  // extracting notices.
  ~TSetLog() override { DestroyItems(); }

  // Constructing the set with this collection adds it, and naming it sends a report. Log is
  // cleared so each test sees only what follows.
  TFuzzySet* AddSet(const std::string& Name) {
    auto* Set = new TFuzzySet(this);
    Set->SetName(Name);
    Log.clear();
    return Set;
  }

  std::vector<std::string> Log;

 protected:
  // The name and point count are taken at the moment of the notice. A set deleted with two points
  // logs "/2" because its points are still there.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    auto* Set = static_cast<TFuzzySet*>(Item);
    const std::string Kind = Action == cnAdded ? "added " : Action == cnExtracting ? "extracting " : "other ";
    Log.push_back(Kind + Set->GetName() + "/" + std::to_string(Set->GetValues()->GetCount()));
  }
  // A null item stands for a change of the whole collection.
  void Update(TCollectionItem* Item) override {
    if (Item == nullptr) {
      Log.push_back("Update(nil)");
      return;
    }
    auto* Set = static_cast<TFuzzySet*>(Item);
    Log.push_back("Update(" + Set->GetName() + " " + TypeName(Set->GetSetType()) + " '" + Set->GetExpression() + "')");
  }
};

// ---------------------------------------------------------------------------------------------
// Record and life

TEST(FuzzySetRecord, ANewSetStartsEmptyAndUnlinked) {
  TFuzzySet Set(nullptr);
  EXPECT_FALSE(Set.GetDefined());
  EXPECT_EQ(Set.GetSetType(), fstUserDefined);
  EXPECT_EQ(Set.GetName(), "");
  EXPECT_EQ(Set.GetComment(), "");
  EXPECT_EQ(Set.GetExpression(), "");
  EXPECT_EQ(Set.GetInflectionPoint(), 0);
  EXPECT_EQ(Set.GetTag(), 0);
  EXPECT_EQ(Set.GetVariable(), nullptr);
  EXPECT_EQ(Set.GetCollection(), nullptr);
  ASSERT_NE(Set.GetValues(), nullptr);
  EXPECT_EQ(Set.GetValues()->GetCount(), 0);
  // The point list refers back to the set that owns it.
  EXPECT_EQ(Set.GetValues()->GetFuzzySet(), &Set);
}

TEST(FuzzySetRecord, TheCollectionSeesAWholeSetJoinAndLeave) {
  TSetLog Sets;
  auto* Set = new TFuzzySet(&Sets);
  // The added notice comes from the constructor before any name or points are set, followed by a
  // report on the whole collection.
  EXPECT_THAT(Sets.Log, ElementsAre("added /0", "Update(nil)"));
  Set->SetName("warm");
  AddEach(*Set, {{0, 0}, {1, 1}});
  Sets.Log.clear();
  delete Set;
  // Deleting the set takes it out of the collection, and the notice still sees its name and both
  // points.
  EXPECT_THAT(Sets.Log, ElementsAre("extracting warm/2", "Update(nil)"));
  EXPECT_EQ(Sets.GetCount(), 0);
}

TEST(FuzzySetRecord, TheDisplayNameIsTheNameOrTheClassName) {
  TFuzzySet Set(nullptr);
  // An empty name falls back to the class name.
  EXPECT_EQ(Set.GetDisplayName(), "TFuzzySet");
  Set.SetName("warm");
  EXPECT_EQ(Set.GetDisplayName(), "warm");
}

TEST(FuzzySetRecord, SetValuesCopiesTheGivenPoints) {
  TFuzzySetValues Source(nullptr);
  Source.Add(0, -1);
  Source.Add(1, 1);
  TFuzzySet Set(nullptr);
  Set.CreateTriangleFunctionValues(0, 5, 10);
  Set.SetValues(&Source);
  // The triangle's points are replaced, not added to. The source point with Y -1 reads as 0 in the
  // set.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, P{1, 1}));
  // Different point objects show that the points were copied, not shared.
  EXPECT_NE(Set.GetValues()->GetItem(0), Source.GetItem(0));
  EXPECT_EQ(Set.GetSetType(), fstUserDefined);
}

// ---------------------------------------------------------------------------------------------
// Range, height, normalization

TEST(FuzzySetRange, WithoutAVariableTheRangeIsThe32BitSpan) {
  TFuzzySet Set(nullptr);
  // Index 0 is the upper bound and 1 the lower; any other index raises, as the next two lines
  // show.
  EXPECT_EQ(Set.GetXRange(0), 2147483647.0);
  EXPECT_EQ(Set.GetXRange(1), -2147483647.0);
  EXPECT_THROW_MSG(Set.GetXRange(2), EFzyException, "Invalid index argument to GetXRange.  Index = 2");
  EXPECT_THROW_MSG(Set.GetXRange(-1), EFzyException, "Invalid index argument to GetXRange.  Index = -1");
}

TEST(FuzzySetRange, TheHeightIsTheHighestYAndZeroWithoutPoints) {
  TFuzzySet Set(nullptr);
  // The height is 0 without points and the highest Y otherwise.
  EXPECT_EQ(Set.GetCompatibilityIndex(), 0);
  AddEach(Set, {{0, 0.3}, {1, 0.6}, {2, 0.1}});
  EXPECT_EQ(Set.GetCompatibilityIndex(), 0.6);
}

TEST(FuzzySetNormalize, DividesEveryYByTheHeight) {
  TFuzzySet Set(nullptr);
  AddEach(Set, {{0, 0.25}, {1, 0.5}, {2, 0}});
  // Normalize returns the set itself, so calls can be chained.
  EXPECT_EQ(Set.Normalize(), &Set);
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0.5}, P{1, 1}, P{2, 0}));

  TFuzzySet Odd(nullptr);
  AddEach(Odd, {{0, 0.3}, {1, 0.1}, {2, 0.2}});
  Odd.Normalize();
  // The expected values are the height's reciprocal times each Y. The exact match holds the set to
  // that rounding, which can differ in the last bit from dividing by 0.3.
  EXPECT_THAT(PointsOf(Odd), ElementsAre(P{0, (1 / 0.3) * 0.3}, P{1, (1 / 0.3) * 0.1}, P{2, (1 / 0.3) * 0.2}));

  TFuzzySet High(nullptr);
  AddEach(High, {{0, 2}, {1, 4}});
  High.Normalize();
  // Heights above 1 are scaled down too: 2/4 = 0.5.
  EXPECT_THAT(PointsOf(High), ElementsAre(P{0, 0.5}, P{1, 1}));
}

TEST(FuzzySetNormalize, AZeroHeightLeavesTheSetAlone) {
  TFuzzySet Set(nullptr);
  AddEach(Set, {{0, 0}, {1, 0}});
  Set.SetExpression("flat");
  EXPECT_EQ(Set.Normalize(), &Set);
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{0, 0}, P{1, 0}));
  // The expression survives, so a zero height makes no change that would reset the set.
  EXPECT_EQ(Set.GetExpression(), "flat");
}

TEST(FuzzySetNormalize, AnEmptySetRaises) {
  TFuzzySet Set(nullptr);
  // The message comes from the highest-Y lookup that Normalize makes first.
  EXPECT_THROW_MSG(Set.Normalize(), EFzyException, "Invalid operation: \"Get Maximum Y Value\".  Fuzzy set is empty");
}

class FuzzySetGlobals : public testing::Test {
 protected:
  // The two globals are restored after every test so that a test changing the format or separator
  // leaves the others unaffected.
  void TearDown() override {
    FuzzyFormatStr = FSavedFormat;
    FormatSettings().DecimalSeparator = FSavedSeparator;
  }

 private:
  // The member initializers save the globals before the test body runs.
  std::string FSavedFormat = FuzzyFormatStr;
  char FSavedSeparator = FormatSettings().DecimalSeparator;
};

using FuzzySetCrisp = FuzzySetGlobals;

TEST_F(FuzzySetCrisp, ACrispValueReplacesThePointsBySpike) {
  TFuzzySet Set(nullptr);
  Set.CreateTriangleFunctionValues(0, 5, 10);
  // The expression ignores FuzzyFormatStr: it comes out as 2.5000 despite the one-decimal format.
  FuzzyFormatStr = "%.1f";  // the expression always has four decimals
  Set.CreateCrispValue(2.5);
  // A crisp value is a spike of three points at one X, with Y 0, 1 and 0.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{2.5, 0}, P{2.5, 1}, P{2.5, 0}));
  EXPECT_EQ(Set.GetSetType(), fstUserDefined);
  EXPECT_EQ(Set.GetExpression(), "2.5000");
  Set.CreateCrispValue(-1.25);
  EXPECT_EQ(Set.GetExpression(), "-1.2500");
  // A second crisp value replaces the spike instead of adding to it.
  EXPECT_EQ(Set.GetValues()->GetCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Regeneration by set type

// Without a variable the range is [-2147483647, 2147483647]: its centre is 0 and a third of
// its width is the half-width of the triangle, PI and beta shapes.
class FuzzySetSetType : public testing::Test {
 protected:
  // D is the full width 4294967294. H is a third of it, and C is exactly 0 because kMin + D/2
  // cancels. A and B are the boundaries between the thirds.
  static constexpr TFzyFloat D = kMax - kMin;
  const TFzyFloat H = ONE_THIRD * D;
  const TFzyFloat C = kMin + D / 2;
  const TFzyFloat A = ONE_THIRD * D + kMin;
  const TFzyFloat B = TWO_THIRDS * D + kMin;

  // The set is seeded with two points and an expression so each test shows that the new type
  // replaces the points and clears the expression.
  void Regenerate(TFuzzySetType Type) {
    AddEach(Set, {{-5, 0.5}, {5, 0.5}});
    Set.SetExpression("old");
    Set.SetSetType(Type);
    EXPECT_EQ(Set.GetSetType(), Type);
    EXPECT_EQ(Set.GetExpression(), "");
  }

  TFuzzySet Set{nullptr};
};

TEST_F(FuzzySetSetType, TriangleSpansTheMiddleThird) {
  Regenerate(fstTriangle);
  EXPECT_THAT(PointsOf(Set), ElementsAre(Near(C - H, 0), Near(C, 1), Near(C + H, 0)));
  // C is compared exactly because kMin + D/2 adds opposite numbers.
  EXPECT_EQ(C, 0);
}

TEST_F(FuzzySetSetType, CurvesRunOverTheMiddleThirdInSevenPoints) {
  Regenerate(fstGrowthCurve);
  std::vector<P> Pts = PointsOf(Set);
  ASSERT_EQ(Pts.size(), 7u);
  EXPECT_EQ(Pts.front(), (P{A, 0}));
  // The end X is compared with a tolerance because 4294967294/3 is not exact and the stepping adds
  // rounding.
  EXPECT_NEAR(Pts.back().X, B, 1e-6);
  EXPECT_NEAR(Pts.back().Y, 1, 1e-9);
  EXPECT_NEAR(Pts[3].Y, 0.5, 1e-9);
  // A strict rise over all seven points, with 0.5 at the fourth, shows the S shape around the
  // midpoint.
  for (std::size_t I = 1; I < Pts.size(); ++I) EXPECT_LT(Pts[I - 1].Y, Pts[I].Y);
  EXPECT_DOUBLE_EQ(Set.GetInflectionPoint(), A + (B - A) / 2);

  TFuzzySet Decline(nullptr);
  // This set starts with no points, so regeneration does not depend on earlier points.
  Decline.SetSetType(fstDeclineCurve);
  Pts = PointsOf(Decline);
  ASSERT_EQ(Pts.size(), 7u);
  EXPECT_EQ(Pts.front(), (P{A, 1}));
  EXPECT_NEAR(Pts.back().Y, 0, 1e-9);
  EXPECT_EQ(Decline.GetSetType(), fstDeclineCurve);
}

TEST_F(FuzzySetSetType, APICurveHasSevenPointsAndItsPeakOnTheCentre) {
  Regenerate(fstPICurve);
  std::vector<P> Pts = PointsOf(Set);
  ASSERT_EQ(Pts.size(), 7u);
  EXPECT_EQ(Pts.front(), (P{C - H, 0}));
  EXPECT_EQ(Pts[3], (P{C, 1}));
  EXPECT_NEAR(Pts.back().X, C + H, 1e-6);
  EXPECT_EQ(Pts.back().Y, 0);
  // The inflection point is halfway from the centre to the right end.
  EXPECT_DOUBLE_EQ(Set.GetInflectionPoint(), C + H / 2);
}

TEST_F(FuzzySetSetType, ABetaCurveHasSevenPointsOverTheMiddleThird) {
  Regenerate(fstBetaCurve);
  std::vector<P> Pts = PointsOf(Set);
  ASSERT_EQ(Pts.size(), 7u);
  // D/2 is 1.5H, so D/2 - H is H/2 and the inflection point is H/4. At the ends, ((X - C)/I)² =
  // 16, giving 1/17.
  const TFzyFloat Inflection = (D / 2 - H) / 2;
  EXPECT_DOUBLE_EQ(Set.GetInflectionPoint(), Inflection);
  EXPECT_EQ(Pts.front().X, C - H);
  EXPECT_NEAR(Pts.front().Y, 1.0 / 17, 1e-12);  // H is four times the inflection point
  EXPECT_NEAR(Pts[3].Y, 1, 1e-9);
  EXPECT_NEAR(Pts.back().X, C + H, 1e-6);
  EXPECT_NEAR(Pts.back().Y, 1.0 / 17, 1e-9);
}

TEST_F(FuzzySetSetType, TheSameTypeAgainChangesNothing) {
  Set.SetSetType(fstTriangle);
  const TFuzzySetValue* Middle = Set.GetValues()->GetItem(1);
  Set.SetExpression("kept");
  Set.SetSetType(fstTriangle);
  EXPECT_EQ(Set.GetValues()->GetCount(), 3);
  // The same point object means the triangle was not regenerated.
  EXPECT_EQ(Set.GetValues()->GetItem(1), Middle);
  EXPECT_EQ(Set.GetExpression(), "kept");
}

TEST_F(FuzzySetSetType, UserDefinedKeepsThePointsAndTheExpression) {
  Set.SetSetType(fstTriangle);
  Set.SetExpression("kept");
  const std::vector<P> Before = PointsOf(Set);
  // Switching to fstUserDefined keeps the points and the expression.
  Set.SetSetType(fstUserDefined);
  EXPECT_EQ(Set.GetSetType(), fstUserDefined);
  EXPECT_EQ(PointsOf(Set), Before);
  EXPECT_EQ(Set.GetExpression(), "kept");
}

TEST(FuzzySetSetTypeInARange, ShapesFollowTheRange) {
  TRangedSet Triangle(10, 40);
  Triangle.SetSetType(fstTriangle);
  // Range [10, 40]: a third of the width is 10 and the centre is 25, giving 15, 25 and 35.
  EXPECT_THAT(PointsOf(Triangle), ElementsAre(Near(15, 0), Near(25, 1), Near(35, 0)));
  EXPECT_EQ(Triangle.GetSetType(), fstTriangle);
  EXPECT_EQ(Triangle.GetExpression(), "");

  TRangedSet Growth(0, 3);
  Growth.SetSetType(fstGrowthCurve);
  const std::vector<P> Pts = PointsOf(Growth);
  ASSERT_EQ(Pts.size(), 7u);
  EXPECT_THAT(Pts.front(), Near(1, 0));
  EXPECT_NEAR(Pts.back().X, 2, 1e-12);
  EXPECT_NEAR(Pts.back().Y, 1, 1e-12);
  // Range [0, 3]: the middle third is [1, 2] and its midpoint is 1.5.
  EXPECT_DOUBLE_EQ(Growth.GetInflectionPoint(), 1.5);
}

// A new point starts one past the last X, outside the range when the last point sits at its
// end; a generator that asks for that very X must still get a point inside the range.
TEST(FuzzySetSetTypeInARange, AShapeAtTheNextDefaultXIsStillHeldInTheRange) {
  TRangedSet Set(0, 1);
  Set.CreateTriangleFunctionValues(2, 2, 2);
  // All three X asked for are 2; each is held at the range end 1.
  EXPECT_THAT(PointsOf(Set), ElementsAre(P{1, 0}, P{1, 1}, P{1, 0}));
}

TEST(FuzzySetSetTypeInARange, TheChangeIsReportedAfterTheTypeIsStored) {
  TSetLog Sets;
  TFuzzySet* Set = Sets.AddSet("s");
  Set->SetExpression("old");
  Set->SetSetType(fstTriangle);
  ASSERT_THAT(Sets.Log, testing::Not(IsEmpty()));
  // The report names fstTriangle, so the type is stored before the report. The expression is
  // already cleared.
  EXPECT_EQ(Sets.Log.back(), "Update(s fstTriangle '')");
  Sets.Log.clear();
  Set->SetSetType(fstTriangle);
  // Setting the same type again sends no report.
  EXPECT_THAT(Sets.Log, IsEmpty());
  Set->SetSetType(fstUserDefined);
  EXPECT_THAT(Sets.Log, ElementsAre("Update(s fstUserDefined '')"));
}

// ---------------------------------------------------------------------------------------------
// Naming

TEST(FuzzySetName, ReservedWordsAreRefused) {
  for (const char* Word : {"very", "not", "and", "and-sum", "or", "or-mean", "<=X", "<=", "+", "^X", "somewhat"}) {
    TSetLog Sets;
    TFuzzySet* Set = Sets.AddSet("warm");
    // The try and catch let every word be checked in one loop, with its own message.
    try {
      Set->SetName(Word);
      ADD_FAILURE() << "no exception for " << Word;
    } catch (const EFzyException& E) {
      EXPECT_EQ(std::string(E.what()), std::string("Invalid fuzzy set name, \"") + Word + "\" is a reserved word");
    }
    // A refused name leaves the old name in place and reports nothing.
    EXPECT_EQ(Set->GetName(), "warm") << Word;
    EXPECT_THAT(Sets.Log, IsEmpty()) << Word;
  }
}

TEST(FuzzySetName, OtherNamesAreStoredAndReported) {
  TSetLog Sets;
  TFuzzySet* Set = Sets.AddSet("warm");
  // "Very" is accepted while "very" is refused, so the check matches the case exactly. An empty
  // name is accepted too.
  for (const char* Name : {"Very", "very hot", "__Empty", "", "hot"}) {
    Sets.Log.clear();
    Set->SetName(Name);
    EXPECT_EQ(Set->GetName(), Name);
    EXPECT_THAT(Sets.Log, ElementsAre("Update(" + std::string(Name) + " fstUserDefined '')")) << Name;
  }
  Sets.Log.clear();
  // Setting the name it already has reports nothing.
  Set->SetName("hot");
  EXPECT_THAT(Sets.Log, IsEmpty());
}

TEST(FuzzySetName, CommentsAreReportedDefinedAndTagAreNot) {
  TSetLog Sets;
  TFuzzySet* Set = Sets.AddSet("warm");
  Set->SetComment("a note");
  Set->SetComment("a note");
  // Only the first of the two equal comments is reported.
  EXPECT_THAT(Sets.Log, ElementsAre("Update(warm fstUserDefined '')"));
  EXPECT_EQ(Set->GetComment(), "a note");
  Sets.Log.clear();
  Set->SetDefined(true);
  Set->SetTag(42);
  // Defined and Tag change without any report.
  EXPECT_THAT(Sets.Log, IsEmpty());
  EXPECT_TRUE(Set->GetDefined());
  EXPECT_EQ(Set->GetTag(), 42);
}

// ---------------------------------------------------------------------------------------------
// Change report

TEST(FuzzySetChangeReport, MovingAPointMakesTheSetUserDefinedAfterTheReport) {
  TSetLog Sets;
  TFuzzySet* Set = Sets.AddSet("tri");
  Set->CreateTriangleFunctionValues(0, 5, 10);
  Set->SetExpression("tri expr");
  Sets.Log.clear();
  Set->GetValues()->GetItem(1)->SetX(4);
  // The listener still sees the type and expression of before.
  EXPECT_THAT(Sets.Log, ElementsAre("Update(tri fstTriangle 'tri expr')"));
  EXPECT_EQ(Set->GetSetType(), fstUserDefined);
  // The type and expression are reset only after the report shown above.
  EXPECT_EQ(Set->GetExpression(), "");
}

TEST(FuzzySetChangeReport, AddingAPointReportsTheListThenThePoint) {
  TSetLog Sets;
  TFuzzySet* Set = Sets.AddSet("tri");
  Set->CreateTriangleFunctionValues(0, 5, 10);
  Set->SetExpression("e");
  Sets.Log.clear();
  Set->GetValues()->Add(12, 0);
  // The first report comes from the list and still shows the triangle. The second comes after the
  // set has turned user-defined.
  EXPECT_THAT(Sets.Log, ElementsAre("Update(tri fstTriangle 'e')", "Update(tri fstUserDefined '')"));
}

TEST(FuzzySetChangeReport, AGeneratorStoresItsTypeAfterTheReport) {
  TSetLog Sets;
  TFuzzySet* Set = Sets.AddSet("c");
  Set->CreateTriangleFunctionValues(0, 5, 10);
  Set->SetExpression("e");
  Sets.Log.clear();
  Set->CreateCurveValues(5, 20, 24, 22, true);
  ASSERT_THAT(Sets.Log, testing::Not(IsEmpty()));
  EXPECT_EQ(Sets.Log.front(), "Update(c fstTriangle 'e')");
  // No report ever shows the new type: it is stored after the last one.
  for (const std::string& Line : Sets.Log) EXPECT_THAT(Line, testing::Not(testing::HasSubstr("fstGrowthCurve")));
  EXPECT_EQ(Set->GetSetType(), fstGrowthCurve);
  EXPECT_EQ(Set->GetExpression(), "");
}

// ---------------------------------------------------------------------------------------------
// Text

using FuzzySetText = FuzzySetGlobals;

TEST_F(FuzzySetText, WithoutAParserTheSetPrintsItsNameAndPoints) {
  TFuzzySet Set(nullptr);
  Set.SetName("hot");
  AddEach(Set, {{0, 0}, {1, 1}});
  // Each point is followed by a space, so the text ends in " )". ToString puts the name first;
  // GetValuesToString leaves it out.
  EXPECT_EQ(Set.ToString(), "(hot (0.0000 0.0000) (1.0000 1.0000) )");
  EXPECT_EQ(Set.GetValuesToString(), "((0.0000 0.0000) (1.0000 1.0000) )");

  TFuzzySet Empty(nullptr);
  // An empty set without a name still prints "( )".
  EXPECT_EQ(Empty.ToString(), "( )");
  EXPECT_EQ(Empty.GetValuesToString(), "()");
  Empty.SetName("x");
  EXPECT_EQ(Empty.ToString(), "(x )");
}

TEST_F(FuzzySetText, NumbersFollowFuzzyFormatStrAndTheSettings) {
  TFuzzySet Set(nullptr);
  Set.SetName("hot");
  AddEach(Set, {{-2.5, 0.126}, {1, 1}});
  FuzzyFormatStr = "%.2f";
  // "%.2f" rounds 0.126 to 0.13.
  EXPECT_EQ(Set.ToString(), "(hot (-2.50 0.13) (1.00 1.00) )");
  EXPECT_EQ(Set.GetValuesToString(), "((-2.50 0.13) (1.00 1.00) )");
  FuzzyFormatStr = "%.4f";
  FormatSettings().DecimalSeparator = ',';
  // The settings' decimal separator replaces the point in every number.
  EXPECT_EQ(Set.GetValuesToString(), "((-2,5000 0,1260) (1,0000 1,0000) )");
  FuzzyFormatStr = "%d";
  // An integer format cannot take the double values and raises.
  EXPECT_THROW(Set.GetValuesToString(), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// Assign and Clone

TFuzzySet* MakeSource(TCollection* Collection) {
  // When Collection is given, the collection owns the set; otherwise the caller does. Every field
  // is set so the tests can see which ones Assign and Clone carry over.
  auto* Source = new TFuzzySet(Collection);
  Source->SetName("warm");
  Source->CreatePIFunctionValues(7, 0, 6, 3);
  Source->SetExpression("warm expr");
  Source->SetComment("source comment");
  Source->SetDefined(true);
  Source->SetTag(7);
  return Source;
}

TEST(FuzzySetAssign, CopiesNamePointsTypeInflectionAndExpressionOnly) {
  TSetLog Sets;
  std::unique_ptr<TFuzzySet> Source(MakeSource(nullptr));
  TFuzzySet* Target = Sets.AddSet("mine");
  Target->SetComment("mine");
  Target->SetTag(3);
  Target->GetValues()->Add(100, 1);
  Sets.Log.clear();
  Target->Assign(Source.get());
  EXPECT_EQ(Target->GetName(), "warm");
  // The target's point at 100 is gone: the points are replaced.
  EXPECT_EQ(PointsOf(*Target), PointsOf(*Source));
  EXPECT_EQ(Target->GetSetType(), fstPICurve);
  EXPECT_EQ(Target->GetInflectionPoint(), 4.5);
  EXPECT_EQ(Target->GetExpression(), "warm expr");
  EXPECT_EQ(Target->GetComment(), "mine");
  // Comment, Defined and Tag stay the target's own.
  EXPECT_FALSE(Target->GetDefined());
  EXPECT_EQ(Target->GetTag(), 3);
  ASSERT_THAT(Sets.Log, testing::Not(IsEmpty()));
  // The last report already shows the copied name, type and expression.
  EXPECT_EQ(Sets.Log.back(), "Update(warm fstPICurve 'warm expr')");
}

TEST(FuzzySetAssign, FromSomethingElseRaises) {
  TFuzzySet Set(nullptr);
  TFuzzySetValue Point(nullptr);
  // Only a fuzzy set can be assigned; a point raises with both class names in the message.
  EXPECT_THROW_MSG(Set.Assign(&Point), EConvertError, "Cannot assign a TFuzzySetValue to a TFuzzySet");
}

TEST(FuzzySetClone, AClonesJoinsTheSourcesCollection) {
  TSetLog Sets;
  TFuzzySet* Source = MakeSource(&Sets);
  TFuzzySet* Copy = Source->Clone();
  EXPECT_EQ(Sets.GetCount(), 2);
  // The clone is appended to the source's collection, which frees both sets when it dies.
  EXPECT_EQ(Sets.GetItem(1), Copy);
  EXPECT_EQ(Copy->TCollectionItem::GetCollection(), &Sets);
  EXPECT_EQ(Copy->ClassName(), "TFuzzySet");
  EXPECT_EQ(Copy->GetName(), "warm");
  EXPECT_EQ(PointsOf(*Copy), PointsOf(*Source));
  // Distinct point objects show that the clone has its own copy of the points.
  EXPECT_NE(Copy->GetValues()->GetItem(0), Source->GetValues()->GetItem(0));
  EXPECT_EQ(Copy->GetSetType(), fstPICurve);
  EXPECT_EQ(Copy->GetExpression(), "warm expr");
  // As with Assign, comment, Defined and Tag are not carried over.
  EXPECT_EQ(Copy->GetComment(), "");
  EXPECT_FALSE(Copy->GetDefined());
  EXPECT_EQ(Copy->GetTag(), 0);
}

TEST(FuzzySetClone, ACloneOfALooseSetIsLooseAndTheCallersToFree) {
  std::unique_ptr<TFuzzySet> Source(MakeSource(nullptr));
  std::unique_ptr<TFuzzySet> Copy(Source->Clone());
  EXPECT_EQ(Copy->GetCollection(), nullptr);
  EXPECT_EQ(PointsOf(*Copy), PointsOf(*Source));
  EXPECT_EQ(Copy->GetInflectionPoint(), 4.5);
  Source.reset();
  // The clone keeps its seven points after the source is freed.
  EXPECT_EQ(Copy->GetValues()->GetCount(), 7);
}

// ---------------------------------------------------------------------------------------------
// Lookups allocate nothing

std::atomic<long> Allocations{0};
// The counter is atomic because the hook can be called from any thread that allocates.
void CountAllocation(const volatile void*, std::size_t) { Allocations.fetch_add(1, std::memory_order_relaxed); }
void IgnoreFree(const volatile void*) {}

// The hooks are installed once, by the static initializer. The weak symbol is null when the
// program is built without AddressSanitizer, and a zero return is treated as failure.
bool CanCountAllocations() {
  static const bool Installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreFree) != 0;
  return Installed;
}

TEST(FuzzySetLookups, AllocateNothing) {
  if (!CanCountAllocations()) GTEST_SKIP() << "needs the AddressSanitizer allocator hooks";
  {
    // This first check makes sure the hook sees a heap allocation at all, here a 64-character
    // string, so a count of zero later carries meaning.
    const long Before = Allocations.load();
    auto Probe = std::make_unique<std::string>(64, 'x');
    ASSERT_GT(Allocations.load() - Before, 0) << "the hook sees no allocation at all";
  }
  TProbeSet Set;
  // The list has a vertical edge at 5 and a point within the tolerance at 5.00005, so the run
  // lookups walk more than one point.
  AddEach(Set, {{0, 0}, {2, 0.5}, {5, 0}, {5, 1}, {5.00005, 0.7}, {8, 0.2}, {10, 0}});
  TFuzzySet Unsorted(nullptr);
  AddEach(Unsorted, {{0, 0}, {5, 1}, {10, 0}});
  // Moving the last point to the front leaves this list out of X order.
  Unsorted.GetValues()->GetItem(2)->SetIndex(0);
  const TFuzzySetValues& V = *Set.GetValues();

  TFzyFloat Sum = 0, Avg = 0, Max = 0, Min = 0;
  std::int32_t Positions = 0;
  const long Before = Allocations.load();
  // 49 query values in steps of 0.25, which are exact in binary, from outside the points on both
  // sides.
  for (TFzyFloat X = -1; X <= 11; X += 0.25) {
    Sum += Set.DegreeOfMembership(X) + Unsorted.DegreeOfMembership(X);
    Positions += V.SkipX(3, 5, 1) + V.SkipY(0, 0, 1) + Set.GetMaxYValueOfX(2, 1) + Set.GetMinYValueOfX(4, -1);
  }
  Sum += V.GetMaxValue() + V.GetMinValue() + V.GetAvgValue() + Set.GetCompatibilityIndex();
  Sum += Set.GetXRange(0) + Set.GetXRange(1) + TFuzzySet::InterpolateX(0, 0, 1, 1, 0.5) +
         TFuzzySet::InterpolateY(0, 0, 1, 1, 0.5);
  V.GetStatValues(Avg, Max, Min);
  Positions += V.GetXCount(5);
  // Only the calls between Before and After are counted; building the sets may allocate.
  const long After = Allocations.load();
  EXPECT_EQ(After - Before, 0);
  // The sums are checked so every lookup's result is used.
  EXPECT_TRUE(std::isfinite(Sum + Avg + Max + Min));
  EXPECT_GT(Positions, 0);
}

}  // namespace
}  // namespace tarnwick
