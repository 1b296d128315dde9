// Truncating multiplication, division and remainder: result scales, signs of
// zeros, every normalisation of the divisor, zero divisors, aliasing.

#include <gtest/gtest.h>

#include <string>

#include "number/number.h"
#include "number/reference/reference.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::normal_form_fault;
using test_support::num_from_text;
using test_support::num_text_scale;

// One case shared by the three table tests below: a and b become numbers through num_from_text,
// the operation runs at scale, and the outcome is compared as one string. Because result carries
// the scale after the colon, "2:0" and "2.0:1" are different outcomes although their values are
// equal.
struct row {
  const char *a;
  const char *b;
  int32_t scale;
  const char *result;  // text:scale
};

// The expected scale is min(scale of a + scale of b, max(requested, scale of a, scale of b)). For
// -1.999 * 9.99 at scale 1 that is min(5, max(1, 3, 2)) = 3, so the exact -19.97001 is cut to
// -19.970.
TEST(num_multiply, keeps_the_scale_rule_and_truncates) {
  constexpr row rows[] = {
      {"1.5", "1.5", 0, "2.2:1"},   // at least the larger operand scale
      {"1.5", "1.5", 5, "2.25:2"},  // never more than the exact product
      {"1.25", "4", 0, "5.00:2"},
      {"12", "3", 10, "36:0"},
      {"12", "3", 0, "36:0"},  // made with length 3, ends with length 2
      {"25", "4", 0, "100:0"},
      {"0.5", "0.5", 0, ".2:1"},
      {"0.1", "0.1", 0, "0:1"},  // zero with the plus sign
      {"-0.01", "0.01", 2, "0:2"},
      {"-2", "3", 0, "-6:0"},
      {"-2", "-3", 0, "6:0"},
      {"0.999", "0.999", 3, ".998:3"},  // .998001 cut, not rounded
      {"0.999", "0.999", 4, ".9980:4"},
      {"-1.999", "9.99", 1, "-19.970:3"},
      {"99999999", "99999999", 0, "9999999800000001:0"},
      {"123.456", "0", 2, "0:3"},
      {"0.00001", "0.00001", 3, "0:5"},
      {"31.4159", "2.71828", 3, "85.39721:5"},  // 85.397212652 cut
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " * " + r.b + " scale " + std::to_string(r.scale));
    arbnum p;
    num_multiply(num_from_text(r.a), num_from_text(r.b), &p, r.scale);
    EXPECT_EQ(num_text_scale(p), r.result);
    // An empty string means no fault was found; comparing with it makes a failure print the fault
    // itself.
    EXPECT_EQ(normal_form_fault(p), "");
  }
}

// Unlike a product, a quotient has exactly the requested scale, whatever the operands carry:
// 1.2345 / 1 at scale 2 gives 1.23. The norms noted in the rows equal 10 / (leading divisor digit
// + 1) in integer division, so 2 gives 10 / 3 = 3.
TEST(num_divide, truncates_to_the_scale) {
  constexpr row rows[] = {
      {"7", "2", 0, "3:0"},
      {"-7", "2", 0, "-3:0"},
      {"1", "3", 5, ".33333:5"},
      {"2", "3", 3, ".666:3"},  // no rounding
      {"1", "1000", 2, "0:2"},  // quotient known to be zero
      {"1", "0.5", 0, "2:0"},
      {"1", "0.50", 0, "2:0"},  // the divisor's trailing zero plays no part
      {"1.2345", "1", 2, "1.23:2"},
      {"-1", "3", 0, "0:0"},         // zero with the plus sign
      {"100", "19", 3, "5.263:3"},   // divisor digit 1: norm 5
      {"100", "29", 3, "3.448:3"},   // norm 3
      {"100", "49", 3, "2.040:3"},   // norm 2
      {"100", "99", 3, "1.010:3"},   // norm 1
      {"0.05", "0.005", 0, "10:0"},  // divisor .005 shifts to the digit 5
      {"12", "-0.3", 1, "-40.0:1"},
      {"1", "7", 20, ".14285714285714285714:20"},
      {"999999999999", "999999", 0, "1000001:0"},
      {"123456789", "0.000001", 0, "123456789000000:0"},
      {"0", "7", 3, "0:3"},
      {"10", "3.333", 4, "3.0003:4"},
      {"4000000000", "9999999999", 10, ".4000000000:10"},
      {"1", "99", 4, ".0101:4"},
      {"0.0001", "0.0003", 3, ".333:3"},
      {"99", "0.9", 0, "110:0"},
      {"1", "1", 0, "1:0"},
      {"7", "2", -1, "3:0"},  // a negative scale counts as 0
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b + " scale " + std::to_string(r.scale));
    arbnum q;
    EXPECT_EQ(num_divide(num_from_text(r.a), num_from_text(r.b), &q, r.scale), 0);
    EXPECT_EQ(num_text_scale(q), r.result);
    EXPECT_EQ(normal_form_fault(q), "");
  }
}

