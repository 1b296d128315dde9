// The byte-per-digit reference: the plain algorithms on one digit value per
// byte, as the library computed before its records held limbs. Every num_
// operation is defined by these; tests and the fuzz harness compare.

#include "number/reference/reference.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace number {

namespace {

using digit_vector = std::vector<unsigned char>;

// A number under construction: length integer and scale fraction digits, all
// zero, plus sign.
digit_number make_number(int32_t length, int32_t scale) {
  return {.sign = sign_plus,
          .length = length,
          .scale = scale,
          .digits = digit_vector(static_cast<size_t>(length) + static_cast<size_t>(scale), 0)};
}

digit_number digit_constant(unsigned char digit) {
  digit_number n;
  n.digits[0] = digit;
  return n;
}

digit_number with_sign(digit_number n, int32_t sign) {
  n.sign = sign;
  return n;
}

int32_t opposite(int32_t sign) {
  return sign == sign_plus ? sign_minus : sign_plus;
}

// Sign of a comparison of magnitudes, turned round for two negative numbers.
int signed_order(int order, const digit_number &a, bool use_sign) {
  return use_sign && a.sign == sign_minus ? -order : order;
}

bool any_nonzero(const unsigned char *d, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (d[i] != 0) return true;
  }
  return false;
}

// --- Addition and subtraction ------------------------------------------------

// |a| - |b| or |b| - |a|, whichever is not negative, with the sign the larger
// one calls for; the zero constant when they cancel.
digit_number difference(const digit_number &a, const digit_number &b, int32_t sign_if_a,
                        int32_t sign_if_b) {
  int order = plain_compare_ext(a, b, false, false);
  if (order == 0) return digit_number{};
  if (order < 0) return with_sign(plain_sub_magnitudes(b, a), sign_if_b);
  return with_sign(plain_sub_magnitudes(a, b), sign_if_a);
}

// --- Multiplication ----------------------------------------------------------

// Column k of the full product: the digit products whose positions, counted
// from the least significant end of each operand, add up to k.
uint64_t product_column(const unsigned char *a_end, int32_t na, const unsigned char *b_end,
                        int32_t nb, int32_t k) {
  int32_t first = k - (nb - 1) > 0 ? k - (nb - 1) : 0;
  int32_t last = k < na - 1 ? k : na - 1;
  uint64_t sum = 0;
  for (int32_t i = first; i <= last; ++i) sum += a_end[-1 - i] * b_end[-1 - (k - i)];
  return sum;
}

// --- Division ----------------------------------------------------------------

// The dividend and divisor of a division, shifted so the divisor is an
// integer and the dividend has every digit the quotient needs, plus the
// multiple buffer, in one block after a spare byte: digits_times_digit may
// write the byte before the run it multiplies, which then stays inside.
struct division_work {
  digit_vector memory;
  unsigned char *num1 = nullptr;  // dividend: a leading 0, its digits, zeros
  unsigned char *num2 = nullptr;  // divisor: significant digits and one 0
  unsigned char *mval = nullptr;  // a multiple of the divisor by one digit
  int32_t len1 = 0;               // integer digits of the shifted dividend
  int32_t len2 = 0;               // significant digits of the divisor
};

void make_division_work(const digit_number &a, const digit_number &b, int32_t scale,
                        division_work *w) {
  const unsigned char *bd = b.digits.data();
  int32_t s2 = b.scale;
  while (s2 > 0 && bd[b.length + s2 - 1] == 0) --s2;  // trailing zeros play no part
  int64_t s1 = int64_t{a.scale} - s2;
  int64_t extra = s1 < scale ? scale - s1 : 0;
  int64_t size1 = int64_t{a.length} + a.scale + extra + 2;
  int64_t len2 = int64_t{b.length} + s2;
  w->memory.assign(static_cast<size_t>(size1 + 2 * len2 + 3), 0);
  w->num1 = w->memory.data() + 1;
  w->num2 = w->num1 + size1;
  w->mval = w->num2 + len2 + 1;
  std::copy(a.digits.begin(), a.digits.end(), w->num1 + 1);
  int32_t skip = 0;
  while (bd[skip] == 0) ++skip;  // the divisor 0.05 becomes the single digit 5
  w->len2 = static_cast<int32_t>(len2) - skip;
  std::copy(bd + skip, bd + skip + w->len2, w->num2);
  w->num2[w->len2] = 0;
  w->len1 = a.length + s2;
}

