// Models built through the API, in either form of the model, from a run of choices; and the
// round trip that holds for every one of them: printed, read into a fresh logic component of
// the same settings and printed again, the two texts are equal, and every variable and term
// read has the name, comment and units of the one printed (their line ends CR LF) and every
// term the same degree, within 1e-3, at 50 points of its variable's range (up to the shift of
// an edge by the four decimals the print gives X: SameDegree). The property test draws the choices from a seeded generator, the fuzz target from its
// input bytes; both run the same builder and the same check.
//
// The builder makes what a host can make: point lists with vertical edges and points outside
// the range, every shape, crisp values, every hedge and hedge operator (on Y and on X), union
// and intersection under every operation, alpha cuts and cut-offs, sets hedged in place or
// cloned first, results that keep their derived names or take others, renamed sets, a range
// changed after its sets, set types set after the points, expressions a host writes, sets
// deleted; and names, units and comments with blanks, quotes, brackets, semicolons,
// backslashes, line ends, letters beyond ASCII, and names that read as numbers or keywords.
// Names the model refuses (the reserved words of the expressions) are refused where they
// enter, and the builder goes on without them.
#ifndef TARNWICK_FUZZ_APIMODELS_H_
#define TARNWICK_FUZZ_APIMODELS_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tarnwick/model/FuzzyConsts.h"
#include "tarnwick/model/FuzzyLogicComponent.h"
#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/FuzzyVariable.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tarnwick/parser/KVFuzzyLogicParser.h"
#include "tarnwick/platform/Exceptions.h"
#include "tarnwick/platform/Strings.h"

namespace tarnwick::apimodels {

// Where the choices come from.
class TChoices {
 public:
  virtual ~TChoices() = default;
  // A number in [0, N), N > 0.
  virtual std::uint32_t Below(std::uint32_t N) = 0;
  bool Chance(std::uint32_t Percent) { return Below(100) < Percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&Items)[N]) {
    return Items[Below(static_cast<std::uint32_t>(N))];
  }
};

