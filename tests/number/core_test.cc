// The number record: integer conversion, comparison, zero tests, normal form
// and the sharing of records.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::num_from_text;
using test_support::num_text;

// Every test starts with the constants made and the hook records clear.
class hook_reset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override { test_support::reset_hooks(); }
};
// Registers the listener through a static initializer, so it is in place before main runs the
// tests; the bool exists only to carry the call. The listener list takes ownership of the object,
// so nothing here deletes it.
const bool hook_reset_added = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new hook_reset);
  return true;
}();

TEST(num_from_int, makes_scale_zero_integers) {
  struct row {
    int32_t v;
    const char *text;
    int32_t length;
  };
  constexpr row rows[] = {
      {0, "0", 1},
      {-45, "-45", 2},
      {7, "7", 1},
      {INT32_MAX, "2147483647", 10},
      {INT32_MIN, "-2147483648", 10},  // the magnitude does not fit int32_t
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.v);
    arbnum n;
    num_from_int(&n, r.v);
    EXPECT_EQ(num_text(n), r.text);
    // The length counts decimal digits, not limbs or the sign: -45 has length 2.
    EXPECT_EQ(n->length, r.length);
    EXPECT_EQ(n->scale, 0);
    // One reference even for 0 means that value gets its own record too; sharing num_zero would
    // count the constant's handle as well.
    EXPECT_EQ(n->refs, 1);
    EXPECT_EQ(test_support::normal_form_fault(n), "");
  }
}

// A result of 0 is ambiguous: it stands for a true zero, for a fraction cut off as in 0.5, and for
// a magnitude above INT32_MAX. A caller that must tell these apart has to look at the number
// itself.
TEST(num_to_int, truncates_and_gives_zero_when_too_large) {
  struct row {
    const char *text;
    int32_t v;
  };
  // The rows sit on both sides of the limit: 2147483647 converts and 2147483648 does not, while
  // 21474836470 is the limit with one more digit. 1000000000.999 has ten integer digits, one more
  // than a nine-digit limb holds.
  constexpr row rows[] = {
      {"2147483647", INT32_MAX},
      {"-2147483647", -INT32_MAX},
      {"2147483648", 0},
      {"-2147483648", 0},  // also the most negative
      {"21474836470", 0},
      {"99999999999", 0},
      {"0.5", 0},
      {"12.99", 12},
      {"-12.99", -12},
      {"214748364", 214748364},
      {"0", 0},
      {"1000000000.999", 1000000000},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(num_to_int(num_from_text(r.text)), r.v);
  }
}

