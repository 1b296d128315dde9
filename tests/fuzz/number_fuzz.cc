// Fuzz harness of the number library. The input bytes choose an operation
// group, the kernel thresholds, a scale and operands; each group checks
// identities that hold exactly (a - b + b = a, q * b + r = a with the
// truncation bound, r^2 <= x < (r + ulp)^2, output read back) and the fast
// kernels against the plain algorithms, digit for digit. A failed check
// prints both sides and aborts, which the fuzzer reports as a crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "number/fast_ops.h"
#include "number/internal.h"
#include "number/limbs.h"
#include "number/number.h"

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
// every kernel when the thresholds are at their minimum).
int32_t next_count(byte_reader *in, int32_t small_limit) {
  int b = next_byte(in);
  if (b < 232) return b % (small_limit + 1);
  return (b - 232) * 40 + next_byte(in);
}

// A scale: mostly 0 to 40, sometimes up to about 500.
int32_t next_scale(byte_reader *in) {
  int b = next_byte(in);
  if (b < 200) return b % 41;
  return (b - 200) * 9 + next_byte(in) % 9;
}

// An operand in normal form: sign, integer and fraction digit counts, then
// digit bytes. Once the input runs out the digits repeat a fill digit, so
// long runs of 9s and 0s come cheap.
arbnum next_operand(byte_reader *in) {
  int head = next_byte(in);
  int32_t length = 1 + next_count(in, 24);
  int32_t scale = (head & 2) ? next_count(in, 24) : 0;
  int fill = (head >> 2) % 10;
  arbnum n = num_new(length, scale);
  unsigned char *d = n.digits();
  for (int32_t i = 0; i < length + scale; ++i) d[i] = in->pos < in->end ? next_byte(in) % 10 : fill;
  num_strip_leading_zeros(n.operator->());
  if ((head & 1) && !num_is_zero(n)) n->sign = sign_minus;
  return n;
}

int32_t digit_count(const arbnum &n) { return n->length + n->scale; }

// --- Checking -----------------------------------------------------------------

std::string out_text;
void collect_char(int c) { out_text.push_back(static_cast<char>(c)); }

// Empties the collected text, then puts n's minus sign in it.
void start_with_sign(const arbnum &n) {
  out_text.clear();
  if (num_is_neg(n)) out_text.push_back('-');
}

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

void check_normal(const char *what, const arbnum &n) {
  bool bad = !n || n->length < 1 || n->scale < 0 || (n->length > 1 && n.digits()[0] == 0) ||
             (n->sign != sign_plus && n->sign != sign_minus) || (n->sign == sign_minus && num_is_zero(n));
  for (int32_t i = 0; !bad && i < digit_count(n); ++i) bad = n.digits()[i] > 9;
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
  for (int32_t i = 0; same && i < digit_count(got); ++i) same = got.digits()[i] == want.digits()[i];
  if (!same) fail(what, got, want);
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
  arbnum u = num_new(1, scale);
  for (int32_t i = 0; i <= scale; ++i) u.digits()[i] = 0;
  u.digits()[scale] = 1;
  return u;
}

// a * b with every digit of the product (the multiplication group checks
// the fast kernels against the plain one; here speed counts).
arbnum exact_product(const arbnum &a, const arbnum &b) {
  arbnum p;
  num_multiply(a, b, &p, a->scale + b->scale);
  return p;
}

// --- Operation groups ---------------------------------------------------------

void check_add_sub(const arbnum &a, const arbnum &b) {
  set_context("add and subtract", a, &b, 0);
  arbnum d, s, back, swapped;
  num_sub(a, b, &d);
  num_add(d, b, &back);
  check_equal("a - b + b = a", back, a);
  num_add(a, b, &s);
  num_add(b, a, &swapped);
  check_same("a + b = b + a", s, swapped);
  num_sub(s, b, &back);
  check_equal("a + b - b = a", back, a);
  int32_t wide = a->scale > b->scale ? a->scale : b->scale;
  if (!num_is_zero(s) || num_compare(magnitude(a), magnitude(b)) != 0) check_scale("scale of a + b", s, wide);
  // The result handle may be an operand's handle.
  arbnum alias = num_copy(a);
  num_add(alias, b, &alias);
  check_same("a += b through a's handle", alias, s);
  if (num_compare(a, b) != -num_compare(b, a)) fail("compare is antisymmetric", a, b);
  int order = num_compare(a, b);
  int sign_of_difference = num_is_zero(d) ? 0 : num_is_neg(d) ? -1 : 1;
  if (order != sign_of_difference) fail("compare agrees with a - b", a, b);
}