// Choices from a fixed seed (splitmix64), the same on every platform.
class TSeededChoices : public TChoices {
 public:
  explicit TSeededChoices(std::uint64_t Seed) : FState(Seed) {}
  std::uint32_t Below(std::uint32_t N) override {
    std::uint64_t Z = (FState += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::uint32_t>((Z ^ (Z >> 31)) % N);
  }

 private:
  std::uint64_t FState;
};

// Choices read from bytes, one byte a choice (two for a choice above 256 ways); 0 once they
// are used up, so every input makes a model and ends.
class TByteChoices : public TChoices {
 public:
  TByteChoices(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  std::uint32_t Below(std::uint32_t N) override {
    std::uint32_t Value = Next();
    if (N > 256) Value = Value << 8 | Next();
    return Value % N;
  }
  bool Exhausted() const { return FAt >= FSize; }

 private:
  std::uint32_t Next() { return FAt < FSize ? FData[FAt++] : 0; }
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FAt = 0;
};

// --- The pools

inline const char* const kSetNames[] = {
    "a", "b", "warm", "rather warm", "[z]", "?x", "(", ")", "1.5", "1e5", "-3", "0x1F", "a b", "say \"hi\"",
    "a;b", "back\\slash", "\\", "caf\xC3\xA9", "\xC3\xA4 \xC3\xB6", "deffuzzy", "term", "range", "x]", " lead",
    "trail ", "", "__Empty", "a\tb", "very", "and", "+X", "<=", "line\nend", "low", "high", "=", "&", "~x"};
inline const char* const kVariableNames[] = {"speed", "a b", "1.5", "(", "[v]", "v;1", "caf\xC3\xA9", "?v",
                                             "x\"y", "", "deffuzzy", "t\\1"};
inline const char* const kComments[] = {"",         "plain",      "with \"quotes\"", "a backslash \\ here",
                                        "two\nlines", "cr\r\nlf", "; not a comment", "(paren",
                                        "tab\there", "lone\rcr",   "caf\xC3\xA9"};
inline const char* const kUnits[] = {"", "km/h", "deg C", "a \"unit\"", "(x)", ";", "per\ncent", "\u00B0C"};
// Expressions a host may write into a set; the names are those of the pool.
inline const char* const kExpressions[] = {"very a",  "a or b", "[a]",  "a b", "a )", "a ; c",
                                           "2.5",     "",       "(tri 0 1 2)", "not [z]", "?x or a"};

// --- The two forms, as the builder and the check use them

struct TOwnedForm {
  using TLogic = TFuzzyLogic;
  using TVar = TFuzzyVariable*;
  using TSet = TFuzzySet*;
  static const char* Name() { return "owned form"; }
  static TVar AddVariable(TLogic& Logic, TKVFuzzyLogicParser&, const std::string& Name) {
    TFuzzyVariable* V = Logic.GetItems()->Add();
    V->SetName(Name);
    return V;
  }
  // A new set of V, not Defined.
  static TSet NewSet(TVar V) { return V->GetItems()->Add(); }
  static void Define(TVar, TSet S) { S->SetDefined(true); }
  static void AddPoint(TSet S, TFzyFloat X, TFzyFloat Y) { S->GetValues()->Add(X, Y); }
  static Integer PointCount(TSet S) { return S->GetValues()->GetCount(); }
  static TFzyFloat PointX(TSet S, Integer I) { return (*S->GetValues())[I]->GetX(); }
  static TFzyFloat PointY(TSet S, Integer I) { return (*S->GetValues())[I]->GetY(); }
  static TSet Clone(TVar, TSet S) { return S->Clone(); }
  static TSet Union(TSet A, TSet B, TFuzzyOperation Op) { return A->Union(B, Op); }
  static TSet Intersection(TSet A, TSet B, TFuzzyOperation Op) { return A->Intersection(B, Op); }
  static TSet AlphaCutoff(TSet A, TFzyFloat Level, bool Strong) { return A->AlphaCutoff(Level, Strong); }
  static TSet Cutoff(TSet A, TFzyFloat Level, bool Below) { return A->Cutoff(Level, Below); }
  static void Delete(TVar, TSet S) { delete S; }
  static std::vector<TVar> Variables(const TLogic& Logic) {
    std::vector<TVar> Result;
    for (std::int32_t I = 0; I < Logic.GetItems()->GetCount(); ++I) Result.push_back(Logic.GetItems()->GetItem(I));
    return Result;
  }
  // The Defined sets of V in the order they print.
  static std::vector<TSet> Terms(TVar V) {
    std::vector<TSet> Result;
    for (std::int32_t I = 0; I < V->GetItems()->GetCount(); ++I)
      if (V->GetItems()->GetItem(I)->GetDefined()) Result.push_back(V->GetItems()->GetItem(I));
    return Result;
  }
};

struct TCountedForm {
  using TLogic = TIFuzzyLogic;
  using TVar = Intf<IFuzzyVariable>;
  using TSet = Intf<IFuzzySet>;
  static const char* Name() { return "counted form"; }
  // A variable of the logic's class, with the parser, stored in the logic's table.
  static TVar AddVariable(TLogic& Logic, TKVFuzzyLogicParser& Parser, const std::string& Name) {
    TVar V(Logic.GetItemClass().Create(Name));
    V->SetParser(&Parser);
    Logic.GetItems()->Add(V.get());
    return V;
  }
  // A set of V that no table holds (a set named like the empty set is never stored).
  static TSet NewSet(const TVar& V) {
    TSet S = V->Add(SEmptyFuzzy);
    S->SetName("");
    return S;
  }
  static void Define(const TVar& V, const TSet& S) {
    S->SetDefined(true);
    V->Add(S.get());
  }
  static void AddPoint(const TSet& S, TFzyFloat X, TFzyFloat Y) { S->Add(X, Y); }
  static Integer PointCount(const TSet& S) { return S->GetCount(); }
  static TFzyFloat PointX(const TSet& S, Integer I) { return S->GetXValues(I); }
  static TFzyFloat PointY(const TSet& S, Integer I) { return S->GetYValues(I); }
  static TSet Clone(const TVar& V, const TSet& S) { return S->Clone(V.get()); }
  static TSet Union(const TSet& A, const TSet& B, TFuzzyOperation Op) { return A->Union(B.get(), Op); }
  static TSet Intersection(const TSet& A, const TSet& B, TFuzzyOperation Op) { return A->Intersection(B.get(), Op); }
  static TSet AlphaCutoff(const TSet& A, TFzyFloat Level, bool Strong) { return A->AlphaCutoff(Level, Strong); }
  static TSet Cutoff(const TSet& A, TFzyFloat Level, bool Below) { return A->Cutoff(Level, Below); }
  static void Delete(const TVar& V, const TSet& S) { V->Remove(S.get()); }
  static std::vector<TVar> Variables(const TLogic& Logic) { return Logic.GetItems()->GetStoringOrder(); }
  static std::vector<TSet> Terms(const TVar& V) {
    std::vector<TSet> Result;
    for (Integer I = 0; I < V->GetCount(); ++I)
      if (V->GetFuzzySet(I)->GetDefined()) Result.push_back(V->GetFuzzySet(I));
    std::stable_sort(Result.begin(), Result.end(),
                     [](const TSet& A, const TSet& B) { return A->GetIndex() < B->GetIndex(); });
    return Result;
  }
};

// A logic component of one form with its parser, linked both ways.
template <typename TForm>
struct TModel {
  TModel(bool AutoTerms, std::int32_t NumFunctionValues) {
    Logic.SetAutoTerms(AutoTerms);
    Logic.SetNumFunctionValues(NumFunctionValues);
    Logic.SetParser(&Parser);
    Parser.SetFuzzyLogic(&Logic);
  }
  ~TModel() { Parser.SetFuzzyLogic(nullptr); }
  TModel(const TModel&) = delete;
  TModel& operator=(const TModel&) = delete;

