// Numbers at the edges, in both model forms: a set of a single point gives that point's degree
// for every value, NaN included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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

}  // namespace
}  // namespace tarnwick
