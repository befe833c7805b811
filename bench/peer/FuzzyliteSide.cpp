// fuzzylite's side of the peer benchmark, through its public API only: Triangle, Trapezoid and
// Discrete terms, the Centroid defuzzifier, a Mamdani engine, and the FLL importer and
// exporter.
#include <fl/Headers.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PeerSides.h"

namespace peer::fuzzylite_side {

namespace {

// Turns a shape into the matching fuzzylite term. Triangle reads the X of the first three points
// and Trapezoid the X of the first four, ignoring their Y, so those shapes must already rise from
// 0 to 1 and fall back to 0. Discrete passes every (X, Y) pair in order.
std::unique_ptr<fl::Term> MakeTerm(const TShape& Shape) {
  const std::vector<TPoint>& P = Shape.Points;
  switch (Shape.Kind) {
    case TShapeKind::Triangle:
      return std::make_unique<fl::Triangle>(Shape.Name, P[0].X, P[1].X, P[2].X);
    case TShapeKind::Trapezoid:
      return std::make_unique<fl::Trapezoid>(Shape.Name, P[0].X, P[1].X, P[2].X, P[3].X);
    case TShapeKind::Discrete: {
      std::vector<fl::Discrete::Pair> XY;
      for (const TPoint& Point : P) XY.emplace_back(Point.X, Point.Y);
      return std::make_unique<fl::Discrete>(Shape.Name, XY);
    }
  }
  // Reached only when Kind holds a value outside the enumerators handled above.
  throw std::logic_error("unknown shape");
}

// Inputs a and b and output c with the terms low, medium and high; rules joined by the
// minimum, aggregated by the maximum, defuzzified by the centroid at the benchmark resolution.
class TStep {
 public:
  // The engine takes ownership of the variables and the rule block, and they take ownership of
  // their terms, norms and defuzzifier, hence the bare new. FA, FB, FC and FRules stay as
  // non-owning pointers, so Run can set inputs and read results without a lookup by name.
  TStep() : FEngine(std::make_unique<fl::Engine>("step")) {
    FA = new fl::InputVariable("a", 0, 1);
    FB = new fl::InputVariable("b", 0, 1);
    FC = new fl::OutputVariable("c", 0, 1);
    for (int K = 0; K < 3; ++K) {
      const auto& T = kStepTriangles[K];
      FA->addTerm(new fl::Triangle(kTermNames[K], T[0], T[1], T[2]));
      FB->addTerm(new fl::Triangle(kTermNames[K], T[0], T[1], T[2]));
      FC->addTerm(new fl::Triangle(kTermNames[K], T[0], T[1], T[2]));
    }
    FC->setAggregation(new fl::Maximum);
    FC->setDefuzzifier(new fl::Centroid(kCentroidResolution));
    // With no rule fired the output reads nan instead of keeping an earlier value.
    FC->setDefaultValue(fl::nan);
    FEngine->addInputVariable(FA);
    FEngine->addInputVariable(FB);
    FEngine->addOutputVariable(FC);
    FRules = new fl::RuleBlock("rules");
    FRules->setConjunction(new fl::Minimum);
    FRules->setDisjunction(new fl::Maximum);
    FRules->setImplication(new fl::Minimum);
    FRules->setActivation(new fl::General);
    // Rules are added in the order 3 * I + J, which is the order Strengths reads them and
    // StepStrengths computes them. RuleOutput picks each rule's conclusion.
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 3; ++J)
        FRules->addRule(fl::Rule::parse(std::string("if a is ") + kTermNames[I] + " and b is " + kTermNames[J] +
                                            " then c is " + kTermNames[RuleOutput(I, J)],
                                        FEngine.get()));
    FEngine->addRuleBlock(FRules);
    // Rejects a half-built engine at construction, so a failure cannot surface inside a timed
    // loop.
    std::string Status;
    if (!FEngine->isReady(&Status)) throw std::runtime_error("fuzzylite engine not ready: " + Status);
  }

  // process fuzzifies both inputs, fires the nine rules, aggregates and defuzzifies, so the value
  // returned belongs to this call's inputs.
  double Run(double A, double B) {
    FA->setValue(A);
    FB->setValue(B);
    FEngine->process();
    return FC->getValue();
  }

