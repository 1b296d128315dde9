// Schoolbook products and squares with deferred carries: the products of
// four rows at a time are summed into 64-bit column accumulators, which hold
// sixteen products of limbs below 2^30 before a fold moves their high parts
// one column up; only the final pass carries exactly. The portable kernels;
// the vector ones (x86_64/schoolbook_avx2.cc) take over where built and
// supported.

#include <algorithm>

#include "number/kernels/columns.h"
#include "number/kernels/limbs.h"
#include "number/kernels/vector.h"

namespace number {

namespace {

constexpr uint64_t dec = decimal_limb_base;

// acc[t] += sum over r < 4 of x[t - r] y[r] for t in [0, L + 3), where x[i]
// counts as zero for i < 0; x[L .. L + 6) must be zero.
void rows4_scalar(const uint64_t *x, size_t L, const uint64_t *y, uint64_t *acc) {
  acc[0] += mul_narrow(x[0], y[0]);
  acc[1] += mul_narrow(x[1], y[0]) + mul_narrow(x[0], y[1]);
  acc[2] += mul_narrow(x[2], y[0]) + mul_narrow(x[1], y[1]) + mul_narrow(x[0], y[2]);
  for (size_t t = 3; t < L + 3; ++t) {
    acc[t] += mul_narrow(x[t], y[0]) + mul_narrow(x[t - 1], y[1]) + mul_narrow(x[t - 2], y[2]) + mul_narrow(x[t - 3], y[3]);
  }
}

// Moves each column's multiples of the base one column up, exactly, on
// acc[lo, hi); the last carry goes into acc[hi]. Columns end below
// base + 2^34.
void fold_scalar(uint64_t *acc, size_t lo, size_t hi, const limb_radix &radix) {
  uint64_t carry = 0;
  if (radix.base == dec) {
    for (size_t k = lo; k < hi; ++k) {
      uint64_t x = acc[k], h = div_limb_base(x);
      acc[k] = x - h * dec + carry;
      carry = h;
    }
  } else if ((radix.base & (radix.base - 1)) == 0) {
    const int shift = __builtin_ctz(radix.base);
    for (size_t k = lo; k < hi; ++k) {
      uint64_t x = acc[k];
      acc[k] = (x & (radix.base - 1)) + carry;
      carry = x >> shift;
    }
  } else {
    for (size_t k = lo; k < hi; ++k) {
      limb l;
      uint64_t h = radix_divmod(acc[k], radix, &l);
      acc[k] = l + carry;
      carry = h;
    }
  }
  acc[hi] += carry;
}

struct column_sums {
  const limb_radix &radix;
  void rows4(const uint64_t *x, size_t L, const uint64_t *y, uint64_t *acc) const {
    rows4_scalar(x, L, y, acc);
  }
  void fold(uint64_t *acc, size_t lo, size_t hi) const {
    fold_scalar(acc, lo, hi, radix);
  }
  // The columns acc[0, n) as limbs r[0, n); acc[n ..) must hold zeros in
  // value (the product fits n limbs).
  void finish(uint64_t *acc, size_t n, limb *r) const {
    fold(acc, 0, n);
    if (radix.base == dec) {
      uint64_t carry = 0;
      for (size_t k = 0; k < n; ++k) {
        uint64_t x = acc[k], h = div_limb_base(x);
        acc[k] = x - h * dec + carry;
        carry = h;
      }
      uint64_t c = 0;
      for (size_t k = 0; k < n; ++k) {
        uint64_t t = acc[k] + c;
        c = t >= dec;
        r[k] = static_cast<limb>(c ? t - dec : t);
      }
    } else {
      uint64_t c = 0;
      for (size_t k = 0; k < n; ++k) c = radix_divmod(acc[k] + c, radix, &r[k]);
    }
  }
};

}  // namespace

void limbs_multiply_schoolbook(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                               const limb_radix &radix) {
  if (na == 0 || nb == 0) {
    std::fill(r, r + na + nb, 0);
    return;
  }
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb == 1) {
    r[na] = limbs_mul_small(a, na, b[0], 0, r, radix);
    return;
  }
  kernel_reached(KERNEL_MULTIPLY_SCHOOLBOOK);
  if constexpr (avx2::built) {
    if (kernels_use_avx2()) return avx2::schoolbook(a, na, b, nb, r, radix);
  }
  column_sums cs{radix};
  column_words x(pad_left + na + pad_right), acc(na + nb + 16);
  uint64_t *xa = x.p + pad_left;
  for (size_t i = 0; i < na; ++i) xa[i] = a[i];
  size_t since_fold = 0;
  for (size_t j = 0; j < nb; j += 4) {
    uint64_t y[4] = {b[j], j + 1 < nb ? b[j + 1] : 0, j + 2 < nb ? b[j + 2] : 0, j + 3 < nb ? b[j + 3] : 0};
    if (since_fold == rows_per_fold) {
      cs.fold(acc.p, j - rows_per_fold, j + na + 3);
      since_fold = 0;
    }
    cs.rows4(xa, na, y, acc.p + j);
    since_fold += 4;
  }
  cs.finish(acc.p, na + nb, r);
}

void limbs_square_schoolbook(const limb *a, size_t n, limb *r, const limb_radix &radix) {
  kernel_reached(KERNEL_SQUARE_SCHOOLBOOK);
  if (n == 0) return;
  if constexpr (avx2::built) {
    if (kernels_use_avx2()) return avx2::square(a, n, r, radix);
  }
  column_sums cs{radix};
  column_words x(pad_left + n + pad_right), acc(2 * n + 16);
  uint64_t *xa = x.p + pad_left;
  for (size_t i = 0; i < n; ++i) xa[i] = a[i];
  // The products a_i a_k with i < k: for rows j .. j + 3, the triangle among
  // them and the rectangle with a[j + 4 ..).
  size_t since_fold = 0;
  for (size_t j = 0; j < n; j += 4) {
    const uint64_t *y = xa + j;  // zero beyond n
    if (since_fold == rows_per_fold) {
      cs.fold(acc.p, 2 * (j - rows_per_fold), j + n + 3);
      since_fold = 0;
    }
    uint64_t *c = acc.p + 2 * j;
    c[1] += y[0] * y[1];
    c[2] += y[0] * y[2];
    c[3] += y[0] * y[3] + y[1] * y[2];
    c[4] += y[1] * y[3];
    c[5] += y[2] * y[3];
    if (j + 4 < n) cs.rows4(xa + j + 4, n - j - 4, y, acc.p + 2 * j + 4);
    since_fold += 4;
  }
  // Doubled, plus the squares.
  cs.fold(acc.p, 0, 2 * n);
  for (size_t i = 0; i < n; ++i) {
    acc.p[2 * i] = 2 * acc.p[2 * i] + xa[i] * xa[i];
    acc.p[2 * i + 1] *= 2;
  }
  cs.finish(acc.p, 2 * n, r);
}

}  // namespace number