// The rest is a - q * b, with q the quotient cut at the requested scale. For -10.25 % 3 at scale
// 2, q is -3.41 and the rest is -10.25 + 10.23 = -.02. Its scale is max(scale of a, scale of b +
// requested), except that an exact cancellation gives 0 with scale 0, even for 6.00.
TEST(num_modulo, leaves_the_rest_of_the_truncated_quotient) {
  constexpr row rows[] = {
      {"7", "2", 0, "1:0"},         {"-7", "2", 0, "-1:0"},  // the sign of the dividend
      {"7", "-2", 0, "1:0"},        {"5.5", "2", 0, "1.5:1"},
      {"5.5", "2", 1, ".1:1"},                                 // the rest after 2.7
      {"1", "3", 2, ".01:2"},       {"6", "3", 0, "0:0"},      // cancels exactly: the constant
      {"6.00", "3", 0, "0:0"},      {"10", "0.3", 0, ".1:1"},  // scale max(0, 1 + 0)
      {"-10.25", "3", 2, "-.02:2"}, {"12345678901234567890", "987654321", 0, "339506163:0"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " % " + r.b + " scale " + std::to_string(r.scale));
    arbnum m;
    EXPECT_EQ(num_modulo(num_from_text(r.a), num_from_text(r.b), &m, r.scale), 0);
    EXPECT_EQ(num_text_scale(m), r.result);
    EXPECT_EQ(normal_form_fault(m), "");
  }
}

TEST(num_divide, refuses_zero_divisors_and_leaves_the_result) {
  for (const char *zero : {"0", "0.000", "-0.0"}) {
    SCOPED_TRACE(zero);
    arbnum kept = num_from_text("42.5");
    // A raw pointer adds no reference, so it can identify the record without disturbing the count
    // checked below.
    const number_record *record = kept.operator->();
    EXPECT_EQ(num_divide(num_from_text("1"), num_from_text(zero), &kept, 3), -1);
    EXPECT_EQ(kept.operator->(), record);
    EXPECT_EQ(num_modulo(num_from_text("1"), num_from_text(zero), &kept, 3), -1);
    EXPECT_EQ(kept.operator->(), record);
    // The count must still be 1: a refused call may not keep a reference to the record either.
    EXPECT_EQ(kept->refs, 1);
  }
  // A refusal must also leave an empty handle empty rather than store a zero in it.
  arbnum empty;
  EXPECT_EQ(num_divide(num_one, num_zero, &empty, 0), -1);
  EXPECT_FALSE(empty);
}

// The steps build on each other, so their order matters: a becomes 2.50, which is then divided by
// 4 into b. An operation that released or overwrote the result's record before it had finished
// reading the operands would fail here.
TEST(num_divide, result_handle_may_be_an_operand) {
  arbnum a = num_from_text("10");
  arbnum b = num_from_text("4");
  EXPECT_EQ(num_divide(a, b, &a, 2), 0);
  EXPECT_EQ(num_text_scale(a), "2.50:2");
  EXPECT_EQ(num_divide(a, b, &b, 3), 0);
  EXPECT_EQ(num_text_scale(b), ".625:3");
  // One handle is dividend, divisor and result at once.
  EXPECT_EQ(num_divide(b, b, &b, 1), 0);
  EXPECT_EQ(num_text_scale(b), "1.0:1");
  num_multiply(a, a, &a, 4);
  EXPECT_EQ(num_text_scale(a), "6.2500:4");
  arbnum c = num_from_text("7.5");
  EXPECT_EQ(num_modulo(c, num_from_text("2"), &c, 0), 0);
  EXPECT_EQ(num_text_scale(c), "1.5:1");
}

TEST(digits_times_digit, carries_into_the_position_before) {
  struct times_row {
    // Exactly three digits, since the loop and the count passed below are fixed at 3.
    const char *digits;
    int digit;
    const char *product;  // the position before, then the count digits
  };
  constexpr times_row rows[] = {
      {"999", 9, "8991"}, {"123", 0, "0000"}, {"123", 1, "0123"},
      {"125", 8, "1000"}, {"111", 5, "0555"},
  };
  for (const times_row &r : rows) {
    SCOPED_TRACE(std::string(r.digits) + " * " + std::to_string(r.digit));
    unsigned char buffer[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) buffer[i + 1] = static_cast<unsigned char>(r.digits[i] - '0');
    // Digits start at buffer + 1 because the last carry lands one position before them. For 999 *
    // 9 the units give 81, write 1 and carry 8; the next two positions each give 89, write 9 and
    // carry 8; the final 8 goes to buffer[0], making 8991.
    digits_times_digit(buffer + 1, 3, r.digit, buffer + 1);  // in place
    std::string text;
    for (unsigned char d : buffer) text += static_cast<char>('0' + d);
    EXPECT_EQ(text, r.product);
  }
}

}  // namespace
}  // namespace number