  // Degrees are those left by the last process, so this is only meaningful after Run.
  std::array<double, 9> Strengths() const {
    std::array<double, 9> S{};
    for (std::size_t R = 0; R < 9; ++R) S[R] = FRules->getRule(R)->getActivationDegree();
    return S;
  }

 private:
  // Declared first so it exists before the constructor body adds anything to it; its destruction
  // releases every component the raw pointers below refer to.
  std::unique_ptr<fl::Engine> FEngine;
  fl::InputVariable* FA;
  fl::InputVariable* FB;
  fl::OutputVariable* FC;
  fl::RuleBlock* FRules;
};

// Builds input variables and their terms only, with no outputs or rules. That is enough for the
// exporter, but such an engine cannot process.
std::unique_ptr<fl::Engine> BuildEngine(const std::vector<TModelVariable>& Model) {
  auto Engine = std::make_unique<fl::Engine>("terms");
  for (const TModelVariable& V : Model) {
    auto* Input = new fl::InputVariable(V.Name, V.Minimum, V.Maximum);
    for (const TShape& T : V.Terms) Input->addTerm(MakeTerm(T).release());
    Engine->addInputVariable(Input);
  }
  return Engine;
}

std::unique_ptr<fl::Engine> Import(const std::string& Text) {
  // The importer hands back a raw engine; wrapping it here gives the caller sole ownership.
  return std::unique_ptr<fl::Engine>(fl::FllImporter().fromString(Text));
}

// Everything the benchmark closures point into, built once so that setup never falls inside a
// timed loop.
struct TFixture {
  std::map<std::string, std::unique_ptr<fl::Term>> Terms;
  std::map<std::string, std::vector<double>> Queries;
  std::map<std::string, TShape> Shapes;
  std::map<std::string, std::unique_ptr<fl::Term>> SpreadTerms;
  std::vector<double> SpreadQueries = SpreadQueryPoints(kSpreadQueries);
  std::string UserText = ModelText(UserModel());
  TStep Step;
  std::vector<std::array<double, 2>> StepInputs = peer::StepInputs();
  std::string Text = ModelText(TermsOnlyModel(kModelVariables));
  // Members initialise in declaration order, so Text is complete before it is imported here.
  std::unique_ptr<fl::Engine> Parsed = Import(Text);

  TFixture() {
    for (const TShape& S : MembershipShapes()) {
      Terms[S.Name] = MakeTerm(S);
      Queries[S.Name] = QueryPoints(S);
      // If a name repeats, emplace keeps the first shape while the assignments above keep the
      // last.
      Shapes.emplace(S.Name, S);
    }
    for (const TShape& S : SpreadShapes()) SpreadTerms[S.Name] = MakeTerm(S);
  }
};

TFixture& Fixture() {
  // Built on the first call and shared by every closure until program exit, so pointers into it
  // stay valid.
  static TFixture F;
  return F;
}

}  // namespace

