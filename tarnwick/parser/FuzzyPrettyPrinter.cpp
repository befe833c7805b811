// The printer: sets and variables of either model form written back as definition text that
// the parser reads as the same model. Both forms print through the same code; where they
// differ (a set's points and its place in the print order) detail/FuzzyParserForms.h says how.
//
// Numbers are written "%.4f" with a full stop whatever the locale. A set prints by its shape
// ("(tri ...)", "(pi ...)", ...) or by its expression only where that text reads back as the
// set's points and the set read prints as that same text again; otherwise it prints by its
// points. Whether it does is found by reading it: the printer reads the terms of the variable
// back one by one, as they print, into a variable of its own (TReadBack), in the range as it
// will read back. So an expression is evaluated over the terms as the reader will hold them:
// one that names a set renamed or replaced since the expression was written, or that would
// rename a term, a curve cut by a range set after it, a number the reader clamps into the
// range, all print by their points. Names, units and comments are written as the lexer reads
// them back.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tarnwick/common/KVCommon.h"
#include "tarnwick/common/StreamTokens.h"
#include "tarnwick/common/TextStream.h"
#include "tarnwick/model/FuzzyConsts.h"
#include "tarnwick/parser/FuzzyLogicTokenStream.h"
#include "tarnwick/parser/KVFuzzyLogicParser.h"
#include "tarnwick/parser/detail/FuzzyParserForms.h"
#include "tarnwick/platform/Format.h"

namespace tarnwick {

namespace {

const char* const kLineEnd = "\r\n";

// Appends Value as "%.4f" writes it, with a full stop, and returns the number the reader takes
// from that text.
TFzyFloat AppendNumber(std::string& Out, TFzyFloat Value) {
  const std::size_t Start = Out.size();
  AppendFixedText(Out, Value, kDefaultFuzzyDecimals, TFormatSettings::Invariant());
  TFzyFloat Read = Value;
  TryStrToFloat(std::string_view(Out).substr(Start), Read, TFormatSettings::Invariant());
  return Read;
}

std::string Num2(TFzyFloat A, TFzyFloat B) {
  std::string R;
  AppendNumber(R, A);
  R += ' ';
  AppendNumber(R, B);
  return R;
}

// A number as the reader takes it from its printed form.
TFzyFloat AsRead(TFzyFloat Value) {
  std::string Text;
  return AppendNumber(Text, Value);
}

bool HasLineEnd(const std::string& Text) { return Text.find_first_of("\r\n") != std::string::npos; }

// Text between quotes, each line end in it written CR LF. A line end inside a quoted text
// reaches the reader as a line end of the lines that hold the text, and the logic component's
// Strings, a file loaded or any other list of lines writes those CR LF: so written, the text
// reads back the same way wherever it was kept, and prints again as it printed.
std::string QuotedText(const std::string& Text) {
  if (!HasLineEnd(Text)) return QuoteTokenText(Text);
  std::string Lines;
  Lines.reserve(Text.size() + 8);
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r' && Text[I] != '\n') {
      Lines += Text[I];
      continue;
    }
    Lines += kLineEnd;
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
  }
  return QuoteTokenText(Lines);
}

// A name: a word where one holds it (escaped where a character would end the word), quoted
// where none does (it begins with a bracket, a blank or a question mark, or reads as a
// number). A name with a line end is quoted as QuotedText writes it.
std::string NameText(const std::string& Name) {
  if (HasLineEnd(Name)) return QuotedText(Name);
  Intf<IFuzzyStreamToken> Token(new TFuzzyStreamToken());
  Token->SetDataType(fstAtom);
  Token->SetText(Name);
  return Token->ToString();
}

// The name the reader gives a term printed with NameText(Name).
std::string NameAsRead(const std::string& Name) {
  if (!HasLineEnd(Name)) return Name;
  const std::string Quoted = QuotedText(Name);
  std::string Result;
  for (std::size_t I = 1; I + 1 < Quoted.size(); ++I) {
    if (Quoted[I] == '\\') ++I;
    Result += Quoted[I];
  }
  return Result;
}

// Units are bare when they read back as the same word, and quoted otherwise (those with a
// blank among them); the parser keeps a quoted unit's text.
std::string UnitsText(const std::string& Units) {
  return NameText(Units) == Units ? Units : QuotedText(Units);
}

