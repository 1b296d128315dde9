// Fuzz harness of the number library. The input bytes choose an operation
// group, the kernel thresholds (the defaults, the small window set, or each
// one of its own) and whether the vector kernels run, a scale and operands;
// each group checks identities that hold exactly (a - b + b = a, q * b + r
// = a with the truncation bound, r^2 <= x < (r + ulp)^2, output read back)
// and the num_ operations, whatever kernels they pick, against the
// byte-per-digit reference, digit for digit. A failed check prints both
// sides and aborts,
// which the fuzzer reports as a crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "number/kernels/limbs.h"
#include "number/number.h"
#include "number/reference/reference.h"

using namespace number;

namespace number {

[[noreturn]] void out_of_memory() {
  std::fprintf(stderr, "number_fuzz: out of memory (operands are bounded, so this is a fault)\n");
  std::abort();
}
void runtime_error(const char *) {}
void runtime_warning(const char *) {}

}  // namespace number

namespace {

// --- Reading the input ----------------------------------------------------------

struct byte_reader {
  const uint8_t *pos;
  const uint8_t *end;
};

int next_byte(byte_reader *in) { return in->pos < in->end ? *in->pos++ : 0; }

// Mostly small counts, now and then up to about a thousand (enough for
// every kernel at small thresholds), rarely up to about five thousand
// (past Toom-3's default for products of two such parts).
int32_t next_count(byte_reader *in, int32_t small_limit) {
  int b = next_byte(in);
  if (b < 224) return b % (small_limit + 1);
  if (b < 248) return (b - 224) * 40 + next_byte(in);
  return 1000 + (b - 248) * 560 + next_byte(in) * 2;
}

// Every threshold, all read from the input.
constexpr size_t kernel_thresholds::*threshold_fields[] = {
    &kernel_thresholds::karatsuba,        &kernel_thresholds::ntt,
    &kernel_thresholds::square_schoolbook, &kernel_thresholds::karatsuba_square,
    &kernel_thresholds::karatsuba_wide,   &kernel_thresholds::karatsuba_square_wide,
    &kernel_thresholds::ntt_square,       &kernel_thresholds::newton,
    &kernel_thresholds::reciprocal,       &kernel_thresholds::divide_recursive,
    &kernel_thresholds::divide_cut,
    &kernel_thresholds::divide_words,     &kernel_thresholds::divide_words_vector,
    &kernel_thresholds::radix_split,      &kernel_thresholds::kept_twiddles,
    &kernel_thresholds::high_product,     &kernel_thresholds::short_product,
    &kernel_thresholds::toom3,            &kernel_thresholds::toom3_square,
    &kernel_thresholds::columns,          &kernel_thresholds::columns_vector,
    &kernel_thresholds::word_karatsuba,
    &kernel_thresholds::word_karatsuba_square, &kernel_thresholds::root_residual};
static_assert(sizeof(threshold_fields) / sizeof(threshold_fields[0]) * sizeof(size_t) == sizeof(kernel_thresholds),
              "every threshold is read from the input");

// The defaults, the smallest values, the window set, or each threshold from
// a byte of its own: its smallest value plus a little, a value up to three
// times its default, or the default.
kernel_thresholds next_thresholds(byte_reader *in) {
  int mode = next_byte(in);
  if (mode < 48) return kernel_thresholds{};
  if (mode < 64) return minimum_thresholds;
  if (mode < 96) return window_thresholds;
  const kernel_thresholds defaults{};
  kernel_thresholds t;
  for (size_t kernel_thresholds::*field : threshold_fields) {
    size_t low = minimum_thresholds.*field, standard = defaults.*field;
    int b = next_byte(in);
    t.*field = b < 128 ? low + b % 16 : b < 224 ? low + (b - 128) * (standard / 32 + 1) : standard;
  }
  return t;
}

// A scale: mostly 0 to 40, sometimes up to about 500.
int32_t next_scale(byte_reader *in) {
  int b = next_byte(in);
  if (b < 200) return b % 41;
  return (b - 200) * 9 + next_byte(in) % 9;
}

// An operand in normal form: sign, integer and fraction digit counts, then
// digit bytes. Once the input runs out the digits repeat a fill digit, so
// long runs of 9s and 0s come cheap. Made by the reference's conversion.
arbnum next_operand(byte_reader *in) {
  int head = next_byte(in);
  int32_t length = 1 + next_count(in, 24);
  int32_t scale = (head & 2) ? next_count(in, 24) : 0;
  int fill = (head >> 2) % 10;
  digit_number d{.length = length, .scale = scale, .digits = std::vector<unsigned char>(length + scale)};
  for (unsigned char &digit : d.digits) digit = static_cast<unsigned char>(in->pos < in->end ? next_byte(in) % 10 : fill);
  plain_strip_leading_zeros(&d);
  if ((head & 1) && !plain_is_zero(d)) d.sign = sign_minus;
  return from_digit_number(d);
}

int32_t digit_count(const arbnum &n) { return n->length + n->scale; }

// --- Checking -----------------------------------------------------------------

std::string out_text;
void collect_char(int c) { out_text.push_back(static_cast<char>(c)); }

std::string text_of(const arbnum &n, int32_t base = 10) {
  out_text.clear();
  num_out(n, base, collect_char);
  return out_text;
}

std::string describe(const arbnum &n) {
  if (!n) return "(empty)";
  return text_of(n) + " (length " + std::to_string(n->length) + ", scale " +
         std::to_string(n->scale) + (n->sign == sign_minus ? ", minus)" : ")");
}

// The operation and operands being checked, for the report of a failure.
std::string context;

void set_context(const char *operation, const arbnum &a, const arbnum *b, int32_t scale) {
  context = std::string(operation) + " of " + describe(a) + (b ? " and " + describe(*b) : "") +
            " at scale " + std::to_string(scale);
}

[[noreturn]] void fail(const char *what, const arbnum &x, const arbnum &y) {
  std::fprintf(stderr, "number_fuzz: %s\n  in:   %s\n  got:  %s\n  want: %s\n", what, context.c_str(),
               describe(x).c_str(), describe(y).c_str());
  std::abort();
}

num_limb ten_to(int32_t k) {
  num_limb p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// Normal form on the limbs: each below 10^9, the padding digits of the last
// fraction limb and the digits above length in the top limb zero, no
// leading zero, no minus zero.
void check_normal(const char *what, const arbnum &n) {
  bool bad = !n || n->length < 1 || n->scale < 0 || (n->sign != sign_plus && n->sign != sign_minus);
  if (bad) fail(what, n, n);
  int32_t count = num_limb_count(n->length, n->scale);
  for (int32_t k = 0; !bad && k < count; ++k) bad = n.limbs()[k] >= num_limb_base;
  int32_t padding = num_fraction_limbs(n->scale) * num_limb_digits - n->scale;
  int32_t top_digits = n->length - (num_integer_limbs(n->length) - 1) * num_limb_digits;
  bad = bad || (n->scale > 0 && n.limbs()[0] % ten_to(padding) != 0) ||
        (top_digits < num_limb_digits && n.limbs()[count - 1] >= ten_to(top_digits)) ||
        (n->length > 1 && n.limbs()[count - 1] < ten_to(top_digits - 1)) ||
        (n->sign == sign_minus && num_is_zero(n));
  if (bad) fail(what, n, n);
}

// Equal values (any scales).
void check_equal(const char *what, const arbnum &got, const arbnum &want) {
  check_normal(what, got);
  if (num_compare(got, want) != 0) fail(what, got, want);
}

// The same record contents: sign, length, scale and every digit.
void check_same(const char *what, const arbnum &got, const arbnum &want) {
  check_normal(what, got);
  bool same = got->sign == want->sign && got->length == want->length && got->scale == want->scale;
  for (int32_t i = 0; same && i < digit_count(got); ++i) same = num_digit(got, i) == num_digit(want, i);
  if (!same) fail(what, got, want);
}

// got holds the reference's result.
void check_reference(const char *what, const arbnum &got, const digit_number &want) {
  check_normal(what, got);
  digit_number g = to_digit_number(got);
  bool same = g.sign == want.sign && g.length == want.length && g.scale == want.scale && g.digits == want.digits;
  if (!same) fail(what, got, from_digit_number(want));
}

void check_scale(const char *what, const arbnum &n, int32_t scale) {
  if (n->scale != scale) fail(what, n, n);
}

arbnum magnitude(const arbnum &n) {
  arbnum m = num_copy(n);
  if (num_is_neg(m)) {
    arbnum z = num_copy(num_zero);
    num_sub(z, n, &m);
  }
  return m;
}

// 10^-scale.
arbnum unit_in_last_place(int32_t scale) {
  std::vector<unsigned char> digits(static_cast<size_t>(scale) + 1, 0);
  digits[scale] = 1;
  return num_from_digits(digits.data(), 1, digits.data() + 1, scale, 10);
}

// a * b with every digit of the product (the multiplication group checks
// num_multiply against the reference; here speed counts).
arbnum exact_product(const arbnum &a, const arbnum &b) {
  arbnum p;
  num_multiply(a, b, &p, a->scale + b->scale);
  return p;
}

// --- Operation groups ---------------------------------------------------------

// The result handle is an operand's: shared with a (a must not change), or
// holding its record alone, which a small sum may rewrite in place.
void check_aliases(const arbnum &a, const arbnum &b, const digit_number &ra, const digit_number &rb,
                   const arbnum &sum, const arbnum &difference) {
  arbnum shared = num_copy(a);
  num_add(shared, b, &shared);
  check_same("a += b through a shared handle", shared, sum);
  check_reference("a kept when a shared handle is rewritten", a, ra);
  arbnum alone = from_digit_number(ra);
  num_add(alone, b, &alone);
  check_same("a += b through a's only handle", alone, sum);
  alone = from_digit_number(ra);
  num_sub(alone, b, &alone);
  check_same("a -= b through a's only handle", alone, difference);
  alone = from_digit_number(rb);
  num_sub(a, alone, &alone);
  check_same("b := a - b through b's only handle", alone, difference);
  alone = from_digit_number(ra);
  arbnum twice;
  num_add(a, a, &twice);
  num_add(alone, alone, &alone);
  check_same("a += a through its only handle", alone, twice);
}

void check_add_sub(const arbnum &a, const arbnum &b) {
  set_context("add and subtract", a, &b, 0);
  arbnum d, s, back, swapped;
  digit_number ra = to_digit_number(a), rb = to_digit_number(b);
  num_sub(a, b, &d);
  check_reference("a - b = reference", d, plain_sub(ra, rb));
  num_add(d, b, &back);
  check_equal("a - b + b = a", back, a);
  num_add(a, b, &s);
  check_reference("a + b = reference", s, plain_add(ra, rb));
  num_add(b, a, &swapped);
  check_same("a + b = b + a", s, swapped);
  num_sub(s, b, &back);
  check_equal("a + b - b = a", back, a);
  int32_t wide = a->scale > b->scale ? a->scale : b->scale;
  if (!num_is_zero(s) || num_compare(magnitude(a), magnitude(b)) != 0) check_scale("scale of a + b", s, wide);
  check_aliases(a, b, ra, rb, s, d);
  if (num_compare(a, b) != -num_compare(b, a)) fail("compare is antisymmetric", a, b);
  for (int flags = 0; flags < 4; ++flags) {
    if (num_compare_ext(a, b, flags & 1, flags & 2) != plain_compare_ext(ra, rb, flags & 1, flags & 2))
      fail("num_compare_ext = reference", a, b);
  }
  int order = num_compare(a, b);
  int sign_of_difference = num_is_zero(d) ? 0 : num_is_neg(d) ? -1 : 1;
  if (order != sign_of_difference) fail("compare agrees with a - b", a, b);
}

// The same digits after the point: 0.ddd.
digit_number as_fraction(digit_number d) {
  d.digits.insert(d.digits.begin(), 0);
  d.scale += d.length;
  d.length = 1;
  return d;
}

void check_multiply(const arbnum &a, const arbnum &b, int32_t scale) {
  set_context("multiply", a, &b, scale);
  arbnum plain, swapped, fractions;
  digit_number ra = to_digit_number(a), rb = to_digit_number(b);
  num_multiply(a, b, &plain, scale);
  check_reference("num_multiply = reference", plain, plain_multiply(ra, rb, scale));
  // Below one, the kept digits are about the upper half of the full product:
  // the truncated products' case.
  digit_number fa = as_fraction(ra), fb = as_fraction(rb);
  num_multiply(from_digit_number(fa), from_digit_number(fb), &fractions, scale);
  check_reference("num_multiply of fractions = reference", fractions, plain_multiply(fa, fb, scale));
  num_multiply(b, a, &swapped, scale);
  check_same("a * b = b * a", swapped, plain);
  // The square, and the product through a's only handle and through a
  // shared one: products of a few limbs write the result's record in place.
  arbnum square, alone = from_digit_number(ra), shared = num_copy(a);
  num_multiply(a, a, &square, scale);
  check_reference("a * a = reference", square, plain_multiply(ra, ra, scale));
  num_multiply(alone, b, &alone, scale);
  check_same("a *= b through a's only handle", alone, plain);
  num_multiply(shared, b, &shared, scale);
  check_same("a *= b through a shared handle", shared, plain);
  check_reference("a kept when a shared handle is rewritten", a, ra);
  int32_t full = a->scale + b->scale;
  int32_t wanted = scale > a->scale ? scale : a->scale;
  if (b->scale > wanted) wanted = b->scale;
  check_scale("scale of a * b", plain, full < wanted ? full : wanted);
  // The exact product divided by b gives a back exactly.
  if (num_is_zero(b)) return;
  arbnum p = exact_product(a, b), q;
  if (num_divide(p, b, &q, a->scale) != 0) fail("divide by non-zero refused", p, b);
  check_equal("(a * b) / b = a", q, a);
}

void check_divide(const arbnum &a, const arbnum &b, int32_t scale) {
  set_context("divide", a, &b, scale);
  arbnum q, r;
  digit_number ra = to_digit_number(a), rb = to_digit_number(b), want, want_rest;
  bool status = plain_divide(ra, rb, &want, scale);
  if (num_is_zero(b)) {
    if (status || num_divide(a, b, &q, scale) != -1 || num_modulo(a, b, &r, scale) != -1 || q || r)
      fail("division by zero refused, result untouched", q, b);
    return;
  }
  if (num_divide(a, b, &q, scale) != 0) fail("divide by non-zero refused", a, b);
  check_reference("num_divide = reference", q, want);
  check_scale("scale of a / b", q, scale);
  if (num_modulo(a, b, &r, scale) != 0) fail("modulo by non-zero refused", a, b);
  (void)plain_modulo(ra, rb, &want_rest, scale);
  check_reference("num_modulo = reference", r, want_rest);
  arbnum back;
  num_add(exact_product(q, b), r, &back);
  check_equal("(a / b) * b + a % b = a", back, a);
  // Truncation: 0 <= |a| - |q| |b| < |b| 10^-scale.
  arbnum rest, bound;
  num_sub(magnitude(a), exact_product(magnitude(q), magnitude(b)), &rest);
  bound = exact_product(magnitude(b), unit_in_last_place(scale));
  if (num_is_neg(rest) || num_compare(rest, bound) >= 0) fail("quotient is truncated, not rounded", q, a);
  if (!num_is_zero(r) && r->sign != a->sign) fail("remainder has the dividend's sign", r, a);
  int32_t rscale = b->scale + scale > a->scale ? b->scale + scale : a->scale;
  if (!num_is_zero(r) || r->scale != 0) check_scale("scale of a % b", r, rscale);
}

void check_sqrt(const arbnum &a, int32_t scale) {
  set_context("square root", a, nullptr, scale);
  arbnum x = magnitude(a), root = num_copy(x);
  if (num_sqrt(&root, scale) != 1) fail("square root of a non-negative number refused", root, x);
  check_normal("square root", root);
  // The reference's iteration is quadratic in the digits: up to where it
  // takes a fraction of a second in the fuzzing build.
  if (digit_count(x) + scale <= 4000) {
    digit_number want = to_digit_number(x);
    (void)plain_sqrt(&want, scale);
    check_reference("num_sqrt = reference", root, want);
  }
  if (num_is_zero(x) || num_compare(x, num_one) == 0) {
    check_same("square root of 0 or 1 is the constant", root, num_is_zero(x) ? num_zero : num_one);
    return;
  }
  check_scale("scale of sqrt", root, scale > x->scale ? scale : x->scale);
  arbnum up, up_square;
  num_add(root, unit_in_last_place(root->scale), &up);
  if (num_compare(exact_product(root, root), x) > 0) fail("sqrt(x)^2 <= x", root, x);
  if (num_compare(exact_product(up, up), x) <= 0) fail("x < (sqrt(x) + ulp)^2", root, x);
  if (!num_is_zero(a) && num_is_neg(a)) {
    arbnum negative = num_copy(a);
    if (num_sqrt(&negative, scale) != 0) fail("square root of a negative number refused", negative, a);
    check_same("negative radicand untouched", negative, a);
  }
}

// a^e: exact when the scale holds every digit (every intermediate product is
// then kept whole), and never larger in magnitude than the exact power.
void check_raise(const arbnum &a, int32_t e, int32_t scale) {
  if (static_cast<int64_t>(digit_count(a)) * (e < 0 ? -e : e) > 6000) return;
  // The programs hold zero in the result handle, which a zero base with a
  // negative exponent leaves as it was.
  arbnum exponent, power = num_copy(num_zero), exact = num_copy(num_one);
  num_from_int(&exponent, e);
  set_context("raise", a, &exponent, scale);
  for (int32_t i = 0; i < (e < 0 ? -e : e); ++i) exact = exact_product(exact, a);
  num_raise(a, exponent, &power, scale);
  check_normal("a^e", power);
  if (static_cast<int64_t>(digit_count(a)) * (e < 0 ? -e : e) + scale <= 6000) {
    digit_number want = to_digit_number(num_zero);
    plain_raise(to_digit_number(a), to_digit_number(exponent), &want, scale);
    check_reference("num_raise = reference", power, want);
  }
  if (e == 0) return check_same("a^0 is the constant 1", power, num_one);
  if (e > 0) {
    int64_t full = static_cast<int64_t>(a->scale) * e;
    if (scale >= full) check_equal("a^e with room for every digit is exact", power, exact);
    if (num_compare(magnitude(power), magnitude(exact)) > 0) fail("|a^e| <= |exact power|", power, exact);
    int64_t wanted = scale > a->scale ? scale : a->scale;
    check_scale("scale of a^e", power, e == 1 ? a->scale : static_cast<int32_t>(full < wanted ? full : wanted));
    return;
  }
  if (num_is_zero(a)) return check_same("0^-e leaves the result handle", power, num_zero);
  // A power that truncates to zero at the working scale makes the division
  // refuse too (0.025^-32 at scale 30 stays 0, as for a zero base).
  if (power.operator->() == num_zero.operator->() && num_compare(magnitude(exact), num_one) < 0) return;
  check_scale("scale of a^-e", power, scale);
  if (scale >= static_cast<int64_t>(a->scale) * -e) {
    arbnum want;
    if (num_divide(num_one, exact, &want, scale) != 0) fail("1 / a^e refused", exact, a);
    check_equal("a^-e = 1 / a^e", power, want);
  }
}

// The digit values of text written in base: single characters up to base
// 16, space-led decimal groups above. Sets *point to the count of integer
// digits.
std::vector<uint32_t> parse_digits(const std::string &text, int32_t base, size_t *point) {
  std::vector<uint32_t> digits;
  *point = std::string::npos;
  size_t i = text[0] == '-' ? 1 : 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '.') {
      *point = digits.size();
      ++i;
    } else if (base <= 16) {
      digits.push_back(c <= '9' ? c - '0' : c - 'A' + 10);
      ++i;
    } else {
      if (c == ' ') ++i;
      uint32_t v = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
      digits.push_back(v);
    }
  }
  if (*point == std::string::npos) *point = digits.size();
  return digits;
}

