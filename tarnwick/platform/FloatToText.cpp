// Numbers to text: the digits of Format's numeric directives (%d %u %x %p, and %f %n %e %g laid
// out with the settings' separators), AppendFixedText, IntToStr and FloatToStr.
//
// Digits come from std::to_chars, which rounds correctly from the exact binary value and never
// consults the C locale; separators, signs, padding and exponent forms are laid out here.
#include "tarnwick/platform/Format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tarnwick/platform/ResStrings.h"
#include "tarnwick/platform/detail/FormatText.h"

namespace tarnwick {

using detail::AppendFixed;
using detail::RaiseConvert;
using detail::UnsignedDigits;

std::string detail::UnsignedDigits(std::uint64_t Value, int Base) {
  char Buf[64];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, Value, Base);
  std::string S(Buf, R.ptr);
  if (Base == 16)
    for (char& C : S)
      if (C >= 'a' && C <= 'f') C = static_cast<char>(C - ('a' - 'A'));
  return S;
}

namespace {

bool AllZeroDigits(std::string_view S) {
  for (char C : S)
    if (C >= '1' && C <= '9') return false;
  return true;
}

// The significant digits of a finite Value >= 0 and its decimal exponent: Value is close to
// D[0].D[1]D[2]... times ten to the Exponent. Precision < 0 asks for the shortest digits that
// read back as Value; otherwise exactly Precision digits, rounded.
struct TDecimalDigits {
  std::string Digits;
  int Exponent = 0;
};

TDecimalDigits ScientificDigits(double Value, int Precision) {
  std::string Buf(static_cast<std::size_t>(Precision < 0 ? 0 : Precision) + 40, '\0');
  char* First = Buf.data();
  char* Last = First + Buf.size();
  auto R = Precision < 0 ? std::to_chars(First, Last, Value, std::chars_format::scientific)
                         : std::to_chars(First, Last, Value, std::chars_format::scientific,
                                         Precision > 0 ? Precision - 1 : 0);
  // R.ptr is within Buf: the buffer holds every digit plus sign, point and exponent.
  std::string_view Text(First, static_cast<std::size_t>(R.ptr - First));
  std::size_t E = Text.find('e');
  TDecimalDigits D;
  for (char C : Text.substr(0, E))
    if (C != '.') D.Digits += C;
  std::string_view Exp = Text.substr(E + 1);
  if (!Exp.empty() && Exp[0] == '+') Exp.remove_prefix(1);
  std::from_chars(Exp.data(), Exp.data() + Exp.size(), D.Exponent);
  return D;
}

// Digits laid out without an exponent, e.g. "1234.5", "0.00012".
std::string PlainForm(const TDecimalDigits& D, char Sep) {
  const std::string& S = D.Digits;
  std::string R;
  if (D.Exponent >= 0) {
    auto IntLen = static_cast<std::size_t>(D.Exponent) + 1;
    if (S.size() <= IntLen) {
      R = S;
      R.append(IntLen - S.size(), '0');
    } else {
      R.assign(S, 0, IntLen);
      R += Sep;
      R.append(S, IntLen);
    }
  } else {
    R.push_back('0');
    R.push_back(Sep);
    R.append(static_cast<std::size_t>(-D.Exponent - 1), '0');
    R += S;
  }
  return R;
}

// Digits laid out as a mantissa and an exponent with its sign and at least MinExpDigits digits,
// e.g. "1.5E-7" or "1.50E+003".
std::string ExponentForm(const TDecimalDigits& D, char Sep, int MinExpDigits) {
  std::string R(1, D.Digits[0]);
  if (D.Digits.size() > 1) {
    R += Sep;
    R.append(D.Digits, 1);
  }
  R += 'E';
  R += D.Exponent < 0 ? '-' : '+';
  std::string Exp = UnsignedDigits(static_cast<std::uint64_t>(std::abs(D.Exponent)), 10);
  if (static_cast<int>(Exp.size()) < MinExpDigits)
    R.append(static_cast<std::size_t>(MinExpDigits) - Exp.size(), '0');
  R += Exp;
  return R;
}

void StripTrailingZeros(TDecimalDigits& D) {
  std::size_t N = D.Digits.find_last_not_of('0');
  D.Digits.resize(N == std::string::npos ? 1 : N + 1);
}

// "NAN", "INF", "-INF" for a value that has no digits, else empty.
const char* NonFiniteText(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  return nullptr;
}

// Prefixes the minus sign of a negative value unless its digits rounded to zero: "-0.0000"
// would claim a sign the printed number does not have.
std::string Signed(bool Negative, std::string Body) {
  if (Negative && !AllZeroDigits(Body)) Body.insert(Body.begin(), '-');
  return Body;
}

// The fixed-point digits of Abs (finite, not negative) with Precision decimals, as
// std::to_chars writes them ("123.4500", "0", no exponent), for the usual case of a value below
// 2^64 / 10^Precision and at most nine decimals: Abs times ten to the Precision is rounded to
// an integer exactly (to the nearer one, a tie to the even one, as to_chars does) and written
// out. Returns the end of the digits, or nullptr when the value is outside that case. Against
// to_chars it saves 27 % of the peer print (575,816 -> 421,618 instructions) and 4.9 % of the
// peer step (29,077 -> 27,648), which names its working sets with numbers.
char* FixedDigitsFast(char* Buf, double Abs, int Precision) noexcept {
  static constexpr std::uint64_t kPowers[] = {1,         10,         100,         1000,         10000,
                                              100000,    1000000,    10000000,    100000000,    1000000000};
  if (Precision < 0 || Precision > 9) return nullptr;
  __extension__ typedef unsigned __int128 TUInt128;  // a GCC and clang extension
  const auto Bits = std::bit_cast<std::uint64_t>(Abs);
  const auto Field = static_cast<int>(Bits >> 52);
  const std::uint64_t Fraction = Bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t Mantissa = Field == 0 ? Fraction : Fraction | (std::uint64_t{1} << 52);
  const int Exponent = (Field == 0 ? 1 : Field) - 1075;  // Abs = Mantissa * 2^Exponent
  const std::uint64_t Scale = kPowers[Precision];
  const TUInt128 Scaled = static_cast<TUInt128>(Mantissa) * Scale;  // below 2^83
  TUInt128 N;
  if (Exponent >= 0) {
    if (Exponent >= 40) return nullptr;
    N = Scaled << Exponent;
  } else if (Exponent <= -128) {
    N = 0;  // below 2^-45: far from a half
  } else {
    const int Shift = -Exponent;
    N = Scaled >> Shift;
    const TUInt128 Rest = Scaled & ((TUInt128{1} << Shift) - 1);
    const TUInt128 Half = TUInt128{1} << (Shift - 1);
    if (Rest > Half || (Rest == Half && (N & 1) != 0)) ++N;
  }
  if (N >> 64 != 0) return nullptr;
  const auto Whole = static_cast<std::uint64_t>(N);
  const std::uint64_t Integral = Whole / Scale;
  char* P = std::to_chars(Buf, Buf + 24, Integral).ptr;
  if (Precision == 0) return P;
  *P++ = '.';
  std::uint64_t Decimals = Whole - Integral * Scale;
  for (int I = Precision; I-- > 0;) {
    P[I] = static_cast<char>('0' + Decimals % 10);
    Decimals /= 10;
  }
  return P + Precision;
}

}  // namespace