  std::string Print() {
    Logic.UpdateStrings();
    return Logic.GetStrings()->GetText();
  }

  TKVFuzzyLogicParser Parser{nullptr};
  typename TForm::TLogic Logic{nullptr};  // goes first, with the variables that name the parser
};

// --- The builder

template <typename TForm>
class TBuilder {
 public:
  using TSet = typename TForm::TSet;
  using TVar = typename TForm::TVar;

  TBuilder(TChoices& Choices, TModel<TForm>& Model) : C(Choices), M(Model) {}

  void Build(std::uint32_t MaxVariables, std::uint32_t MaxSteps) {
    const std::uint32_t Variables = 1 + C.Below(MaxVariables);
    std::vector<std::string> Used;
    for (std::uint32_t I = 0; I < Variables; ++I) {
      std::string Name = C.Pick(kVariableNames);
      for (const std::string& Other : Used)
        if (Other == Name) Name += "#" + std::to_string(I);
      Used.push_back(Name);
      BuildVariable(Name, 1 + C.Below(MaxSteps));
    }
  }

 private:
  void BuildVariable(const std::string& Name, std::uint32_t Steps) {
    V = TForm::AddVariable(M.Logic, M.Parser, Name);
    V->SetComment(C.Pick(kComments));
    V->SetUnits(C.Pick(kUnits));
    SetRange();
    Sets.clear();
    // The automatic terms are sets of the variable like any other.
    for (const TSet& Term : TForm::Terms(V)) Sets.push_back(Term);
    for (std::uint32_t I = 0; I < Steps; ++I) {
      try {
        Step();
      } catch (const EFzyException&) {
        // What the model refuses (a reserved name, an operation of no such form, a hedge of
        // a set without points, a division by 0) leaves the model as it was.
      } catch (const EListError&) {
      }
    }
  }

  void SetRange() {
    static const TFzyFloat kMinimums[] = {-40, -10, 0, 2.5, 100};
    static const TFzyFloat kWidths[] = {10, 16, 40, 100};
    Width = C.Pick(kWidths);
    const TFzyFloat Minimum = C.Pick(kMinimums);
    V->SetMaximum(Minimum + Width);
    V->SetMinimum(Minimum);
  }

  // A number on the grid, from a quarter of the width below the range to a quarter above.
  TFzyFloat GridX() {
    return V->GetMinimum() - Width / 4 + Width / 8 * static_cast<TFzyFloat>(C.Below(13));
  }
  TFzyFloat GridInside() { return V->GetMinimum() + Width / 8 * static_cast<TFzyFloat>(C.Below(9)); }
  TFzyFloat Degree() {
    static const TFzyFloat kDegrees[] = {0, 0.25, 0.5, 0.75, 1, 1, 1.25};
    return C.Pick(kDegrees);
  }
  std::int32_t Num() const { return M.Logic.GetNumFunctionValues(); }