// The value of digits[from, to) in base as an integer, split in halves so
// that long outputs cost products of balanced sizes; *power := base^(to - from).
arbnum value_of_digits(const std::vector<uint32_t> &digits, size_t from, size_t to, int32_t base,
                       arbnum *power) {
  if (to - from <= 1) {
    num_from_int(power, to == from ? 1 : base);
    arbnum d;
    if (to == from) return num_copy(num_zero);
    if (digits[from] >= static_cast<uint32_t>(base)) fail("output digit below the base", *power, *power);
    num_from_int(&d, static_cast<int32_t>(digits[from]));
    return d;
  }
  size_t middle = from + (to - from) / 2;
  arbnum high_power, low_power, value;
  arbnum high = value_of_digits(digits, from, middle, base, &high_power);
  arbnum low = value_of_digits(digits, middle, to, base, &low_power);
  num_add(exact_product(high, low_power), low, &value);
  *power = exact_product(high_power, low_power);
  return value;
}

arbnum value_of_digits(const std::vector<uint32_t> &digits, size_t from, size_t to, int32_t base) {
  arbnum power;
  return value_of_digits(digits, from, to, base, &power);
}

// Output in base read back: the integer part exactly, and the fraction
// digits F as the leading digits of the fraction f, F = floor(f * base^k),
// with k the count of powers of the base below 10^scale.
void check_output(const arbnum &a, int32_t base) {
  if (digit_count(a) > 700) return;
  set_context(("output in base " + std::to_string(base)).c_str(), a, nullptr, 0);
  std::string plain = text_of(a, base);
  std::string want = plain_out(to_digit_number(a), base);
  if (plain != want) {
    std::fprintf(stderr, "number_fuzz: num_out = reference in base %d\n  got:  %s\n  want: %s\n", base,
                 plain.c_str(), want.c_str());
    std::abort();
  }
  if (num_is_zero(a)) {
    if (plain != (num_is_neg(a) ? "-0" : "0")) fail("zero prints as 0", a, a);
    return;
  }
  if ((plain[0] == '-') != num_is_neg(a)) fail("sign printed", a, a);
  size_t point = 0;
  std::vector<uint32_t> digits = parse_digits(plain, base, &point);
  arbnum m = magnitude(a), integer, fraction;
  if (num_divide(m, num_one, &integer, 0) != 0) fail("divide by one refused", m, m);
  num_sub(m, integer, &fraction);
  check_equal("integer part read back", value_of_digits(digits, 0, point, base), integer);
  size_t wanted = 0;
  if (a->scale > 0) {
    arbnum power = num_copy(num_one), b;
    num_from_int(&b, base);
    while (power->length <= a->scale) {
      ++wanted;
      power = exact_product(power, b);
    }
    arbnum base_power, scaled, floor_value;
    arbnum fraction_digits = value_of_digits(digits, point, digits.size(), base, &base_power);
    scaled = exact_product(fraction, base_power);
    if (num_divide(scaled, num_one, &floor_value, 0) != 0) fail("divide by one refused", scaled, scaled);
    check_equal("fraction digits are the truncated fraction", fraction_digits, floor_value);
  }
  if (digits.size() - point != wanted) fail("count of fraction digits printed", a, a);
}

