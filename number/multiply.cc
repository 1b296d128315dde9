// Truncating multiplication, division and remainder on the records' limbs.

#include <algorithm>
#include <cstdint>

#include "number/internal.h"
#include "number/limbs.h"
#include "number/number.h"

namespace number {

namespace {
int32_t max3(int32_t x, int32_t y, int32_t z) {
  int32_t m = x > y ? x : y;
  return m > z ? m : z;
}

// r[0..na+nb) := a * b for trimmed operands, one of them possibly empty.
void multiply_into(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  if (na == 0 || nb == 0) return;  // r is zero already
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

// Two integers below the limb base: the product in 64 bits.
bool multiply_small(const arbnum &a, const arbnum &b, arbnum *result) {
  if (a->scale != 0 || b->scale != 0 || a->length > 9 || b->length > 9) return false;
  uint64_t p = uint64_t{a.limbs()[0]} * b.limbs()[0];
  arbnum product = record_from_small(p, 0);
  if (a->sign != b->sign && p != 0) product->sign = sign_minus;
  *result = std::move(product);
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

// U = the dividend's limbs shifted by shift decimal places (up, or down
// with truncation when negative), trimmed.
limb_vector shifted_dividend(const arbnum &a, int64_t shift) {
  size_t na = significant_limbs(a);
  if (shift < 0) {
    limb_vector m(a.limbs(), a.limbs() + na);
    return limbs_drop_digits(m, static_cast<size_t>(-shift));
  }
  size_t whole = static_cast<size_t>(shift / num_limb_digits);
  limb_vector u(whole + na + 1, 0);
  std::copy(a.limbs(), a.limbs() + na, u.begin() + static_cast<ptrdiff_t>(whole));
  u[whole + na] = limbs_mul_small(u.data() + whole, na, power_of_ten[shift % num_limb_digits], 0,
                                  u.data() + whole, decimal_radix);
  limbs_trim(&u);
  return u;
}
}  // namespace

// The full product of the aligned limbs carries sa + sb fraction digits in
// fa + fb limbs; the kept digits are its leading ones, so whole low limbs
// are dropped and the padding of the lowest kept one is cut: truncation.
void num_multiply(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (multiply_small(a, b, result)) return;
  int64_t full = static_cast<int64_t>(a->scale) + b->scale;
  int32_t wanted = max3(scale, a->scale, b->scale);
  int32_t kept = full < wanted ? static_cast<int32_t>(full) : wanted;
  int32_t fp = num_fraction_limbs(kept);
  size_t drop = static_cast<size_t>(num_fraction_limbs(a->scale) + num_fraction_limbs(b->scale) - fp);
  int64_t integer_limbs = int64_t{num_integer_limbs(a->length)} + num_integer_limbs(b->length);
  arbnum product = num_new_limbs(integer_limbs, kept);
  size_t na = significant_limbs(a), nb = significant_limbs(b);
  if (drop == 0) {
    multiply_into(a.limbs(), na, b.limbs(), nb, product.limbs());
  } else if (na + nb > drop) {
    limb_vector full_product(na + nb, 0);
    multiply_into(a.limbs(), na, b.limbs(), nb, full_product.data());
    std::copy(full_product.begin() + static_cast<ptrdiff_t>(drop), full_product.end(), product.limbs());
  }
  cut_padding(&product);
  num_strip_leading_zeros(product.operator->());
  if (a->sign != b->sign && !num_is_zero(product)) product->sign = sign_minus;
  *result = std::move(product);
}

// |a| / |b| at scale s is floor(A 10^(s + 9 fb - 9 fa) / B) for the limbs A
// and B; B's zero low limbs come off both sides first.
int num_divide(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (num_is_zero(b)) return -1;
  if (scale < 0) scale = 0;  // no record has fewer than 0 fraction digits
  if (divide_small(a, b, result, scale)) return 0;
  size_t nb = significant_limbs(b), low = 0;
  while (b.limbs()[low] == 0) ++low;
  const limb *v = b.limbs() + low;
  size_t n = nb - low;
  int64_t shift = int64_t{scale} + num_limb_digits * (int64_t{num_fraction_limbs(b->scale)} - int64_t(low) -
                                                       num_fraction_limbs(a->scale));
  limb_vector u = shifted_dividend(a, shift);
  limb_vector q;
  if (limbs_compare(u.data(), u.size(), v, n) >= 0) {
    q.resize(u.size() - n + 1);
    limbs_divide(u.data(), u.size(), v, n, q.data(), nullptr);
  }
  arbnum quotient = record_from_scaled(q.data(), q.size(), scale);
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
