// The classes of ASCII characters that the platform's readers of text test for: decimal and
// hexadecimal digits and the characters of a name. Internal to the platform library.
#ifndef TARNWICK_PLATFORM_DETAIL_CHARS_H_
#define TARNWICK_PLATFORM_DETAIL_CHARS_H_

#include <algorithm>
#include <string_view>

namespace tarnwick::detail {

inline bool IsDigit(char C) noexcept { return C >= '0' && C <= '9'; }

// The value of the hexadecimal digit C (either case), or -1 when C is none.
inline int HexDigitValue(char C) noexcept {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

inline bool IsIdentStart(char C) noexcept { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
inline bool IsIdentChar(char C) noexcept { return IsIdentStart(C) || IsDigit(C); }

// A name: a letter or underscore, then letters, digits and underscores.
inline bool IsIdent(std::string_view S) noexcept {
  if (S.empty() || !IsIdentStart(S.front())) return false;
  return std::all_of(S.begin() + 1, S.end(), IsIdentChar);
}

}  // namespace tarnwick::detail

#endif  // TARNWICK_PLATFORM_DETAIL_CHARS_H_