// A point as the reader gets it: both coordinates as their four decimals give them, and its
// text "X Y".
struct TPoint {
  TFzyFloat X, Y;
  std::string Text;
};

// The points Set prints with, as the reader gets them. A point list reads its points one by
// one, each held inside the range as it is read. A set may hold points outside its variable's
// range, when the range was set after them: those are not written, and a point on the bound
// with the degree the set has there takes their place, so that the text gives the set's
// membership over the whole range (a point list reads no points outside it).
//
// One by one a list keeps at most three points on one X; the bulk clean-up keeps four (a curve
// cut at the variable's range leaves such a run at the bound). So a run of more than three
// points on one X is written as its first point, its highest point between, and its last
// point: the membership on both sides of the jump and its peak stay, and the text reads back as
// exactly the points written. (Written in full, the reader would thin the run its own way and
// print differently the next time.) Runs and equal neighbours are those of the numbers as
// written, which the reader sees.
template <typename TForm>
std::vector<TPoint> PointsAsWritten(const typename TForm::TSet* Set) {
  const TFzyFloat Low = TForm::RangeLow(Set);
  const TFzyFloat High = TForm::RangeHigh(Set);
  std::vector<TPoint> Points;
  bool Below = false;
  bool Above = false;
  bool AtLow = false;
  bool AtHigh = false;
  const Integer SetCount = TForm::PointCount(Set);
  for (Integer I = 0; I < SetCount; ++I) {
    const TFzyFloat X = TForm::PointX(Set, I);
    Below |= X < Low;
    Above |= X > High;
    AtLow |= X == Low;
    AtHigh |= X == High;
  }
  Points.reserve(static_cast<std::size_t>(SetCount) + 2);
  auto Add = [&Points](TFzyFloat X, TFzyFloat Y) {
    TPoint& P = Points.emplace_back();
    P.X = AppendNumber(P.Text, X);
    P.Text += ' ';
    P.Y = AppendNumber(P.Text, Y);
  };
  if (Below && !AtLow) Add(Low, Set->DegreeOfMembership(Low));
  for (Integer I = 0; I < SetCount; ++I) {
    const TFzyFloat X = TForm::PointX(Set, I);
    if (X >= Low && X <= High) Add(X, TForm::PointY(Set, I));
  }
  if (Above && !AtHigh) Add(High, Set->DegreeOfMembership(High));

  std::vector<TPoint> Written;
  Written.reserve(Points.size());
  auto Write = [&Written](TPoint& P) {
    // An equal neighbour (as TFuzzySetValue::Equals compares) would read back as one point.
    if (!Written.empty() && FloatEquals(P.X, Written.back().X) && FloatEquals(P.Y, Written.back().Y)) return;
    Written.push_back(std::move(P));
  };
  const std::size_t Count = Points.size();
  for (std::size_t I = 0; I < Count;) {
    std::size_t End = I + 1;
    while (End < Count && FloatEquals(Points[End].X, Points[I].X)) ++End;
    if (End - I <= 3) {
      for (std::size_t J = I; J < End; ++J) Write(Points[J]);
    } else {
      std::size_t Peak = I + 1;
      for (std::size_t J = I + 2; J < End - 1; ++J)
        if (Points[J].Y > Points[Peak].Y) Peak = J;
      Write(Points[I]);
      Write(Points[Peak]);
      Write(Points[End - 1]);
    }
    I = End;
  }
  return Written;
}

std::string PointListText(const std::vector<TPoint>& Points) {
  std::string R = "(";
  for (const TPoint& P : Points) {
    R += '(';
    R += P.Text;
    R += ") ";
  }
  R += ')';
  return R;
}

// Whether two sets hold the same points, each coordinate within the tolerance of FloatEquals.
template <typename TForm>
bool SamePoints(const typename TForm::TSet* A, const typename TForm::TSet* B) {
  const Integer Count = TForm::PointCount(A);
  if (Count != TForm::PointCount(B)) return false;
  for (Integer I = 0; I < Count; ++I)
    if (!FloatEquals(TForm::PointX(A, I), TForm::PointX(B, I)) || !FloatEquals(TForm::PointY(A, I), TForm::PointY(B, I)))
      return false;
  return true;
}