TEST(num_compare, orders_values_with_signs) {
  struct row {
    const char *a;
    const char *b;
    int order;
  };
  constexpr row rows[] = {
      {"1.50", "1.5", 0},  {"1.5", "1.500", 0},  // trailing zeros do not count
      {"-2", "1", -1},     {"1", "-2", 1},      {"-2", "-3", 1},       {"-3", "-2", -1},
      {"0.001", "0", 1},   {"0", "0.000", 0},   {"10", "9.99", 1},     {"-10", "-9.99", -1},
      {"1.5", "1.51", -1}, {"1.51", "1.5", 1},  {"-1.51", "-1.5", -1}, {"12.3", "12.3", 0},
      {"0.1", "0.01", 1},  {"123", "124", -1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    // The order is compared for equality, so the result must be exactly -1, 0 or 1, not just of
    // the right sign.
    EXPECT_EQ(num_compare(num_from_text(r.a), num_from_text(r.b)), r.order);
  }
}

TEST(num_compare_ext, ignores_signs_and_the_last_digit_on_request) {
  struct row {
    const char *a;
    const char *b;
    bool use_sign;
    bool ignore_last;
    int order;
  };
  // The allowance goes by digit position, not by distance: 3.99 and 4.00 are one unit apart but
  // already differ in the integer digit, so they stay ordered. With scale 0 the last digit is the
  // units digit, which makes 15 and 14 equal.
  constexpr row rows[] = {
      {"-5", "3", false, false, 1},  // magnitudes only
      {"-5", "-7", false, false, -1},
      {"3.99", "3.98", false, true, 0},  // only the last digit differs
      {"15", "14", false, true, 0},
      {"3.99", "4.00", false, true, -1},  // across a carry: more than the last digit
      {"3.9", "3.98", false, true, -1},   // scales differ: no allowance
      {"3.98", "3.9", false, true, 1},
      {"3.90", "3.9", false, true, 0},    // equal values
      {"1.25", "1.35", false, true, -1},  // an earlier digit differs
      {"-3.99", "-3.98", true, true, 0},
      {"-1.51", "-1.5", true, false, -1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " vs " + r.b);
    EXPECT_EQ(num_compare_ext(num_from_text(r.a), num_from_text(r.b), r.use_sign, r.ignore_last),
              r.order);
  }
}

TEST(num_is_zero, holds_for_zeros_of_any_scale) {
  EXPECT_TRUE(num_is_zero(num_zero));
  EXPECT_TRUE(num_is_zero(num_from_text("0.000")));
  EXPECT_FALSE(num_is_zero(num_from_text("0.001")));
  EXPECT_FALSE(num_is_zero(num_one));
  EXPECT_TRUE(num_is_neg(num_from_text("-0.5")));
  EXPECT_FALSE(num_is_neg(num_from_text("0.5")));
}

TEST(num_init_constants, shares_one_record_for_each_constant) {
  for (const arbnum *c : {&num_zero, &num_one}) {
    EXPECT_EQ((*c)->length, 1);
    EXPECT_EQ((*c)->scale, 0);
    EXPECT_EQ((*c)->sign, sign_plus);
  }
  EXPECT_EQ(num_text(num_zero), "0");
  EXPECT_EQ(num_text(num_one), "1");
  arbnum n;
  num_init(&n);
  // Compares record addresses, not values: num_init must hand out the shared constant, and a fresh
  // record holding 0 would fail.
  EXPECT_EQ(n.operator->(), num_zero.operator->());
}

// Writes the digit values of text (most significant first) into a fresh
// record's limbs, where the layout puts them: integer digits up from the
// decimal point, fraction digits down from it.
void set_digits(const arbnum &n, const std::string &text) {
  // Limbs run from least to most significant, nine digits each, with the fraction limbs first. In
  // 12.5 the 1 goes to limb fraction_limbs at place 1 and the 2 to place 0, while the 5 goes to
  // the limb below at place 8, as 500000000.
  int32_t fraction_limbs = num_fraction_limbs(n->scale);
  for (int32_t i = 0; i < n->length + n->scale; ++i) {
    int32_t k, p;  // limb, and digit place within it
    if (i < n->length) {
      k = fraction_limbs + (n->length - 1 - i) / 9;
      p = (n->length - 1 - i) % 9;
    } else {
      k = fraction_limbs - 1 - (i - n->length) / 9;
      p = 8 - (i - n->length) % 9;
    }
    num_limb unit = 1;
    while (p-- > 0) unit *= 10;
    // Adding digit by digit works only because num_new hands out zeroed limbs; a second call on
    // the same record would add to the old digits.
    n.limbs()[k] += static_cast<num_limb>(text[static_cast<size_t>(i)] - '0') * unit;
  }
}

TEST(num_strip_leading_zeros, drops_the_integer_part_s_leading_zeros) {
  struct row {
    const char *digits;  // integer digits '|' fraction digits
    const char *text;
    int32_t length;
  };
  // At least one integer digit always remains in the length, so 000|5 ends with length 1 although
  // its text prints as .5. Zeros after the point are kept, as in 12|05. The long rows make whole
  // limbs disappear: 13 integer digits take two limbs, the 2 that remain take one.
  constexpr row rows[] = {
      {"0012|5", "12.5", 2},
      {"000|5", ".5", 1},
      {"000|", "0", 1},
      {"12|05", "12.05", 2},
      {"0|25", ".25", 1},
      {"0000000000012|5", "12.5", 2},                   // zero top limbs go
      {"000000000000000000|1234567891", ".1234567891", 1},  // two zero limbs to a lone 0
      {"0123456789012345678|9", "123456789012345678.9", 18},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.digits);
    std::string all = r.digits;
    size_t bar = all.find('|');
    // The bar's position is the count of integer digits, and what follows it is the scale: 0012|5
    // gives length 4 and scale 1.
    arbnum n = num_new(static_cast<int32_t>(bar), static_cast<int32_t>(all.size() - bar - 1));
    all.erase(bar, 1);
    set_digits(n, all);
    // Works on the record in place, so the handle n sees the shortened length without being
    // assigned again.
    num_strip_leading_zeros(n.operator->());
    EXPECT_EQ(num_text(n), r.text);
    EXPECT_EQ(n->length, r.length);
    EXPECT_EQ(test_support::normal_form_fault(n), "");
  }
}

TEST(num_free, empties_the_handle_and_keeps_shared_records) {
  arbnum empty;
  // Freeing a handle that holds no record is allowed and leaves it empty.
  num_free(&empty);
  EXPECT_FALSE(empty);
  arbnum a = num_from_text("12.5");
  arbnum b = num_copy(a);
  // num_copy adds a reference to the same record instead of duplicating the digits, which is why
  // freeing a below only lowers the count.
  EXPECT_EQ(a->refs, 2);
  num_free(&a);
  EXPECT_FALSE(a);
  EXPECT_EQ(b->refs, 1);
  EXPECT_EQ(num_text(b), "12.5");  // still valid through the second handle
}

TEST(num_new, starts_with_one_reference_and_zero_limbs) {
  // Neither 12 nor 11 is a multiple of nine, so both the integer and the fraction part end in a
  // partly used limb, and those must be zero as well.
  arbnum n = num_new(12, 11);
  EXPECT_EQ(n->refs, 1);
  EXPECT_EQ(n->sign, sign_plus);
  EXPECT_EQ(n->length, 12);
  EXPECT_EQ(n->scale, 11);
  for (int32_t k = 0; k < num_limb_count(12, 11); ++k) EXPECT_EQ(n.limbs()[k], 0u) << k;
}

TEST(num_digit, reads_digits_most_significant_first) {
  // 13 integer and 10 fraction digits cross a limb boundary on each side of the point. The index
  // runs on through the point, so 13 is the first fraction digit, and the sign plays no part.
  arbnum n = num_from_text("-1234567890123.4567890123");
  std::string digits;
  for (int32_t i = 0; i < n->length + n->scale; ++i) digits += static_cast<char>('0' + num_digit(n, i));
  EXPECT_EQ(digits, "12345678901234567890123");
  // Index 0 is the lone integer zero, so index 12 is the twelfth fraction digit, which lies in the
  // second fraction limb.
  EXPECT_EQ(num_digit(num_from_text("0.000000000001"), 12), 1);
  EXPECT_EQ(num_digit(num_zero, 0), 0);
}

}  // namespace
}  // namespace number
