// Numbers at the edges, in both model forms: a set of a single point gives that point's degree
// for every value, NaN included; an infinite degree or range bound is refused where it enters,
// with an error that says so, and the model prints as a text that reads back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "parser/ParserTestSupport.h"
#include "tarnwick/model/FuzzyLogicComponent.h"
#include "tarnwick/model/IFuzzyLogic.h"

namespace tarnwick {
namespace {

using test::kBothForms;
using test::TFormModel;
using test::TModelForm;
using test::mfCollection;

constexpr TFzyFloat kInf = std::numeric_limits<TFzyFloat>::infinity();
const TFzyFloat kNaN = std::numeric_limits<TFzyFloat>::quiet_NaN();

// The degree of Value in the term Set of variable Var, in either form.
TFzyFloat DegreeIn(TFormModel& Model, const std::string& Var, const std::string& Set, TFzyFloat Value) {
  if (Model.GetForm() == mfCollection)
    return Model.Collection().GetItems()->GetItemByName(Var)->GetItems()->GetItemByName(Set)->DegreeOfMembership(Value);
  return Model.Interface().GetItems()->Get(Var)->GetFuzzySetByName(Set)->DegreeOfMembership(Value);
}

// A beta curve of the smallest range collapses to its centre: one point. Its degree is that
// point's for every value; asked for NaN it used to raise "List index out of bounds (1)".
// Sets of more points answer NaN for NaN, and raise nothing either.
TEST(ExtremeValues, ASinglePointIsTheDegreeOfEveryValueNaNIncluded) {
  for (TModelForm Form : kBothForms) {
    TFormModel Model(Form);
    Model.Logic().SetAutoTerms(false);
    Model.Assign("(deffuzzy v (range 0 10) (values (term b (beta 5e-324 5 2)) (term t (tri 2 5 8))))");
    ASSERT_EQ(Model.Points("v", "b").size(), 1u) << test::FormName(Form);
    const TFzyFloat Y = Model.Points("v", "b")[0].second;
    for (TFzyFloat Value : {kNaN, -kNaN, 0.0, 5.0, 10.0, -kInf, kInf})
      EXPECT_EQ(DegreeIn(Model, "v", "b", Value), Y) << test::FormName(Form) << " at " << Value;
    EXPECT_TRUE(std::isnan(DegreeIn(Model, "v", "t", kNaN))) << test::FormName(Form);
  }
  TFuzzySet Loose(nullptr);
  Loose.GetValues()->Add(3, 0.4);
  EXPECT_EQ(Loose.DegreeOfMembership(kNaN), 0.4);
}

// Every way an infinite number can enter a point or a range, in either form: refused with the
// error, before anything changes. An infinite X is held in the range, as any X outside it, and
// a degree of minus infinity is stored as 0, as any below 0: both leave finite numbers.
TEST(ExtremeValues, InfiniteDegreesAndBoundsAreRefusedAndTheTextReadsBack) {
  struct TCase {
    const char* Name;
    std::function<void(TFuzzySet&, TFuzzyVariable&)> Owned;
    std::function<void(IFuzzySet&, IFuzzyVariable&)> Counted;
    const char* Error;  // empty: accepted
  };
  const TCase kCases[] = {
      {"Add(5, inf)", [](TFuzzySet& S, TFuzzyVariable&) { S.GetValues()->Add(5, kInf); },
       [](IFuzzySet& S, IFuzzyVariable&) { S.Add(5, kInf); }, "Invalid degree: INF is not a finite number"},
      {"a point's Y := inf", [](TFuzzySet& S, TFuzzyVariable&) { S.GetValues()->GetItem(0)->SetY(kInf); },
       [](IFuzzySet& S, IFuzzyVariable&) { S.SetYValues(0, kInf); }, "Invalid degree: INF is not a finite number"},
      {"a point's value := (5, inf)",
       [](TFuzzySet& S, TFuzzyVariable&) { S.GetValues()->GetItem(0)->SetValue(5, kInf); },
       [](IFuzzySet& S, IFuzzyVariable&) { S.Insert(0, 5, kInf); }, "Invalid degree: INF is not a finite number"},
      {"Minimum := -inf", [](TFuzzySet&, TFuzzyVariable& V) { V.SetMinimum(-kInf); },
       [](IFuzzySet&, IFuzzyVariable& V) { V.SetMinimum(-kInf); }, "Invalid Minimum: -INF is not a finite number"},
      {"Minimum := inf", [](TFuzzySet&, TFuzzyVariable& V) { V.SetMinimum(kInf); },
       [](IFuzzySet&, IFuzzyVariable& V) { V.SetMinimum(kInf); }, "Invalid Minimum: INF is not a finite number"},
      {"Maximum := inf", [](TFuzzySet&, TFuzzyVariable& V) { V.SetMaximum(kInf); },
       [](IFuzzySet&, IFuzzyVariable& V) { V.SetMaximum(kInf); }, "Invalid Maximum: INF is not a finite number"},
      {"Maximum := -inf", [](TFuzzySet&, TFuzzyVariable& V) { V.SetMaximum(-kInf); },
       [](IFuzzySet&, IFuzzyVariable& V) { V.SetMaximum(-kInf); }, "Invalid Maximum: -INF is not a finite number"},
      {"Add(inf, 0.5)", [](TFuzzySet& S, TFuzzyVariable&) { S.GetValues()->Add(kInf, 0.5); },
       [](IFuzzySet& S, IFuzzyVariable&) { S.Add(kInf, 0.5); }, ""},
      {"Add(5, -inf)", [](TFuzzySet& S, TFuzzyVariable&) { S.GetValues()->Add(5, -kInf); },
       [](IFuzzySet& S, IFuzzyVariable&) { S.Add(5, -kInf); }, ""},
  };
  const char* const kText = "(deffuzzy v (range 0 10) (values (term t ((2 0) (5 1) (8 0)))))";
  for (TModelForm Form : kBothForms) {
    for (const TCase& C : kCases) {
      SCOPED_TRACE(std::string(test::FormName(Form)) + ": " + C.Name);
      TFormModel Model(Form);
      Model.Logic().SetAutoTerms(false);
      Model.Assign(kText);
      const std::string Before = Model.Print();
      const std::string Error = test::MessageOf<EFzyException>([&] {
        if (Form == mfCollection) {
          TFuzzyVariable* V = Model.Collection().GetItems()->GetItemByName("v");
          C.Owned(*V->GetItems()->GetItemByName("t"), *V);
        } else {
          const Intf<IFuzzyVariable> V = Model.Interface().GetItems()->Get("v");
          C.Counted(*V->GetFuzzySetByName("t"), *V);
        }
      });
      const std::string After = Model.Print();
      if (*C.Error != '\0') {
        EXPECT_EQ(Error, C.Error);
        EXPECT_EQ(After, Before);
      } else {
        EXPECT_EQ(Error, "<no exception>");
        EXPECT_THAT(After, ::testing::Not(::testing::HasSubstr("INF")));
      }
      Model.Assign(After);
      EXPECT_EQ(Model.Print(), After);
    }
  }
}

}  // namespace
}  // namespace tarnwick