// u[0..len] -= m[0..len], from the right; returns the borrow left over.
int subtract_multiple(unsigned char *u, const unsigned char *m, int32_t len) {
  int borrow = 0;
  for (int32_t j = len; j >= 0; --j) {
    int digit = u[j] - m[j] - borrow;
    borrow = digit < 0;
    u[j] = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  return borrow;
}

// u[1..len] += v[0..len), from the right; a final carry adds 1 to u[0] mod 10.
void add_back(unsigned char *u, const unsigned char *v, int32_t len) {
  int carry = 0;
  for (int32_t j = len - 1; j >= 0; --j) {
    int digit = u[j + 1] + v[j] + carry;
    carry = digit > 9;
    u[j + 1] = static_cast<unsigned char>(carry ? digit - 10 : digit);
  }
  if (carry) u[0] = static_cast<unsigned char>((u[0] + 1) % 10);
}

// Long division, one quotient digit per dividend position. The divisor is
// first normalised so its top digit is 5 or more; then the two-digit guess
// from the top dividend digits is at most two too large after the test on
// the next digit corrects it twice, and at most one after, which the
// add-back repairs.
void long_divide(division_work *w, int32_t scale, unsigned char *q_digits) {
  unsigned char *num1 = w->num1;
  unsigned char *num2 = w->num2;
  int32_t len1 = w->len1;
  int32_t len2 = w->len2;
  int norm = 10 / (num2[0] + 1);
  if (norm != 1) {
    int32_t count1 = static_cast<int32_t>(num2 - num1) - 1;
    digits_times_digit(num1, count1, norm, num1);
    digits_times_digit(num2, len2, norm, num2);
  }
  unsigned char *q = q_digits + (len2 > len1 ? len2 - len1 : 0);
  int y0 = num2[0];
  int y1 = num2[1];
  for (int32_t i = 0; i <= len1 + scale - len2; ++i) {
    int u0 = num1[i], u1 = num1[i + 1], u2 = num1[i + 2];
    int guess = y0 == u0 ? 9 : (u0 * 10 + u1) / y0;
    if (y1 * guess > (u0 * 10 + u1 - y0 * guess) * 10 + u2) {
      --guess;
      if (y1 * guess > (u0 * 10 + u1 - y0 * guess) * 10 + u2) --guess;
    }
    if (guess != 0) {
      w->mval[0] = 0;
      digits_times_digit(num2, len2, guess, w->mval + 1);
      if (subtract_multiple(num1 + i, w->mval, len2)) {
        --guess;
        add_back(num1 + i, num2, len2);
      }
    }
    *q++ = static_cast<unsigned char>(guess);
  }
}

// --- Power and square root ---------------------------------------------------

// The working scale of a power with exponent e > 0: what the exact power
// would carry, capped at the larger of the requested and the base's scale.
int32_t power_scale(int32_t base_scale, int32_t e, int32_t scale) {
  int64_t exact = int64_t{base_scale} * e;
  int32_t cap = scale > base_scale ? scale : base_scale;
  return exact < cap ? static_cast<int32_t>(exact) : cap;
}

digit_number one_half() {
  digit_number half = make_number(1, 1);
  half.digits[1] = 5;
  return half;
}

// 10 to the power of half the integer digit count of x (x > 1), the first
// guess: the exponent n * 0.5 keeps one fraction digit at scale 0 and is cut
// to its integer part by dropping that digit.
digit_number first_guess(const digit_number &x, const digit_number &half) {
  digit_number one = digit_constant(1);
  if (plain_compare_ext(x, one, true, false) < 0) return one;
  digit_number exponent = plain_multiply(plain_from_int(x.length), half, 0);
  exponent.digits.resize(static_cast<size_t>(exponent.length));
  exponent.scale = 0;
  digit_number guess;
  plain_raise(plain_from_int(10), exponent, &guess, 0);
  return guess;
}

// --- Output ------------------------------------------------------------------

constexpr char digit_chars[] = "0123456789ABCDEF";

// num_out_group's text.
void append_group(long value, int width, bool leading_space, std::string *text) {
  if (leading_space) text->push_back(' ');
  char digits[24];
  int length = std::snprintf(digits, sizeof digits, "%ld", value);
  for (int k = length; k < width; ++k) text->push_back('0');
  text->append(digits, static_cast<size_t>(length));
}

void append_digit(int32_t digit, int32_t base, int width, bool leading_space, std::string *text) {
  if (base <= 16) {
    text->push_back(digit_chars[digit]);
  } else {
    append_group(digit, width, leading_space, text);
  }
}

void append_decimal(const digit_number &n, std::string *text) {
  if (n.length > 1 || n.digits[0] != 0) {
    for (int32_t i = 0; i < n.length; ++i) text->push_back(static_cast<char>('0' + n.digits[i]));
  }
  if (n.scale > 0) {
    text->push_back('.');
    for (int32_t i = 0; i < n.scale; ++i) {
      text->push_back(static_cast<char>('0' + n.digits[n.length + i]));
    }
  }
}

// The integer digits of i (a magnitude), least significant first, by
// remainder and division by the base; zero gives none. Printed from the most
// significant.
void append_integer(digit_number i, const digit_number &base_num, int32_t base, int width,
                    std::string *text) {
  std::vector<int32_t> stack;
  digit_number digit;
  while (!plain_is_zero(i)) {
    (void)plain_modulo(i, base_num, &digit, 0);
    stack.push_back(plain_to_int(digit));
    (void)plain_divide(i, base_num, &i, 0);
  }
  while (!stack.empty()) {
    append_digit(stack.back(), base, width, true, text);
    stack.pop_back();
  }
}

// The leading fraction digits of f in the base, one per power base^k below
// 10^scale: each step shifts one base digit into the integer part, exactly.
void append_fraction(digit_number f, int32_t scale, const digit_number &base_num, int32_t base,
                     int width, std::string *text) {
  digit_number t = digit_constant(1);
  for (bool first = true; t.length <= scale; first = false) {
    f = plain_multiply(f, base_num, scale);
    int32_t d = plain_to_int(f);
    f = plain_sub(f, plain_from_int(d));
    append_digit(d, base, width, !first, text);
    t = plain_multiply(t, base_num, 0);
  }
}

// The integer part by a division by one, the fraction by the difference,
// both as magnitudes.
void append_other_base(const digit_number &n, int32_t base, std::string *text) {
  digit_number i;
  (void)plain_divide(n, digit_constant(1), &i, 0);
  digit_number f = plain_sub(n, i);
  i.sign = sign_plus;
  f.sign = sign_plus;
  digit_number base_num = plain_from_int(base);
  int width = plain_from_int(base - 1).length;
  append_integer(std::move(i), base_num, base, width, text);
  if (n.scale > 0) {
    text->push_back('.');
    append_fraction(std::move(f), n.scale, base_num, base, width, text);
  }
}

}  // namespace