// The weight of a beta curve, read off a point beside the peak: Y = 1 / (W T^2 + 1) with
// T = (X - Center) / InflectionPoint. A curve whose second point is its peak (three points)
// reads it off the first point; an inflection point of 0 (a spike) only tells whether the
// weight is 0 (all ones) or not. A point that tells nothing (a degree of 0, or a T whose square
// is 0 because the inflection point lies far beyond the range) is passed over before dividing,
// which would raise the traps of a host that enabled them.
template <typename TForm>
TFzyFloat BetaWeight(const typename TForm::TSet* Set, TFzyFloat Center, TFzyFloat InflectionPoint) {
  const Integer Count = TForm::PointCount(Set);
  for (Integer I : {1, 0}) {
    if (I >= Count) continue;
    const TFzyFloat X = TForm::PointX(Set, I);
    const TFzyFloat Y = TForm::PointY(Set, I);
    if (FloatEquals(X, Center, 1e-12)) continue;
    if (InflectionPoint == 0) return Y == 1 ? 0 : 1;
    if (!(Y > 0)) continue;
    const TFzyFloat T = (X - Center) / InflectionPoint;
    const TFzyFloat Square = T * T;
    if (!(Square > 0)) continue;
    const TFzyFloat W = (1 / Y - 1) / Square;
    if (std::isfinite(W)) return W;
  }
  return 1;
}

// The function call of a set's shape: the built-in function and its arguments as the reader
// gets them from the text.
struct TShapeCall {
  TFuzzySetType Type = fstUserDefined;
  std::int32_t Count = 0;  // arguments
  TFzyFloat Args[4] = {};
  std::string Text;
};

TShapeCall MakeCall(TFuzzySetType Type, const char* Function, std::initializer_list<TFzyFloat> Args) {
  TShapeCall Call;
  Call.Type = Type;
  Call.Text = std::string("(") + Function;
  for (TFzyFloat A : Args) {
    Call.Text += ' ';
    Call.Args[Call.Count++] = AppendNumber(Call.Text, A);
  }
  Call.Text += ')';
  return Call;
}

// The call of Set's shape, with the arguments its points tell; no call (an empty text) for a
// set of no shape. Whether the call makes those points again is for the reader to tell.
template <typename TForm>
TShapeCall ShapeCall(const typename TForm::TSet* Set) {
  const Integer Count = TForm::PointCount(Set);
  if (Count == 0) return {};
  const TFzyFloat X0 = TForm::PointX(Set, 0);
  const TFzyFloat XLast = TForm::PointX(Set, Count - 1);
  const TFuzzySetType Type = Set->GetSetType();
  switch (Type) {
    case fstTriangle:
      if (Count != 3) return {};
      return MakeCall(Type, "tri", {X0, TForm::PointX(Set, 1), TForm::PointX(Set, 2)});
    case fstDeclineCurve:
      return MakeCall(Type, "z", {X0, XLast});
    case fstGrowthCurve:
      return MakeCall(Type, "s", {X0, XLast});
    case fstPICurve: {
      const TFzyFloat M = Set->MeanOfMaxima();
      if (FloatEquals(M - X0, XLast - M)) return MakeCall(Type, "pi", {M - X0, M});
      return MakeCall(Type, "pi", {X0, XLast, M});
    }
    case fstBetaCurve: {
      const TFzyFloat M = Set->MeanOfMaxima();
      const TFzyFloat Inflection = Set->GetInflectionPoint();
      const TFzyFloat W = BetaWeight<TForm>(Set, M, Inflection);
      if (FloatEquals(W, 1)) return MakeCall(Type, "beta", {M - X0, M, Inflection});
      return MakeCall(Type, "beta", {M - X0, M, Inflection, W});
    }
    case fstUserDefined:
      break;
  }
  return {};
}