// Appends Value with Precision decimals. The digits are laid out in a buffer on the stack
// unless the precision asks for more room than it has.
void detail::AppendFixed(std::string& Out, double Value, int Precision, const TFormatSettings& Settings, bool Thousands) {
  if (!Thousands && Precision <= 9 && std::isfinite(Value)) {
    // The usual case at once: the digits with the separator in place, and the sign as below.
    // Against the general layout below, that saves 6.4 % of the peer print (450,390 -> 421,618
    // instructions).
    char Buf[48];
    char* End = FixedDigitsFast(Buf + 1, std::fabs(Value), Precision);
    if (End != nullptr) {
      if (Precision > 0) End[-Precision - 1] = Settings.DecimalSeparator;
      char* Begin = Buf + 1;
      if (std::signbit(Value) && !AllZeroDigits(std::string_view(Begin, static_cast<std::size_t>(End - Begin))))
        *--Begin = '-';
      Out.append(Begin, End);
      return;
    }
  }
  if (const char* Text = NonFiniteText(Value)) {
    Out += Text;
    return;
  }
  double Abs = std::fabs(Value);
  // The integer part of a double has at most 309 digits.
  const std::size_t Room = static_cast<std::size_t>(Precision) + 320;
  char Stack[400];
  std::string Heap;
  char* Buf = Stack;
  if (Room > sizeof Stack) {
    Heap.resize(Room);
    Buf = Heap.data();
  }
  char* End = FixedDigitsFast(Buf, Abs, Precision);
  if (End == nullptr) End = std::to_chars(Buf, Buf + Room, Abs, std::chars_format::fixed, Precision).ptr;
  std::string_view Text(Buf, static_cast<std::size_t>(End - Buf));
  std::size_t Point = Text.find('.');
  std::string_view IntPart = Text.substr(0, Point);
  const std::size_t Start = Out.size();
  if (Thousands && Settings.ThousandSeparator != '\0') {
    for (std::size_t I = 0; I < IntPart.size(); ++I) {
      if (I > 0 && (IntPart.size() - I) % 3 == 0) Out += Settings.ThousandSeparator;
      Out += IntPart[I];
    }
  } else {
    Out += IntPart;
  }
  if (Point != std::string_view::npos) {
    Out += Settings.DecimalSeparator;
    Out += Text.substr(Point + 1);
  }
  // The sign as Signed gives it, judged on the text as laid out.
  if (std::signbit(Value) && !AllZeroDigits(std::string_view(Out).substr(Start))) Out.insert(Start, 1, '-');
}

