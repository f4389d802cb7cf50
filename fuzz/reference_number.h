// A field's number, read by its grammar a second way, for the fuzz targets to hold the conversion
// against: leading spaces, then an optional sign and decimal digits, or "$", "x", "X", "0x",
// "0X" and hexadecimal digits; nothing after. Decimal within signed 32 bits; hexadecimal up to
// eight significant digits (leading zeros do not count), taken as the bits of a signed 32-bit
// integer. Digit strings are compared as text against the limits instead of being
// accumulated, so the reference cannot share an overflow slip with the code under test.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace moxel::fuzz {

inline std::optional<std::int32_t> ReferenceNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view s = text.substr(first);

  bool hex = false;
  bool negative = false;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    hex = true;
    s.remove_prefix(2);
  } else if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
    hex = true;
    s.remove_prefix(1);
  } else if (s.starts_with('+') || s.starts_with('-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  if (s.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t significant = s.find_first_not_of('0');
  const std::string_view digits = significant == std::string_view::npos ? "" : s.substr(significant);

  if (hex) {
    if (digits.size() > 8) return std::nullopt;
    std::uint32_t bits = 0;
    for (char c : digits) {
      const char* table = "0123456789abcdef";
      const char lower = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
      bits = (bits << 4) | static_cast<std::uint32_t>(std::strchr(table, lower) - table);
    }
    return std::bit_cast<std::int32_t>(bits);
  }
  const std::string_view limit = negative ? "2147483648" : "2147483647";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace moxel::fuzz
