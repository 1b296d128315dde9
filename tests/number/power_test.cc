// Powers with truncation at the working scale, the exponent's warning and
// error, and square roots, including radicands whose guesses alternate.

#include <gtest/gtest.h>

#include <string>

#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::hooks;
using test_support::normal_form_fault;
using test_support::num_from_text;
using test_support::num_text_scale;

TEST(num_raise, squares_and_truncates_at_the_working_scale) {
  struct row {
    const char *base;
    const char *exponent;
    int32_t scale;
    const char *result;  // text:scale
  };
  constexpr row rows[] = {
      {"2", "10", 0, "1024:0"},
      {"-2", "3", 0, "-8:0"},
      {"3", "0", 5, "1:0"},
      {"0", "0", 0, "1:0"},
      {"0.5", "3", 0, ".1:1"},
      {"1.1", "2", 3, "1.21:2"},
      {"1.5", "2", 0, "2.2:1"},
      {"1.5", "3", 0, "3.3:1"},
      {"1.5", "4", 0, "4.8:1"},  // 2.2 * 2.2 = 4.84, cut to one digit
      {"10", "-3", 5, ".00100:5"},
      {"2", "-1", 0, "0:0"},
      {"-2", "-3", 3, "-.125:3"},
      {"1.5", "1", 9, "1.5:1"},       // the base itself
      {"1.01", "10", 4, "1.1045:4"},  // every product cut at 4 digits
      {"7", "13", 0, "96889010407:0"},
      {"0.9", "6", 20, ".531441:6"},
      {"-1", "1000001", 0, "-1:0"},
      {"0", "5", 2, "0:0"},
      {"2", "64", 0, "18446744073709551616:0"},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.base) + " ^ " + r.exponent + " scale " + std::to_string(r.scale));
    arbnum p;
    num_raise(num_from_text(r.base), num_from_text(r.exponent), &p, r.scale);
    EXPECT_EQ(num_text_scale(p), r.result);
    EXPECT_EQ(normal_form_fault(p), "");
    EXPECT_EQ(hooks.error_count + hooks.warning_count, 0);
  }
}

TEST(num_raise, reports_fractional_and_oversized_exponents) {
  struct row {
    const char *exponent;
    const char *result;
    const char *warning;
    const char *error;
  };
  constexpr row rows[] = {
      {"2.7", "9:0", "non-zero scale in exponent", ""},
      {"0.5", "1:0", "non-zero scale in exponent", ""},
      {"-2.9", ".11111:5", "non-zero scale in exponent", ""},
      {"12345678901", "1:0", "", "exponent too large in raise"},
      {"-2147483648", "1:0", "", "exponent too large in raise"},
      {"2147483648.5", "1:0", "non-zero scale in exponent", "exponent too large in raise"},
      {"0.0", "1:0", "non-zero scale in exponent", ""},  // a zero, not too large
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.exponent);
    test_support::reset_hooks();
    arbnum p;
    num_raise(num_from_text("3"), num_from_text(r.exponent), &p, 5);
    EXPECT_EQ(num_text_scale(p), r.result);
    EXPECT_EQ(hooks.last_warning, r.warning);
    EXPECT_EQ(hooks.last_error, r.error);
  }
}

TEST(num_raise, shares_the_constant_one_and_aliases) {
  arbnum p;
  num_raise(num_from_text("5.5"), num_zero, &p, 3);
  EXPECT_EQ(p.operator->(), num_one.operator->());
  arbnum a = num_from_text("1.5");
  num_raise(a, num_from_text("2"), &a, 2);
  EXPECT_EQ(num_text_scale(a), "2.25:2");
  arbnum e = num_from_text("3");
  num_raise(num_from_text("2"), e, &e, 0);
  EXPECT_EQ(num_text_scale(e), "8:0");
}

TEST(num_raise, zero_to_a_negative_power_leaves_the_result) {
  arbnum p = num_from_text("7");
  const number_record *record = p.operator->();
  num_raise(num_from_text("0.000"), num_from_text("-2"), &p, 4);
  EXPECT_EQ(p.operator->(), record);
  EXPECT_EQ(hooks.error_count + hooks.warning_count, 0);
}