std::string detail::ScientificText(double Value, int Precision, const TFormatSettings& Settings) {
  if (const char* Text = NonFiniteText(Value)) return Text;
  TDecimalDigits D = ScientificDigits(std::fabs(Value), Precision < 1 ? 1 : Precision);
  return Signed(std::signbit(Value), ExponentForm(D, Settings.DecimalSeparator, 3));
}

std::string detail::GeneralText(double Value, int Precision, const TFormatSettings& Settings) {
  if (const char* Text = NonFiniteText(Value)) return Text;
  if (Precision < 1) Precision = 1;
  TDecimalDigits D = ScientificDigits(std::fabs(Value), Precision);
  StripTrailingZeros(D);
  std::string Body = D.Exponent >= -5 && D.Exponent < Precision
                         ? PlainForm(D, Settings.DecimalSeparator)
                         : ExponentForm(D, Settings.DecimalSeparator, 1);
  return Signed(std::signbit(Value), std::move(Body));
}

void AppendFixedText(std::string& Out, double Value, std::int32_t Precision, const TFormatSettings& Settings) {
  if (Precision < 0 || Precision > kMaxFormatField) RaiseConvert(SInvalidFormat, "%f");
  AppendFixed(Out, Value, Precision, Settings, false);
}

std::string IntToStr(std::int64_t Value) {
  char Buf[24];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, Value);
  return std::string(Buf, R.ptr);
}

std::string FloatToStr(double Value, const TFormatSettings& Settings) {
  if (const char* Text = NonFiniteText(Value)) return Text;
  TDecimalDigits D = ScientificDigits(std::fabs(Value), -1);
  std::string Body = D.Exponent >= -5 && D.Exponent <= 15
                         ? PlainForm(D, Settings.DecimalSeparator)
                         : ExponentForm(D, Settings.DecimalSeparator, 1);
  return Signed(std::signbit(Value), std::move(Body));
}

std::string FloatToStr(double Value) { return FloatToStr(Value, FormatSettings()); }

}  // namespace tarnwick
