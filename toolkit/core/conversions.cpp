/*
 * Parses decimal and hexadecimal text into 32-bit integers and writes integers back as decimal.
 * TryStrToInt skips leading spaces and picks a parser by prefix, and both parsers build the value
 * in 64 bits. StrToInt and StrToIntDef only decide what a failure becomes: an exception or the
 * fallback.
 */
#include "toolkit/core/conversions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/exception.h"

namespace tk {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal: up to eight digits, taken as the bits of a signed 32-bit integer, so
// "$FFFFFFFF" is -1. Leading zeros do not count against the eight.
std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
    // Testing after every digit keeps value below 2^32 before the next step, so value * 16 + 15
    // cannot wrap 64 bits, however long the text.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > limit) return std::nullopt;
  }
  // Negated in 64 bits, because 2147483648 does not fit a signed 32-bit integer.
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::string_view rest = text.substr(i);
  if (rest.empty()) return std::nullopt;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return ParseHex(rest.substr(1));
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return ParseHex(rest.substr(2));
  // A sign goes with decimal only: "-$10" reaches ParseDecimal as "$10" and fails at the "$".
  if (rest[0] == '+' || rest[0] == '-') return ParseDecimal(rest.substr(1), rest[0] == '-');
  return ParseDecimal(rest, false);
}

std::int32_t StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) { return TryStrToInt(text).value_or(fallback); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace tk
