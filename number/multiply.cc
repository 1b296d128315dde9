// Truncating multiplication, division and remainder on the records' limbs.

#include <algorithm>
#include <cstdint>

#include "number/internal.h"
#include "number/kernels/limbs.h"
#include "number/kernels/words.h"
#include "number/number.h"

namespace number {

namespace {
int32_t max3(int32_t x, int32_t y, int32_t z) {
  int32_t m = x > y ? x : y;
  return m > z ? m : z;
}

// r[0..na+nb) := a * b for trimmed, non-empty operands.
void multiply_into(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb == 1) {
    r[na] = limbs_mul_small(a, na, b[0], 0, r, decimal_radix);
  } else {
    limbs_multiply(a, na, b, nb, r, decimal_radix);
  }
}

// Cuts the lowest kept limb to the record's scale: its padding digits go.
void cut_padding(arbnum *r) {
  int32_t pad = fraction_padding((*r)->scale);
  if (pad > 0) r->limbs()[0] -= r->limbs()[0] % power_of_ten[pad];
}

// The record for the kept limbs p[0..count) of a product, fp of them
// fraction limbs of a record of scale digits, padding already cut; the
// result handle's own record is rewritten when it holds it alone and has
// the room (a record never grows), so a loop of products does not go to
// the pool at all. p may be one of the operands' limbs.
void store_product(const limb *p, size_t count, int32_t fp, int32_t scale, bool negative, arbnum *result) {
  size_t top = count;
  while (top > static_cast<size_t>(fp) + 1 && p[top - 1] == 0) --top;
  size_t limbs = std::max(top, static_cast<size_t>(fp) + 1);
  int32_t integer_limbs = static_cast<int32_t>(limbs) - fp;
  limb top_limb = top > static_cast<size_t>(fp) ? p[limbs - 1] : 0;
  int32_t length = (integer_limbs - 1) * num_limb_digits + limb_digit_count(top_limb);
  bool zero = true;
  for (size_t i = 0; i < top && zero; ++i) zero = p[i] == 0;
  int32_t sign = negative && !zero ? sign_minus : sign_plus;
  number_record *r = result->operator->();
  if (r == nullptr || r->refs != 1 || static_cast<size_t>(record_limb_count(*result)) < limbs) {
    *result = num_new_limbs(integer_limbs, scale, false);
    r = result->operator->();
  }
  limb *out = record_limbs(r);
  for (size_t i = 0; i < limbs; ++i) out[i] = i < top ? p[i] : 0;  // a few limbs: no call
  *r = number_record{.sign = sign, .length = length, .scale = scale, .refs = 1};
}

// Operands below the columns' threshold with a product of at most 48 limbs:
// the whole product by columns on the stack, in whole cache lines for the
// vector kernel's stores. Larger ones take the general path, since a larger
// buffer here was measured to cost the smallest products time.
bool multiply_few(const arbnum &a, size_t na, const arbnum &b, size_t nb, arbnum *result, int32_t kept, size_t drop) {
  alignas(64) limb p[3 * max_column_terms];
  if (!products_by_columns(na, nb) || na + nb > 3 * max_column_terms) return false;
  limbs_multiply_columns(a.limbs(), na, b.limbs(), nb, p);
  size_t count = na + nb > drop ? na + nb - drop : 0;
  limb *kept_limbs = p + (count > 0 ? drop : 0);
  int32_t pad = fraction_padding(kept);
  if (pad > 0 && count > 0) kept_limbs[0] -= kept_limbs[0] % power_of_ten[pad];
  store_product(kept_limbs, count, num_fraction_limbs(kept), kept, a->sign != b->sign, result);
  return true;
}

// Integers of at most two limbs each: the four limbs of the product by
// columns in plain 64-bit arithmetic (each column stays below 2.1 10^18),
// with none of the general path's set-up. The operands' limbs are read
// before the result is written, so the result may be either operand.
bool multiply_small_integers(const arbnum &a, const arbnum &b, arbnum *result) {
  if (!small_integer(a) || !small_integer(b)) return false;
  constexpr uint64_t base = num_limb_base;
  uint64_t x0 = a.limbs()[0], x1 = a->length > num_limb_digits ? a.limbs()[1] : 0;
  uint64_t y0 = b.limbs()[0], y1 = b->length > num_limb_digits ? b.limbs()[1] : 0;
  uint64_t c = x0 * y0, h = div_limb_base(c);
  limb p[4];
  p[0] = static_cast<limb>(c - h * base);
  c = x0 * y1 + x1 * y0 + h, h = div_limb_base(c);
  p[1] = static_cast<limb>(c - h * base);
  c = x1 * y1 + h, h = div_limb_base(c);
  p[2] = static_cast<limb>(c - h * base);
  p[3] = static_cast<limb>(h);
  store_product(p, 4, 0, 0, a->sign != b->sign, result);
  return true;
}

// Integers below the limb base at a scale of at most 9 digits: the
// quotient floor(a 10^s / b) stays below 10^18, and so does its aligned form.
bool divide_small(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (a->scale != 0 || b->scale != 0 || a->length > 9 || b->length > 9 || scale > 9) return false;
  uint64_t q = uint64_t{a.limbs()[0]} * power_of_ten[scale] / b.limbs()[0];
  arbnum quotient = record_from_small(q * power_of_ten[fraction_padding(scale)], scale);
  if (a->sign != b->sign && q != 0) quotient->sign = sign_minus;
  *result = std::move(quotient);
  return true;
}

// floor(|a| 10^shift / v) for a dividend of at most four limbs, shifted,
// below 10^36, and a divisor of at most two: one 128-bit division, with no
// work vectors and no limb kernel. False when the operands are larger (or
// the machine has no 128-bit integers).
bool divide_wide(const arbnum &a, size_t na, const limb *v, size_t n, int64_t shift, arbnum *result, int32_t scale) {
#if defined(NUMBER_WIDE_WORDS)
  if (n > 2 || na > 4 || int64_t(na) * num_limb_digits + shift > 36) return false;
  wide_word u = 0;
  for (size_t i = na; i-- > 0;) u = u * num_limb_base + a.limbs()[i];
  for (int64_t k = shift; k > 0; k -= 9) u *= power_of_ten[k < 9 ? k : 9];
  for (int64_t k = -shift; k > 0 && u != 0; k -= 9) u /= power_of_ten[k < 9 ? k : 9];
  word d = n == 2 ? word{v[1]} * num_limb_base + v[0] : v[0];
  wide_word q = u / d;
  limb ql[4];
  for (limb &x : ql) {
    x = static_cast<limb>(q % num_limb_base);
    q /= num_limb_base;
  }
  *result = record_from_scaled(ql, 4, scale);
  return true;
#else
  (void)a, (void)na, (void)v, (void)n, (void)shift, (void)result, (void)scale;
  return false;
#endif
}

// Work vectors of num_multiply and num_divide, kept between calls so that a
// loop of operations does not go to the allocator for them (the library
// runs in one thread, and neither operation calls the other).
limb_vector product_work, dividend_work, quotient_work;

// Gives back a work vector's memory after a long operation, so that one
// huge operation does not keep its buffers for the rest of the run.
void trim_work(limb_vector *v) {
  constexpr size_t kept_limbs = 1 << 16;
  if (v->capacity() > kept_limbs) limb_vector().swap(*v);
}

// u[0, shift / 9 + na + 1) := the dividend's na limbs shifted up by
// shift >= 0 decimal places; returns the count without leading zero limbs.
size_t shift_up(const arbnum &a, size_t na, int64_t shift, limb *u) {
  size_t whole = static_cast<size_t>(shift / num_limb_digits);
  std::fill(u, u + whole, 0);
  std::copy(a.limbs(), a.limbs() + na, u + whole);
  u[whole + na] = 0;
  if (shift % num_limb_digits != 0) {  // whole limbs alone (the usual case) need no pass
    u[whole + na] = limbs_mul_small(u + whole, na, power_of_ten[shift % num_limb_digits], 0, u + whole,
                                    decimal_radix);
  }
  size_t m = whole + na + 1;
  while (m > 0 && u[m - 1] == 0) --m;
  return m;
}

// *u := the dividend's limbs shifted by shift decimal places (up, or down
// with truncation when negative), trimmed.
void shift_dividend(const arbnum &a, size_t na, int64_t shift, limb_vector *u) {
  if (shift < 0) {
    u->assign(a.limbs(), a.limbs() + na);
    *u = limbs_drop_digits(*u, static_cast<size_t>(-shift));
    return;
  }
  u->resize(static_cast<size_t>(shift / num_limb_digits) + na + 1);
  u->resize(shift_up(a, na, shift, u->data()));
}

// A dividend of a few dozen limbs shifted up: its limbs and the quotient's
// on the stack, and the quotient into the result's own record where it
// has the room (as a product's). False for other operands.
constexpr size_t stack_dividend = 96;
bool divide_on_stack(const arbnum &a, size_t na, const limb *v, size_t n, int64_t shift, int32_t scale,
                     bool negative, arbnum *result) {
  if (shift < 0 || static_cast<size_t>(shift / num_limb_digits) + na + 2 > stack_dividend) return false;
  limb shifted[stack_dividend], q[stack_dividend];
  const limb *u = a.limbs();  // an unshifted dividend (integers) is divided in place
  size_t m = na, k = 0;
  if (shift > 0) {
    m = shift_up(a, na, shift, shifted);
    u = shifted;
  }
  // (u has no zero top limb, so it is below v only at v's length or less)
  if (m > n || (m == n && limbs_compare(u, m, v, n) >= 0)) {
    k = m - n + 1;
    limbs_divide(u, m, v, n, q, nullptr);
  }
  int32_t pad = fraction_padding(scale);
  if (pad > 0 && k > 0) {
    q[k] = limbs_mul_small(q, k, power_of_ten[pad], 0, q, decimal_radix);
    ++k;
  }
  store_product(q, k, num_fraction_limbs(scale), scale, negative, result);
  return true;
}

// The same quotient on the limb kernels, in the work vectors.
arbnum divide_limbs(const arbnum &a, size_t na, const limb *v, size_t n, int64_t shift, int32_t scale) {
  limb_vector &u = dividend_work, &q = quotient_work;
  shift_dividend(a, na, shift, &u);
  q.clear();
  if (limbs_compare(u.data(), u.size(), v, n) >= 0) {
    q.resize(u.size() - n + 1);
    limbs_divide(u.data(), u.size(), v, n, q.data(), nullptr);
  }
  arbnum quotient = record_from_scaled(q.data(), q.size(), scale);
  trim_work(&u);
  trim_work(&q);
  return quotient;
}
}  // namespace

