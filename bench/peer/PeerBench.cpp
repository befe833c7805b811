// Tarnwick side by side with fuzzylite: the same shapes and inputs through both libraries in
// one process. First the checks (membership degrees identical, centroids against their exact
// values, the rule strengths of the step identical, parsed and printed models read back alike);
// then each row's two loops under Google Benchmark, one after the other; then the table of
// time ratios Tarnwick / fuzzylite, from the median and from the fastest of the repetitions.
//
//   PeerBench [--benchmark_repetitions=N] [--benchmark_filter=...] [other benchmark flags]
//
// The program exits with 1 when a check fails: timing two libraries that answer differently
// would compare different work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "PeerShapes.h"
#include "PeerSides.h"

namespace peer {
namespace {

// --- Checks

class TChecks {
 public:
  void Line(const std::string& Text) { std::printf("  %s\n", Text.c_str()); }
  // A failure latches: a later passing check never resets it.
  void Fail(const std::string& Text) {
    std::printf("  FAILED: %s\n", Text.c_str());
    FPassed = false;
  }
  bool Passed() const { return FPassed; }

 private:
  bool FPassed = true;
};

// Format may carry unit text, as Time uses. snprintf truncates anything over 63 characters.
std::string Num(double V, const char* Format = "%.3g") {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, Format, V);
  return Buffer;
}

// Both sides must give the exact degree on the grid; off the grid only the rounding may differ.
void CheckMembership(TChecks& C) {
  // Grid points are multiples of 1/64, which both libraries must match bit for bit; the random
  // points are merely held to 1e-12.
  for (const TShape& S : MembershipShapes()) {
    const std::vector<double> Xs = QueryPoints(S);
    const std::vector<double> T = tarnwick_side::Membership(S, Xs);
    const std::vector<double> F = fuzzylite_side::Membership(S, Xs);
    int Differ = 0;
    for (std::size_t I = 0; I < Xs.size(); ++I) {
      const double E = ExactMembership(S, Xs[I]);
      if (T[I] != E || F[I] != E) {
        // Differ counts every mismatch, but only the first three of each shape are printed.
        if (Differ++ < 3)
          C.Fail("membership of the " + S.Name + " at " + Num(Xs[I], "%.17g") + ": exact " + Num(E, "%.17g") +
                 ", Tarnwick " + Num(T[I], "%.17g") + ", fuzzylite " + Num(F[I], "%.17g"));
      }
    }
    // RandomQueryPoints takes a fixed seed, so each run checks the same 10000 points.
    const std::vector<double> Rs = RandomQueryPoints(S, 10000);
    const std::vector<double> RT = tarnwick_side::Membership(S, Rs);
    const std::vector<double> RF = fuzzylite_side::Membership(S, Rs);
    double MaxDiff = 0;
    int Identical = 0;
    for (std::size_t I = 0; I < Rs.size(); ++I) {
      MaxDiff = std::max(MaxDiff, std::fabs(RT[I] - RF[I]));
      Identical += RT[I] == RF[I];
    }
    if (MaxDiff > 1e-12) C.Fail("membership of the " + S.Name + " off the grid differs by " + Num(MaxDiff));
    C.Line("membership, " + S.Name + ": " + std::to_string(Xs.size()) + " grid points " +
           (Differ ? "DIFFER" : "identical, and exact") + "; " + std::to_string(Rs.size()) +
           " random points: " + std::to_string(Identical) + " identical, largest difference " + Num(MaxDiff));
  }
}

// Off the dyadic grid the two libraries' interpolations may round apart, never by more.
void CheckSpreadMembership(TChecks& C) {
  // The same query points serve every shape; Outside counts those before the first or after the
  // last corner, where both libraries must return the end degree.
  const std::vector<double> Xs = SpreadQueryPoints(kSpreadQueries);
  for (const TShape& S : SpreadShapes()) {
    const std::vector<double> T = tarnwick_side::Membership(S, Xs);
    const std::vector<double> F = fuzzylite_side::Membership(S, Xs);
    double MaxDiff = 0;
    int Outside = 0;
    for (std::size_t I = 0; I < Xs.size(); ++I) {
      MaxDiff = std::max(MaxDiff, std::fabs(T[I] - F[I]));
      // Support is taken from the first and last point, so this relies on Points being sorted by
      // X.
      Outside += Xs[I] < S.Points.front().X || Xs[I] > S.Points.back().X;
    }
    if (MaxDiff > 1e-12) C.Fail("membership of the " + S.Name + " over [-1, 11] differs by " + Num(MaxDiff));
    C.Line("membership over [-1, 11], " + S.Name + " on [0, 10]: " + std::to_string(Xs.size()) + " points (" +
           std::to_string(Outside) + " outside the support), largest difference " + Num(MaxDiff));
  }
}

void CheckCentroids(TChecks& C) {
  for (const TShape& S : MembershipShapes()) {
    // Only Tarnwick is held to the exact value. fuzzylite samples, so its error is reported, not
    // failed.
    const double Exact = ExactCentroid(S.Points, S.Minimum, S.Maximum);
    const double T = tarnwick_side::Centroid(S);
    const double F = fuzzylite_side::Centroid(S, kCentroidResolution);
    const double TErr = std::fabs(T - Exact), FErr = std::fabs(F - Exact);
    // The bound is relative for large centroids and an absolute 1e-12 once |Exact| is below 1.
    // Example: Exact 8 allows 8e-12.
    if (TErr > 1e-12 * std::max(1.0, std::fabs(Exact)))
      C.Fail("Tarnwick's centroid of the " + S.Name + " is " + Num(T, "%.17g") + ", exactly " + Num(Exact, "%.17g"));
    C.Line("centroid, " + S.Name + ": exact " + Num(Exact, "%.12g") + "; Tarnwick off by " + Num(TErr) +
           "; fuzzylite (resolution " + std::to_string(kCentroidResolution) + ") off by " + Num(FErr) + " (" +
           Num(100 * FErr / (S.Maximum - S.Minimum), "%.2g") + " % of the range)");
  }
}

// Both libraries clip each conclusion at its rule's strength (Tarnwick's minimum correlation,
// fuzzylite's minimum implication) and take the maximum: each output is checked against the
// exact centroid of that function, Tarnwick's exactly, fuzzylite's up to its sampling.
void CheckStep(TChecks& C) {
  // Tarnwick's reference centroid is built with the threshold Tarnwick reports, fuzzylite's with
  // 0, which keeps every rule that fires.
  const double Threshold = tarnwick_side::StepThreshold();
  double TErr = 0, FErr = 0, Apart = 0;
  int Mismatch = 0;
  const std::vector<std::array<double, 2>> Inputs = StepInputs();
  for (const auto& In : Inputs) {
    const TStepAnswer T = tarnwick_side::Step(In[0], In[1]);
    const TStepAnswer F = fuzzylite_side::Step(In[0], In[1]);
    // Index 3 * I + J, the order both sides lay out their rules.
    const std::array<double, 9> Exact = StepStrengths(In[0], In[1]);
    for (int R = 0; R < 9; ++R)
      if (T.Strengths[R] != Exact[R] || F.Strengths[R] != Exact[R]) {
        if (Mismatch++ < 3)
          C.Fail("strength of rule " + std::to_string(R) + " at (" + Num(In[0]) + ", " + Num(In[1]) + "): exact " +
                 Num(Exact[R], "%.17g") + ", Tarnwick " + Num(T.Strengths[R], "%.17g") + ", fuzzylite " +
                 Num(F.Strengths[R], "%.17g"));
      }
    TErr = std::max(TErr, std::fabs(T.Output - ExactStepCentroid(In[0], In[1], Threshold)));
    // Recorded, never failed: fuzzylite's sampled centroid is expected to miss the exact one.
    FErr = std::max(FErr, std::fabs(F.Output - ExactStepCentroid(In[0], In[1], 0)));
    Apart = std::max(Apart, std::fabs(T.Output - F.Output));
  }
  // Only Tarnwick's output fails the check, at an absolute 1e-9.
  if (TErr > 1e-9) C.Fail("Tarnwick's step output is off its exact centroid by " + Num(TErr));
  C.Line("step, " + std::to_string(Inputs.size()) + " input pairs: the nine rule strengths " +
         (Mismatch ? "DIFFER" : "identical, and exact") + " in both");
  C.Line("  Tarnwick output (minimum correlation: conclusions clipped) off its exact centroid by at most " +
         Num(TErr));
  C.Line("  fuzzylite output (minimum implication, resolution " + std::to_string(kCentroidResolution) +
         ") off its exact centroid by at most " + Num(FErr) + "; the two differ by at most " + Num(Apart));
}

// Two readings of a model agree when they have the same names, ranges and degrees (within
// Tolerance, for models whose X values are not all dyadic).
std::string Compare(const TModelReading& A, const TModelReading& B, double Tolerance = 0) {
  // The empty string means agreement; otherwise the first kind of difference found, checked in the
  // order names, ranges, counts, degrees.
  if (A.Names != B.Names) return "different variables or terms";
  if (A.Ranges != B.Ranges) return "different ranges";
  if (A.Degrees.size() != B.Degrees.size()) return "different numbers of degrees";
  for (std::size_t I = 0; I < A.Degrees.size(); ++I)
    if (std::fabs(A.Degrees[I] - B.Degrees[I]) > Tolerance) return "degree " + std::to_string(I) + " differs";
  return "";
}

void CheckModel(TChecks& C) {
  // Each side parses its own format of the same model; the readings are compared, then each
  // printed text must read back to that side's first reading.
  const std::vector<TModelVariable> Model = TermsOnlyModel(kModelVariables);
  const std::string TText = tarnwick_side::ModelText(Model);
  const std::string FText = fuzzylite_side::ModelText(Model);
  const TModelReading T = tarnwick_side::Read(TText);
  const TModelReading F = fuzzylite_side::Read(FText);
  if (const std::string Why = Compare(T, F); !Why.empty()) C.Fail("the parsed models differ: " + Why);
  const std::string TPrinted = tarnwick_side::Print(TText);
  const std::string FPrinted = fuzzylite_side::Print(FText);
  if (const std::string Why = Compare(T, tarnwick_side::Read(TPrinted)); !Why.empty())
    C.Fail("Tarnwick's printed model reads back differently: " + Why);
  if (const std::string Why = Compare(F, fuzzylite_side::Read(FPrinted)); !Why.empty())
    C.Fail("fuzzylite's printed model reads back differently: " + Why);
  // Model[0] and User[0] are read, so the models are expected to have at least one variable.
  C.Line("parse: " + std::to_string(Model.size()) + " variables of " + std::to_string(Model[0].Terms.size()) +
         " terms; Tarnwick's text " + std::to_string(TText.size()) + " bytes, FLL " + std::to_string(FText.size()) +
         " bytes; both models give the same degrees at " + std::to_string(ModelProbe().size()) + " X per term");
  const std::vector<TModelVariable> User = UserModel();
  const std::string TUser = tarnwick_side::ModelText(User);
  // Tarnwick's fresh-component reading, compared with 1e-12 allowed per degree instead of exact
  // equality.
  const TModelReading TFresh = tarnwick_side::ReadFresh(TUser);
  if (const std::string Why = Compare(TFresh, fuzzylite_side::Read(fuzzylite_side::ModelText(User)), 1e-12);
      !Why.empty())
    C.Fail("the freshly parsed user models differ: " + Why);
  C.Line("parse, fresh components: " + std::to_string(User.size()) + " variables of " +
         std::to_string(User[0].Terms.size()) + " terms, Tarnwick's text " + std::to_string(TUser.size()) +
         " bytes; both models give the same degrees (within 1e-12)");
  C.Line("print: Tarnwick " + std::to_string(TPrinted.size()) + " bytes, FLL " + std::to_string(FPrinted.size()) +
         " bytes; each reads back to the model it came from");
}

// --- Timing

struct TRow {
  // Looked up in both sides' benchmark maps, and the prefix of the names "<Key>/tarnwick" and
  // "<Key>/fuzzylite".
  const char* Key;
  const char* Label;
  // Compared against the median ratio only; GoalText is only printed.
  double Goal;  // the ratio to reach or keep
  const char* GoalText;
  // Affects only how times are displayed; the collected seconds are unaffected.
  benchmark::TimeUnit Unit;
};

// Order here sets both the registration order and the table order. main calls at() on each key, so
// each key must exist on both sides.
const std::vector<TRow>& Rows() {
  static const std::vector<TRow> R = {
      {"membership/triangle", "membership, triangle: 3-point set vs Triangle", 1.0, "<= 1.0", benchmark::kNanosecond},
      {"membership/trapezoid", "membership, trapezoid: 4-point set vs Trapezoid", 1.0, "<= 1.0",
       benchmark::kNanosecond},
      {"membership/10-point", "membership, 10-point set vs Discrete", 0.5, "<= 0.5", benchmark::kNanosecond},
      {"membership/100-point", "membership, 100-point set vs Discrete", 0.5, "<= 0.5", benchmark::kNanosecond},
      {"centroid/triangle", "centroid (exact vs resolution 100), triangle", 0.09, "keep (0.03-0.09)",
       benchmark::kNanosecond},
      {"centroid/trapezoid", "centroid, trapezoid", 0.09, "keep (0.03-0.09)", benchmark::kNanosecond},
      {"centroid/10-point", "centroid, 10-point set", 0.09, "keep (0.03-0.09)", benchmark::kNanosecond},
      {"centroid/100-point", "centroid, 100-point set", 0.09, "keep (0.03-0.09)", benchmark::kNanosecond},
      {"membership-spread/triangle", "membership over [-1, 11], triangle on [0, 10]", 0.9, "<= 0.9",
       benchmark::kNanosecond},
      {"membership-spread/trapezoid", "membership over [-1, 11], trapezoid on [0, 10]", 0.9, "<= 0.9",
       benchmark::kNanosecond},
      {"membership-spread/10-point", "membership over [-1, 11], 10 points on [0, 10]", 0.5, "keep (<= 0.5)",
       benchmark::kNanosecond},
      {"membership-spread/100-point", "membership over [-1, 11], 100 points on [0, 10]", 0.5, "keep (<= 0.5)",
       benchmark::kNanosecond},
      {"step", "Mamdani step, 2 inputs x 3 terms, 9 rules, min/max, centroid", 0.8, "<= 0.8",
       benchmark::kMicrosecond},
      {"parse", "parse a terms-only definition vs FLL importer", 0.5, "<= 0.5", benchmark::kMicrosecond},
      {"parse-fresh", "parse 3 variables with new components through Strings vs FLL importer", 0.5, "<= 0.5",
       benchmark::kMicrosecond},
      {"print", "print the same model vs FLL exporter", 0.4, "keep <= 0.4", benchmark::kMicrosecond},
  };
  return R;
}

// Passes every report on to the console and keeps the seconds per iteration of each run.
class TCollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved report stays plain text.
  TCollectingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& Reports) override {
    // Only per-repetition runs are kept, not the mean, median or other aggregates the library
    // adds. function_name is the registered name, so repetitions pile into one vector.
    for (const Run& R : Reports)
      if (R.run_type == Run::RT_Iteration && R.iterations > 0)
        FSeconds[R.run_name.function_name].push_back(R.real_accumulated_time / static_cast<double>(R.iterations));
    // Recording happens before the console output; the reporter only adds collection.
    ConsoleReporter::ReportRuns(Reports);
  }
  const std::map<std::string, std::vector<double>>& Seconds() const { return FSeconds; }

 private:
  std::map<std::string, std::vector<double>> FSeconds;
};

