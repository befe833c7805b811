// What prints reads back, for models built through the API, in both forms: printed, read into
// a fresh logic component of the same settings and printed again, the two texts are equal and
// every variable and term is read as it was, with the same degrees (fuzz/ApiModels.h holds the
// builder and the check, which the fuzz target runs too). First the faults, each in the
// smallest model that shows it; then the property over random models of every kind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fuzz/ApiModels.h"
#include "tarnwick/model/FuzzyConsts.h"
#include "tarnwick/platform/Strings.h"

namespace tarnwick {
namespace {

using apimodels::TCountedForm;
using apimodels::TModel;
using apimodels::TOwnedForm;
using ::testing::HasSubstr;
using ::testing::Not;

template <typename TForm>
class PrintReadsBack : public ::testing::Test {
 protected:
  using TSet = typename TForm::TSet;

  PrintReadsBack() { V = TForm::AddVariable(M.Logic, M.Parser, "v"); V->SetMaximum(10); }

  // A new set of v made by Make, named Name, a term.
  template <typename TMake>
  TSet Term(const std::string& Name, TMake&& Make) {
    TSet S = TForm::NewSet(V);
    Make(S);
    S->SetName(Name);
    TForm::Define(V, S);
    return S;
  }
  TSet Triangle(const std::string& Name, TFzyFloat Left, TFzyFloat Middle, TFzyFloat Right) {
    return Term(Name, [&](const TSet& S) { S->CreateTriangleFunctionValues(Left, Middle, Right); });
  }
  void Define(const TSet& S, const std::string& Name) {
    S->SetName(Name);
    TForm::Define(V, S);
  }

  // Asserts the round trip and gives the first print.
  std::string Printed() {
    std::string Text;
    const std::string Fault = apimodels::ReadsBack(M, &Text);
    EXPECT_EQ(Fault, "") << Text;
    return Text;
  }

  // Reads Text as the definition text of the model.
  void Assign(const std::string& Text) {
    TStringList Lines;
    Lines.SetText(Text);
    M.Logic.SetStrings(&Lines);
  }