  bool HasSets() const { return !Sets.empty(); }
  TSet AnySet() { return Sets[C.Below(static_cast<std::uint32_t>(Sets.size()))]; }

  // An automatic term keeps its name and stays Defined: read back with the automatic terms on,
  // a variable without one of them would get it anew.
  bool Protected(const TSet& S) const {
    if (!M.Logic.GetAutoTerms() || !S->GetDefined()) return false;
    const std::string& Name = S->GetName();
    return Name == "low" || Name == "medium" || Name == "high";
  }

  // A set to change in place, or a copy of one.
  TSet Writable() {
    TSet S = AnySet();
    if (Protected(S) || C.Chance(50)) {
      S = TForm::Clone(V, S);
      Sets.push_back(S);
    }
    return S;
  }

  // Names the set from the pool (a result may keep its derived name) and makes it a term or not.
  void Finish(const TSet& S, bool KeepName) {
    Sets.push_back(S);
    if (!KeepName) S->SetName(C.Pick(kSetNames));
    S->SetComment(C.Pick(kComments));
    if (C.Chance(85)) TForm::Define(V, S);
  }

  void Step() {
    switch (C.Below(16)) {
      case 0:
      case 1: {  // a point list, with vertical edges and points outside the range
        TSet S = TForm::NewSet(V);
        const std::uint32_t Count = 1 + C.Below(6);
        TFzyFloat X = GridX();
        for (std::uint32_t I = 0; I < Count; ++I) {
          if (!C.Chance(25)) X = GridX();
          TForm::AddPoint(S, X, Degree());
        }
        Finish(S, false);
        break;
      }
      case 2: {
        TSet S = TForm::NewSet(V);
        S->CreateTriangleFunctionValues(GridX(), GridX(), GridX());
        Finish(S, false);
        break;
      }
      case 3: {
        TSet S = TForm::NewSet(V);
        TFzyFloat Left = GridInside();
        TFzyFloat Right = GridInside();
        if (Left > Right) std::swap(Left, Right);
        S->CreateCurveValues(Num(), Left, Right, Right, C.Chance(50));
        Finish(S, false);
        break;
      }
      case 4: {
        TSet S = TForm::NewSet(V);
        if (C.Chance(50)) {
          S->CreatePIFunctionValues(Num(), Width / 8 * static_cast<TFzyFloat>(1 + C.Below(4)), GridInside());
        } else {
          TFzyFloat Left = GridInside();
          TFzyFloat Right = GridInside();
          if (Left > Right) std::swap(Left, Right);
          S->CreatePIFunctionValues(Num(), Left, Right, GridInside());
        }
        Finish(S, false);
        break;
      }
      case 5: {
        static const TFzyFloat kWeights[] = {1, 0.5, 2};
        TSet S = TForm::NewSet(V);
        S->CreateBetaCurveFunctionValues(Num(), Width / 8 * static_cast<TFzyFloat>(1 + C.Below(4)), GridInside(),
                                         Width / 8 * static_cast<TFzyFloat>(1 + C.Below(2)), C.Pick(kWeights));
        Finish(S, false);
        break;
      }
      case 6: {
        TSet S = TForm::NewSet(V);
        S->CreateCrispValue(GridX());
        Finish(S, false);
        break;
      }
      case 7:
      case 8: {  // a hedge
        if (!HasSets()) break;
        TSet S = Writable();
        S->Hedge(static_cast<TFuzzyHedge>(C.Below(kFuzzyHedgeCount)));
        Finish(S, C.Chance(60));
        break;
      }
      case 9: {  // a hedge operator, on Y or on X
        if (!HasSets()) break;
        static const TFzyFloat kYValues[] = {0.1, 0.25, 0.5, 2, 0.3, 0.7};
        static const TFzyFloat kXSteps[] = {-2, -1, 1, 2};
        // On X a factor or a power of 2 at most, so that no slope grows steep.
        static const TFzyFloat kXScales[] = {0.5, 2};
        TSet S = Writable();
        const auto Hedge = static_cast<TBaseFuzzyHedge>(C.Below(bfhCutGreaterEq + 1));
        const bool ModifyY = C.Chance(60);
        TFzyFloat Value = C.Pick(kYValues);
        if (!ModifyY) {
          if (Hedge == bfhMultiply || Hedge == bfhDivide)
            Value = C.Pick(kXScales);
          else
            Value = Hedge == bfhPower ? 2 : Width / 8 * C.Pick(kXSteps);
        }
        S->Hedge(Hedge, Value, ModifyY);
        Finish(S, C.Chance(60));
        break;
      }
      case 10:
      case 11: {  // union or intersection
        if (!HasSets()) break;
        const TSet A = AnySet();
        const TSet B = AnySet();
        const auto Op = static_cast<TFuzzyOperation>(C.Below(foSum + 1));
        Finish(C.Chance(50) ? TForm::Union(A, B, Op) : TForm::Intersection(A, B, Op), C.Chance(60));
        break;
      }
      case 12: {  // a cut
        if (!HasSets()) break;
        static const TFzyFloat kLevels[] = {0, 0.25, 0.5, 1};
        const TSet A = AnySet();
        Finish(C.Chance(50) ? TForm::AlphaCutoff(A, C.Pick(kLevels), C.Chance(50))
                            : TForm::Cutoff(A, C.Pick(kLevels), C.Chance(50)),
               C.Chance(60));
        break;
      }
      case 13: {  // a set renamed: the expressions that name it were written before
        if (!HasSets()) break;
        TSet S = AnySet();
        if (!Protected(S)) S->SetName(C.Pick(kSetNames));
        break;
      }
      case 14: {  // what a host may do besides: write an expression, set a type, move the range,
                  // delete a set
        if (!HasSets()) break;
        TSet S = AnySet();
        switch (C.Below(4)) {
          case 0:
            S->SetExpression(C.Pick(kExpressions));
            break;
          case 1:
            if (!Protected(S)) S->SetSetType(static_cast<TFuzzySetType>(C.Below(fstGrowthCurve + 1)));
            break;
          case 2:
            SetRange();
            break;
          default:
            if (!Protected(S)) {
              for (std::size_t I = 0; I < Sets.size(); ++I)
                if (Sets[I] == S) Sets.erase(Sets.begin() + static_cast<std::ptrdiff_t>(I--));
              TForm::Delete(V, S);
            }
            break;
        }
        break;
      }
      default: {  // a term's comment, with line ends among others
        if (!HasSets()) break;
        AnySet()->SetComment(C.Pick(kComments));
        break;
      }
    }
  }

