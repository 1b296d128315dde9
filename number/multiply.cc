// Truncating multiplication, division and remainder on byte digits.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "number/fast_ops.h"
#include "number/internal.h"
#include "number/number.h"

namespace number {

namespace {
struct free_deleter {
  void operator()(unsigned char *p) const { std::free(p); }
};
using work_buffer = std::unique_ptr<unsigned char[], free_deleter>;

int32_t max3(int32_t x, int32_t y, int32_t z) {
  int32_t m = x > y ? x : y;
  return m > z ? m : z;
}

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

// The dividend and divisor of a division, shifted so the divisor is an integer
// and the dividend has every digit the quotient needs, plus the multiple
// buffer: one allocation holding the three work buffers.
struct division_work {
  work_buffer memory;
  unsigned char *num1 = nullptr;  // dividend: a leading 0, its digits, zeros
  unsigned char *num2 = nullptr;  // divisor: significant digits and one 0
  unsigned char *mval = nullptr;  // a multiple of the divisor by one digit
  int32_t len1 = 0;               // integer digits of the shifted dividend
  int32_t len2 = 0;               // significant digits of the divisor
};

division_work make_division_work(const arbnum &a, const arbnum &b, int32_t scale) {
  const unsigned char *bd = b.digits();
  int32_t s2 = b->scale;
  while (s2 > 0 && bd[b->length + s2 - 1] == 0) --s2;  // trailing zeros play no part
  int64_t s1 = static_cast<int64_t>(a->scale) - s2;
  int64_t extra = s1 < scale ? scale - s1 : 0;
  int64_t size1 = static_cast<int64_t>(a->length) + a->scale + extra + 2;
  int64_t len2 = static_cast<int64_t>(b->length) + s2;
  if (size1 + 2 * len2 + 2 > INT32_MAX - 16) out_of_memory();
  division_work w;
  w.memory.reset(num_alloc_bytes(static_cast<size_t>(size1 + 2 * len2 + 2)));
  w.num1 = w.memory.get();
  w.num2 = w.num1 + size1;
  w.mval = w.num2 + len2 + 1;
  for (int64_t i = 0; i < size1; ++i) w.num1[i] = 0;
  for (int32_t i = 0; i < a->length + a->scale; ++i) w.num1[i + 1] = a.digits()[i];
  int32_t skip = 0;
  while (bd[skip] == 0) ++skip;  // the divisor 0.05 becomes the single digit 5
  w.len2 = static_cast<int32_t>(len2) - skip;
  for (int32_t i = 0; i < w.len2; ++i) w.num2[i] = bd[skip + i];
  w.num2[w.len2] = 0;
  w.len1 = a->length + s2;
  return w;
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
}  // namespace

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

// Column sums from the least significant end with one running accumulator:
// the t dropped columns pass on only their carry, so the kept digits are
// those of the full product. 64 bits hold any column of any operand length.
void multiply_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  int64_t full = static_cast<int64_t>(a->scale) + b->scale;
  int32_t wanted = max3(scale, a->scale, b->scale);
  int32_t kept = full < wanted ? static_cast<int32_t>(full) : wanted;
  int32_t dropped = static_cast<int32_t>(full - kept);
  arbnum product = num_new_wide(static_cast<int64_t>(a->length) + b->length, kept);
  if (a->sign != b->sign) product->sign = sign_minus;
  int32_t na = a->length + a->scale;
  int32_t nb = b->length + b->scale;
  const unsigned char *a_end = a.digits() + na;
  const unsigned char *b_end = b.digits() + nb;
  uint64_t acc = 0;
  for (int32_t k = 0; k < dropped; ++k) acc = (acc + product_column(a_end, na, b_end, nb, k)) / 10;
  unsigned char *out = product.digits() + product->length + kept;
  for (int32_t k = dropped; k <= na + nb - 2; ++k) {
    acc += product_column(a_end, na, b_end, nb, k);
    *--out = static_cast<unsigned char>(acc % 10);
    acc /= 10;
  }
  *--out = static_cast<unsigned char>(acc);
  num_strip_leading_zeros(product.operator->());
  if (num_is_zero(product)) product->sign = sign_plus;
  *result = std::move(product);
}

int divide_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (num_is_zero(b)) return -1;
  division_work w = make_division_work(a, b, scale);
  int64_t q_count;
  if (w.len2 > static_cast<int64_t>(w.len1) + scale) {
    q_count = static_cast<int64_t>(scale) + 1;
  } else if (w.len2 > w.len1) {
    q_count = static_cast<int64_t>(scale) + 1;
  } else {
    q_count = static_cast<int64_t>(w.len1) - w.len2 + scale + 1;
  }
  arbnum quotient = num_new_wide(q_count - scale, scale);
  unsigned char *q_digits = quotient.digits();
  for (int64_t i = 0; i < q_count; ++i) q_digits[i] = 0;
  if (w.len2 <= static_cast<int64_t>(w.len1) + scale) long_divide(&w, scale, q_digits);
  num_strip_leading_zeros(quotient.operator->());
  if (a->sign != b->sign && !num_is_zero(quotient)) quotient->sign = sign_minus;
  *result = std::move(quotient);
  return 0;
}

void num_multiply(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (multiply_wants_fast(a, b)) multiply_fast(a, b, result, scale);
  else multiply_plain(a, b, result, scale);
}

int num_divide(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (scale < 0) scale = 0;  // no record has fewer than 0 fraction digits
  if (divide_wants_fast(a, b)) return divide_fast(a, b, result, scale);
  return divide_plain(a, b, result, scale);
}

int num_modulo(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (num_is_zero(b)) return -1;
  int64_t wide = static_cast<int64_t>(b->scale) + scale;
  int32_t r = wide > a->scale ? static_cast<int32_t>(wide) : a->scale;
  arbnum t;
  if (num_divide(a, b, &t, scale) != 0) return -1;
  num_multiply(t, b, &t, r);  // exact: t has scale digits, b its own
  num_sub(a, t, result);
  return 0;
}

}  // namespace number