// The readers' conversion: num_from_digits and the reference's loop agree,
// and the value read has the digits' integer part and truncated fraction.
void check_from_digits(byte_reader *in, int32_t base) {
  int32_t ni = next_count(in, 30), nf = next_count(in, 30);
  if (ni + nf > 600) return;  // the plain loop is quadratic
  std::vector<unsigned char> integer(ni), fraction(nf);
  for (auto &d : integer) d = next_byte(in) % base;
  for (auto &d : fraction) d = next_byte(in) % base;
  integer.push_back(0);  // data() stays valid for an empty part
  fraction.push_back(0);
  context = "reading " + std::to_string(ni) + "." + std::to_string(nf) + " digits in base " + std::to_string(base);
  arbnum plain = num_from_digits(integer.data(), ni, fraction.data(), nf, base);
  check_reference("num_from_digits = reference", plain,
                  plain_from_digits(integer.data(), ni, fraction.data(), nf, base));
  integer.pop_back();
  fraction.pop_back();
  check_scale("scale of a number read", plain, nf);
  std::vector<uint32_t> whole(integer.begin(), integer.end());
  arbnum integer_part;
  if (num_divide(plain, num_one, &integer_part, 0) != 0) fail("divide by one refused", plain, plain);
  check_equal("integer digits read exactly", integer_part, value_of_digits(whole, 0, whole.size(), base));
  // The fraction read, g (scale nf), is F / base^nf truncated: g base^nf <= F < (g + ulp) base^nf.
  arbnum g, g_up, power;
  num_sub(plain, integer_part, &g);
  num_add(g, unit_in_last_place(nf), &g_up);
  std::vector<uint32_t> tail(fraction.begin(), fraction.end());
  arbnum f = value_of_digits(tail, 0, tail.size(), base, &power);
  if (num_compare(exact_product(g, power), f) > 0 || num_compare(exact_product(g_up, power), f) <= 0)
    fail("fraction digits read truncated", g, f);
}