  TChoices& C;
  TModel<TForm>& M;
  TVar V{};
  TFzyFloat Width = 10;
  std::vector<TSet> Sets;  // every set made, terms or not, held as long as the model
};

// --- The check

// A text with every line end written CR LF, as the print writes line ends in its quoted texts.
inline std::string CrLf(const std::string& Text) {
  std::string Result;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r' && Text[I] != '\n') {
      Result += Text[I];
      continue;
    }
    Result += "\r\n";
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
  }
  return Result;
}

inline std::string Number(TFzyFloat Value) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.6g", Value);
  return Buffer;
}

// Whether Read has the degree of Printed at X, within 1e-3. The print writes X with four
// decimals, which may move a vertical or steep edge by up to 0.00005 (and points a hair apart
// onto one X): where the degree differs, it must be one that Printed takes within 0.0001 of X,
// at either end of that stretch or at a point in it.
template <typename TForm>
bool SameDegree(const typename TForm::TSet& Printed, const typename TForm::TSet& Read, TFzyFloat X) {
  constexpr TFzyFloat kTolerance = 1e-3;
  constexpr TFzyFloat kShift = 1e-4;
  const TFzyFloat Degree = Read->DegreeOfMembership(X);
  const TFzyFloat Here = Printed->DegreeOfMembership(X);
  if (std::fabs(Degree - Here) <= kTolerance) return true;
  TFzyFloat Low = std::min({Here, Printed->DegreeOfMembership(X - kShift), Printed->DegreeOfMembership(X + kShift)});
  TFzyFloat High = std::max({Here, Printed->DegreeOfMembership(X - kShift), Printed->DegreeOfMembership(X + kShift)});
  for (Integer I = 0; I < TForm::PointCount(Printed); ++I) {
    if (std::fabs(TForm::PointX(Printed, I) - X) > kShift) continue;
    Low = std::min(Low, TForm::PointY(Printed, I));
    High = std::max(High, TForm::PointY(Printed, I));
  }
  return Degree >= Low - kTolerance && Degree <= High + kTolerance;
}

