// Output in base 10, in bases up to 16 with digit characters and above 16
// with decimal groups, with fractions truncated in the base.

#include <gtest/gtest.h>

#include <string>

#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::num_from_text;
using test_support::num_text;

// Prints numbers through num_out and compares the exact characters, including the spaces between
// groups and the missing 0 before a point. Operands come from num_from_text, except for one zero
// made by a multiplication, which can carry a scale that parsing did not give it. The group
// printer is then tested alone, with a callback that gathers its characters.
TEST(num_out, prints_in_every_base) {
  struct row {
    const char *n;
    int32_t base;
    const char *text;
  };
  // Fraction digits are printed until the base's power reaches 10^scale: 0.75 in base 2 takes 7,
  // as 2^6 = 64 is below 100 and 2^7 = 128 is not. Above base 16 a group is as wide as base - 1 in
  // decimal, so base 101 pads to 3.
  constexpr row rows[] = {
      {"0", 10, "0"},
      {"0.000", 10, "0"},
      {"0.000", 16, "0"},
      {"0.000", 1000, "0"},
      {"-0.5", 10, "-.5"},
      {"12.340", 10, "12.340"},
      {"100", 10, "100"},
      {"0.5", 10, ".5"},
      {"-0.25", 10, "-.25"},
      {"255.5", 16, "FF.8"},
      {"10", 16, "A"},
      {"16", 16, "10"},
      {"-255", 16, "-FF"},
      {"0.1", 16, ".1"},
      {"0.75", 2, ".1100000"},
      {"0.5", 16, ".8"},
      {"5.00", 16, "5.00"},
      {"5", 2, "101"},
      {"0.1", 2, ".0001"},
      {"0.01", 2, ".0000001"},
      {"1234.5", 100, " 12 34.50"},
      {"5", 1000, " 005"},
      {"1005.5", 1000, " 001 005.500"},
      {"20", 17, " 01 03"},
      {"-20", 17, "- 01 03"},
      {"0.5", 17, ".08"},
      {"0.123", 100, ".12 30"},
      {"999", 3, "1101000"},
      {"-7.5", 8, "-7.40"},
      {"65535", 16, "FFFF"},
      {"0.999", 16, ".FFB"},
      {"1", 2147483647, " 0000000001"},
      {"4294967296", 65536, " 00001 00000 00000"},
      {"0.5", 101, ".050"},
      {"12345678901234567890", 20, " 07 10 14 01 12 14 02 01 11 15 16 00 19 14 10"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.n) + " base " + std::to_string(r.base));
    EXPECT_EQ(num_text(num_from_text(r.n), r.base), r.text);
  }
}

TEST(num_out, prints_zeros_made_by_operations_as_0) {
  arbnum z;
  // The product -.0001 is cut to a zero that keeps scale 2, yet neither a sign nor .00 may be
  // printed.
  num_multiply(num_from_text("-0.01"), num_from_text("0.01"), &z, 2);
  for (int32_t base : {2, 10, 16, 17, 1000}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(num_text(z, base), "0");
  }
}

TEST(num_out_group, pads_to_the_width) {
  struct row {
    long value;
    int width;
    bool leading_space;
    const char *text;
  };
  // The width is a minimum that doesn't count the leading space, so 1234 at width 2 keeps all its
  // digits.
  constexpr row rows[] = {
      {5, 3, true, " 005"}, {5, 3, false, "005"}, {1234, 2, true, " 1234"},  // wider than width
      {0, 2, false, "00"},  {99, 2, true, " 99"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.value);
    std::string text;
    // The lambda below captures nothing, so it can reach the row's string only through a variable
    // with static storage.
    static std::string *sink;
    // Set again for each row, since text is destroyed at the end of the loop body.
    sink = &text;
    num_out_group(r.value, r.width, r.leading_space,
                  [](int c) { sink->push_back(static_cast<char>(c)); });
    EXPECT_EQ(text, r.text);
  }
}

}  // namespace
}  // namespace number
