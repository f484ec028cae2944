// The number syntax of option values, menu columns and system variables:
// leading blanks are skipped; "$" and hex digits is hexadecimal; otherwise
// an optional sign, then "0x"/"0X" and hex digits, a leading "0" and octal
// digits, or decimal digits. Parsing stops at the first character that does
// not fit; text without digits gives 0.
#pragma once

#include <cstddef>
#include <string_view>

namespace zq {

struct ParsedNumber {
  long value = 0;
  size_t consumed = 0;   // characters used, leading blanks included; 0 = no number
  bool wrapped = false;  // the digits were more than an unsigned long holds (value wrapped)
};

ParsedNumber ParseNumber(std::string_view text);

// Convenience form that only returns the value.
long NumberValue(std::string_view text);

}  // namespace zq