// Prints Built, reads the print into a fresh logic component of the same settings, prints
// that, and compares: empty when the round trip held, else what differed. Printed receives the
// first print.
template <typename TForm>
std::string ReadsBack(TModel<TForm>& Built, std::string* Printed = nullptr) {
  const std::string First = Built.Print();
  if (Printed != nullptr) *Printed = First;

  TModel<TForm> Read(Built.Logic.GetAutoTerms(), Built.Logic.GetNumFunctionValues());
  try {
    TStringList Lines;
    Lines.SetText(First);
    Read.Logic.SetStrings(&Lines);
  } catch (const Exception& E) {
    return std::string("the print does not read back: ") + E.what();
  }
  const std::string Second = Read.Print();
  if (Second != First) return "the print of what was read differs:\n" + Second;

  const auto BuiltVariables = TForm::Variables(Built.Logic);
  const auto ReadVariables = TForm::Variables(Read.Logic);
  if (BuiltVariables.size() != ReadVariables.size()) return "another number of variables";
  for (std::size_t I = 0; I < BuiltVariables.size(); ++I) {
    const auto& A = BuiltVariables[I];
    const auto& B = ReadVariables[I];
    const std::string Where = "variable " + std::to_string(I) + " \"" + A->GetName() + "\"";
    if (CrLf(A->GetName()) != B->GetName()) return Where + ": read as \"" + B->GetName() + "\"";
    if (CrLf(A->GetComment()) != B->GetComment()) return Where + ": another comment";
    if (CrLf(A->GetUnits()) != B->GetUnits()) return Where + ": other units";
    const auto TermsA = TForm::Terms(A);
    const auto TermsB = TForm::Terms(B);
    if (TermsA.size() != TermsB.size()) return Where + ": another number of terms";
    const TFzyFloat Minimum = A->GetMinimum();
    const TFzyFloat Step = (A->GetMaximum() - Minimum) / 49;
    for (std::size_t J = 0; J < TermsA.size(); ++J) {
      const std::string Term = Where + ", term " + std::to_string(J) + " \"" + TermsA[J]->GetName() + "\"";
      if (CrLf(TermsA[J]->GetName()) != TermsB[J]->GetName())
        return Term + ": read as \"" + TermsB[J]->GetName() + "\"";
      if (CrLf(TermsA[J]->GetComment()) != TermsB[J]->GetComment()) return Term + ": another comment";
      for (int K = 0; K < 50; ++K) {
        // The last on the maximum itself, where a vertical edge may stand.
        const TFzyFloat X = K == 49 ? A->GetMaximum() : Minimum + Step * K;
        if (!SameDegree<TForm>(TermsA[J], TermsB[J], X))
          return Term + ": degree at " + Number(X) + " " + Number(TermsA[J]->DegreeOfMembership(X)) + ", read back " +
                 Number(TermsB[J]->DegreeOfMembership(X));
      }
    }
  }
  return {};
}

// A model of TForm built from Choices (its settings among them), and ReadsBack of it.
template <typename TForm>
std::string RoundTrip(TChoices& Choices, std::uint32_t MaxVariables, std::uint32_t MaxSteps,
                      std::string* Printed = nullptr) {
  static const std::int32_t kNumFunctionValues[] = {3, 7, 12};
  const bool AutoTerms = Choices.Chance(30);
  const std::int32_t Num = Choices.Pick(kNumFunctionValues);
  TModel<TForm> Built(AutoTerms, Num);
  TBuilder<TForm>(Choices, Built).Build(MaxVariables, MaxSteps);
  return ReadsBack(Built, Printed);
}

}  // namespace tarnwick::apimodels

#endif  // TARNWICK_FUZZ_APIMODELS_H_
