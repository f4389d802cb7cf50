// A field's number: the strict and the defaulted conversion of a control's text, and decimal
// text out. The text of a time field is whatever the user typed or the command line carried,
// so every byte sequence must convert or fail cleanly, and agree with the grammar:
//   leading spaces, then an optional sign and decimal digits, or "$", "x", "X", "0x", "0X"
//   and hexadecimal digits; nothing after; decimal within signed 32 bits, hexadecimal up
//   to eight significant digits taken as the bits of a signed 32-bit integer.
// The reference (reference_number.h) is written from that grammar alone, so an overflow slip
// or a misread prefix in either one shows up as a disagreement.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/reference_number.h"
#include "toolkit/core/conversions.h"
#include "toolkit/core/exception.h"

namespace {

std::string Describe(std::string_view text, std::optional<std::int32_t> got, std::optional<std::int32_t> want) {
  auto show = [](std::optional<std::int32_t> v) { return v ? std::to_string(*v) : std::string("(not a number)"); };
  return "text '" + std::string(text) + "': got " + show(got) + ", expected " + show(want);
}

std::string PrintfDecimal(std::int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
  return buffer;
}

void CheckText(std::string_view text, std::int32_t fallback) {
  const std::optional<std::int32_t> expected = moxel::fuzz::ReferenceNumber(text);
  const std::optional<std::int32_t> got = tk::TryStrToInt(text);
  FUZZ_CHECK(got == expected, Describe(text, got, expected));

  // The strict conversion fails exactly when the text is not a number, and only with the
  // conversion error, which the validation absorbs; any other exception escapes this target.
  try {
    const std::int32_t value = tk::StrToInt(text);
    FUZZ_CHECK(expected && value == *expected, Describe(text, value, expected));
  } catch (const tk::EConvertError&) {
    FUZZ_CHECK(!expected, Describe(text, std::nullopt, expected));
  }
  FUZZ_CHECK(tk::StrToIntDef(text, fallback) == expected.value_or(fallback), Describe(text, got, expected));
  FUZZ_CHECK(tk::StrToIntDef(text, -1) == expected.value_or(-1), Describe(text, got, expected));

  // Leading spaces never matter; a trailing one always spoils the number.
  const std::string padded = " " + std::string(text);
  FUZZ_CHECK(tk::TryStrToInt(padded) == expected, Describe(padded, tk::TryStrToInt(padded), expected));
  const std::string trailing = std::string(text) + " ";
  FUZZ_CHECK(!tk::TryStrToInt(trailing), Describe(trailing, tk::TryStrToInt(trailing), std::nullopt));

  // What the countdown writes back into a field must read as the same number.
  if (expected) {
    const std::string written = tk::IntToStr(*expected);
    FUZZ_CHECK(tk::TryStrToInt(written) == expected, Describe(written, tk::TryStrToInt(written), expected));
  }
}

void CheckDecimalOut(std::int64_t value) {
  const std::string text = tk::IntToStr(value);
  FUZZ_CHECK(text == PrintfDecimal(value), text + " for " + PrintfDecimal(value));
  const bool fits = value >= INT32_MIN && value <= INT32_MAX;
  const std::optional<std::int32_t> back = tk::TryStrToInt(text);
  FUZZ_CHECK(fits ? back == static_cast<std::int32_t>(value) : !back, "reading back " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The first eight bytes double as a 64-bit number for the decimal writer, and as a
  // fallback that is not -1, so a conversion that ignores its default shows.
  std::int64_t number = 0;
  if (size > 0) std::memcpy(&number, data, size < sizeof number ? size : sizeof number);
  CheckDecimalOut(number);
  CheckDecimalOut(static_cast<std::int32_t>(number));
  CheckText(text, static_cast<std::int32_t>(number));
  return 0;
}
