/*
 * Pins down which texts count as whole numbers and how numbers are written back as text. Each row
 * of the table goes through both the strict conversion, which throws on a bad text, and the one
 * that returns a given default instead, so the two cannot drift apart in what they accept.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/core/conversions.h"
#include "toolkit/core/exception.h"

namespace {

struct NumberCase {
  // For a text that is not a number, value is ignored.
  const char* text;
  bool isNumber;
  int value;
};

class FieldNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FieldNumber, StrictAndDefaulted) {
  const NumberCase& c = GetParam();
  if (c.isNumber) {
    EXPECT_EQ(tk::StrToInt(c.text), c.value);
    // The default, -1, is also the true value of "$FFFFFFFF"; for that row only the strict call
    // above proves that the text was accepted.
    EXPECT_EQ(tk::StrToIntDef(c.text, -1), c.value);
  } else {
    EXPECT_THROW(tk::StrToInt(c.text), tk::EConvertError);
    EXPECT_EQ(tk::StrToIntDef(c.text, -1), -1);
  }
}

// Leading blanks are skipped, but not a tab or a trailing blank. Hexadecimal takes all 32 bits, so
// "$FFFFFFFF" becomes -1, while decimal stops at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Grammar, FieldNumber,
    ::testing::Values(NumberCase{"7", true, 7}, NumberCase{"07", true, 7}, NumberCase{" 7", true, 7},
                      NumberCase{"   +7", true, 7}, NumberCase{"-0", true, 0}, NumberCase{"-12", true, -12},
                      NumberCase{"$F", true, 15}, NumberCase{"$f", true, 15}, NumberCase{"x1f", true, 31},
                      NumberCase{"X1F", true, 31}, NumberCase{"0x10", true, 16}, NumberCase{"0X10", true, 16},
                      NumberCase{"$FFFFFFFF", true, -1}, NumberCase{"$7FFFFFFF", true, 2147483647},
                      NumberCase{"2147483647", true, 2147483647}, NumberCase{"-2147483648", true, INT32_MIN},
                      // not numbers
                      NumberCase{"", false, 0}, NumberCase{"   ", false, 0}, NumberCase{"+", false, 0},
                      NumberCase{"-", false, 0}, NumberCase{"7 ", false, 0}, NumberCase{"7a", false, 0},
                      NumberCase{"$", false, 0}, NumberCase{"0x", false, 0}, NumberCase{"x", false, 0},
                      NumberCase{"- 5", false, 0}, NumberCase{"\t5", false, 0}, NumberCase{"+$F", false, 0},
                      NumberCase{"$G", false, 0}, NumberCase{"2147483648", false, 0},
                      NumberCase{"-2147483649", false, 0}, NumberCase{"$100000000", false, 0},
                      NumberCase{"99999999999999999999", false, 0}, NumberCase{"5\xE9", false, 0}));

TEST(DecimalText, PlainWithMinusAndNoLeadingZeros) {
  EXPECT_EQ(tk::IntToStr(0), "0");
  EXPECT_EQ(tk::IntToStr(59), "59");
  EXPECT_EQ(tk::IntToStr(-1), "-1");
  EXPECT_EQ(tk::IntToStr(65535), "65535");
}

}  // namespace