// --- Conversions ---------------------------------------------------------------

digit_number to_digit_number(const arbnum &n) {
  digit_number d = make_number(n->length, n->scale);
  d.sign = n->sign;
  for (int32_t i = 0; i < n->length + n->scale; ++i) {
    d.digits[static_cast<size_t>(i)] = static_cast<unsigned char>(num_digit(n, i));
  }
  return d;
}

// A record that is not fresh (a shared constant, say) must not be written,
// so its sign comes from a subtraction; d is not zero then.
arbnum from_digit_number(const digit_number &d) {
  const unsigned char *digits = d.digits.data();
  arbnum n = num_from_digits(digits, d.length, digits + d.length, d.scale, 10);
  if (d.sign != sign_minus) return n;
  if (n->refs == 1) {
    n->sign = sign_minus;
  } else {
    num_sub(num_zero, n, &n);
  }
  return n;
}

std::string digit_number_text(const digit_number &d) {
  std::string text = d.sign == sign_minus ? "-" : "";
  for (int32_t i = 0; i < d.length + d.scale; ++i) {
    if (i == d.length) text.push_back('.');
    text.push_back(static_cast<char>('0' + d.digits[static_cast<size_t>(i)]));
  }
  return text;
}

// --- Core ----------------------------------------------------------------------

void digits_times_digit(const unsigned char *src, int32_t count, int digit, unsigned char *dst) {
  if (digit == 0) {
    for (int32_t i = 0; i < count; ++i) dst[i] = 0;
    return;
  }
  if (digit == 1) {
    for (int32_t i = 0; i < count; ++i) dst[i] = src[i];
    return;
  }
  int carry = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    int v = src[i] * digit + carry;
    dst[i] = static_cast<unsigned char>(v % 10);
    carry = v / 10;
  }
  if (carry != 0) dst[-1] = static_cast<unsigned char>(carry);
}

bool plain_is_zero(const digit_number &n) {
  return !any_nonzero(n.digits.data(), n.length + n.scale);
}