// Taken by value so sorting leaves the caller's data alone. An even count averages the middle
// pair, e.g. {1, 2, 3, 4} gives 2.5. Entries are created only by push_back, so vectors from the
// reporter are never empty.
double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const std::size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

// Picks the unit by magnitude, e.g. 2.5e-7 s prints "250.0 ns" and 3e-4 s prints "300.00 us".
std::string Time(double Seconds) {
  if (Seconds < 1e-6) return Num(Seconds * 1e9, "%.1f ns");
  if (Seconds < 1e-3) return Num(Seconds * 1e6, "%.2f us");
  return Num(Seconds * 1e3, "%.2f ms");
}

void PrintTable(const TCollectingReporter& Reporter) {
  const auto& S = Reporter.Seconds();
  std::printf("\nTime ratio Tarnwick / fuzzylite (median of the repetitions; fastest run / fastest run)\n\n");
  std::printf("| operation | Tarnwick | fuzzylite | ratio | fastest | goal | |\n|---|---|---|---|---|---|---|\n");
  for (const TRow& R : Rows()) {
    const auto T = S.find(std::string(R.Key) + "/tarnwick");
    const auto F = S.find(std::string(R.Key) + "/fuzzylite");
    // A row is skipped when either side was not run, e.g. when --benchmark_filter excluded it.
    if (T == S.end() || F == S.end()) continue;
    const double TM = Median(T->second), FM = Median(F->second);
    const double TMin = *std::min_element(T->second.begin(), T->second.end());
    const double FMin = *std::min_element(F->second.begin(), F->second.end());
    // Below 1 means Tarnwick is faster. Only this median ratio decides "met"; the fastest-run
    // ratio is shown for comparison.
    const double Ratio = TM / FM;
    std::printf("| %s | %s | %s | %.3f | %.3f | %s | %s |\n", R.Label, Time(TM).c_str(), Time(FM).c_str(), Ratio,
                TMin / FMin, R.GoalText, Ratio <= R.Goal ? "met" : "not met");
  }
}

}  // namespace
}  // namespace peer