// The full product of the aligned limbs carries sa + sb fraction digits in
// fa + fb limbs; the kept digits are its leading ones, so whole low limbs
// are dropped and the padding of the lowest kept one is cut: truncation.
// Past a few limbs the dropped part is not computed at all: the high
// product gives the kept limbs exactly from the partial products near them.
void num_multiply(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (multiply_small_integers(a, b, result)) return;
  int64_t full = static_cast<int64_t>(a->scale) + b->scale;
  int32_t wanted = max3(scale, a->scale, b->scale);
  int32_t kept = full < wanted ? static_cast<int32_t>(full) : wanted;
  int32_t fp = num_fraction_limbs(kept);
  size_t drop = static_cast<size_t>(num_fraction_limbs(a->scale) + num_fraction_limbs(b->scale) - fp);
  size_t na = significant_limbs(a), nb = significant_limbs(b), written = 0;
  if (multiply_few(a, na, b, nb, result, kept, drop)) return;
  int64_t integer_limbs = int64_t{num_integer_limbs(a->length)} + num_integer_limbs(b->length);
  arbnum product = num_new_limbs(integer_limbs, kept, false);
  limb *out = product.limbs();
  if (na == 0 || nb == 0) {
    // zero: every limb is set below
  } else if (drop == 0) {
    multiply_into(a.limbs(), na, b.limbs(), nb, out);
    written = na + nb;
  } else if (na + nb > drop && na + nb >= thresholds.high_product && na > 1 && nb > 1) {
    limbs_multiply_high(a.limbs(), na, b.limbs(), nb, drop, out, decimal_radix);
    written = na + nb - drop;
  } else if (na + nb > drop) {
    product_work.resize(na + nb);
    multiply_into(a.limbs(), na, b.limbs(), nb, product_work.data());
    written = std::copy(product_work.begin() + static_cast<ptrdiff_t>(drop), product_work.end(), out) - out;
    trim_work(&product_work);
  }
  std::fill(out + written, out + record_limb_count(product), 0);
  cut_padding(&product);
  num_strip_leading_zeros(product.operator->());
  if (a->sign != b->sign && (product->length > 1 || !num_is_zero(product))) product->sign = sign_minus;
  *result = std::move(product);
}

// |a| / |b| at scale s is floor(A 10^(s + 9 fb - 9 fa) / B) for the limbs A
// and B; B's zero low limbs come off both sides first.
int num_divide(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  size_t nb = significant_limbs(b), low = 0;
  if (nb == 0) return -1;  // b is zero
  if (scale < 0) scale = 0;  // no record has fewer than 0 fraction digits
  if (divide_small(a, b, result, scale)) return 0;
  while (b.limbs()[low] == 0) ++low;
  const limb *v = b.limbs() + low;
  size_t n = nb - low;
  int64_t shift = int64_t{scale} + num_limb_digits * (int64_t{num_fraction_limbs(b->scale)} - int64_t(low) -
                                                       num_fraction_limbs(a->scale));
  size_t na = significant_limbs(a);
  arbnum quotient;
  if (!divide_wide(a, na, v, n, shift, &quotient, scale)) {
    if (divide_on_stack(a, na, v, n, shift, scale, a->sign != b->sign, result)) return 0;
    quotient = divide_limbs(a, na, v, n, shift, scale);
  }
  if (a->sign != b->sign && !num_is_zero(quotient)) quotient->sign = sign_minus;
  *result = std::move(quotient);
  return 0;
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
