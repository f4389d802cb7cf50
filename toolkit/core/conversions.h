// Integer conversions of a control's text, and decimal text out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// A number is: leading spaces, then an optional sign and decimal digits, or one of the
// prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits; nothing after; 32-bit range.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Strict: raises EConvertError for a text that is not a number.
std::int32_t StrToInt(std::string_view text);

// Defaulted: a text that is not a number yields the default.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

// Plain decimal text: minus sign when negative, no leading zeros.
std::string IntToStr(std::int64_t value);

}  // namespace tk
