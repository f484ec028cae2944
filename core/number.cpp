#include "core/number.h"

#include <cctype>
#include <climits>

namespace zq {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above each base used here, so the one comparison in Digits rejects foreign characters
  // and too large digits alike.
  return 99;
}

// Accumulates digits of `base` from text[pos]; wraps like an unsigned long
// instead of overflowing (and says so in `wrapped`). Returns the position
// after the last digit.
size_t Digits(std::string_view text, size_t pos, int base, unsigned long& value, bool& wrapped) {
  while (pos < text.size() && DigitValue(text[pos]) < base) {
    // The builtins leave the wrapped result and say whether it wrapped.
    const bool timesWrapped = __builtin_mul_overflow(value, static_cast<unsigned long>(base), &value);
    const bool plusWrapped =
        __builtin_add_overflow(value, static_cast<unsigned long>(DigitValue(text[pos])), &value);
    if (timesWrapped || plusWrapped) wrapped = true;
    ++pos;
  }
  return pos;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;

  unsigned long value = 0;
  bool wrapped = false;
  if (pos < text.size() && text[pos] == '$') {
    size_t end = Digits(text, pos + 1, 16, value, wrapped);
    if (end == pos + 1) return {};
    return {static_cast<long>(value), end, wrapped};
  }

  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  size_t end;
  if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
      DigitValue(pos + 2 < text.size() ? text[pos + 2] : 'g') < 16) {
    end = Digits(text, pos + 2, 16, value, wrapped);
  } else if (pos < text.size() && text[pos] == '0') {
    end = Digits(text, pos, 8, value, wrapped);
  } else {
    end = Digits(text, pos, 10, value, wrapped);
    if (end == pos) return {};
  }
  long result = static_cast<long>(value);
  if (negative) result = static_cast<long>(0UL - value);
  return {result, end, wrapped};
}

long NumberValue(std::string_view text) { return ParseNumber(text).value; }

}  // namespace zq