  TModel<TForm> M{false, 7};
  typename TForm::TVar V{};
};

using Forms = ::testing::Types<TOwnedForm, TCountedForm>;
class FormNames {
 public:
  template <typename TForm>
  static std::string GetName(int) {
    return TForm::Name()[0] == 'o' ? "Owned" : "Counted";
  }
};
TYPED_TEST_SUITE(PrintReadsBack, Forms, FormNames);

// A name that no word can hold (it begins with a bracket, a question mark or a blank, or reads
// as a number) is written as a string, and a string in a name's place is the name: the
// library's own derived names among them.
TYPED_TEST(PrintReadsBack, NamesThatNoWordHoldsAreQuotedAndReadBackAsNames) {
  using TForm = TypeParam;
  this->V->SetName("1.5");
  for (const char* Name : {"[z]", "?x", "(", "1.5", "1e5"}) this->Triangle(Name, 0, 5, 10);
  const auto A = this->Triangle("a", 0, 5, 10);
  const auto H = this->Triangle("h", 2, 4, 6);
  // The intersection of a union with one of its operands keeps its derived name.
  const auto Union = TForm::Union(A, H, foZadeh);
  const auto Kept = TForm::Intersection(Union, A, foZadeh);
  TForm::Define(this->V, Kept);
  // A hedge operator on a set without a name names it by the operator and the number alone.
  const auto Nameless = TForm::NewSet(this->V);
  Nameless->CreateTriangleFunctionValues(0, 5, 10);
  Nameless->Hedge(bfhSubtract, 0.125, true);
  TForm::Define(this->V, Nameless);
  ASSERT_EQ(Kept->GetName(), "[a or h] and a");
  ASSERT_EQ(Nameless->GetName(), " - 0.1250");

  const std::string Text = this->Printed();
  EXPECT_THAT(Text, HasSubstr("(deffuzzy \"1.5\" "));
  for (const char* Term : {"(term \"[z]\" (tri ", "(term \"?x\" (tri ", "(term \"(\" (tri ", "(term \"1.5\" (tri ",
                           "(term \"1e5\" (tri ", "(term \"[a or h] and a\" [a or h] and a)",
                           "(term \" - 0.1250\" ((0.0000 0.0000) "})
    EXPECT_THAT(Text, HasSubstr(Term));
}

// A set prints by its expression only when reading the expression back over the terms before
// it gives the set's points; otherwise by its points. Each case leaves the set "s" with an
// expression that reads back as something else, or not at all.
TYPED_TEST(PrintReadsBack, AnExpressionThatNoLongerMakesTheSetGivesWayToItsPoints) {
  using TForm = TypeParam;
  using TSet = typename TForm::TSet;
  // A hedge of a set without a name: its expression is the hedge alone.
  const TSet Hedged = TForm::NewSet(this->V);
  Hedged->CreateTriangleFunctionValues(0, 5, 10);
  Hedged->Hedge(fhSomewhat);
  this->Define(Hedged, "s1");
  EXPECT_EQ(Hedged->GetExpression(), "somewhat");
  // An operand renamed, and another set named as it was: "[very a]" now names another set.
  const TSet Other = this->Triangle("c", 6, 8, 10);
  const TSet A = this->Triangle("a", 0, 2, 4);
  const TSet Very = TForm::Clone(this->V, A);
  Very->Hedge(fhVery);
  this->Define(Very, "s2");
  EXPECT_EQ(Very->GetExpression(), "[very a]");
  A->SetName("a2");
  Other->SetName("a");
  // An X operator's number outside the range: the reader holds the number's spike inside it.
  const TSet Moved = TForm::NewSet(this->V);
  Moved->CreateCrispValue(5);
  Moved->Hedge(bfhSubtract, -3, false);
  this->Define(Moved, "s3");
  EXPECT_EQ(Moved->GetExpression(), "5.0000 -X -3.0000");

  const std::string Text = this->Printed();
  EXPECT_THAT(Text, HasSubstr("(term s1 (("));
  EXPECT_THAT(Text, HasSubstr("(term s2 (("));
  EXPECT_THAT(Text, HasSubstr("(term s3 ((8.0000 0.0000) (8.0000 1.0000) (8.0000 0.0000) ))"));
}

// A range given after the terms leaves the points read before it outside it, and the print
// writes those terms as the membership they have inside the range: their expressions and calls
// would make other sets in the new range, and their points would be held inside it.
TYPED_TEST(PrintReadsBack, TermsReadBeforeTheirRangePrintAsTheirPoints) {
  this->M.Logic.SetAutoTerms(false);
  this->Assign(
      "(deffuzzy w (values (term a ((0 0) (1 1))) (term b a + 0.5) (term z (z 0 0.022))) (range 5 10))\n"
      "(deffuzzy u (values (term z (z 0 0.022))) (range 50 178))");
  // The points stay where they were read; inside the range each set keeps the degree of its
  // last point, which is what prints.
  const std::string Text = this->Printed();
  EXPECT_THAT(Text, HasSubstr("(term a ((5.0000 1.0000) ))"));
  EXPECT_THAT(Text, HasSubstr("(term b ((5.0000 1.5000) ))"));
  EXPECT_THAT(Text, HasSubstr("(term z ((50.0000 0.0000) ))"));
  EXPECT_THAT(Text, Not(HasSubstr("(z ")));
}

// The second print is the first: an expression built through the API writes its numbers with
// four decimals, the reader writes a number as it was read, so the print writes the
// expression as the reader will; and a line end in a quoted text is written CR LF, as any list
// of lines that holds the text writes it.
TYPED_TEST(PrintReadsBack, TheSecondPrintIsTheFirst) {
  using TForm = TypeParam;
  const auto Spike = this->Term("c1", [](const auto& S) { S->CreateCrispValue(2.5); });
  const auto Twin = this->Term("c2", [](const auto& S) { S->CreateCrispValue(2.5); });
  const auto Union = TForm::Union(Spike, Twin, foZadeh);
  this->Define(Union, "u");
  EXPECT_EQ(Union->GetExpression(), "2.5000 or 2.5000");
  this->V->SetComment("two\nlines");
  this->V->SetUnits("per\ncent");
  Union->SetComment("lone\rcarriage return");

  const std::string Text = this->Printed();
  EXPECT_THAT(Text, HasSubstr("(term u \"lone\r\ncarriage return\" 2.5 or 2.5)"));
  EXPECT_THAT(Text, HasSubstr("\"two\r\nlines\""));
  EXPECT_THAT(Text, HasSubstr("(units \"per\r\ncent\")"));
  // Printed alone, the set writes the same.
  EXPECT_EQ(this->M.Parser.PrettyPrint(&*Union, true), "(term u \"lone\r\ncarriage return\" 2.5 or 2.5)");
}

// The property: random models of every kind, in both forms, from fixed seeds.
TYPED_TEST(PrintReadsBack, EveryModelTheBuilderMakesReadsBack) {
  constexpr std::uint64_t kModels = 400;
  for (std::uint64_t Seed = 1; Seed <= kModels; ++Seed) {
    apimodels::TSeededChoices Choices(Seed);
    std::string Text;
    const std::string Fault = apimodels::RoundTrip<TypeParam>(Choices, 3, 20, &Text);
    ASSERT_EQ(Fault, "") << "seed " << Seed << ", printed:\n" << Text;
  }
}

}  // namespace
}  // namespace tarnwick