// What the built-in function of Call makes of Set, as the reader calls it for the text.
template <typename TSetLike>
void ApplyCall(const TShapeCall& Call, TSetLike& Set, std::int32_t Num) {
  const TFzyFloat* A = Call.Args;
  switch (Call.Type) {
    case fstTriangle: Set.CreateTriangleFunctionValues(A[0], A[1], A[2]); break;
    case fstDeclineCurve: Set.CreateCurveValues(Num, A[0], A[1], A[1], false); break;
    case fstGrowthCurve: Set.CreateCurveValues(Num, A[0], A[1], A[1], true); break;
    case fstPICurve:
      if (Call.Count == 2)
        Set.CreatePIFunctionValues(Num, A[0], A[1]);
      else
        Set.CreatePIFunctionValues(Num, A[0], A[1], A[2]);
      break;
    case fstBetaCurve:
      if (Call.Count == 3)
        Set.CreateBetaCurveFunctionValues(Num, A[0], A[1], A[2]);
      else
        Set.CreateBetaCurveFunctionValues(Num, A[0], A[1], A[2], A[3]);
      break;
    case fstUserDefined: break;
  }
}

// Inside a handler of a library error met while reading a text back: raises it again when it
// only says that there was no room to read (EOutOfMemory), which tells nothing of the text, so
// that the print fails with it rather than falls back to other text; returns otherwise.
void RethrowWhenOutOfRoom() {
  try {
    throw;
  } catch (const EOutOfMemory&) {
    throw;
  } catch (...) {  // NOLINT(bugprone-empty-catch): any other error is the caller's to judge
  }
}

// Whether Expression reads as a term's whole value, as it reads alone: a well-formed run of
// tokens (lists balanced, no ")" that would end the term, no comment that would swallow its
// ")"), whose first token is no "(" (a value that begins with one is a point list or a call).
bool ReadsAsOneValue(const std::string& Expression) {
  try {
    TFuzzyLogicTokenStream Stream(std::make_unique<TKVStringStream>(Expression), nullptr);
    std::string CommentText;
    AppendCodePoint(CommentText, Stream.GetCommentChar());
    std::int32_t Depth = 0;
    for (bool First = true;; First = false) {
      Intf<IFuzzyStreamToken> T = Stream.NextToken();
      if (T->GetWhitespace().find(CommentText) != std::string::npos) return false;
      const std::int32_t Kind = T->GetDataType();
      if (Kind == fstNone) return Depth == 0;
      if (Kind == U'(') {
        if (First) return false;
        ++Depth;
      } else if (Kind == U')' && --Depth < 0) {
        return false;
      }
    }
  } catch (const Exception&) {
    RethrowWhenOutOfRoom();
    return false;  // a string without its end, nesting beyond the lexer's limit
  }
}

TFuzzyVariable* VariableOf(TFuzzyVariable* V) { return V; }
IFuzzyVariable* VariableOf(const Intf<IFuzzyVariable>& V) { return V.get(); }

// The terms of one variable read back as they print, into a variable of a logic component of
// its own, with a parser of its own that has no handlers: what the reader of the printed text
// will make of each term, with the logic's settings that reading depends on (the number of
// points of a curve, the bindings).
template <typename TForm>
class TReadBack {
 public:
  using TSet = typename TForm::TSet;

  TReadBack(const TCustomFuzzyLogic* Printing, TFzyFloat Minimum, TFzyFloat Maximum) {
    FLogic.SetAutoTerms(false);
    if (Printing != nullptr) {
      FLogic.SetNumFunctionValues(Printing->GetNumFunctionValues());
      FLogic.SetVariables(Printing->GetVariables());
    }
    FLogic.SetParser(&FParser);
    FParser.SetFuzzyLogic(&FLogic);
    FVariable = TForm::NewReadVariable(FParser, FLogic);
    // As the range clause sets them.
    Variable()->SetMinimum(AsRead(Minimum));
    Variable()->SetMaximum(AsRead(Maximum));
  }
  TReadBack(const TReadBack&) = delete;
  TReadBack& operator=(const TReadBack&) = delete;

  // The value Set prints with, as the next term of the variable; the term is read back here.
  std::string Value(const TSet* Set) {
    const std::string& Name = Set->GetName();
    if (Set->GetSetType() == fstUserDefined) {
      // An expression read back writes its own text, which may differ (the number "2.5000"
      // reads back as "2.5"): that text is tried next, and when it reads back as itself and
      // as the set, it is what prints.
      std::string Expression = Set->GetExpression();
      for (int Attempt = 0; Attempt < 2 && !Expression.empty(); ++Attempt) {
        std::string Written;
        if (ExpressionReadsBack(Set, Expression, Name, Written)) return Expression;
        if (Written.empty() || Written == Expression) break;
        Expression = std::move(Written);
      }
    } else {
      const TShapeCall Call = ShapeCall<TForm>(Set);
      if (!Call.Text.empty() && CallReadsBack(Set, Call, Name)) return Call.Text;
    }
    const std::vector<TPoint> Points = PointsAsWritten<TForm>(Set);
    ReadTerm(Name, [&Points](typename TForm::TSet* Read) {
      for (const TPoint& P : Points) TForm::AddPoint(Read, P.X, P.Y);
    });
    return PointListText(Points);
  }

