// The num_ operations against the byte-per-digit reference: random operands
// of every size class (a few digits, the limb edges, medium, around each
// kernel threshold, a few thousand digits), with digit patterns that break
// carries and corrections, must give the same sign, length, scale and
// digits, and print the same text. Each test prints its fixed seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "number/kernels/limbs.h"
#include "number/number.h"
#include "number/reference/reference.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::normal_form_fault;
using test_support::num_from_text;

// --- Random operands -----------------------------------------------------------

struct random_source {
  std::mt19937_64 engine;
  uint64_t below(uint64_t n) { return engine() % n; }
  bool one_in(uint64_t n) { return below(n) == 0; }
  int64_t between(int64_t low, int64_t high) { return low + static_cast<int64_t>(below(high - low + 1)); }
};

random_source seeded(const char *name) {
  std::seed_seq seq(name, name + std::char_traits<char>::length(name));
  uint32_t s;
  seq.generate(&s, &s + 1);
  std::printf("seed %u\n", s);
  return {std::mt19937_64(s)};
}

// The number with these integer and fraction digit characters, in normal
// form: no leading integer zeros, the minus sign only when it is not zero.
digit_number number_of(bool minus, const std::string &integer, const std::string &fraction) {
  size_t lead = integer.find_first_not_of('0');
  std::string whole = lead == std::string::npos ? "0" : integer.substr(lead);
  digit_number n;
  n.length = static_cast<int32_t>(whole.size());
  n.scale = static_cast<int32_t>(fraction.size());
  n.digits.clear();
  for (char c : whole + fraction) n.digits.push_back(static_cast<unsigned char>(c - '0'));
  if (minus && !plain_is_zero(n)) n.sign = sign_minus;
  return n;
}

digit_number number_of(const std::string &text) {
  bool minus = text[0] == '-';
  std::string rest = minus ? text.substr(1) : text;
  size_t point = rest.find('.');
  if (point == std::string::npos) return number_of(minus, rest, "");
  return number_of(minus, rest.substr(0, point), rest.substr(point + 1));
}

// 10^k, k of either sign.
digit_number power_of_ten(int32_t k) {
  std::string digits(static_cast<size_t>(k >= 0 ? k : -k - 1) + 1, '0');
  if (k >= 0) {
    digits.front() = '1';
    return number_of(false, digits, "");
  }
  digits.back() = '1';
  return number_of(false, "0", digits);
}

digit_number negated(digit_number n) {
  if (!plain_is_zero(n)) n.sign = n.sign == sign_minus ? sign_plus : sign_minus;
  return n;
}

digit_number magnitude_of(digit_number n) {
  n.sign = sign_plus;
  return n;
}

// Digit counts of every size class, at most cap: one to three digits, the
// edges of one to three limbs, medium, around each kernel threshold (in
// limbs of 9 digits) that cap reaches, and a few thousand digits.
size_t random_size(random_source *r, size_t cap) {
  const kernel_thresholds defaults{};
  std::vector<size_t> edges;
  for (size_t limbs : {defaults.karatsuba, defaults.karatsuba_square, defaults.karatsuba_wide,
                       defaults.karatsuba_square_wide, defaults.ntt, defaults.ntt_square,
                       defaults.newton, defaults.divide_recursive, defaults.divide_words,
                       defaults.divide_words_vector, defaults.radix_split, defaults.columns, defaults.columns_vector,
                       2 * defaults.word_karatsuba, 2 * defaults.word_karatsuba_square}) {
    if (limbs * 9 + 9 <= cap) edges.push_back(limbs * 9);
  }
  size_t n = 1;
  switch (r->below(12)) {
    case 0:
    case 1:
    case 2: n = 1 + r->below(3); break;
    case 3:
    case 4:
    case 5: n = static_cast<size_t>(r->between(9, 27) / 9 * 9 + r->between(-1, 1)); break;
    case 6:
    case 7: n = 30 + r->below(171); break;
    case 8:
    case 9:
    case 10:
      n = edges.empty() ? 30 + r->below(171) : edges[r->below(edges.size())] + r->below(19) - 9;
      break;
    default: n = 2000 + r->below(2000);
  }
  return n < cap ? n : cap;
}

