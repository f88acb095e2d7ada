// Tests of the study library's whole-number reader.

#include "WholeNumber.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

// Bounds are -3 and 10, and both are taken. A leading zero still reads as decimal, so "010" gives
// 10. Blanks, a plus sign, trailing text, a hex prefix, a fraction or a number past int's range
// are refused.
TEST(ReadWholeNumber, TakesOnlyAWholeTextOfDigitsInRange)
{
  const struct
  {
    const char *text;
    bool taken;
    int value;
  } cases[] = {
    { "7", true, 7 },    { "-3", true, -3 },
    { "10", true, 10 },  { "010", true, 10 },
    { "11", false, 0 },  { "-4", false, 0 },
    { "", false, 0 },    { " 7", false, 0 },
    { "7 ", false, 0 },  { "+7", false, 0 },
    { "7x", false, 0 },  { "0x7", false, 0 },
    { "7.0", false, 0 }, { "99999999999999999999", false, 0 },
  };
  for (const auto &c : cases)
  {
    int value = 0;
    EXPECT_EQ(quilor::ReadWholeNumber(c.text, -3, 10, value), c.taken) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"' << " leaves the value alone when refused";
  }
}

TEST(ReadWholeNumber, AnUnsignedNumberTakesNoSign)
{
  std::uint32_t value = 5;
  // "-0" is refused even though zero lies within 0 to 999999999: for an unsigned type the minus
  // sign alone refuses the text.
  EXPECT_FALSE(quilor::ReadWholeNumber<std::uint32_t>("-0", 0, 999999999, value));
  EXPECT_TRUE(quilor::ReadWholeNumber<std::uint32_t>("999999999", 0, 999999999, value));
  EXPECT_EQ(value, 999999999u);
}

} // namespace