 private:
  auto Variable() const { return VariableOf(FVariable); }

  // A term of the variable named as the reader names the term Name, its points made by Make
  // as the reader makes them, Defined; none when the model refuses it (and nothing of it
  // stays).
  template <typename TMake>
  typename TForm::TSetRef ReadTerm(const std::string& Name, TMake&& Make) {
    typename TForm::TSetRef Read{};
    try {
      Read = TForm::NewTermSet(FParser, Variable());
      Make(TForm::Raw(Read));
      TForm::NameTerm(Variable(), TForm::Raw(Read), NameAsRead(Name));
      Read->SetDefined(true);
      return Read;
    } catch (const Exception&) {
      if (Read) TForm::DropReadSet(Variable(), TForm::Raw(Read));
      RethrowWhenOutOfRoom();
      return {};
    }
  }

  // Whether Call reads back as Set: the points the function makes in the variable are Set's,
  // and they print as that same call. A call that reads back stays, as the term.
  bool CallReadsBack(const TSet* Set, const TShapeCall& Call, const std::string& Name) {
    const std::int32_t Num = FLogic.GetNumFunctionValues();
    typename TForm::TSetRef Read =
        ReadTerm(Name, [&Call, Num](typename TForm::TSet* Made) { ApplyCall(Call, *Made, Num); });
    if (!Read) return false;
    if (SamePoints<TForm>(TForm::Raw(Read), Set) && ShapeCall<TForm>(TForm::Raw(Read)).Text == Call.Text) return true;
    TForm::DropReadSet(Variable(), TForm::Raw(Read));
    return false;
  }

  // Whether Expression, the value of a term named Name, reads back as Set: a new set (a value
  // that gives a term renames it) with Set's points, of no shape, that writes Expression
  // again. Written receives the expression the set read writes. A set that reads back stays,
  // as the term.
  bool ExpressionReadsBack(const TSet* Set, const std::string& Expression, const std::string& Name,
                           std::string& Written) {
    if (!ReadsAsOneValue(Expression)) return false;
    typename TForm::TSetRef Read{};
    try {
      Read = FParser.EvalFuzzyExpression(Variable(), Expression);
    } catch (const Exception&) {
      RethrowWhenOutOfRoom();
      return false;
    }
    // Every term here is Defined, and every set an evaluation makes is not.
    if (!Read || Read->GetDefined()) return false;
    Written = Read->GetExpression();
    // A set of a shape (a lone number reads as a spike, a triangle) prints by its shape: it
    // would not print as Expression again.
    if (Written == Expression && Read->GetSetType() == fstUserDefined && SamePoints<TForm>(TForm::Raw(Read), Set)) {
      try {
        TForm::NameTerm(Variable(), TForm::Raw(Read), NameAsRead(Name));
        Read->SetDefined(true);
        return true;
      } catch (const Exception&) {
        // The set read goes below, with any error but a lack of room.
        try {
          RethrowWhenOutOfRoom();
        } catch (...) {
          TForm::DropEvaluated(TForm::Raw(Read));
          throw;
        }
      }
    }
    TForm::DropEvaluated(TForm::Raw(Read));
    return false;
  }

  typename TForm::TLogic FLogic{nullptr};
  TKVFuzzyLogicParser FParser{nullptr};
  typename TForm::TVariableHolder FVariable{};
};

// The range a set's points read back in: its variable's, or without one the span of its
// points.
template <typename TForm>
void ReadRange(const typename TForm::TSet* Set, TFzyFloat& Minimum, TFzyFloat& Maximum) {
  const Integer Count = TForm::PointCount(Set);
  if (TForm::HasVariable(Set)) {
    Minimum = TForm::RangeLow(Set);
    Maximum = TForm::RangeHigh(Set);
  } else if (Count > 0) {
    Minimum = TForm::PointX(Set, 0);
    Maximum = TForm::PointX(Set, Count - 1);
  } else {
    Minimum = 0;
    Maximum = 1;
  }
}

