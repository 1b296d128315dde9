// Limb packing, limb addition and subtraction, small multiples and
// quotients, and the product algorithms below the transform: schoolbook and
// Karatsuba, with the dispatcher that picks one by size.

#include "number/limbs.h"

#include <algorithm>
#include <cassert>

namespace number {

const limb_radix decimal_radix = make_radix(decimal_limb_base);

bool vector_kernels = true;

#ifdef NUMBER_MIN_THRESHOLDS
kernel_thresholds thresholds = minimum_thresholds;
#else
kernel_thresholds thresholds;
#endif

limb_radix make_radix(uint32_t base) {
  assert(base >= 2 && base <= max_limb_base);
  return limb_radix{.base = base, .inverse = ~uint64_t{0} / base + (base & (base - 1) ? 0 : 1)};
}

limb_vector digits_to_limbs(const unsigned char *digits, size_t count, size_t zeros) {
  while (count > 0 && digits[0] == 0) {  // leading zeros make no limbs
    ++digits;
    --count;
  }
  if (count == 0) return {};
  size_t total = count + zeros;
  size_t n = (total + decimal_limb_digits - 1) / decimal_limb_digits;
  limb_vector l(n, 0);
  // Limb i holds the digits at positions [total - 9 (i + 1), total - 9 i) of
  // the string of digits followed by zeros; whole limbs of real digits are
  // read eight and one at a time.
  size_t i = 0;
  for (; i < n; ++i) {
    size_t end = total - decimal_limb_digits * i;  // one past the limb's last position
    if (end > count) {  // the zeros reach into this limb
      limb v = 0;
      for (size_t p = end >= decimal_limb_digits ? end - decimal_limb_digits : 0; p < end; ++p) {
        v = v * 10 + (p < count ? digits[p] : 0);
      }
      l[i] = v;
    } else if (end >= decimal_limb_digits) {
      const unsigned char *d = digits + end - decimal_limb_digits;
      l[i] = parse_eight(d) * 10 + d[8];
    } else {
      limb v = 0;
      for (size_t p = 0; p < end; ++p) v = v * 10 + digits[p];
      l[i] = v;
    }
  }
  return l;
}

void limbs_to_digits(const limb *l, size_t n, unsigned char *digits, size_t count) {
  size_t end = count;  // digits[end - 1] is the lowest digit not yet written
  for (size_t i = 0; end > 0; ++i) {
    limb v = i < n ? l[i] : 0;
    if (end >= decimal_limb_digits) {
      end -= decimal_limb_digits;
      digits[end] = static_cast<unsigned char>(v / 100000000);
      format_eight(v % 100000000, digits + end + 1);
      continue;
    }
    for (; end > 0; --end) {
      digits[end - 1] = static_cast<unsigned char>(v % 10);
      v /= 10;
    }
  }
}

void limbs_trim(limb_vector *v) {
  while (!v->empty() && v->back() == 0) v->pop_back();
}

int limbs_compare(const limb *a, size_t na, const limb *b, size_t nb) {
  while (na > 0 && a[na - 1] == 0) --na;
  while (nb > 0 && b[nb - 1] == 0) --nb;
  if (na != nb) return na < nb ? -1 : 1;
  for (size_t i = na; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

limb limbs_add(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix) {
  limb carry = 0;
  for (size_t i = 0; i < na; ++i) {
    if (i >= nb && carry == 0) {
      if (r != a) std::copy(a + i, a + na, r + i);
      return 0;
    }
    limb s = a[i] + (i < nb ? b[i] : 0) + carry;  // below 2^31
    carry = s >= radix.base;
    r[i] = carry ? s - radix.base : s;
  }
  return carry;
}

limb limbs_sub(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix) {
  limb borrow = 0;
  for (size_t i = 0; i < na; ++i) {
    if (i >= nb && borrow == 0) {
      if (r != a) std::copy(a + i, a + na, r + i);
      return 0;
    }
    limb s = (i < nb ? b[i] : 0) + borrow;
    borrow = a[i] < s;
    r[i] = borrow ? a[i] + radix.base - s : a[i] - s;
  }
  return borrow;
}

limb limbs_mul_small(const limb *a, size_t n, limb m, limb add, limb *r, const limb_radix &radix) {
  limb carry = add;
  for (size_t i = 0; i < n; ++i) {
    carry = static_cast<limb>(radix_divmod(uint64_t{a[i]} * m + carry, radix, &r[i]));
  }
  return carry;
}

limb limbs_div_small(const limb *a, size_t n, limb d, limb *r, const limb_radix &radix) {
  if (d == 1) {
    std::copy(a, a + n, r);
    return 0;
  }
  limb_radix divisor = make_radix(d);
  limb rem = 0;
  for (size_t i = n; i-- > 0;) {
    r[i] = static_cast<limb>(radix_divmod(uint64_t{rem} * radix.base + a[i], divisor, &rem));
  }
  return rem;
}

// Schoolbook by columns: each column's products add up exactly in 128 bits,
// and one division by the base per column carries them on.
void limbs_multiply_schoolbook(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                               const limb_radix &radix) {
  if (na == 0 || nb == 0) {
    std::fill(r, r + na + nb, 0);
    return;
  }
  unsigned __int128 carry = 0;
  for (size_t k = 0; k + 1 < na + nb; ++k) {
    size_t lo = k + 1 > nb ? k + 1 - nb : 0;
    size_t hi = std::min(k, na - 1);
    unsigned __int128 column = carry;
    for (size_t i = lo; i <= hi; ++i) column += uint64_t{a[i]} * b[k - i];
    carry = radix_divmod_wide(column, radix, &r[k]);
  }
  r[na + nb - 1] = static_cast<limb>(carry);
}

// Karatsuba, subtractive form: with a = a1 B^h + a0 and b = b1 B^h + b0,
// a0 b1 + a1 b0 = a0 b0 + a1 b1 + (a1 - a0)(b0 - b1), so three half-size
// products and no carry limb in the operands.
void limbs_multiply_karatsuba(const limb *a, const limb *b, size_t n, limb *r,
                              const limb_radix &radix) {
  if (n < std::max<size_t>(thresholds.karatsuba, 2)) {
    limbs_multiply_schoolbook(a, n, b, n, r, radix);
    return;
  }
  size_t h = n / 2;
  size_t l = n - h;
  limbs_multiply_karatsuba(a, b, h, r, radix);
  limbs_multiply_karatsuba(a + h, b + h, l, r + 2 * h, radix);

  limb_vector da(a, a + h), db(b, b + h);
  da.resize(l, 0);
  db.resize(l, 0);
  bool a_up = limbs_compare(a + h, l, da.data(), l) >= 0;  // a1 >= a0
  bool b_up = limbs_compare(db.data(), l, b + h, l) >= 0;  // b0 >= b1
  if (a_up) limbs_sub(a + h, l, da.data(), l, da.data(), radix);
  else limbs_sub(da.data(), l, a + h, l, da.data(), radix);
  if (b_up) limbs_sub(db.data(), l, b + h, l, db.data(), radix);
  else limbs_sub(b + h, l, db.data(), l, db.data(), radix);
  limb_vector m(2 * l);
  limbs_multiply_karatsuba(da.data(), db.data(), l, m.data(), radix);

  limb_vector mid(r + 2 * h, r + 2 * n);  // a1 b1
  mid.push_back(0);
  limbs_add(mid.data(), mid.size(), r, 2 * h, mid.data(), radix);
  if (a_up == b_up) limbs_add(mid.data(), mid.size(), m.data(), m.size(), mid.data(), radix);
  else limbs_sub(mid.data(), mid.size(), m.data(), m.size(), mid.data(), radix);
  limbs_add(r + h, 2 * n - h, mid.data(), mid.size(), r + h, radix);
}

namespace {

// The largest transform the three primes allow.
constexpr size_t ntt_max_length = size_t{1} << 26;

// r := a * b for na >= nb, by products of pieces of a with all of b.
void multiply_by_pieces(const limb *a, size_t na, const limb *b, size_t nb, size_t piece,
                        limb *r, const limb_radix &radix) {
  std::fill(r, r + na + nb, 0);
  limb_vector t(piece + nb);
  for (size_t off = 0; off < na; off += piece) {
    size_t len = std::min(piece, na - off);
    limbs_multiply(a + off, len, b, nb, t.data(), radix);
    limbs_add(r + off, na + nb - off, t.data(), len + nb, r + off, radix);
  }
}

}  // namespace

void limbs_multiply(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                    const limb_radix &radix) {
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb < std::max<size_t>(thresholds.karatsuba, 2)) {
    limbs_multiply_schoolbook(a, na, b, nb, r, radix);
  } else if (na + nb > ntt_max_length) {
    multiply_by_pieces(a, na, b, nb, (na + 1) / 2, r, radix);
  } else if (nb >= thresholds.ntt) {
    limbs_multiply_ntt(a, na, b, nb, r, radix);
  } else if (na == nb) {
    limbs_multiply_karatsuba(a, b, na, r, radix);
  } else {
    multiply_by_pieces(a, na, b, nb, nb, r, radix);
  }
}

limb_vector limbs_product(const limb_vector &a, const limb_vector &b, const limb_radix &radix) {
  if (a.empty() || b.empty()) return {};
  limb_vector r(a.size() + b.size());
  limbs_multiply(a.data(), a.size(), b.data(), b.size(), r.data(), radix);
  limbs_trim(&r);
  return r;
}

}  // namespace number