// count digit characters in one of the patterns where carries, borrows and
// quotient corrections go wrong, or uniform.
std::string random_digits(random_source *r, size_t count) {
  std::string s(count, '0');
  switch (r->below(9)) {
    case 0: s.assign(count, '9'); break;
    case 1:  // runs of 9s and 0s
      for (size_t i = 0; i < count;) {
        char c = r->one_in(2) ? '9' : '0';
        for (size_t run = 1 + r->below(20); run > 0 && i < count; --run) s[i++] = c;
      }
      break;
    case 2:  // 10^k plus a little
      s[0] = '1';
      s.back() = static_cast<char>('0' + r->below(3));
      break;
    case 3:  // 10^k minus a little
      s.assign(count, '9');
      s.back() = static_cast<char>('0' + r->below(10));
      break;
    case 4:  // mostly zeros
      for (char &c : s) c = r->one_in(12) ? static_cast<char>('1' + r->below(9)) : '0';
      break;
    case 5:  // runs of one digit
      for (size_t i = 0; i < count;) {
        char c = static_cast<char>('0' + r->below(10));
        for (size_t run = 1 + r->below(30); run > 0 && i < count; --run) s[i++] = c;
      }
      break;
    default:
      for (char &c : s) c = static_cast<char>('0' + r->below(10));
  }
  return s;
}

// A number of about total digits, split anywhere into integer and fraction
// digits (so the scale cuts limbs at every residue), sometimes with a zero
// integer part or a value below 10^-9.
digit_number random_number(random_source *r, size_t total) {
  std::string d = random_digits(r, total);
  size_t scale = 0;
  switch (r->below(6)) {
    case 0: break;
    case 1: scale = total; break;
    case 2:
      d.insert(0, 9 + r->below(20), '0');
      scale = d.size();
      break;
    default: scale = r->below(total + 1);
  }
  bool minus = r->one_in(3);
  return number_of(minus, d.substr(0, d.size() - scale), d.substr(d.size() - scale));
}

digit_number any_number(random_source *r, size_t cap) {
  return random_number(r, random_size(r, cap));
}

// A partner for a that shares its digits: its negation, itself with more
// trailing zeros, a plus or minus one unit of some place, a with one digit
// changed; or an unrelated number.
digit_number partner_of(random_source *r, const digit_number &a, size_t cap) {
  switch (r->below(8)) {
    case 0: return negated(a);
    case 1: {
      digit_number b = a;
      size_t zeros = 1 + r->below(12);
      b.digits.insert(b.digits.end(), zeros, 0);
      b.scale += static_cast<int32_t>(zeros);
      return b;
    }
    case 2: {
      digit_number unit = power_of_ten(static_cast<int32_t>(r->between(-a.scale, a.length)));
      return r->one_in(2) ? plain_add(a, unit) : plain_sub(a, unit);
    }
    case 3: {
      digit_number b = a;
      b.digits[r->below(b.digits.size())] = static_cast<unsigned char>(r->below(10));
      plain_strip_leading_zeros(&b);
      if (plain_is_zero(b)) b.sign = sign_plus;
      return b;
    }
    default: return any_number(r, cap);
  }
}

// A word-sized number: at most 9 digits, or up to 19.
digit_number short_number(random_source *r) {
  return random_number(r, r->one_in(2) ? 1 + r->below(9) : 10 + r->below(10));
}

// A requested scale: 0, small, the operands' own, at limb edges, large, or
// negative.
int32_t random_scale(random_source *r, int32_t own) {
  switch (r->below(7)) {
    case 0: return 0;
    case 1: return static_cast<int32_t>(r->below(20));
    case 2: return std::max(0, own + static_cast<int32_t>(r->between(-2, 2)));
    case 3: return static_cast<int32_t>(r->between(1, 12) * 9 + r->between(-1, 1));
    case 4: return static_cast<int32_t>(r->below(400));
    case 5: return -static_cast<int32_t>(r->between(1, 5));
    default: return static_cast<int32_t>(r->below(60));
  }
}

// --- Comparing with the reference --------------------------------------------------

bool same(const digit_number &a, const digit_number &b) {
  return a.sign == b.sign && a.length == b.length && a.scale == b.scale && a.digits == b.digits;
}

// The text of d, its middle left out when it is long.
std::string shown(const digit_number &d) {
  std::string text = digit_number_text(d);
  if (text.size() > 160) {
    text = text.substr(0, 70) + "..." + text.substr(text.size() - 70) + " (" +
           std::to_string(d.digits.size()) + " digits)";
  }
  return text + " [length " + std::to_string(d.length) + ", scale " + std::to_string(d.scale) + "]";
}

