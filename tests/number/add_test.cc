// Exact addition and subtraction: result scales, signs, cancellation to the
// zero constant, and result handles that alias the operands.

#include <gtest/gtest.h>

#include <string>

#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::normal_form_fault;
using test_support::num_from_text;
using test_support::num_text_scale;

struct row {
  const char *a;
  const char *b;
  const char *sum;  // text:scale
  const char *difference;
};
constexpr row rows[] = {
    {"1.5", "2.25", "3.75:2", "-.75:2"},
    {"9.99", "0.01", "10.00:2", "9.98:2"},
    {"99", "1", "100:0", "98:0"},
    {"1", "0.001", "1.001:3", ".999:3"},
    {"100", "99", "199:0", "1:0"},  // the difference shrinks to one digit
    {"0.5", "0.5", "1.0:1", "0:0"},
    {"1.50", "1.5", "3.00:2", "0:0"},  // cancels: the constant, scale 0
    {"-0.25", "0.25", "0:0", "-.50:2"},
    {"0", "0.00", "0:2", "0:0"},  // equal signs add the magnitudes
    {"3", "5", "8:0", "-2:0"},
    {"-3", "-5", "-8:0", "2:0"},
    {"5", "-3", "2:0", "8:0"},
    {"-5", "3", "-2:0", "-8:0"},
    {"-1.5", "-2.25", "-3.75:2", ".75:2"},
    {"0.001", "-123.4", "-123.399:3", "123.401:3"},
    {"999.999", "0.001", "1000.000:3", "999.998:3"},
    {"1000", "0.0001", "1000.0001:4", "999.9999:4"},  // borrow through zeros
    {"0.0001", "1000", "1000.0001:4", "-999.9999:4"},
    {"12345678901234567890", "98765432109876543210", "111111111011111111100:0",
     "-86419753208641975320:0"},
};

TEST(num_add, is_exact_at_the_larger_scale) {
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " + " + r.b);
    arbnum sum;
    num_add(num_from_text(r.a), num_from_text(r.b), &sum);
    EXPECT_EQ(num_text_scale(sum), r.sum);
    EXPECT_EQ(normal_form_fault(sum), "");
  }
}

TEST(num_sub, is_exact_at_the_larger_scale) {
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " - " + r.b);
    arbnum difference;
    num_sub(num_from_text(r.a), num_from_text(r.b), &difference);
    EXPECT_EQ(num_text_scale(difference), r.difference);
    EXPECT_EQ(normal_form_fault(difference), "");
  }
}

TEST(num_add, cancellation_shares_the_zero_constant) {
  arbnum z;
  num_add(num_from_text("-2.50"), num_from_text("2.5"), &z);
  EXPECT_EQ(z.operator->(), num_zero.operator->());
  num_sub(num_from_text("7.125"), num_from_text("7.125"), &z);
  EXPECT_EQ(z.operator->(), num_zero.operator->());
}

TEST(num_add, result_handle_may_be_an_operand) {
  arbnum a = num_from_text("12.75");
  num_add(a, a, &a);  // a is both operands and the result
  EXPECT_EQ(num_text_scale(a), "25.50:2");
  arbnum b = num_from_text("0.25");
  num_sub(a, b, &b);
  EXPECT_EQ(num_text_scale(b), "25.25:2");
  num_sub(a, a, &a);
  EXPECT_EQ(a.operator->(), num_zero.operator->());
}

// A result handle holding its operand's record alone gets the record back
// rewritten; the cases where the result's shape differs must still come out
// right, and a result that needs more limbs takes a new record.
TEST(num_add, result_in_the_operands_own_record) {
  struct row {
    const char *a, *b, *sum;
  };
  constexpr row rows[] = {
      {"5", "3", "8:0"},
      {"999999999", "1", "1000000000:0"},          // one limb more
      {"999999999999999999", "1", "1000000000000000000:0"},
      {"-1", "3", "2:0"},                          // the sign turns
      {"1", "-3", "-2:0"},
      {".5", ".25", ".75:2"},                      // the scale grows within a limb
      {"10", "-9.99", ".01:2"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.a);
    arbnum a = num_from_text(r.a);
    num_add(a, num_from_text(r.b), &a);
    EXPECT_EQ(num_text_scale(a), r.sum);
    EXPECT_EQ(normal_form_fault(a), "");
  }
}

TEST(num_add, leaves_operands_and_shared_records_alone) {
  arbnum a = num_from_text("1.5");
  arbnum shared = num_copy(a);
  num_add(a, num_one, &a);  // drops one reference only
  EXPECT_EQ(num_text_scale(shared), "1.5:1");
  EXPECT_EQ(shared->refs, 1);
  EXPECT_EQ(num_text_scale(a), "2.5:1");
}

TEST(num_add_magnitudes, ignore_signs) {
  EXPECT_EQ(num_text_scale(num_add_magnitudes(num_from_text("-1.5"), num_from_text("2"))), "3.5:1");
  EXPECT_EQ(num_text_scale(num_sub_magnitudes(num_from_text("-2"), num_from_text("-1.5"))), ".5:1");
}

}  // namespace
}  // namespace number
