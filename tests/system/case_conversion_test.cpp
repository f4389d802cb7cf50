// CharUpperBuffA / CharLowerBuffA through the Linux table: Windows-1252 rules in place,
// whatever the process's C locale says.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "system/table.h"

namespace {

struct CaseRow {
  const char* name;
  std::string lower;
  std::string upper;
};

void PrintTo(const CaseRow& row, std::ostream* out) { *out << row.name; }

class CaseConversion : public ::testing::TestWithParam<CaseRow> {};

TEST_P(CaseConversion, ConvertsBothWaysInPlace) {
  const CaseRow& row = GetParam();
  std::string text = row.lower;
  EXPECT_EQ(sys::Sys().CharUpperBuffA(text.data(), static_cast<sys::DWORD>(text.size())), text.size());
  EXPECT_EQ(text, row.upper);
  text = row.upper;
  EXPECT_EQ(sys::Sys().CharLowerBuffA(text.data(), static_cast<sys::DWORD>(text.size())), text.size());
  EXPECT_EQ(text, row.lower);
}

INSTANTIATE_TEST_SUITE_P(Windows1252, CaseConversion,
                         ::testing::Values(CaseRow{"Ascii", "--noforce 12:30", "--NOFORCE 12:30"},
                                           CaseRow{"Latin1Letters", "\xE0\xE9\xF1\xF6\xFE", "\xC0\xC9\xD1\xD6\xDE"},
                                           CaseRow{"Cp1252Pairs", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
                                           // Signs between the letters, and bytes with no case at all, are left alone.
                                           CaseRow{"NonLetters", "\xD7\xF7 @[`{ \x80\xA9", "\xD7\xF7 @[`{ \x80\xA9"},
                                           CaseRow{"EmbeddedNul", std::string("a\0b", 3), std::string("A\0B", 3)}),
                         [](const auto& info) { return info.param.name; });

// Micro sign and sharp s have no single-byte capital: they stay in either direction.
TEST(CaseConversionOneWay, LettersWithoutPartnerStay) {
  std::string text = "\xB5\xDF";
  sys::Sys().CharUpperBuffA(text.data(), 2);
  EXPECT_EQ(text, "\xB5\xDF");
  sys::Sys().CharLowerBuffA(text.data(), 2);
  EXPECT_EQ(text, "\xB5\xDF");
}

TEST(CaseConversionOneWay, ConvertsOnlyTheGivenLength) {
  std::string text = "abcdef";
  EXPECT_EQ(sys::Sys().CharUpperBuffA(text.data(), 3), 3u);
  EXPECT_EQ(text, "ABCdef");
}

}  // namespace
