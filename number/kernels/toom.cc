// Toom-3 products and squares: each operand split in three, x = x0 + x1 X +
// x2 X^2 with X = B^k, evaluated at 0, 1, -1, 2 and infinity; five products
// of a third of the size, and the product's five coefficients back from them.
//
// Only x(-1) and its product can be negative, so they carry a sign apart and
// every other value stays a plain magnitude. With the product's
// coefficients c0 .. c4 (all >= 0) and v(p) its value at p:
//   t3 = (v(2) - v(-1)) / 3 = c1 + c2 + 3 c3 + 5 c4
//   r1 = (v(1) - v(-1)) / 2 = c1 + c3
//   r2 = v(1) - c0          = c1 + c2 + c3 + c4
//   c3 = (t3 - r2) / 2 - 2 c4,  c2 = r2 - r1 - c4,  c1 = r1 - c3
// in this order, each step's left side is a sum of coefficients, never
// negative, and the divisions are exact.

#include <algorithm>

#include "number/kernels/limbs.h"

namespace number {

namespace {

// p1 := x(1), pm := |x(-1)|, p2 := x(2), each k + 1 limbs; returns whether
// x(-1) < 0. x0 and x1 have k limbs, x2 has h.
bool evaluate(const limb *x, size_t k, size_t h, limb *p1, limb *pm, limb *p2, const limb_radix &radix) {
  const limb *x0 = x, *x1 = x + k, *x2 = x + 2 * k;
  size_t e = k + 1;
  std::copy(x0, x0 + k, p1);
  p1[k] = 0;
  limbs_add(p1, e, x2, h, p1, radix);  // x0 + x2
  bool negative = limbs_compare(p1, e, x1, k) < 0;
  if (negative) {
    limbs_sub(x1, k, p1, k, pm, radix);  // p1 < x1 < B^k: its top limb is zero
    pm[k] = 0;
  } else {
    limbs_sub(p1, e, x1, k, pm, radix);
  }
  limbs_add(p1, e, x1, k, p1, radix);
  // ((2 x2 + x1) 2) + x0 < 7 B^k: k + 1 limbs in a base of at least 8
  std::fill(p2, p2 + e, 0);
  std::copy(x2, x2 + h, p2);
  limbs_add(p2, e, p2, e, p2, radix);
  limbs_add(p2, e, x1, k, p2, radix);
  limbs_add(p2, e, p2, e, p2, radix);
  limbs_add(p2, e, x0, k, p2, radix);
  return negative;
}

size_t trimmed(const limb *x, size_t n) {
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

// x := x + y or x - y by the sign, both L limbs; the result is known >= 0.
void add_signed(limb *x, const limb *y, size_t L, bool subtract, const limb_radix &radix) {
  if (subtract) limbs_sub(x, L, y, trimmed(y, L), x, radix);
  else limbs_add(x, L, y, trimmed(y, L), x, radix);
}

// x[0..L) /= 2 or 3, which divides it exactly. These passes are on the
// critical path of every Toom step, so the carry from limb to limb is kept
// off the divisions: halving in an even base moves only the low bit down,
// and where B = 1 mod 3 the remainder above limb i is the sum of the limbs
// above it mod 3.
void halve(limb *x, size_t L, const limb_radix &radix) {
  if (radix.base % 2 == 0) {
    limb half = radix.base / 2;
    for (size_t i = 0; i + 1 < L; ++i) x[i] = (x[i] >> 1) + (x[i + 1] & 1 ? half : 0);
    x[L - 1] >>= 1;
    return;
  }
  uint64_t rem = 0;
  for (size_t i = L; i-- > 0;) {
    uint64_t t = rem * radix.base + x[i];
    x[i] = static_cast<limb>(t >> 1);
    rem = t & 1;
  }
}

void divide_by_3(limb *x, size_t L, const limb_radix &radix) {
  uint32_t rem = 0, base = radix.base;  // rem base + x[i] below 2^32: 32-bit division
  if (base % 3 == 1) {
    for (size_t i = L; i-- > 0;) {
      uint32_t t = rem * base + x[i];
      rem += x[i] % 3;
      rem = rem >= 3 ? rem - 3 : rem;
      x[i] = t / 3;
    }
    return;
  }
  for (size_t i = L; i-- > 0;) {
    uint32_t t = rem * base + x[i];
    uint32_t q = t / 3;
    rem = t - q * 3;
    x[i] = q;
  }
}

void toom3(const limb *a, const limb *b, size_t n, limb *r, const limb_radix &radix) {
  bool square = a == b;
  size_t k = (n + 2) / 3, h = n - 2 * k, e = k + 1, L = 2 * k + 4;
  limb_vector w(6 * e + 3 * L, 0);
  limb *a1 = w.data(), *am = a1 + e, *a2 = am + e, *b1 = a2 + e, *bm = b1 + e, *b2 = bm + e;
  limb *v1 = b2 + e, *vm = v1 + L, *v2 = vm + L;
  bool negative = evaluate(a, k, h, a1, am, a2, radix);
  if (square) {
    b1 = a1;
    bm = am;
    b2 = a2;
    negative = false;
  } else {
    negative = evaluate(b, k, h, b1, bm, b2, radix) != negative;
  }
  limbs_multiply(a, k, b, k, r, radix);                    // c0 in r[0, 2k)
  limbs_multiply(a + 2 * k, h, b + 2 * k, h, r + 4 * k, radix);  // c4 in r[4k, 2n)
  std::fill(r + 2 * k, r + 4 * k, 0);
  limbs_multiply(a1, e, b1, e, v1, radix);
  limbs_multiply(am, e, bm, e, vm, radix);
  limbs_multiply(a2, e, b2, e, v2, radix);
  const limb *c0 = r, *c4 = r + 4 * k;
  add_signed(v2, vm, L, !negative, radix);  // v(2) - v(-1)
  divide_by_3(v2, L, radix);              // t3
  if (negative) limbs_add(v1, L, vm, trimmed(vm, L), vm, radix);
  else limbs_sub(v1, L, vm, L, vm, radix);
  halve(vm, L, radix);                    // r1
  limbs_sub(v1, L, c0, trimmed(c0, 2 * k), v1, radix);  // r2
  limbs_sub(v2, L, v1, L, v2, radix);
  halve(v2, L, radix);
  size_t nc4 = trimmed(c4, 2 * h);
  limbs_sub(v2, L, c4, nc4, v2, radix);
  limbs_sub(v2, L, c4, nc4, v2, radix);     // c3
  limbs_sub(v1, L, vm, L, v1, radix);
  limbs_sub(v1, L, c4, nc4, v1, radix);     // c2
  limbs_sub(vm, L, v2, L, vm, radix);       // c1
  // Every partial sum is at most the product, so no carry leaves r.
  limbs_add(r + k, 2 * n - k, vm, trimmed(vm, L), r + k, radix);
  limbs_add(r + 2 * k, 2 * n - 2 * k, v1, trimmed(v1, L), r + 2 * k, radix);
  limbs_add(r + 3 * k, 2 * n - 3 * k, v2, trimmed(v2, L), r + 3 * k, radix);
}

}  // namespace

void limbs_multiply_toom3(const limb *a, const limb *b, size_t n, limb *r, const limb_radix &radix) {
  kernel_reached(KERNEL_MULTIPLY_TOOM3);
  toom3(a, b, n, r, radix);
}

void limbs_square_toom3(const limb *a, size_t n, limb *r, const limb_radix &radix) {
  kernel_reached(KERNEL_SQUARE_TOOM3);
  toom3(a, a, n, r, radix);
}

}  // namespace number