TBenchmarks Benchmarks() {
  TFixture& F = Fixture();
  TBenchmarks B;
  for (const TShape& S : MembershipShapes()) {
    // std::map nodes do not move, so these pointers outlive the loop that takes them.
    const fl::Term* Term = F.Terms[S.Name].get();
    const std::vector<double>* Xs = &F.Queries[S.Name];
    B["membership/" + S.Name] = [Term, Xs](benchmark::State& State) {
      std::size_t I = 0;
      for (auto _ : State) {
        benchmark::DoNotOptimize(Term->membership((*Xs)[I]));
        // Cycles through the queries so each iteration sees a different X. An empty query list
        // would divide by zero here.
        I = (I + 1) % Xs->size();
      }
    };
    const double Min = S.Minimum, Max = S.Maximum;
    B["centroid/" + S.Name] = [Term, Min, Max](benchmark::State& State) {
      // The defuzzifier is constructed outside the loop, so only the sampling of the term over the
      // shape's range is timed.
      const fl::Centroid Centroid(kCentroidResolution);
      for (auto _ : State) benchmark::DoNotOptimize(Centroid.defuzzify(Term, Min, Max));
    };
  }
  for (const TShape& S : SpreadShapes()) {
    const fl::Term* Term = F.SpreadTerms[S.Name].get();
    const std::vector<double>* Xs = &F.SpreadQueries;
    B["membership-spread/" + S.Name] = [Term, Xs](benchmark::State& State) {
      std::size_t I = 0;
      for (auto _ : State) {
        benchmark::DoNotOptimize(Term->membership((*Xs)[I]));
        I = (I + 1) % Xs->size();
      }
    };
  }
  // An engine from the FLL importer each time, destroyed again: fuzzylite's counterpart of
  // new components reading a definition.
  B["parse-fresh"] = [&F](benchmark::State& State) {
    for (auto _ : State) {
      // Unlike "parse", the importer itself is built and destroyed in every iteration.
      std::unique_ptr<fl::Engine> Engine(fl::FllImporter().fromString(F.UserText));
      benchmark::DoNotOptimize(Engine.get());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * F.UserText.size()));
  };
  B["step"] = [&F](benchmark::State& State) {
    std::size_t I = 0;
    for (auto _ : State) {
      // Every iteration reuses the one engine in the fixture, overwriting its inputs and
      // activation degrees.
      benchmark::DoNotOptimize(F.Step.Run(F.StepInputs[I][0], F.StepInputs[I][1]));
      I = (I + 1) % F.StepInputs.size();
    }
  };
  B["parse"] = [&F](benchmark::State& State) {
    const fl::FllImporter Importer;
    for (auto _ : State) {
      std::unique_ptr<fl::Engine> Engine(Importer.fromString(F.Text));
      benchmark::DoNotOptimize(Engine.get());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * F.Text.size()));
  };
  B["print"] = [&F](benchmark::State& State) {
    const fl::FllExporter Exporter;
    for (auto _ : State) {
      std::string Text = Exporter.toString(F.Parsed.get());
      benchmark::DoNotOptimize(Text.data());
    }
  };
  return B;
}

// A fresh term per call; degrees come back in the order of Xs.
std::vector<double> Membership(const TShape& Shape, const std::vector<double>& Xs) {
  const std::unique_ptr<fl::Term> Term = MakeTerm(Shape);
  std::vector<double> Degrees;
  for (double X : Xs) Degrees.push_back(Term->membership(X));
  return Degrees;
}

double Centroid(const TShape& Shape, int Resolution) {
  // fuzzylite samples the term at Resolution points instead of integrating it, so this differs
  // slightly from the exact centroid.
  return fl::Centroid(Resolution).defuzzify(MakeTerm(Shape).get(), Shape.Minimum, Shape.Maximum);
}

TStepAnswer Step(double A, double B) {
  // A new engine per call, so earlier calls cannot leave state behind; Strengths is read only
  // after Run.
  TStep S;
  TStepAnswer Answer;
  Answer.Output = S.Run(A, B);
  Answer.Strengths = S.Strengths();
  return Answer;
}

std::string ModelText(const std::vector<TModelVariable>& Model) {
  return fl::FllExporter().toString(BuildEngine(Model).get());
}

// The layout must match tarnwick_side::Read for Compare to work. Each variable's name is followed
// by one "variable.term" name per term, Ranges holds minimum then maximum, and Degrees runs term
// by term over every probe X.
TModelReading Read(const std::string& Text) {
  const std::unique_ptr<fl::Engine> Engine = Import(Text);
  TModelReading R;
  R.TextBytes = Text.size();
  const std::vector<double> Xs = ModelProbe();
  for (const fl::InputVariable* V : Engine->inputVariables()) {
    R.Names.push_back(V->getName());
    R.Ranges.push_back(V->getMinimum());
    R.Ranges.push_back(V->getMaximum());
    for (const fl::Term* T : V->terms()) {
      R.Names.push_back(V->getName() + "." + T->getName());
      for (double X : Xs) R.Degrees.push_back(T->membership(X));
    }
  }
  return R;
}

// Round trip: text is imported, then exported again in FLL.
std::string Print(const std::string& Text) { return fl::FllExporter().toString(Import(Text).get()); }

}  // namespace peer::fuzzylite_side