// A well-formed record with the reference's sign, length, scale and digits.
testing::AssertionResult matches(const arbnum &got, const digit_number &want) {
  if (!got) return testing::AssertionFailure() << "empty result, want " << shown(want);
  std::string fault = normal_form_fault(got);
  if (!fault.empty()) return testing::AssertionFailure() << "malformed result: " << fault;
  digit_number g = to_digit_number(got);
  if (same(g, want)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\n   got  " << shown(g) << "\n   want " << shown(want);
}

std::string operands(const digit_number &a, const digit_number &b, int32_t scale) {
  return "a = " + shown(a) + "\nb = " + shown(b) + "\nscale " + std::to_string(scale);
}

std::string printed;
void collect(int c) {
  printed.push_back(static_cast<char>(c));
}

std::string num_out_text(const arbnum &n, int32_t base) {
  printed.clear();
  num_out(n, base, collect);
  return printed;
}

// Every test starts with the constants made, the hooks clear and the
// thresholds as the build has them, and restores the thresholds.
class differential : public testing::Test {
 protected:
  void SetUp() override { test_support::reset_hooks(); }
  void TearDown() override {
    thresholds = saved;
    vector_kernels = wide_vector_kernels = true;
  }
  kernel_thresholds saved = thresholds;
};

// --- Conversions, comparison, machine integers ---------------------------------------

TEST_F(differential, records_hold_the_digits_they_are_made_from) {
  random_source r = seeded("records");
  for (int iter = 0; iter < 1000; ++iter) {
    digit_number a = any_number(&r, 4000);
    arbnum n = from_digit_number(a);
    ASSERT_TRUE(matches(n, a));
    ASSERT_EQ(num_out_text(n, 10), plain_out(a, 10)) << shown(a);
    ASSERT_EQ(num_is_zero(n), plain_is_zero(a)) << shown(a);
    ASSERT_EQ(num_is_neg(n), a.sign == sign_minus) << shown(a);
  }
}

TEST_F(differential, comparisons_order_like_the_reference) {
  random_source r = seeded("compare");
  for (int iter = 0; iter < 3000; ++iter) {
    digit_number a = any_number(&r, iter % 10 == 0 ? 4000 : 60);
    digit_number b = partner_of(&r, a, 60);
    arbnum na = from_digit_number(a), nb = from_digit_number(b);
    SCOPED_TRACE(operands(a, b, 0));
    ASSERT_EQ(num_compare(na, nb), plain_compare_ext(a, b, true, false));
    for (bool use_sign : {false, true}) {
      for (bool ignore_last : {false, true}) {
        ASSERT_EQ(num_compare_ext(na, nb, use_sign, ignore_last),
                  plain_compare_ext(a, b, use_sign, ignore_last))
            << "use_sign " << use_sign << " ignore_last " << ignore_last;
      }
    }
  }
}

TEST_F(differential, machine_integers_convert_like_the_reference) {
  const char *edges[] = {"2147483647", "-2147483647", "2147483648", "-2147483648", "214748364",
                         "2147483639.99", "999999999", "1000000000", "-1000000001", "0.999",
                         "99999999999999999999", "0", "-0.5", "4294967296"};
  for (const char *text : edges) {
    digit_number a = number_of(text);
    EXPECT_EQ(num_to_int(from_digit_number(a)), plain_to_int(a)) << text;
  }
  random_source r = seeded("integers");
  for (int iter = 0; iter < 3000; ++iter) {
    digit_number a = random_number(&r, 1 + r.below(12));
    ASSERT_EQ(num_to_int(from_digit_number(a)), plain_to_int(a)) << shown(a);
    int32_t v = static_cast<int32_t>(r.engine());
    if (iter % 3 == 0) v >>= r.below(31);
    for (int32_t w : {v, INT32_MIN, INT32_MAX, 0, 999999999, -1000000000}) {
      arbnum n;
      num_from_int(&n, w);
      ASSERT_TRUE(matches(n, plain_from_int(w))) << w;
    }
  }
}

// --- Addition and subtraction ----------------------------------------------------------

// a += b, a -= b, a += a, quotients and products with the result in a's
// handle, which holds the record alone (a small result may then be written
// over it); returns how many reused the record, after checking each result.
unsigned through_only_handle(const digit_number &a, const digit_number &b) {
  unsigned reused = 0;
  arbnum nb = from_digit_number(b);
  auto check = [&](const char *what, void (*operation)(const arbnum &, const arbnum &, arbnum *), bool twice,
                   const digit_number &want) {
    arbnum x = from_digit_number(a);
    const void *record = x.operator->();
    operation(x, twice ? x : nb, &x);
    EXPECT_TRUE(matches(x, want)) << what;
    reused += x.operator->() == record;
  };
  check("a += b", num_add, false, plain_add(a, b));
  check("a -= b", num_sub, false, plain_sub(a, b));
  check("a += a", num_add, true, plain_add(a, a));
  // Quotients go into the result's record too, once the operands are read.
  auto divide = [](const arbnum &x, const arbnum &y, arbnum *r) { (void)num_divide(x, y, r, 12); };
  digit_number q;
  if (plain_divide(a, b, &q, 12)) check("a /= b", divide, false, q);
  if (plain_divide(a, a, &q, 12)) check("a /= a", divide, true, q);
  // So do small products, read before they are written.
  auto multiply = [](const arbnum &x, const arbnum &y, arbnum *r) { num_multiply(x, y, r, 12); };
  check("a *= b", multiply, false, plain_multiply(a, b, 12));
  check("a *= a", multiply, true, plain_multiply(a, a, 12));
  return reused;
}

TEST_F(differential, sums_and_differences) {
  random_source r = seeded("add_sub");
  for (int iter = 0; iter < 4000; ++iter) {
    digit_number a = any_number(&r, 4000), b = partner_of(&r, a, 4000);
    if (r.one_in(2)) std::swap(a, b);
    arbnum na = from_digit_number(a), nb = from_digit_number(b), got;
    SCOPED_TRACE(operands(a, b, 0));
    num_add(na, nb, &got);
    ASSERT_TRUE(matches(got, plain_add(a, b))) << "add";
    num_sub(na, nb, &got);
    ASSERT_TRUE(matches(got, plain_sub(a, b))) << "sub";
    ASSERT_TRUE(matches(num_add_magnitudes(na, nb), plain_add_magnitudes(a, b))) << "add magnitudes";
    int order = plain_compare_ext(a, b, false, false);
    if (order != 0) {
      const digit_number &big = order > 0 ? a : b, &small = order > 0 ? b : a;
      ASSERT_TRUE(matches(num_sub_magnitudes(order > 0 ? na : nb, order > 0 ? nb : na),
                          plain_sub_magnitudes(big, small)))
          << "sub magnitudes";
    }
    if (iter % 8 == 0) {  // the result handle is an operand's
      arbnum alias = num_copy(na);
      num_sub(alias, nb, &alias);
      ASSERT_TRUE(matches(alias, plain_sub(a, b))) << "a -= b";
      ASSERT_TRUE(matches(na, a)) << "operand kept";
      through_only_handle(a, b);
    }
  }
}

// Values at the edges of one, two and four limbs, of 32-, 64- and 128-bit
// words and of the digit counts the small integers' sums pass, in both
// signs, every pair through every two-operand operation: the small
// operands' word-sized paths end there.
TEST_F(differential, word_sized_operands_at_their_edges) {
  const char *edges[] = {"0", "1", "9", "10", "99999999", "100000000", "999999999", "1000000000", "1000000001",
                         "2147483647", "99999999999999999", "100000000000000000", "500000000000000000",
                         "2147483648", "4294967295", "4294967296", "3037000499", "4611686018427387904",
                         "999999999999999999", "1000000000000000000", "9223372036854775807",
                         "9223372036854775808", "18446744073709551615", "18446744073709551616",
                         "99999999999999999999", "0.999999999", "0.000000001", "0.5", "0.10",
                         "99999999.9", "999999999.999999999", "0.000000000999999999", "12345678.1234",
                         "999999999999999999999999999999999999", "1000000000000000000000000000000000000",
                         "170141183460469231731687303715884105727", "340282366920938463463374607431768211456",
                         "999999999999999999.999999999999999999"};
  std::vector<digit_number> values;
  for (const char *text : edges) {
    values.push_back(number_of(text));
    if (!plain_is_zero(values.back())) values.push_back(negated(values.back()));
  }
  unsigned rewritten = 0;
  for (const digit_number &a : values) {
    for (const digit_number &b : values) {
      arbnum na = from_digit_number(a), nb = from_digit_number(b), got;
      SCOPED_TRACE(operands(a, b, 0));
      num_add(na, nb, &got);
      ASSERT_TRUE(matches(got, plain_add(a, b))) << "add";
      num_sub(na, nb, &got);
      ASSERT_TRUE(matches(got, plain_sub(a, b))) << "sub";
      rewritten += through_only_handle(a, b);
      ASSERT_EQ(num_compare(na, nb), plain_compare_ext(a, b, true, false)) << "compare";
      for (int32_t scale : {0, 3, 9, 10, 20, 27}) {
        num_multiply(na, nb, &got, scale);
        ASSERT_TRUE(matches(got, plain_multiply(a, b, scale))) << "multiply at " << scale;
        digit_number want;
        if (!plain_divide(a, b, &want, scale)) continue;
        ASSERT_EQ(num_divide(na, nb, &got, scale), 0);
        ASSERT_TRUE(matches(got, want)) << "divide at " << scale;
        ASSERT_EQ(num_modulo(na, nb, &got, scale), 0);
        (void)plain_modulo(a, b, &want, scale);
        ASSERT_TRUE(matches(got, want)) << "modulo at " << scale;
      }
    }
  }
  EXPECT_GT(rewritten, 0u) << "no small result was written over the record its operand's handle held alone";
}

// --- Multiplication, division and remainder ------------------------------------------------

TEST_F(differential, products_at_every_requested_scale) {
  random_source r = seeded("multiply");
  for (int iter = 0; iter < 2000; ++iter) {
    digit_number a = any_number(&r, 4000);
    digit_number b = r.one_in(3) ? short_number(&r) : r.one_in(4) ? partner_of(&r, a, 4000) : any_number(&r, 4000);
    if (r.one_in(2)) std::swap(a, b);
    int32_t scale = r.one_in(3) ? a.scale + b.scale + static_cast<int32_t>(r.between(-10, 3))
                                : random_scale(&r, a.scale > b.scale ? a.scale : b.scale);
    arbnum na = from_digit_number(a), nb = from_digit_number(b), got;
    SCOPED_TRACE(operands(a, b, scale));
    num_multiply(na, nb, &got, scale);
    ASSERT_TRUE(matches(got, plain_multiply(a, b, scale)));
    if (iter % 3 == 0) {  // a square through one handle
      num_multiply(na, na, &na, scale);
      ASSERT_TRUE(matches(na, plain_multiply(a, a, scale))) << "a *= a";
    }
  }
}

// Integer products by columns go straight into the result's record: digit
// counts up to 300 each (products of 1 to 34 limbs and past the columns),
// with sums of lengths at every residue (at 1 mod 9 the product's top limb
// may be zero or not), into an empty handle, a record too small, one large
// enough, a shared one, and through an operand's only handle.
TEST_F(differential, integer_products_in_the_results_record) {
  random_source r = seeded("integer_products");
  unsigned reused = 0;
  for (int32_t la = 1; la <= 300; ++la) {
    for (int k = 0; k < 4; ++k) {
      int32_t lb = k == 0 ? la : k == 1 ? static_cast<int32_t>(1 + (la * 8) % 9 + 9 * r.below(34)) : static_cast<int32_t>(1 + r.below(300));
      digit_number a = number_of(r.one_in(3), random_digits(&r, static_cast<size_t>(la)), "");
      digit_number b = number_of(r.one_in(3), random_digits(&r, static_cast<size_t>(lb)), "");
      if (r.one_in(2)) std::swap(a, b);
      arbnum na = from_digit_number(a), nb = from_digit_number(b);
      SCOPED_TRACE(operands(a, b, 0));
      const int32_t scale = static_cast<int32_t>(r.below(20));
      digit_number want = plain_multiply(a, b, scale);
      arbnum empty, small = num_from_text("7"), large = num_from_text(std::string(400, '3')), kept;
      num_multiply(na, nb, &empty, scale);
      ASSERT_TRUE(matches(empty, want)) << "into an empty handle";
      num_multiply(na, nb, &small, scale);
      ASSERT_TRUE(matches(small, want)) << "over a small record";
      const void *record = large.operator->();
      num_multiply(na, nb, &large, scale);
      ASSERT_TRUE(matches(large, want)) << "over a large record";
      reused += large.operator->() == record;
      arbnum shared = num_copy(na);
      num_multiply(na, nb, &shared, scale);
      ASSERT_TRUE(matches(shared, want)) << "over a shared record";
      ASSERT_TRUE(matches(na, a)) << "the shared operand";
      kept = num_copy(na);
      num_multiply(kept, nb, &kept, scale);  // a copy: the record is shared until it is written
      ASSERT_TRUE(matches(kept, want)) << "a *= b, shared";
      arbnum x = from_digit_number(a);
      num_multiply(x, nb, &x, scale);
      ASSERT_TRUE(matches(x, want)) << "a *= b";
      num_multiply(x, x, &x, scale);
      ASSERT_TRUE(matches(x, plain_multiply(want, want, scale))) << "a *= a";
    }
  }
  EXPECT_GT(reused, 0u) << "no product was written over the result's record";
}

// A divisor that exercises the estimate: a top digit of every normalisation
// (1, 2, 4, 9), 10^k - 1 and 10^k + 1, word-sized, or any number.
digit_number random_divisor(random_source *r, size_t cap) {
  switch (r->below(6)) {
    case 0: {
      digit_number b = any_number(r, cap);
      const unsigned char tops[] = {1, 2, 4, 9};
      size_t first = 0;
      while (first + 1 < b.digits.size() && b.digits[first] == 0) ++first;
      b.digits[first] = tops[r->below(4)];
      return b;
    }
    case 1: {
      int32_t k = static_cast<int32_t>(random_size(r, cap));
      digit_number one = number_of("1");
      return r->one_in(2) ? plain_sub(power_of_ten(k), one) : plain_add(power_of_ten(k), one);
    }
    case 2: return short_number(r);
    default: return any_number(r, cap);
  }
}

// A dividend for b: any number, or a multiple of b (plus or minus a little)
// where the quotient digits and the add-back are at their limits.
digit_number random_dividend(random_source *r, const digit_number &b, size_t cap) {
  if (r->one_in(2)) return any_number(r, cap);
  digit_number c = any_number(r, cap);
  digit_number p = plain_multiply(b, c, b.scale + c.scale);
  if (r->one_in(3)) return p;
  digit_number unit = power_of_ten(static_cast<int32_t>(r->between(-p.scale - 2, 2)));
  return r->one_in(2) ? plain_add(p, unit) : plain_sub(p, unit);
}

TEST_F(differential, quotients_and_remainders) {
  random_source r = seeded("divide");
  for (int iter = 0; iter < 2000; ++iter) {
    size_t cap = iter % 4 == 0 ? 4000 : 1200;
    digit_number b = random_divisor(&r, cap);
    digit_number a = random_dividend(&r, b, cap);
    int32_t scale = random_scale(&r, a.scale);
    arbnum na = from_digit_number(a), nb = from_digit_number(b);
    arbnum got = num_from_text("-999"), rest = num_from_text("-999");
    const number_record *kept = got.operator->();
    SCOPED_TRACE(operands(a, b, scale));
    digit_number want, want_rest;
    bool status = plain_divide(a, b, &want, scale);
    ASSERT_EQ(num_divide(na, nb, &got, scale), status ? 0 : -1);
    if (!status) {
      ASSERT_EQ(got.operator->(), kept);
      continue;
    }
    ASSERT_TRUE(matches(got, want)) << "divide";
    if (iter % 2 == 0) {
      ASSERT_EQ(num_modulo(na, nb, &rest, scale), 0);
      (void)plain_modulo(a, b, &want_rest, scale);
      ASSERT_TRUE(matches(rest, want_rest)) << "modulo";
    }
  }
}

TEST_F(differential, zero_divisors_are_refused) {
  for (const char *zero : {"0", "0.000", "0.0000000000000"}) {
    arbnum kept = num_from_text("42.5"), divisor = from_digit_number(number_of(zero));
    const number_record *record = kept.operator->();
    digit_number untouched;
    EXPECT_FALSE(plain_divide(number_of("1"), number_of(zero), &untouched, 3));
    EXPECT_EQ(num_divide(num_one, divisor, &kept, 3), -1);
    EXPECT_EQ(num_modulo(num_one, divisor, &kept, 3), -1);
    EXPECT_EQ(kept.operator->(), record) << zero;
  }
}

// --- Power and square root --------------------------------------------------------------

TEST_F(differential, powers_truncate_like_the_reference) {
  random_source r = seeded("raise");
  for (int iter = 0; iter < 1000; ++iter) {
    digit_number a = any_number(&r, iter % 10 == 0 ? 300 : 40);
    int32_t e = static_cast<int32_t>(r.between(-12, 40));
    if (static_cast<int64_t>(a.digits.size()) * (e < 0 ? -e : e) > 4000) e %= 4;
    digit_number exponent = plain_from_int(e);
    if (r.one_in(15)) exponent = number_of(std::to_string(e) + ".5");  // the warning
    if (r.one_in(30)) exponent = number_of("-12345678901");             // the error
    int32_t scale = random_scale(&r, a.scale);
    SCOPED_TRACE(operands(a, exponent, scale));
    digit_number want = number_of("-999");  // kept for a zero base and a negative exponent
    plain_raise(a, exponent, &want, scale);
    test_support::hook_log reference_hooks = test_support::hooks;
    test_support::reset_hooks();
    arbnum got = num_from_text("-999");
    num_raise(from_digit_number(a), from_digit_number(exponent), &got, scale);
    ASSERT_TRUE(matches(got, want));
    ASSERT_EQ(test_support::hooks.last_warning, reference_hooks.last_warning);
    ASSERT_EQ(test_support::hooks.last_error, reference_hooks.last_error);
    test_support::reset_hooks();
  }
}

void expect_root(const digit_number &x, int32_t scale) {
  digit_number want = x;
  bool status = plain_sqrt(&want, scale);
  arbnum n = from_digit_number(x);
  const number_record *record = n.operator->();
  ASSERT_EQ(num_sqrt(&n, scale), status ? 1 : 0) << shown(x) << " scale " << scale;
  if (!status) {
    ASSERT_EQ(n.operator->(), record);
    return;
  }
  ASSERT_TRUE(matches(n, want)) << "sqrt of " << shown(x) << " at scale " << scale;
}

TEST_F(differential, square_roots_settle_like_the_reference) {
  random_source r = seeded("sqrt");
  for (int iter = 0; iter < 1000; ++iter) {
    digit_number x = any_number(&r, iter % 20 == 0 ? 600 : 120);
    if (!r.one_in(8)) x = magnitude_of(x);
    int32_t scale = random_scale(&r, x.scale);
    if (scale > 300) scale %= 300;
    expect_root(x, scale);
  }
}

// Tiny radicands: long runs of guesses that the quotient leaves alone and
// that only halve; and radicands whose guesses alternate across a carry.
TEST_F(differential, square_roots_of_tiny_and_alternating_radicands) {
  struct row {
    const char *x;
    int32_t scale;
  };
  const row rows[] = {
      {"0.000000000000000000000000000001", 60}, {"0.0000000000000000000000000000000000000005", 101},
      {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000003", 90},
      {"15.9999", 0}, {"99.99999999", 0}, {"1000.000214928399", 0}, {"0.009999999999", 0},
      {"399.9999", 20}, {"0.5", 200}, {"2", 250}, {"999999999999999999.999999999", 40},
  };
  for (const row &c : rows) expect_root(number_of(c.x), c.scale);
  random_source r = seeded("tiny_roots");
  for (int iter = 0; iter < 100; ++iter) {
    int32_t zeros = static_cast<int32_t>(r.between(9, iter % 5 == 0 ? 220 : 80));
    digit_number x = number_of(false, "0", std::string(static_cast<size_t>(zeros), '0') +
                                                random_digits(&r, 1 + r.below(30)));
    if (plain_is_zero(x)) continue;
    expect_root(x, x.scale + static_cast<int32_t>(r.between(-x.scale, 40)));
  }
}

// --- Output and input ----------------------------------------------------------------------

TEST_F(differential, output_in_every_kind_of_base) {
  random_source r = seeded("out");
  const int32_t bases[] = {2, 8, 10, 16, 17, 100, 1000, 3, 65536, 999999937, 1073741824, 1073741825, INT32_MAX};
  for (int iter = 0; iter < 800; ++iter) {
    digit_number a = any_number(&r, iter % 8 == 0 ? 700 : 200);
    int32_t base = bases[iter % 13];
    ASSERT_EQ(num_out_text(from_digit_number(a), base), plain_out(a, base))
        << shown(a) << " in base " << base;
  }
}

TEST_F(differential, out_groups_pad_like_the_reference) {
  for (long value : {0L, 5L, 99L, 1234L, 999999999L}) {
    for (int width : {1, 2, 3, 10}) {
      std::string want;
      plain_out_group(value, width, value % 2 == 1, &want);
      printed.clear();
      num_out_group(value, width, value % 2 == 1, collect);
      EXPECT_EQ(printed, want) << value << " width " << width;
    }
  }
}

// Digit values below the base: all base - 1, base - 1 and 0, or random.
std::vector<unsigned char> random_base_digits(random_source *r, size_t count, int32_t base, int mode) {
  std::vector<unsigned char> d(count);
  for (unsigned char &v : d) {
    int32_t x = mode == 0 ? base - 1 : mode == 1 ? static_cast<int32_t>(r->below(2)) * (base - 1) :
                                                   static_cast<int32_t>(r->below(static_cast<uint64_t>(base)));
    v = static_cast<unsigned char>(x);
  }
  return d;
}

TEST_F(differential, numbers_read_in_bases_2_to_16) {
  random_source r = seeded("from_digits");
  for (int iter = 0; iter < 400; ++iter) {
    int32_t base = 2 + static_cast<int32_t>(iter % 15);
    size_t cap = iter % 10 == 0 ? 2500 : 120;
    int mode = static_cast<int>(r.below(3));
    std::vector<unsigned char> integer = random_base_digits(&r, r.below(cap), base, mode);
    std::vector<unsigned char> fraction = random_base_digits(&r, r.one_in(3) ? 0 : r.below(cap / 2 + 1), base, mode);
    if (r.one_in(4) && !integer.empty()) integer[0] = 0;  // leading zeros
    integer.push_back(0);  // data() stays valid for an empty part
    fraction.push_back(0);
    auto ni = static_cast<int32_t>(integer.size() - 1), nf = static_cast<int32_t>(fraction.size() - 1);
    digit_number want = plain_from_digits(integer.data(), ni, fraction.data(), nf, base);
    arbnum got = num_from_digits(integer.data(), ni, fraction.data(), nf, base);
    ASSERT_TRUE(matches(got, want)) << "base " << base << ", " << ni << " + " << nf << " digits, mode " << mode;
  }
}

// --- Every kernel ------------------------------------------------------------------------------

// Random thresholds, small enough that every algorithm behind the num_
// operations runs on these operands, and the scalar kernels besides the
// vector ones.
void randomize_thresholds(random_source *r) {
  thresholds.karatsuba = 2 + r->below(30);
  thresholds.ntt = 2 + r->below(200);
  thresholds.karatsuba_square = 2 + r->below(30);
  thresholds.karatsuba_wide = 2 + r->below(30);
  thresholds.karatsuba_square_wide = 2 + r->below(30);
  thresholds.ntt_square = 2 + r->below(200);
  thresholds.newton = 3 + r->below(40);
  thresholds.reciprocal = 3 + r->below(40);
  thresholds.square_schoolbook = r->below(30);
  thresholds.divide_recursive = 4 + r->below(30);
  thresholds.divide_cut = 1 + r->below(20);
  thresholds.divide_words = thresholds.divide_words_vector = r->one_in(3) ? size_t{1} << 30 : 9 + r->below(30);
  thresholds.radix_split = 2 + r->below(20);
  thresholds.kept_twiddles = size_t{1} << r->below(12);
  thresholds.high_product = 2 + r->below(60);
  thresholds.short_product = 2 + r->below(40);
  thresholds.toom3 = 5 + r->below(60);
  thresholds.toom3_square = 5 + r->below(60);
  thresholds.columns = r->below(18);
  thresholds.columns_vector = r->below(34);
  thresholds.word_karatsuba = 2 + r->below(20);
  thresholds.word_karatsuba_square = 2 + r->below(20);
  vector_kernels = !r->one_in(4);
  wide_vector_kernels = !r->one_in(3);
}

TEST_F(differential, every_kernel_at_random_thresholds) {
  random_source r = seeded("thresholds");
  for (int iter = 0; iter < 1500; ++iter) {
    randomize_thresholds(&r);
    digit_number b = r.one_in(3) ? short_number(&r) : random_divisor(&r, 700);
    digit_number a = random_dividend(&r, b, 700);
    int32_t scale = random_scale(&r, a.scale);
    arbnum na = from_digit_number(a), nb = from_digit_number(b), got;
    SCOPED_TRACE(operands(a, b, scale));
    num_multiply(na, nb, &got, scale);
    ASSERT_TRUE(matches(got, plain_multiply(a, b, scale))) << "multiply";
    if (iter % 4 == 0) {
      num_multiply(na, na, &got, scale);
      ASSERT_TRUE(matches(got, plain_multiply(a, a, scale))) << "square";
    }
    digit_number want;
    if (plain_divide(a, b, &want, scale)) {
      ASSERT_EQ(num_divide(na, nb, &got, scale), 0);
      ASSERT_TRUE(matches(got, want)) << "divide";
    }
    if (iter % 3 == 0 && a.digits.size() <= 300) {
      int32_t base = iter % 2 ? 16 : 17;
      ASSERT_EQ(num_out_text(na, base), plain_out(a, base)) << "out in base " << base;
    }
    if (iter % 5 == 0 && a.digits.size() <= 120) {
      digit_number x = magnitude_of(a);
      arbnum root = from_digit_number(x);
      int32_t root_scale = std::max(0, scale) % 100;
      (void)plain_sqrt(&x, root_scale);
      ASSERT_EQ(num_sqrt(&root, root_scale), 1);
      ASSERT_TRUE(matches(root, x)) << "sqrt at scale " << root_scale;
    }
  }
}

}  // namespace
}  // namespace number