// "(term NAME ["COMMENT"] VALUE)"
std::string TermText(const std::string& Name, const std::string& Comment, const std::string& Value) {
  std::string R = "(term ";
  R += NameText(Name);
  R += ' ';
  if (!Comment.empty()) {
    R += QuotedText(Comment);
    R += ' ';
  }
  R += Value;
  R += ')';
  return R;
}

}  // namespace

template <typename TForm>
std::string TKVFuzzyLogicParser::PrettyPrintSet(const typename TForm::TSet* FuzzySet, bool AsDefinition) {
  if (FuzzySet == nullptr) return {};
  const std::string& Name = FuzzySet->GetName();
  const bool Named = !Name.empty() && Name != SEmptyFuzzy;
  if (!AsDefinition) return Named ? Name : TForm::UnnamedValueText(FuzzySet);

  // The terms before it read first, as they print, for an expression to be read over them.
  TFzyFloat Minimum = 0;
  TFzyFloat Maximum = 1;
  ReadRange<TForm>(FuzzySet, Minimum, Maximum);
  TReadBack<TForm> Reader(GetFuzzyLogic(), Minimum, Maximum);
  for (const typename TForm::TConstSetRef& Term : TForm::TermsBefore(FuzzySet)) (void)Reader.Value(&*Term);
  const std::string Value = Reader.Value(FuzzySet);
  if (Named) return TermText(Name, FuzzySet->GetComment(), Value);
  // Without a name, only the comment and the value.
  const std::string& Comment = FuzzySet->GetComment();
  return Comment.empty() ? Value : QuotedText(Comment) + " " + Value;
}

template <typename TForm>
std::string TKVFuzzyLogicParser::PrettyPrintVariable(const typename TForm::TVariable* FuzzyVariable) {
  if (FuzzyVariable == nullptr) return {};
  const std::string I = IndentString();
  std::string R = "(deffuzzy " + NameText(FuzzyVariable->GetName()) + " " + kLineEnd;
  const std::string& Comment = FuzzyVariable->GetComment();
  if (!Comment.empty()) R += I + QuotedText(Comment) + kLineEnd;
  R += I + "(range " + Num2(FuzzyVariable->GetMinimum(), FuzzyVariable->GetMaximum()) + ")" + kLineEnd;
  const std::string& Units = FuzzyVariable->GetUnits();
  if (!Units.empty()) R += I + "(units " + UnitsText(Units) + ")" + kLineEnd;
  R += I + "(values " + kLineEnd;
  TReadBack<TForm> Reader(GetFuzzyLogic(), FuzzyVariable->GetMinimum(), FuzzyVariable->GetMaximum());
  // Every Defined set is a term, under its name, whatever it is: one without a name, or named
  // like the empty set, is written with that name as well, and reads back as it was.
  for (const typename TForm::TConstSetRef& Set : TForm::TermsInOrder(FuzzyVariable))
    R += I + I + TermText(Set->GetName(), Set->GetComment(), Reader.Value(&*Set)) + kLineEnd;
  R += I + ")" + kLineEnd;
  R += ")";
  return R;
}

std::string TKVFuzzyLogicParser::PrettyPrint(const TFuzzySet* FuzzySet, bool AsDefinition) {
  return PrettyPrintSet<detail::TCollectionForm>(FuzzySet, AsDefinition);
}

std::string TKVFuzzyLogicParser::PrettyPrint(IFuzzySet* FuzzySet, bool AsDefinition) {
  return PrettyPrintSet<detail::TInterfaceForm>(FuzzySet, AsDefinition);
}

std::string TKVFuzzyLogicParser::PrettyPrint(const TFuzzyVariable* FuzzyVariable) {
  return PrettyPrintVariable<detail::TCollectionForm>(FuzzyVariable);
}

std::string TKVFuzzyLogicParser::PrettyPrint(IFuzzyVariable* FuzzyVariable) {
  return PrettyPrintVariable<detail::TInterfaceForm>(FuzzyVariable);
}

}  // namespace tarnwick
