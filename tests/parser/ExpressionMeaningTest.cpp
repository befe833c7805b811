// Terms made by expressions mean what their keywords say, in both model forms: "and" is the
// lower and "or" the upper of the two sets at every X, on the example the language reference
// gives for grouping (terms that start and end above 0, a triangle, a set that covers only part
// of the range). The degrees expected are worked out from the operands' points, apart from the
// library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ParserTestSupport.h"

namespace tarnwick {
namespace {

using test::kBothForms;
using test::TFormModel;
using TPoints = TFormModel::TPoints;

// The degree of a point list at X, by its rules: flat beyond the ends, straight between points
// (the lists here have no vertical edges).
double DegreeOf(const TPoints& P, double X) {
  if (X <= P.front().first) return P.front().second;
  if (X >= P.back().first) return P.back().second;
  std::size_t K = 1;
  while (P[K].first < X) ++K;
  const auto [X1, Y1] = P[K - 1];
  const auto [X2, Y2] = P[K];
  return Y1 + (X - X1) / (X2 - X1) * (Y2 - Y1);
}

TEST(ExpressionMeaning, TheGroupingExampleOfTheLanguageReference) {
  const std::string Text =
      "(deffuzzy t (range 0 40) (values (term cold ((0 1) (10 1) (20 0))) (term warm (tri 10 20 30))\n"
      "  (term hot ((20 0) (30 1) (40 1))) (term b cold or warm and hot) (term c cold or [warm and hot])))";
  for (test::TModelForm Form : kBothForms) {
    TFormModel M(Form);
    M.Logic().SetAutoTerms(false);
    M.Assign(Text);
    const TPoints Cold = M.Points("t", "cold");
    const TPoints Warm = M.Points("t", "warm");
    const TPoints Hot = M.Points("t", "hot");
    const TPoints B = M.Points("t", "b");
    const TPoints C = M.Points("t", "c");
    for (double X = -1; X <= 41; X += 0.125) {
      const double Cd = DegreeOf(Cold, X), Wd = DegreeOf(Warm, X), Hd = DegreeOf(Hot, X);
      EXPECT_NEAR(DegreeOf(B, X), std::min(std::max(Cd, Wd), Hd), 1e-12) << FormName(Form) << ", b at " << X;
      EXPECT_NEAR(DegreeOf(C, X), std::max(Cd, std::min(Wd, Hd)), 1e-12) << FormName(Form) << ", c at " << X;
    }
    // Where hot is 0, so is [cold or warm] and hot.
    EXPECT_EQ(DegreeOf(B, 15), 0) << FormName(Form);
  }
}

}  // namespace
}  // namespace tarnwick