void check_multiply(const arbnum &a, const arbnum &b, int32_t scale) {
  set_context("multiply", a, &b, scale);
  arbnum plain, fast, swapped;
  multiply_plain(a, b, &plain, scale);
  multiply_fast(a, b, &fast, scale);
  check_same("multiply_fast = multiply_plain", fast, plain);
  num_multiply(b, a, &swapped, scale);
  check_same("a * b = b * a", swapped, plain);
  int32_t full = a->scale + b->scale;
  int32_t wanted = scale > a->scale ? scale : a->scale;
  if (b->scale > wanted) wanted = b->scale;
  check_scale("scale of a * b", plain, full < wanted ? full : wanted);
  // The exact product divided by b gives a back exactly.
  if (num_is_zero(b)) return;
  arbnum p = exact_product(a, b), q;
  if (divide_plain(p, b, &q, a->scale) != 0) fail("divide by non-zero refused", p, b);
  check_equal("(a * b) / b = a", q, a);
}

void check_divide(const arbnum &a, const arbnum &b, int32_t scale) {
  set_context("divide", a, &b, scale);
  arbnum q, fast, r;
  int status = divide_plain(a, b, &q, scale);
  if (num_is_zero(b)) {
    if (status != -1 || num_divide(a, b, &q, scale) != -1 || num_modulo(a, b, &r, scale) != -1 || q || r)
      fail("division by zero refused, result untouched", q, b);
    return;
  }
  if (divide_fast(a, b, &fast, scale) != 0) fail("divide_fast by non-zero refused", a, b);
  check_same("divide_fast = divide_plain", fast, q);
  check_scale("scale of a / b", q, scale);
  if (num_modulo(a, b, &r, scale) != 0) fail("modulo by non-zero refused", a, b);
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
  if (base != 10 && !num_is_zero(a)) {
    // The plain and the fast conversion print the magnitude; num_out the sign.
    start_with_sign(a);
    out_plain(a, base, collect_char);
    if (out_text != plain) fail(("num_out = out_plain in base " + std::to_string(base)).c_str(), a, a);
    if (base <= static_cast<int32_t>(max_limb_base)) {
      start_with_sign(a);
      out_fast(a, base, collect_char);
      if (out_text != plain) {
        std::fprintf(stderr, "number_fuzz: out_fast in base %d\n  got:  %s\n  want: %s\n", base,
                     out_text.c_str(), plain.c_str());
        std::abort();
      }
    }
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

// The readers' conversion: the plain loop and the fast one agree, and the
// value printed back in the same base gives the digits again.
void check_from_digits(byte_reader *in, int32_t base) {
  int32_t ni = next_count(in, 30), nf = next_count(in, 30);
  if (ni + nf > 600) return;  // the plain loop is quadratic
  std::vector<unsigned char> integer(ni), fraction(nf);
  for (auto &d : integer) d = next_byte(in) % base;
  for (auto &d : fraction) d = next_byte(in) % base;
  arbnum plain = from_digits_plain(integer.data(), ni, fraction.data(), nf, base);
  context = "reading " + std::to_string(ni) + "." + std::to_string(nf) + " digits in base " + std::to_string(base);
  arbnum fast = from_digits_fast(integer.data(), ni, fraction.data(), nf, base);
  check_same("from_digits_fast = from_digits_plain", fast, plain);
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
  arbnum back, integer;
  num_from_int(&back, v);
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
  thresholds = (group & 0x80) ? minimum_thresholds : kernel_thresholds{};
  int32_t scale = next_scale(&in);
  switch (group % 8) {
    case 0: check_add_sub(next_operand(&in), next_operand(&in)); break;
    case 1: check_multiply(next_operand(&in), next_operand(&in), scale); break;
    case 2: check_divide(next_operand(&in), next_operand(&in), scale); break;
    case 3: check_sqrt(next_operand(&in), scale); break;
    case 4: {
      arbnum a = next_operand(&in);
      check_raise(a, static_cast<int8_t>(next_byte(&in)) % 40, scale);
      break;
    }
    case 5: {
      int32_t base = next_base(&in);
      check_output(next_operand(&in), base);
      break;
    }
    case 6: check_from_digits(&in, 2 + next_byte(&in) % 15); break;
    case 7: check_int_conversion(next_operand(&in)); break;
  }
  thresholds = kernel_thresholds{};
  return 0;
}