int main(int argc, char** argv) {
  // Removes the benchmark flags from argv; anything left is unknown and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::printf("Checks\n");
  peer::TChecks Checks;
  peer::CheckMembership(Checks);
  peer::CheckSpreadMembership(Checks);
  peer::CheckCentroids(Checks);
  peer::CheckStep(Checks);
  peer::CheckModel(Checks);
  // Flushed so the check report precedes the stderr message and the benchmark output.
  std::fflush(stdout);
  if (!Checks.Passed()) {
    std::fprintf(stderr, "A check failed: the two libraries do not answer alike, so their times are not compared.\n");
    return 1;
  }
  std::printf("\n");

  // Building these constructs each side's fixture, whose failures happen here, before any timing
  // starts.
  peer::TBenchmarks Tarnwick = peer::tarnwick_side::Benchmarks();
  peer::TBenchmarks Fuzzylite = peer::fuzzylite_side::Benchmarks();
  for (const peer::TRow& R : peer::Rows()) {
    benchmark::RegisterBenchmark((std::string(R.Key) + "/tarnwick").c_str(), Tarnwick.at(R.Key))->Unit(R.Unit);
    benchmark::RegisterBenchmark((std::string(R.Key) + "/fuzzylite").c_str(), Fuzzylite.at(R.Key))->Unit(R.Unit);
  }
  // Must outlive the run; PrintTable reads what it collected.
  peer::TCollectingReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  peer::PrintTable(Reporter);
  benchmark::Shutdown();
  return 0;
}