struct sqrt_row {
  const char *radicand;
  int32_t scale;
  const char *root;  // text:scale
};

void expect_roots(const sqrt_row *rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const sqrt_row &r = rows[i];
    SCOPED_TRACE(std::string("sqrt ") + r.radicand + " scale " + std::to_string(r.scale));
    arbnum n = num_from_text(r.radicand);
    EXPECT_EQ(num_sqrt(&n, r.scale), 1);
    EXPECT_EQ(num_text_scale(n), r.root);
    EXPECT_EQ(normal_form_fault(n), "");
  }
}

TEST(num_sqrt, iterates_to_the_truncated_root) {
  constexpr sqrt_row rows[] = {
      {"2", 0, "1:0"},
      {"2", 5, "1.41421:5"},
      {"0.25", 0, ".50:2"},  // the radicand's scale
      {"16", 0, "4:0"},
      {"15.9", 0, "3.9:1"},
      {"100", 2, "10.00:2"},
      {"0.5", 4, ".7071:4"},
      {"1.00", 3, "1:0"},  // the constant one
      {"0.000", 3, "0:0"},
      {"150", 3, "12.247:3"},
      {"9", 0, "3:0"},
      {"0.0001", 2, ".0100:4"},
      {"123456789", 0, "11111:0"},
      {"2", 30, "1.414213562373095048801688724209:30"},
      {"1000000000000", 0, "1000000:0"},
      {"0.01", 0, ".10:2"},
  };
  expect_roots(rows, std::size(rows));
}

// floor(x * 10^(2w)) + 1 is a square (r + 1)^2 whose root r + 1 ends in 0,
// so at working scale w the guesses alternate between r and r + 1, which
// differ in more than the last digit; the smaller one is kept and the scale
// grows. Each of these radicands never ends by the ordinary test alone.
TEST(num_sqrt, ends_when_guesses_alternate_across_a_carry) {
  constexpr sqrt_row rows[] = {
      {"15.9999", 0, "3.9999:4"},  // 3.99 and 4.00 at working scale 2
      {"15.9999", 1, "3.9999:4"},
      {"0.9999", 0, ".9999:4"},    // .99 and 1.00
      {"99.9999", 0, "9.9999:4"},  // 9.99 and 10.00: the length differs
      {"24.9999", 3, "4.9999:4"},
      {"99.99999999", 0, "9.99999999:8"},  // only the first 4 fraction digits count at w 2
      {"399.9999", 20, "19.99999749999984374998:20"},
      {"1000.000214928399", 0, "31.622779999999:12"},  // 31.622779 and 31.622780 at w 6
      {"0.009999999999", 0, ".099999999994:12"},       // .099999 and .100000 at w 6
  };
  expect_roots(rows, std::size(rows));
}

TEST(num_sqrt, refuses_negative_numbers) {
  arbnum n = num_from_text("-4");
  const number_record *record = n.operator->();
  EXPECT_EQ(num_sqrt(&n, 5), 0);
  EXPECT_EQ(n.operator->(), record);
  EXPECT_EQ(num_text_scale(n), "-4:0");
}

TEST(num_sqrt, shares_the_constants_and_leaves_other_handles) {
  arbnum n = num_from_text("0.00");
  EXPECT_EQ(num_sqrt(&n, 2), 1);
  EXPECT_EQ(n.operator->(), num_zero.operator->());
  n = num_from_text("1.000");
  EXPECT_EQ(num_sqrt(&n, 2), 1);
  EXPECT_EQ(n.operator->(), num_one.operator->());
  n = num_from_text("6.25");
  arbnum other = num_copy(n);
  EXPECT_EQ(num_sqrt(&n, 0), 1);
  EXPECT_EQ(num_text_scale(n), "2.50:2");
  EXPECT_EQ(num_text_scale(other), "6.25:2");
}

}  // namespace
}  // namespace number
