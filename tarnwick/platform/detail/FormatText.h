// What the three sources of formatting share: the directive interpreter (Format.cpp) writes its
// numbers as float to text (FloatToText.cpp) lays them out, and all three, text to number
// (TextToNumber.cpp) too, raise EConvertError with messages filled alike. Internal to the
// platform library.
#ifndef TARNWICK_PLATFORM_DETAIL_FORMATTEXT_H_
#define TARNWICK_PLATFORM_DETAIL_FORMATTEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "tarnwick/platform/Format.h"
#include "tarnwick/platform/ResStrings.h"

namespace tarnwick::detail {

// Raises EConvertError with the message Res, its first "%s" replaced by Arg.
[[noreturn]] void RaiseConvert(const TResString& Res, std::string_view Arg);

// The digits of Value in Base 10 or 16 (upper-case letters).
std::string UnsignedDigits(std::uint64_t Value, int Base);
// Appends Value with Precision decimals, as %f writes it, or as %n with Thousands.
void AppendFixed(std::string& Out, double Value, int Precision, const TFormatSettings& Settings, bool Thousands);
// Value as %e and as %g write it with Precision significant digits.
std::string ScientificText(double Value, int Precision, const TFormatSettings& Settings);
std::string GeneralText(double Value, int Precision, const TFormatSettings& Settings);

}  // namespace tarnwick::detail

#endif  // TARNWICK_PLATFORM_DETAIL_FORMATTEXT_H_
