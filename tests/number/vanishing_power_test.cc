// Negative powers whose truncated quotient is zero: num_raise gives them
// without the squarings, and must give the record, the warning and the error
// of the plain power. The cases sit on both sides of |t| = 10^scale, where
// a bound that is too bold gives a zero for a digit the plain power keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "number/internal.h"
#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::hooks;
using test_support::normal_form_fault;
using test_support::num_from_text;
using test_support::num_text_scale;

// What a power gave: the record as text, its length, the hooks' messages.
struct power_outcome {
  std::string text;
  int32_t length = 0;
  std::string warning, error;
  int messages = 0;
};

power_outcome outcome_of(void (*raise)(const arbnum &, const arbnum &, arbnum *, int32_t), const arbnum &a,
                         const arbnum &b, int32_t scale) {
  test_support::reset_hooks();
  arbnum p = num_from_text("7");  // what a refused division leaves
  raise(a, b, &p, scale);
  EXPECT_EQ(normal_form_fault(p), "");
  return {.text = num_text_scale(p),
          .length = p->length,
          .warning = hooks.last_warning,
          .error = hooks.last_error,
          .messages = hooks.warning_count + hooks.error_count};
}

// num_raise against the plain power; returns whether the bound decided it.
bool expect_plain_power(const arbnum &a, const arbnum &b, int32_t scale) {
  power_outcome got = outcome_of(num_raise, a, b, scale);
  power_outcome want = outcome_of(raise_plain, a, b, scale);
  EXPECT_EQ(got.text, want.text);
  EXPECT_EQ(got.length, want.length);
  EXPECT_EQ(got.warning, want.warning);
  EXPECT_EQ(got.error, want.error);
  EXPECT_EQ(got.messages, want.messages);
  bool decided = power_vanishes(a, num_to_int(b), scale);
  if (decided) {
    EXPECT_EQ(want.text, "0:" + std::to_string(scale));
  }
  return decided;
}

std::string zeros(int count) { return std::string(static_cast<size_t>(count), '0'); }

TEST(num_raise, gives_a_vanishing_quotient_as_the_plain_power_does) {
  struct row {
    std::string base, exponent;
    int32_t scale;
    std::string result;  // text:scale
    bool decided;        // must be decided by the bound: the plain power takes minutes
  };
  const row rows[] = {
      {"10", "-5", 5, ".00001:5", false},  // t = 10^5 exactly
      {"10", "-6", 5, "0:5", true},
      {"-10", "-7", 5, "0:5", true},  // a negative t gives a plus zero
      {"2", "-16", 5, ".00001:5", false},
      {"2", "-17", 5, "0:5", false},  // 131072: too near the bound to decide
      {"2", "-20", 5, "0:5", true},
      {"-2", "-21", 5, "0:5", true},
      {"10", "-1000", 1000, "." + zeros(999) + "1:1000", false},
      {"10", "-1001", 1000, "0:1000", true},
      {"1.5", "-28", 5, ".00001:5", false},
      {"1.5", "-40", 5, "0:5", true},
      // The exact power is past 10^scale, the one cut at the base's scale not.
      {"1.05", "-97", 2, ".01:2", false},  // 113.59..., cut: 97.47
      {"1.01", "-247", 1, ".1:1", false},  // 11.67..., cut: 9.50
      {"1.0000001", "-2147483647", 0, "0:0", false},  // cut at 7 digits: t near 10^93
      {"2", "-1000000000", 0, "0:0", true},
      {"2", "-2147483647", 5, "0:5", true},
      {"-2", "-2147483647", 100, "0:100", true},
      {"1", "-2147483647", 3, "1.000:3", false},
      {"-1.000", "-2147483647", 3, "-1.000:3", false},
      {"0.99", "-5", 2, "1.05:2", false},  // .9504 cut to .95
      {"0", "-2147483647", 5, "7:0", false},  // the refused division
      {"2.5", "-2147483647.9", 3, "0:3", true},  // after the warning
      {"2", "-12345678901", 3, "1:0", false},    // the error, then one
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.base + " ^ " + r.exponent + " scale " + std::to_string(r.scale));
    arbnum a = num_from_text(r.base), b = num_from_text(r.exponent);
    EXPECT_TRUE(!r.decided || power_vanishes(a, num_to_int(b), r.scale));
    EXPECT_EQ(outcome_of(num_raise, a, b, r.scale).text, r.result);
    if (std::abs(num_to_int(b)) < 100000) expect_plain_power(a, b, r.scale);  // the rest take minutes
  }
  arbnum b = num_from_text("-2147483647.9");
  power_outcome late = outcome_of(num_raise, num_from_text("2.5"), b, 3);
  EXPECT_EQ(late.warning, "non-zero scale in exponent");
  EXPECT_EQ(late.messages, 1);
}

// A random base: sign, one to three integer digits, up to six fraction
// digits; one in four just above one, where the cut at the base's scale
// takes most of the growth.
arbnum random_base(std::mt19937_64 *rng) {
  std::string text = (*rng)() % 2 ? "-" : "";
  if ((*rng)() % 4 == 0) {
    text += "1." + zeros(static_cast<int>((*rng)() % 5)) + std::to_string(1 + (*rng)() % 9);
    return num_from_text(text);
  }
  text += std::to_string(1 + (*rng)() % 999) + ".";
  for (uint64_t i = (*rng)() % 7; i > 0; --i) text += static_cast<char>('0' + (*rng)() % 10);
  arbnum a = num_from_text(text);
  return num_compare_ext(a, num_one, false, false) > 0 ? std::move(a) : num_from_text("1.5");
}

TEST(num_raise, agrees_with_the_plain_power_around_the_bound) {
  std::mt19937_64 rng(20261231);
  int decided = 0;
  constexpr int count = 3000;
  for (int i = 0; i < count; ++i) {
    arbnum a = random_base(&rng);
    // Small scales half the time, below the base's scale: cut products.
    auto scale = static_cast<int32_t>(rng() % (i % 2 ? 60 : 4));
    // The exponent at which |a|^-e drops below 10^-scale, a few either side.
    double magnitude = std::abs(std::stod(test_support::num_text(a)));
    double at_bound = scale / std::log10(magnitude);
    auto e = static_cast<int32_t>(std::max(1.0, at_bound + static_cast<double>(rng() % 9) - 4.0));
    arbnum b;
    num_from_int(&b, -e);
    SCOPED_TRACE(test_support::num_text(a) + " ^ -" + std::to_string(e) + " scale " + std::to_string(scale));
    decided += expect_plain_power(a, b, scale);
  }
  // The bound must decide most of the cases past it to count as tested.
  EXPECT_GT(decided, count / 5);
}

}  // namespace
}  // namespace number