void plain_strip_leading_zeros(digit_number *n) {
  if (n->digits[0] != 0) return;
  int32_t skip = 0;
  while (skip < n->length - 1 && n->digits[static_cast<size_t>(skip)] == 0) ++skip;
  if (skip == 0) return;
  n->length -= skip;
  n->digits.erase(n->digits.begin(), n->digits.begin() + skip);
}

int plain_compare_ext(const digit_number &a, const digit_number &b, bool use_sign, bool ignore_last) {
  if (use_sign && a.sign != b.sign) return a.sign == sign_plus ? 1 : -1;
  if (a.length != b.length) return signed_order(a.length > b.length ? 1 : -1, a, use_sign);
  int32_t min_scale = a.scale < b.scale ? a.scale : b.scale;
  int32_t count = a.length + min_scale;
  const unsigned char *da = a.digits.data();
  const unsigned char *db = b.digits.data();
  int32_t i = 0;
  while (i < count && da[i] == db[i]) ++i;
  if (i < count) {
    if (ignore_last && a.scale == b.scale && i == count - 1) return 0;
    return signed_order(da[i] > db[i] ? 1 : -1, a, use_sign);
  }
  if (a.scale > b.scale && any_nonzero(da + count, a.scale - min_scale)) {
    return signed_order(1, a, use_sign);
  }
  if (b.scale > a.scale && any_nonzero(db + count, b.scale - min_scale)) {
    return signed_order(-1, a, use_sign);
  }
  return 0;
}

int32_t plain_to_int(const digit_number &n) {
  int64_t v = 0;
  for (int32_t i = 0; i < n.length; ++i) {
    if (v > 214748364) return 0;
    v = v * 10 + n.digits[static_cast<size_t>(i)];
  }
  if (v > INT32_MAX) return 0;
  return static_cast<int32_t>(n.sign == sign_minus ? -v : v);
}