void check_int_conversion(const arbnum &a) {
  set_context("integer conversion", a, nullptr, 0);
  int32_t v = num_to_int(a);
  if (v != plain_to_int(to_digit_number(a))) fail("num_to_int = reference", a, a);
  arbnum back, integer;
  num_from_int(&back, v);
  check_reference("num_from_int = reference", back, plain_from_int(v));
  if (num_divide(a, num_one, &integer, 0) != 0) fail("divide by one refused", a, a);
  arbnum limit;
  num_from_int(&limit, INT32_MAX);
  if (num_compare(magnitude(integer), limit) <= 0) check_equal("num_to_int of a 32-bit integer part", back, integer);
  else if (v != 0) fail("num_to_int of a larger number is 0", back, a);
}

int32_t next_base(byte_reader *in) {
  int b = next_byte(in);
  if (b < 200) return 2 + b % 15;
  if (b < 250) return 17 + next_byte(in) * 4;
  return 1000 + next_byte(in) * 1000 + next_byte(in) * 3000000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = false;
  if (!started) {
    num_init_constants();
    started = true;
  }
  byte_reader in{data, data + size};
  int group = next_byte(&in);
  const kernel_thresholds build_thresholds = thresholds;
  thresholds = next_thresholds(&in);
  vector_kernels = (group & 0x40) == 0;  // else the scalar kernels, and the words where they exist
  wide_vector_kernels = (group & 0x10) == 0;  // else the 256-bit vector code alone
  int32_t scale = next_scale(&in);
  // The first operand is read before the call: the order in which a call's
  // arguments are evaluated differs between compilers.
  arbnum a = group % 8 <= 4 ? next_operand(&in) : arbnum{};
  switch (group % 8) {
    case 0: check_add_sub(a, next_operand(&in)); break;
    case 1: check_multiply(a, next_operand(&in), scale); break;
    case 2: check_divide(a, next_operand(&in), scale); break;
    case 3: check_sqrt(a, scale); break;
    case 4: check_raise(a, static_cast<int8_t>(next_byte(&in)) % 40, scale); break;
    case 5: {
      int32_t base = next_base(&in);
      check_output(next_operand(&in), base);
      break;
    }
    case 6: check_from_digits(&in, 2 + next_byte(&in) % 15); break;
    case 7: check_int_conversion(next_operand(&in)); break;
  }
  thresholds = build_thresholds;
  vector_kernels = wide_vector_kernels = true;
  return 0;
}
