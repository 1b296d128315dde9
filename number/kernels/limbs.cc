// Limb packing, limb addition and subtraction, small multiples and
// quotients, Karatsuba products and squares on one scratch buffer, and the
// dispatchers that pick an algorithm by size (the schoolbook kernels are in
// schoolbook.cc, the transform in ntt.cc, the vector kernels in x86_64/).

#include "number/kernels/limbs.h"
#include "number/kernels/words.h"

#include <algorithm>
#include <cassert>

#include "number/kernels/vector.h"

namespace number {

const limb_radix decimal_radix = make_radix(decimal_limb_base);

bool vector_kernels = true;
bool wide_vector_kernels = true;

namespace {
bool processor_has_avx2() {
  if constexpr (avx2::built) return avx2::supported();
  return false;
}
bool processor_has_avx512() {
  if constexpr (avx2::built) return avx2::supported() && avx2::supported_512();
  return false;
}
// Found once, at start-up: with no guard to test, the checks below are a
// few loads, asked before every small product. A kernel run before then
// takes the portable code, which gives the same digits.
const bool has_avx2 = processor_has_avx2();
const bool has_avx512 = processor_has_avx512();
}  // namespace

bool kernels_use_avx2() { return has_avx2 && vector_kernels; }

bool kernels_use_avx512() { return has_avx512 && wide_vector_kernels && vector_kernels; }

#ifdef NUMBER_MIN_THRESHOLDS
kernel_thresholds thresholds = window_thresholds;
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

int limbs_compare(const limb *a, size_t na, const limb *b, size_t nb) { return compare_digits(a, na, b, nb); }

// Branch-free over the common length, then a carry that usually stops at
// once.
limb limbs_add(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix) {
  const limb base = radix.base;
  limb carry = 0;
  size_t start = 0;
  if constexpr (avx2::built) {
    if (nb >= 16 && kernels_use_avx2()) {
      if (nb >= 32 && kernels_use_avx512()) carry = avx2::add_512(a, b, nb, r, base, 0, &start);
      size_t done = 0;
      carry = avx2::add(a + start, b + start, nb - start, r + start, base, carry, &done);
      start += done;
    }
  }
  for (size_t i = start; i < nb; ++i) {
    limb s = a[i] + b[i] + carry;  // below 2^31
    carry = s >= base;
    r[i] = s - (base & (0u - carry));
  }
  size_t i = nb;
  for (; carry != 0 && i < na; ++i) {
    limb s = a[i] + 1;
    carry = s == base;
    r[i] = carry ? 0 : s;
  }
  if (r != a) std::copy(a + i, a + na, r + i);
  return carry;
}

limb limbs_sub(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix) {
  const limb base = radix.base;
  limb borrow = 0;
  size_t start = 0;
  if constexpr (avx2::built) {
    if (nb >= 16 && kernels_use_avx2()) {
      if (nb >= 32 && kernels_use_avx512()) borrow = avx2::sub_512(a, b, nb, r, base, 0, &start);
      size_t done = 0;
      borrow = avx2::sub(a + start, b + start, nb - start, r + start, base, borrow, &done);
      start += done;
    }
  }
  for (size_t i = start; i < nb; ++i) {
    limb s = a[i] - b[i] - borrow;  // wraps when negative
    borrow = s >> 31;
    r[i] = s + (base & (0u - borrow));
  }
  size_t i = nb;
  for (; borrow != 0 && i < na; ++i) {
    borrow = a[i] == 0;
    r[i] = borrow ? base - 1 : a[i] - 1;
  }
  if (r != a) std::copy(a + i, a + na, r + i);
  return borrow;
}

// The products a[i] m split into high and low parts independently; only a
// carry of 0 or 1 then runs along the limbs.
limb limbs_mul_small(const limb *a, size_t n, limb m, limb add, limb *r, const limb_radix &radix) {
  uint64_t high = add;
  limb c = 0;
  size_t start = 0;
  if constexpr (avx2::built) {
    if (n >= 16 && kernels_use_avx2()) {
      uint32_t c32 = 0;
      if (n >= 32 && kernels_use_avx512()) start = avx2::mul_small_512(a, n, m, r, &high, &c32, radix);
      start += avx2::mul_small(a + start, n - start, m, r + start, &high, &c32, radix);
      c = c32;
    }
  }
  if (radix.base == decimal_limb_base) {  // a constant divisor: no reciprocal to make
    for (size_t i = start; i < n; ++i) {
      uint64_t p = uint64_t{a[i]} * m, h = div_limb_base(p);
      uint64_t t = p - h * decimal_limb_base + high + c;  // below 2 base
      c = t >= decimal_limb_base;
      r[i] = static_cast<limb>(c ? t - decimal_limb_base : t);
      high = h;
    }
    return static_cast<limb>(high + c);
  }
  const uint64_t mp = scaled_reciprocal(m, radix), base = radix.base;
  for (size_t i = start; i < n; ++i) {
    uint64_t q = a[i] * mp >> 32;
    uint64_t l = uint64_t{a[i]} * m - q * base;  // below 2 base
    uint64_t over = l >= base;  // branch-free: half the limbs take it
    l -= base & (0 - over);
    q += over;
    uint64_t t = l + high + c;  // below 2 base
    c = t >= base;
    r[i] = static_cast<limb>(t - (base & (0 - uint64_t{c})));
    high = q;
  }
  return static_cast<limb>(high + c);  // below the base: the value fits n + 1 limbs
}

// Two limbs a step: with base^2 = Q d + R, the remainder rem and the next
// two limbs A give rem base^2 + A = (rem Q + q') d + rem', where q' and
// rem' are the quotient and remainder of rem R + A (below 2^61), so the
// chain from one remainder to the next is one product and one division by
// a reciprocal per two limbs.
limb limbs_div_small(const limb *a, size_t n, limb d, limb *r, const limb_radix &radix) {
  if (d == 1) {
    if (r != a) std::copy(a, a + n, r);
    return 0;
  }
  limb_radix divisor = make_radix(d);
  const uint64_t base = radix.base, square = base * base;
  const uint64_t big_q = square / d, big_r = square % d;
  limb rem = 0;
  size_t i = n;
  if (i % 2 == 1) {
    --i;
    r[i] = static_cast<limb>(radix_divmod(a[i], divisor, &rem));
  }
  while (i >= 2) {
    i -= 2;
    uint64_t pair = a[i + 1] * base + a[i];
    uint64_t q = rem * big_q + radix_divmod(rem * big_r + pair, divisor, &rem);  // below base^2
    if (base == decimal_limb_base) {
      uint64_t hi = div_limb_base(q);
      r[i + 1] = static_cast<limb>(hi);
      r[i] = static_cast<limb>(q - hi * decimal_limb_base);
    } else {
      r[i + 1] = static_cast<limb>(radix_divmod(q, radix, &r[i]));
    }
  }
  return rem;
}

namespace {

// |a1 - a0| of l limbs, for a0 of h limbs and a1 of l >= h limbs; returns
// whether a1 >= a0.
bool half_difference(const limb *a0, size_t h, const limb *a1, size_t l, limb *r, const limb_radix &radix) {
  if (limbs_compare(a1, l, a0, h) >= 0) {
    limbs_sub(a1, l, a0, h, r, radix);
    return true;
  }
  limbs_sub(a0, h, a1, h, r, radix);  // a1 < a0 < B^h: a1's top limbs are zero
  std::fill(r + h, r + l, 0);
  return false;
}


// The middle terms of a Karatsuba step: r[h ..) += r_low + r_high +- m,
// with r_low = r[0, 2h), r_high = r[2h, 2n), m of 2l limbs, t of 2l + 1.
void karatsuba_combine(limb *r, size_t n, size_t h, const limb *m, bool add_m, limb *t,
                       const limb_radix &radix) {
  size_t l = n - h;
  std::copy(r + 2 * h, r + 2 * n, t);
  t[2 * l] = 0;
  limbs_add(t, 2 * l + 1, r, 2 * h, t, radix);
  if (add_m) limbs_add(t, 2 * l + 1, m, 2 * l, t, radix);
  else limbs_sub(t, 2 * l + 1, m, 2 * l, t, radix);
  size_t top = 2 * l + 1;
  while (top > 0 && t[top - 1] == 0) --top;
  limbs_add(r + h, 2 * n - h, t, top, r + h, radix);
}

// The schoolbook's reach: the AVX-512 column products stay faster than
// Karatsuba to larger sizes than the other kernels.
size_t karatsuba_from() { return std::max<size_t>(kernels_use_avx512() ? thresholds.karatsuba_wide : thresholds.karatsuba, 2); }
size_t karatsuba_square_from() {
  return std::max<size_t>(kernels_use_avx512() ? thresholds.karatsuba_square_wide : thresholds.karatsuba_square, 2);
}

void karatsuba(const limb *a, const limb *b, size_t n, limb *r, limb *scratch, const limb_radix &radix) {
  if (n < karatsuba_from()) {
    limbs_multiply_schoolbook(a, n, b, n, r, radix);
    return;
  }
  size_t h = n / 2, l = n - h;
  limb *da = scratch, *db = da + l, *m = db + l, *t = m + 2 * l, *next = t + 2 * l + 2;
  bool a_up = half_difference(a, h, a + h, l, da, radix);  // a1 - a0
  bool b_up = half_difference(b, h, b + h, l, db, radix);  // b1 - b0
  karatsuba(da, db, l, m, next, radix);
  karatsuba(a, b, h, r, next, radix);
  karatsuba(a + h, b + h, l, r + 2 * h, next, radix);
  // a0 b1 + a1 b0 = a0 b0 + a1 b1 - (a1 - a0)(b1 - b0)
  karatsuba_combine(r, n, h, m, a_up != b_up, t, radix);
}

void karatsuba_square(const limb *a, size_t n, limb *r, limb *scratch, const limb_radix &radix) {
  if (n < karatsuba_square_from()) {
    limbs_square_schoolbook(a, n, r, radix);
    return;
  }
  size_t h = n / 2, l = n - h;
  limb *da = scratch, *m = da + l, *t = m + 2 * l, *next = t + 2 * l + 2;
  half_difference(a, h, a + h, l, da, radix);
  karatsuba_square(da, l, m, next, radix);
  karatsuba_square(a, h, r, next, radix);
  karatsuba_square(a + h, l, r + 2 * h, next, radix);
  karatsuba_combine(r, n, h, m, false, t, radix);
}

}  // namespace

size_t karatsuba_scratch(size_t n) {
  size_t total = 0;
  while (n >= 2) {
    size_t l = n - n / 2;
    total += 6 * l + 2;
    n = l;
  }
  return total + 8;
}

// Karatsuba, subtractive form: with a = a1 B^h + a0 and b = b1 B^h + b0,
// a0 b1 + a1 b0 = a0 b0 + a1 b1 - (a1 - a0)(b1 - b0), so three half-size
// products and no carry limb in the operands.
void limbs_multiply_karatsuba(const limb *a, const limb *b, size_t n, limb *r,
                              const limb_radix &radix) {
  kernel_reached(KERNEL_MULTIPLY_KARATSUBA);
  limb_vector scratch(karatsuba_scratch(n));
  karatsuba(a, b, n, r, scratch.data(), radix);
}

void limbs_square_karatsuba(const limb *a, size_t n, limb *r, const limb_radix &radix) {
  kernel_reached(KERNEL_SQUARE_KARATSUBA);
  limb_vector scratch(karatsuba_scratch(n));
  karatsuba_square(a, n, r, scratch.data(), radix);
}

namespace {

// r := a * b for na >= nb, by products of pieces of a with all of b.
void multiply_by_pieces(const limb *a, size_t na, const limb *b, size_t nb, size_t piece,
                        limb *r, const limb_radix &radix) {
  kernel_reached(KERNEL_MULTIPLY_PIECES);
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
  if (radix.base == decimal_limb_base && products_by_columns(na, nb)) {
    limbs_multiply_columns(a, na, b, nb, r);
    return;
  }
#ifdef NUMBER_WIDE_WORDS
  // Without the vector kernels, words are the faster base case; the limbs'
  // Toom-3 splits the larger products into them.
  if (radix.base == decimal_limb_base && !kernels_use_avx2() && std::min(na, nb) < thresholds.toom3) {
    limbs_multiply_words(a, na, b, nb, r);
    return;
  }
#endif
  if (a == b && na == nb) {
    limbs_square(a, na, r, radix);
    return;
  }
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb < karatsuba_from()) {
    limbs_multiply_schoolbook(a, na, b, nb, r, radix);
  } else if (na + nb > ntt_max_length) {
    multiply_by_pieces(a, na, b, nb, (na + 1) / 2, r, radix);
  } else if (nb >= thresholds.ntt) {
    limbs_multiply_ntt(a, na, b, nb, r, radix);
  } else if (na == nb && na >= std::max<size_t>(thresholds.toom3, 5) && radix.base >= 8) {
    limbs_multiply_toom3(a, b, na, r, radix);
  } else if (na == nb) {
    limbs_multiply_karatsuba(a, b, na, r, radix);
  } else {
    multiply_by_pieces(a, na, b, nb, nb, r, radix);
  }
}

void limbs_square(const limb *a, size_t n, limb *r, const limb_radix &radix) {
  if (radix.base == decimal_limb_base && products_by_columns(n, n)) {
    limbs_multiply_columns(a, n, a, n, r);
  } else if (n < thresholds.square_schoolbook) {  // the product kernel has less to set up
    limbs_multiply_schoolbook(a, n, a, n, r, radix);
  } else if (n < karatsuba_square_from()) {
    limbs_square_schoolbook(a, n, r, radix);
  } else if (2 * n > ntt_max_length) {
    limbs_multiply(a, n, a, n - 1, r, radix);  // not a square to the dispatcher: pieces
    // a (a without its top limb) + a_top a B^(n-1)
    limb_vector t(n + 1);
    t[n] = limbs_mul_small(a, n, a[n - 1], 0, t.data(), radix);
    r[2 * n - 1] = 0;
    limbs_add(r + n - 1, n + 1, t.data(), n + 1, r + n - 1, radix);
  } else if (n >= thresholds.ntt_square) {
    limbs_multiply_ntt(a, n, a, n, r, radix);
  } else if (n >= std::max<size_t>(thresholds.toom3_square, 5) && radix.base >= 8) {
    limbs_square_toom3(a, n, r, radix);
  } else {
    limbs_square_karatsuba(a, n, r, radix);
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