digit_number plain_from_int(int32_t v) {
  bool negative = v < 0;
  uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  unsigned char low_first[10];
  int32_t count = 0;
  do {
    low_first[count++] = static_cast<unsigned char>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  digit_number n = make_number(count, 0);
  if (negative) n.sign = sign_minus;
  for (int32_t i = 0; i < count; ++i) n.digits[static_cast<size_t>(i)] = low_first[count - 1 - i];
  return n;
}

// --- Addition and subtraction --------------------------------------------------

// Walks both operands from the least significant digit: first the surplus
// fraction digits of the longer fraction, then the shared digits with carry,
// then the surplus integer digits, and a last carry into the extra top digit.
digit_number plain_add_magnitudes(const digit_number &a, const digit_number &b) {
  int32_t scale = a.scale > b.scale ? a.scale : b.scale;
  int32_t length = (a.length > b.length ? a.length : b.length) + 1;
  digit_number sum = make_number(length, scale);
  unsigned char *out = sum.digits.data() + length + scale;  // one past the last digit
  const unsigned char *pa = a.digits.data() + a.length + a.scale;
  const unsigned char *pb = b.digits.data() + b.length + b.scale;
  for (int32_t i = a.scale; i > b.scale; --i) *--out = *--pa;
  for (int32_t i = b.scale; i > a.scale; --i) *--out = *--pb;
  int32_t shared = (a.length < b.length ? a.length : b.length) + (a.scale < b.scale ? a.scale : b.scale);
  int carry = 0;
  for (int32_t i = 0; i < shared; ++i) {
    int digit = *--pa + *--pb + carry;
    carry = digit > 9;
    *--out = static_cast<unsigned char>(carry ? digit - 10 : digit);
  }
  const unsigned char *rest = a.length > b.length ? pa : pb;
  for (int32_t i = a.length > b.length ? a.length - b.length : b.length - a.length; i > 0; --i) {
    int digit = *--rest + carry;
    carry = digit > 9;
    *--out = static_cast<unsigned char>(carry ? digit - 10 : digit);
  }
  *--out = static_cast<unsigned char>(carry);
  plain_strip_leading_zeros(&sum);
  return sum;
}

// |a| > |b|: the same walk with borrow; the borrow cannot leave the top.
digit_number plain_sub_magnitudes(const digit_number &a, const digit_number &b) {
  int32_t scale = a.scale > b.scale ? a.scale : b.scale;
  int32_t length = a.length > b.length ? a.length : b.length;
  digit_number diff = make_number(length, scale);
  unsigned char *out = diff.digits.data() + length + scale;
  const unsigned char *pa = a.digits.data() + a.length + a.scale;
  const unsigned char *pb = b.digits.data() + b.length + b.scale;
  int borrow = 0;
  for (int32_t i = a.scale; i > b.scale; --i) *--out = *--pa;
  for (int32_t i = b.scale; i > a.scale; --i) {
    int digit = 0 - *--pb - borrow;
    borrow = digit < 0;
    *--out = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  int32_t shared = (a.length < b.length ? a.length : b.length) + (a.scale < b.scale ? a.scale : b.scale);
  for (int32_t i = 0; i < shared; ++i) {
    int digit = *--pa - *--pb - borrow;
    borrow = digit < 0;
    *--out = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  for (int32_t i = a.length - b.length; i > 0; --i) {
    int digit = *--pa - borrow;
    borrow = digit < 0;
    *--out = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  plain_strip_leading_zeros(&diff);
  return diff;
}

digit_number plain_add(const digit_number &a, const digit_number &b) {
  if (a.sign == b.sign) return with_sign(plain_add_magnitudes(a, b), a.sign);
  return difference(a, b, a.sign, b.sign);
}

digit_number plain_sub(const digit_number &a, const digit_number &b) {
  if (a.sign != b.sign) return with_sign(plain_add_magnitudes(a, b), a.sign);
  return difference(a, b, a.sign, opposite(b.sign));
}

// --- Multiplication, division and remainder ------------------------------------

// Column sums from the least significant end with one running accumulator:
// the dropped columns pass on only their carry, so the kept digits are those
// of the full product. 64 bits hold any column of any operand length.
digit_number plain_multiply(const digit_number &a, const digit_number &b, int32_t scale) {
  int64_t full = int64_t{a.scale} + b.scale;
  int32_t wanted = std::max({scale, a.scale, b.scale});
  int32_t kept = full < wanted ? static_cast<int32_t>(full) : wanted;
  int32_t dropped = static_cast<int32_t>(full - kept);
  digit_number product = make_number(a.length + b.length, kept);
  if (a.sign != b.sign) product.sign = sign_minus;
  int32_t na = a.length + a.scale;
  int32_t nb = b.length + b.scale;
  const unsigned char *a_end = a.digits.data() + na;
  const unsigned char *b_end = b.digits.data() + nb;
  uint64_t acc = 0;
  for (int32_t k = 0; k < dropped; ++k) acc = (acc + product_column(a_end, na, b_end, nb, k)) / 10;
  unsigned char *out = product.digits.data() + product.length + kept;
  for (int32_t k = dropped; k <= na + nb - 2; ++k) {
    acc += product_column(a_end, na, b_end, nb, k);
    *--out = static_cast<unsigned char>(acc % 10);
    acc /= 10;
  }
  *--out = static_cast<unsigned char>(acc);
  plain_strip_leading_zeros(&product);
  if (plain_is_zero(product)) product.sign = sign_plus;
  return product;
}

// The quotient has len1 - len2 + scale + 1 digits, or scale + 1 (a zero
// integer part) when the divisor is longer; when it is longer by more than
// scale digits the quotient is zero and nothing is computed.
bool plain_divide(const digit_number &a, const digit_number &b, digit_number *quotient, int32_t scale) {
  if (plain_is_zero(b)) return false;
  if (scale < 0) scale = 0;  // no number has fewer than 0 fraction digits
  division_work w;
  make_division_work(a, b, scale, &w);
  bool known_zero = w.len2 > int64_t{w.len1} + scale;
  int64_t q_count = w.len2 > w.len1 ? int64_t{scale} + 1 : int64_t{w.len1} - w.len2 + scale + 1;
  digit_number q = make_number(static_cast<int32_t>(q_count - scale), scale);
  if (!known_zero) long_divide(&w, scale, q.digits.data());
  plain_strip_leading_zeros(&q);
  if (a.sign != b.sign && !plain_is_zero(q)) q.sign = sign_minus;
  *quotient = std::move(q);
  return true;
}

bool plain_modulo(const digit_number &a, const digit_number &b, digit_number *rest, int32_t scale) {
  if (plain_is_zero(b)) return false;
  int64_t wide = int64_t{b.scale} + scale;
  int32_t r = wide > a.scale ? static_cast<int32_t>(wide) : a.scale;
  digit_number t;
  (void)plain_divide(a, b, &t, scale);
  t = plain_multiply(t, b, r);  // exact: t has scale digits, b its own
  *rest = plain_sub(a, t);
  return true;
}

// --- Power and square root -------------------------------------------------------

// Repeated squaring: p runs through a^(2^k), t collects the factors of the
// set bits of e; every product is cut at the working scale r.
void plain_raise(const digit_number &a, const digit_number &b, digit_number *result, int32_t scale) {
  if (b.scale > 0) runtime_warning("non-zero scale in exponent");
  int32_t e = plain_to_int(b);
  if (e == 0) {
    if (b.length > 1 || b.digits[0] != 0) runtime_error("exponent too large in raise");
    *result = digit_constant(1);
    return;
  }
  bool negative = e < 0;
  if (negative) e = -e;  // plain_to_int never yields INT32_MIN
  int32_t r = negative ? scale : power_scale(a.scale, e, scale);
  digit_number p = a;
  while ((e & 1) == 0) {
    p = plain_multiply(p, p, r);
    e >>= 1;
  }
  digit_number t = p;
  e >>= 1;
  while (e > 0) {
    p = plain_multiply(p, p, r);
    if (e & 1) t = plain_multiply(t, p, r);
    e >>= 1;
  }
  if (negative) {
    (void)plain_divide(digit_constant(1), t, result, r);  // a zero base leaves *result
  } else {
    *result = std::move(t);
  }
}

// Newton's iteration g := (x / g + g) / 2 at working scale w, tripled each
// time the guess settles until it passes rscale. In units of 10^-w the step
// is g := floor((floor(N / g) + g) / 2), which reaches floor(sqrt(N)) and
// then stays or, when N + 1 is a square, alternates with the next unit; so a
// guess equal to the one two steps back at the same working scale counts as
// settled too, with the smaller of the pair kept.
bool plain_sqrt(digit_number *x, int32_t scale) {
  digit_number zero, one = digit_constant(1);
  int sign = plain_compare_ext(*x, zero, true, false);
  if (sign < 0) return false;
  if (sign == 0) {
    *x = zero;
    return true;
  }
  if (plain_compare_ext(*x, one, true, false) == 0) {
    *x = one;
    return true;
  }
  int32_t rscale = scale > x->scale ? scale : x->scale;
  int32_t last_scale = rscale < INT32_MAX ? rscale + 1 : rscale;
  digit_number half = one_half();
  digit_number guess = first_guess(*x, half);
  std::optional<digit_number> prev, before_prev;
  int32_t w = 2;
  for (;;) {
    before_prev = std::move(prev);
    prev = guess;
    (void)plain_divide(*x, *prev, &guess, w);  // the guess stays positive
    guess = plain_add(guess, *prev);
    guess = plain_multiply(guess, half, w);
    bool settled = plain_compare_ext(guess, *prev, false, true) == 0;
    if (!settled && before_prev && plain_compare_ext(guess, *before_prev, true, false) == 0) {
      settled = true;
      if (plain_compare_ext(*prev, guess, true, false) < 0) guess = *prev;
    }
    if (!settled) continue;
    if (w >= last_scale) break;
    w = 3 * int64_t{w} < last_scale ? 3 * w : last_scale;
    prev.reset();
  }
  (void)plain_divide(guess, one, x, rscale);
  return true;
}

// --- Output and input ------------------------------------------------------------

std::string plain_out(const digit_number &n, int32_t base) {
  std::string text;
  if (base < 2) return text;  // no digits could express the number
  if (n.sign == sign_minus) text.push_back('-');
  if (plain_is_zero(n)) {
    text.push_back('0');
  } else if (base == 10) {
    append_decimal(n, &text);
  } else {
    append_other_base(n, base, &text);
  }
  return text;
}

void plain_out_group(long value, int width, bool leading_space, std::string *text) {
  append_group(value, width, leading_space, text);
}

// value := value * base + digit for each integer digit; the fraction digits
// make F and base^k the same way, and F / base^k is cut at k digits.
digit_number plain_from_digits(const unsigned char *integer, int32_t integer_count,
                               const unsigned char *fraction, int32_t fraction_count, int32_t base) {
  digit_number b = plain_from_int(base);
  digit_number value;
  for (int32_t i = 0; i < integer_count; ++i) {
    value = plain_add(plain_multiply(value, b, 0), plain_from_int(integer[i]));
  }
  if (fraction_count == 0) return value;
  digit_number f, divisor = digit_constant(1);
  for (int32_t i = 0; i < fraction_count; ++i) {
    f = plain_add(plain_multiply(f, b, 0), plain_from_int(fraction[i]));
    divisor = plain_multiply(divisor, b, 0);
  }
  (void)plain_divide(f, divisor, &f, fraction_count);  // the divisor is at least 1
  return plain_add(value, f);
}

}  // namespace number
