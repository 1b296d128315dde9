// Exact division of decimal limbs: long division with deferred carries for
// short quotients and divisors (its cost is their product), recursive
// division (Burnikel and Ziegler) above, and for the largest a Newton
// reciprocal whose quotient estimate is then corrected against the exact
// remainder, so the result never depends on how close the estimate came.

#include <algorithm>
#include <cmath>
#include <vector>

#include "number/kernels/lazy_divide.h"
#include "number/kernels/limbs.h"
#include "number/kernels/vector.h"
#include "number/kernels/words.h"

namespace number {

namespace {

constexpr uint64_t base = decimal_limb_base;

// v := v + 1 or v := v - 1, growing v by a limb when a carry leaves it.
void increment(limb_vector *v) {
  const limb one = 1;
  if (limbs_add(v->data(), v->size(), &one, 1, v->data(), decimal_radix) != 0) v->push_back(1);
}
void decrement(limb_vector *v) {
  const limb one = 1;
  limbs_sub(v->data(), v->size(), &one, 1, v->data(), decimal_radix);
}

// Knuth's factor that brings the top limb of v to at least base / 2.
limb normalizer(const limb *v, size_t n) { return static_cast<limb>(base / (v[n - 1] + uint64_t{1})); }

// r[0, n) := a * d, returning the carry limb; a copy for d = 1, the factor
// of every operand already normalized (the recursive steps' own divisions).
limb scale(const limb *a, size_t n, limb d, limb *r) {
  if (d != 1) return limbs_mul_small(a, n, d, 0, r, decimal_radix);
  std::copy(a, a + n, r);
  return 0;
}
// r[0, n) := a / d for a remainder scaled by d.
void unscale(const limb *a, size_t n, limb d, limb *r) {
  if (d != 1) limbs_div_small(a, n, d, r, decimal_radix);
  else std::copy(a, a + n, r);
}

// floor((base^(2n) - 1) / a) for a normalized a of n limbs: n + 1 limbs, the
// reciprocal the Newton iteration starts from.
limb_vector reciprocal_by_division(const limb *a, size_t n) {
  limb_vector all_nines(2 * n, decimal_limb_base - 1);
  limb_vector x(n + 1);
  // (never Newton's division again, whatever the thresholds)
  if (n >= std::max<size_t>(thresholds.divide_recursive, 4)) limbs_divide_recursive(all_nines.data(), 2 * n, a, n, x.data(), nullptr);
  else limbs_divide_long(all_nines.data(), 2 * n, a, n, x.data(), nullptr);
  return x;
}

// The approximate reciprocal of a normalized a of n limbs (top limb at least
// base / 2): x of n + 1 limbs with a x < base^(2n) <= a (x + 2). Newton's
// iteration from the reciprocal of the top half; each step doubles the
// correct limbs and costs two products of the current size.
limb_vector reciprocal(const limb *a, size_t n) {
  if (n < std::max<size_t>(thresholds.reciprocal, 3)) return reciprocal_by_division(a, n);
  kernel_reached(n >= std::max<size_t>(thresholds.ntt, 8) ? KERNEL_RECIPROCAL_CYCLIC : KERNEL_RECIPROCAL_NEWTON);
  size_t l = (n - 1) / 2, h = n - l;
  limb_vector xh = reciprocal(a + l, h);  // h + 1 limbs
  // t := base^(n+h) - a xh, positive once xh is small enough.
  limb_vector t(n + h + 1);
  if (n >= std::max<size_t>(thresholds.ntt, 8)) {
    // |a xh - base^(n+h)| < base^(n+1): the cyclic product of length L > n + 1
    // holds it.
    size_t L = ntt_length(std::max<size_t>(n + 2, 8));
    limb_vector d(L);
    limbs_multiply_cyclic(a, n, xh.data(), xh.size(), L, d.data());
    const limb one = 1;
    size_t at = (n + h) % L;  // base^(n+h) mod (base^L - 1)
    if (limbs_sub(d.data() + at, L - at, &one, 1, d.data() + at, decimal_radix)) {
      limbs_sub(d.data(), L, &one, 1, d.data(), decimal_radix);  // d + base^L - (base^L - 1)
    }
    if (d[L - 1] < decimal_limb_base / 2) {  // a xh >= base^(n+h): d = a xh - base^(n+h)
      limbs_trim(&d);
      do {
        decrement(&xh);
        if (limbs_compare(d.data(), d.size(), a, n) < 0) {  // now negative: t = a - d
          std::fill(t.begin(), t.end(), 0);
          std::copy(a, a + n, t.begin());
          limbs_sub(t.data(), n, d.data(), d.size(), t.data(), decimal_radix);
          break;
        }
        limbs_sub(d.data(), d.size(), a, n, d.data(), decimal_radix);
        limbs_trim(&d);
      } while (true);
    } else {
      for (limb &x : d) x = decimal_limb_base - 1 - x;  // (base^L - 1) - d
      std::fill(t.begin(), t.end(), 0);
      std::copy(d.begin(), d.begin() + std::min(d.size(), t.size()), t.begin());
    }
    t.pop_back();
  } else {
    limbs_multiply(a, n, xh.data(), xh.size(), t.data(), decimal_radix);
    while (t[n + h] != 0) {  // a xh >= base^(n+h): the half reciprocal is too large
      decrement(&xh);
      limbs_sub(t.data(), t.size(), a, n, t.data(), decimal_radix);
    }
    t.pop_back();
    limb_vector zero(n + h, 0);
    limbs_sub(zero.data(), n + h, t.data(), n + h, t.data(), decimal_radix);
  }
  limb_vector tm(t.begin() + l, t.end());
  limbs_trim(&tm);
  limb_vector u = limbs_product(tm, xh, decimal_radix);
  // x := xh base^l + floor(u / base^(2h - l)).
  limb_vector x(n + 1, 0);
  std::copy(xh.begin(), xh.end(), x.begin() + l);
  size_t shift = 2 * h - l;
  if (u.size() > shift) {
    limbs_add(x.data(), x.size(), u.data() + shift, std::min(u.size() - shift, x.size()), x.data(),
              decimal_radix);
  }
  return x;
}

// floor(u / v) for a normalized v of n limbs and u below base^(2n), from the
// reciprocal x of v; at most a few units below the true quotient.
limb_vector estimate_quotient(const limb_vector &u, const limb_vector &v, const limb_vector &x) {
  size_t n = v.size();
  if (u.size() < n) return {};
  limb_vector top(u.begin() + (n - 1), u.end());
  limb_vector p = limbs_product(top, x, decimal_radix);
  if (p.size() <= n + 1) return {};
  return limb_vector(p.begin() + (n + 1), p.end());
}

// The estimate q of floor(u / v), made exact: q v is brought to at most u
// and the remainder below v.
// x mod (B^L - 1), L limbs.
limb_vector fold_cyclic(const limb *x, size_t n, size_t L) {
  limb_vector r(L, 0);
  for (size_t off = 0; off < n; off += L) {
    limb carry = limbs_add(r.data(), L, x + off, std::min(L, n - off), r.data(), decimal_radix);
    while (carry) carry = limbs_add(r.data(), L, &carry, 1, r.data(), decimal_radix);  // B^L = 1
  }
  return r;
}

// The same for a divisor long enough for the transform: u - q v is small
// (a few v at most, either sign), so it follows from q v modulo B^L - 1 for
// L above v's length, a cyclic product of half the length of the full one.
void correct_quotient_cyclic(const limb *u, size_t m, const limb *v, size_t n, limb_vector *q,
                             limb_vector *rem) {
  kernel_reached(KERNEL_CORRECT_CYCLIC);
  size_t L = ntt_length(std::max<size_t>(n + 2, 8));
  limb_vector d = fold_cyclic(u, m, L), p(L, 0);
  if (!q->empty()) {
    limb_vector qf = q->size() > L ? fold_cyclic(q->data(), q->size(), L) : *q;
    limbs_multiply_cyclic(qf.data(), qf.size(), v, n, L, p.data());
  }
  if (limbs_sub(d.data(), L, p.data(), L, d.data(), decimal_radix)) {  // d + B^L: subtract B^L - 1
    const limb one = 1;
    limbs_sub(d.data(), L, &one, 1, d.data(), decimal_radix);
  }
  bool negative = d[L - 1] >= decimal_limb_base / 2;  // the residue of a negative remainder
  if (negative) {
    for (limb &x : d) x = decimal_limb_base - 1 - x;  // its magnitude: (B^L - 1) - d
  }
  limbs_trim(&d);
  while (negative) {
    decrement(q);
    if (limbs_compare(d.data(), d.size(), v, n) <= 0) {
      limb_vector t(v, v + n);
      limbs_sub(t.data(), n, d.data(), d.size(), t.data(), decimal_radix);
      d = t;
      negative = false;
    } else {
      limbs_sub(d.data(), d.size(), v, n, d.data(), decimal_radix);
    }
    limbs_trim(&d);
  }
  while (limbs_compare(d.data(), d.size(), v, n) >= 0) {
    if (q->empty()) q->push_back(0);
    increment(q);
    limbs_sub(d.data(), d.size(), v, n, d.data(), decimal_radix);
    limbs_trim(&d);
  }
  d.resize(std::max(d.size(), n), 0);
  *rem = d;
}

void correct_quotient(const limb *u, size_t m, const limb *v, size_t n, limb_vector *q,
                      limb_vector *rem) {
  if (n >= std::max<size_t>(thresholds.ntt, 8)) {
    correct_quotient_cyclic(u, m, v, n, q, rem);
    return;
  }
  limb_vector p(q->size() + n, 0);
  if (!q->empty()) limbs_multiply(q->data(), q->size(), v, n, p.data(), decimal_radix);
  while (limbs_compare(p.data(), p.size(), u, m) > 0) {
    decrement(q);
    limbs_sub(p.data(), p.size(), v, n, p.data(), decimal_radix);
  }
  rem->assign(u, u + m);
  limbs_sub(rem->data(), m, p.data(), std::min(p.size(), m), rem->data(), decimal_radix);
  while (limbs_compare(rem->data(), m, v, n) >= 0) {
    if (q->empty()) q->push_back(0);
    increment(q);
    limbs_sub(rem->data(), m, v, n, rem->data(), decimal_radix);
  }
}

// q[0, k) := the estimate qv made exact by correct_quotient, *rem its
// remainder.
void settle_quotient(const limb *u, size_t m, const limb *v, size_t n, limb_vector *qv, limb *q, size_t k,
                     limb_vector *rem) {
  limbs_trim(qv);
  correct_quotient(u, m, v, n, qv, rem);
  std::fill(q, q + k, 0);
  std::copy(qv->begin(), qv->begin() + static_cast<ptrdiff_t>(std::min(qv->size(), k)), q);
}

void divide_recursive(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem, bool partial_blocks);

// The quotient alone, for a divisor longer than the quotient by more than
// the guard: with c limbs cut off both, q' = floor(u_h / v_h) is q - 1, q
// or q + 1, and it is q whenever the cut division's remainder r_h is at
// least q' (then u - q' v = r_h B^c + u_l - q' v_l lies in [0, v)). That
// holds when floor(u_h B / v_h), itself a quotient alone (so the saving
// recurs), has a low limb above zero: r_h >= v_h / B, two limbs above q'.
// It fails about once in B divisions; only then does a product with the
// whole divisor settle it.
constexpr size_t cut_guard = 2;

// recursive: the cut division by the recursive one (inside the recursive
// division, which must not come back to Newton's through the reciprocal).
void divide_quotient_by_cut(const limb *u, size_t m, const limb *v, size_t n, limb *q, bool recursive) {
  kernel_reached(KERNEL_DIVIDE_CUT_QUOTIENT);
  const size_t k = m - n + 1, cut = n - (k + cut_guard), mh = m - cut + 1;
  limb small[3 * 64];  // short quotients, the common case, need no allocation
  limb_vector big(mh + k + 1 > 3 * 64 ? mh + k + 1 : 0);
  limb *uh = big.empty() ? small : big.data(), *qe = uh + mh;  // u_h B, and k + 1 quotient limbs
  uh[0] = 0;
  std::copy(u + cut, u + m, uh + 1);
  if (recursive) divide_recursive(uh, mh, v + cut, n - cut, qe, nullptr, true);
  else limbs_divide(uh, mh, v + cut, n - cut, qe, nullptr);
  std::copy(qe + 1, qe + k + 1, q);
  if (qe[0] != 0) return;
  limb_vector qv(q, q + k), exact;
  settle_quotient(u, m, v, n, &qv, q, k, &exact);
}

// --- Recursive division (Burnikel and Ziegler) -----------------------------
//
// The quotient of 2n limbs by n in two halves, each from a division of 3m
// limbs by 2m (m = n / 2), which divides the top 2m limbs by the divisor's
// top m recursively and corrects the estimate with one product of m limbs,
// at most twice. The divisor is normalized (top limb at least base / 2).

void divide_2n_1n(limb *a, const limb *b, size_t n, limb *q, limb *scratch);

// a[0, 3m) / b[0, 2m) for a < b B^m: q[0, m), remainder in a[0, 2m),
// a[2m, 3m) cleared.
void divide_3n_2n(limb *a, const limb *b, size_t m, limb *q, limb *scratch) {
  const limb *b0 = b, *b1 = b + m;
  if (limbs_compare(a + 2 * m, m, b1, m) < 0) {
    divide_2n_1n(a + m, b1, m, q, scratch);  // remainder r1 in a[m, 2m)
  } else {  // a2 == b1: q = B^m - 1, r1 = [a1 a2] - (B^m - 1) b1 = a1 + b1
    std::fill(q, q + m, decimal_limb_base - 1);
    std::fill(a + 2 * m, a + 3 * m, 0);
    a[2 * m] = limbs_add(a + m, m, b1, m, a + m, decimal_radix);
  }
  // a[0, 2m] := r1 B^m + a0 - q b0, adding b back while it is negative.
  limb *d = scratch;
  limbs_multiply(q, m, b0, m, d, decimal_radix);
  limb borrow = limbs_sub(a, 2 * m + 1, d, 2 * m, a, decimal_radix);
  while (borrow) {
    const limb one = 1;
    limbs_sub(q, m, &one, 1, q, decimal_radix);
    if (limbs_add(a, 2 * m + 1, b, 2 * m, a, decimal_radix)) borrow = 0;
  }
}

// a[0, 2n) / b[0, n) for a < b B^n: q[0, n), remainder in a[0, n),
// a[n, 2n) cleared.
void divide_2n_1n(limb *a, const limb *b, size_t n, limb *q, limb *scratch) {
  if (n % 2 == 1 || n < std::max<size_t>(thresholds.divide_recursive, 4)) {
    limb *qt = scratch;  // n + 1 limbs, the top one zero
    limbs_divide_long(a, 2 * n, b, n, qt, scratch + n + 1);
    std::copy(qt, qt + n, q);
    std::copy(scratch + n + 1, scratch + 2 * n + 1, a);
    std::fill(a + n, a + 2 * n, 0);
    return;
  }
  size_t m = n / 2;
  divide_3n_2n(a + m, b, m, q + m, scratch);
  divide_3n_2n(a, b, m, q, scratch);
}

// A top block of t < n quotient limbs, a[0, n + t) / b[0, n) for
// a < b B^t: the quotient of the top 2t limbs by b's top t, made exact by
// one product with b's low n - t limbs (at most two corrections, b being
// normalized), in place of a whole block's recursive step. q[0, t),
// remainder in a[0, n), a[n, n + t) cleared.
void divide_partial_block(limb *a, const limb *b, size_t n, size_t t, limb *q) {
  kernel_reached(KERNEL_DIVIDE_PARTIAL_BLOCK);
  const size_t low = n - t;
  const limb *b1 = b + low;
  limb_vector qt(t + 1), r1(t), d(n);
  if (limbs_compare(a + n, t, b1, t) < 0) {
    divide_recursive(a + low, 2 * t, b1, t, qt.data(), r1.data(), false);
    std::copy(r1.begin(), r1.end(), a + low);
    std::fill(a + n, a + n + t, 0);
  } else {  // the top t limbs are b1: q = B^t - 1, r1 = a[low, n) + b1
    std::fill(qt.begin(), qt.begin() + static_cast<ptrdiff_t>(t), decimal_limb_base - 1);
    std::fill(a + n, a + n + t, 0);
    a[n] = limbs_add(a + low, t, b1, t, a + low, decimal_radix);
  }
  limbs_multiply(qt.data(), t, b, low, d.data(), decimal_radix);
  limb borrow = limbs_sub(a, n + 1, d.data(), n, a, decimal_radix);
  while (borrow) {
    const limb one = 1;
    limbs_sub(qt.data(), t, &one, 1, qt.data(), decimal_radix);
    if (limbs_add(a, n + 1, b, n, a, decimal_radix)) borrow = 0;
  }
  std::copy(qt.begin(), qt.begin() + static_cast<ptrdiff_t>(t), q);
}

// The same for the quotient alone (a is left undefined): the high half as
// there, the low half from the divisor's top limbs, without the product of
// that half by the divisor's low half.
void divide_2n_1n_quotient(limb *a, const limb *b, size_t n, limb *q, limb *scratch) {
  size_t m = n / 2;
  if (n % 2 == 1 || n < std::max<size_t>(thresholds.divide_recursive, 4) || m < cut_guard + 2) {
    divide_2n_1n(a, b, n, q, scratch);
    return;
  }
  divide_3n_2n(a + m, b, m, q + m, scratch);
  limb *qt = scratch;  // m + 1 limbs, the top one zero
  divide_quotient_by_cut(a, 3 * m, b, 2 * m, qt, true);
  std::copy(qt, qt + m, q);
}

}  // namespace

// The long division with deferred carries is in lazy_divide.h, shared with
// its vector build.
void limbs_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  if (n == 1) {
    limb r = limbs_div_small(u, m, v[0], q, decimal_radix);
    if (rem) rem[0] = r;
    return;
  }
  const bool vector = kernels_use_avx2();
#if defined(NUMBER_WIDE_WORDS)
  // The vector kernel on limbs keeps up with the scalar one on words up to
  // long divisors (through 7000 limbs, and three times as fast for the short
  // quotients that long division gets at such sizes).
  size_t from = vector ? thresholds.divide_words_vector : thresholds.divide_words;
  if (n >= std::max<size_t>(from, 9)) return words_divide_long(u, m, v, n, q, rem);
#endif
  kernel_reached(KERNEL_DIVIDE_LONG);
  if constexpr (avx2::built) {
    if (vector) return avx2::lazy_divide(u, m, v, n, q, rem);
  }
  lazy::divide<lazy::portable_rows>(u, m, v, n, q, rem);
}

namespace {

// Newton division by blocks of b quotient limbs from the top: one
// reciprocal of the divisor's top c = b + 2 limbs (a shorter divisor is
// padded with zero limbs below, which leaves every quotient as it is)
// serves every block, whose estimate from the remainder's top limbs is a
// few units off at most (a cut divisor adds one) and is made exact against
// the whole divisor.
void divide_newton_blocks(const limb *u, size_t m, const limb *v, size_t n, size_t b, limb *q, limb *rem) {
  const size_t k = m - n + 1, c = b + 2, pad = c > n ? c - n : 0, cut = n + pad - c;
  kernel_reached(b >= k ? KERNEL_DIVIDE_NEWTON : KERNEL_DIVIDE_NEWTON_BLOCKS);
  limb d = normalizer(v, n);
  limb_vector vn(n), un(m + 1);
  scale(v, n, d, vn.data());
  un[m] = scale(u, m, d, un.data());
  if (un[m] == 0) un.pop_back();
  limb_vector vc(pad, 0);
  vc.insert(vc.end(), vn.begin() + static_cast<ptrdiff_t>(cut), vn.end());
  limb_vector x = reciprocal(vc.data(), c);
  // r: the remainder so far, below vn; un's limbs above the quotient's k to
  // start (so that a carry of the normalization makes no block of its own).
  size_t pos = k;
  limb_vector r(un.begin() + static_cast<ptrdiff_t>(pos), un.end()), part, top, qc, next;
  std::fill(q, q + k, 0);
  // The estimate of floor(part B^guard / vn) from the reciprocal of vc.
  auto estimate = [&](size_t guard) {
    top.assign(pad + guard, 0);
    top.insert(top.end(), part.begin(), part.end());
    top.erase(top.begin(), top.begin() + static_cast<ptrdiff_t>(std::min(top.size(), cut)));
    qc = estimate_quotient(top, vc, x);
    limbs_trim(&qc);
  };
  for (size_t w = pos % b == 0 ? b : pos % b; pos > 0; pos -= w, w = b) {
    part.assign(un.begin() + static_cast<ptrdiff_t>(pos - w), un.begin() + static_cast<ptrdiff_t>(pos));
    part.insert(part.end(), r.begin(), r.end());
    limbs_trim(&part);
    if (pos == w && !rem) {
      // The last block, its remainder unwanted: with one more quotient limb,
      // the estimate (at most 4 below the true one and 2 above) gives the
      // block exactly unless that limb is near a multiple of the base.
      estimate(1);
      if (!qc.empty() && qc[0] >= 4 && qc[0] < decimal_limb_base - 8) {
        for (size_t i = 1; i < qc.size() && i - 1 < k; ++i) q[i - 1] = qc[i];
        return;
      }
    }
    estimate(0);
    correct_quotient(part.data(), part.size(), vn.data(), n, &qc, &next);
    for (size_t i = 0; i < qc.size() && pos - w + i < k; ++i) q[pos - w + i] = qc[i];
    r = next;
    limbs_trim(&r);
  }
  if (rem) {
    r.resize(n, 0);
    unscale(r.data(), n, d, rem);
  }
}

// The cost of a transform product of len limbs, in a unit of its own: the
// transform's length times its logarithm.
double transform_cost(size_t len) {
  size_t L = ntt_length(std::max<size_t>(len, 8));
  return double(L) * std::log2(double(L));
}

// The block size for a Newton quotient of k limbs by n: the fewest
// transform costs, the transforms' lengths going by steps (fewer blocks
// take longer products, and a product just above a transform length costs
// up to half as much again as one just below it). Without the remainder the last
// block needs no correcting product.
size_t newton_block(size_t k, size_t n, bool remainder) {
  const size_t longest = n + n / 2;  // blocks of up to 1.5 n, by a padded divisor
  const size_t fewest = (k + longest - 1) / longest;
  if (n < std::max<size_t>(thresholds.ntt, 8)) return (k + fewest - 1) / fewest;
  size_t best = 0;
  double best_cost = 0;
  for (size_t j = fewest; j <= fewest + 4; ++j) {
    size_t b = (k + j - 1) / j, c = b + 2;
    double cost = double(j) * transform_cost(b + c + 3) + double(remainder ? j : j - 1) * transform_cost(n + 2);
    for (size_t r = c; r >= std::max<size_t>(thresholds.reciprocal, 3); r -= (r - 1) / 2) {
      cost += transform_cost(r + 2) + transform_cost(2 * (r - (r - 1) / 2) + 2);
    }
    if (best == 0 || cost < best_cost) best = b, best_cost = cost;
  }
  return best;
}

}  // namespace

void limbs_divide_newton(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  size_t k = m - n + 1;  // quotient limbs
  divide_newton_blocks(u, m, v, n, newton_block(k, n, rem != nullptr), q, rem);
}

void limbs_divide_recursive(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  divide_recursive(u, m, v, n, q, rem, true);
}

namespace {

// partial_blocks: whether a short top block may go by the divisor's top
// part (whose own division, padded, would find a short top block again).
void divide_recursive(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem, bool partial_blocks) {
  if (n == 1 || m == n) {
    limbs_divide_long(u, m, v, n, q, rem);
    return;
  }
  kernel_reached(KERNEL_DIVIDE_RECURSIVE);
  // Normalize, and pad the divisor with zero limbs below to j 2^e limbs with
  // j below the threshold, so that every level halves evenly.
  size_t threshold = std::max<size_t>(thresholds.divide_recursive, 4), j = n, e = 0;
  while (j >= threshold) j = (j + 1) / 2, ++e;
  size_t nn = j << e, shift = nn - n;
  limb d = normalizer(v, n);
  limb_vector vn(nn, 0), w;
  scale(v, n, d, vn.data() + shift);
  // The dividend in blocks of nn limbs, with room for a top block below v.
  size_t len = m + 1 + shift, blocks = (len + nn - 1) / nn;
  if (blocks < 2) blocks = 2;
  w.assign((blocks + 1) * nn, 0);
  w[shift + m] = scale(u, m, d, w.data() + shift);
  if (limbs_compare(w.data() + (blocks - 1) * nn, nn, vn.data(), nn) >= 0) ++blocks;
  limb_vector qw((blocks - 1) * nn, 0), scratch(2 * nn + 2);
  size_t i = blocks - 2;
  // The top block's quotient is often a few limbs (a quotient one limb
  // longer than the divisor leaves a nearly empty block): long division
  // then costs those limbs times the divisor, not a whole recursive step.
  size_t top = 2 * nn;
  while (top > nn && w[i * nn + top - 1] == 0) --top;
  if (top < 2 * nn && top - nn + 1 < threshold) {
    limb *a = w.data() + i * nn;
    limbs_divide_long(a, top, vn.data(), nn, qw.data() + i * nn, scratch.data());
    std::copy(scratch.begin(), scratch.begin() + nn, a);
    std::fill(a + nn, a + 2 * nn, 0);
  } else if (partial_blocks && 4 * (top - nn + 1) <= 3 * nn) {  // a short block, by the divisor's top part
    divide_partial_block(w.data() + i * nn, vn.data(), nn, top - nn + 1, qw.data() + i * nn);
  } else {
    ++i;
  }
  while (i-- > 1) divide_2n_1n(w.data() + i * nn, vn.data(), nn, qw.data() + i * nn, scratch.data());
  if (i == 0) {  // the last block: its remainder is wanted only for rem
    if (rem) divide_2n_1n(w.data(), vn.data(), nn, qw.data(), scratch.data());
    else divide_2n_1n_quotient(w.data(), vn.data(), nn, qw.data(), scratch.data());
  }
  size_t k = m - n + 1;
  std::copy(qw.begin(), qw.begin() + std::min(k, qw.size()), q);
  if (qw.size() < k) std::fill(q + qw.size(), q + k, 0);
  if (rem) unscale(w.data() + shift, n, d, rem);
}

// A divisor more than twice the quotient's length: the quotient of the top
// limbs (the divisor cut to k + 2) is at most a few units high, and one
// product with the whole divisor makes it exact.
void divide_by_cut(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  kernel_reached(KERNEL_DIVIDE_CUT);
  const size_t k = m - n + 1, cut = n - (k + 2);
  limb_vector qv(k), r;
  limbs_divide(u + cut, m - cut, v + cut, n - cut, qv.data(), nullptr);
  settle_quotient(u, m, v, n, &qv, q, k, &r);
  if (rem) std::copy(r.begin(), r.begin() + static_cast<ptrdiff_t>(n), rem);
}

// The divisions above long division's sizes, or with a cut divisor; out of
// line, so that the short ones (most of them) do not pay its set-up.
__attribute__((noinline)) void divide_larger(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem,
                                             bool cut) {
  size_t k = m - n + 1;
  if (cut) {
    divide_quotient_by_cut(u, m, v, n, q, false);
  } else if (n > 2 * k) {
    divide_by_cut(u, m, v, n, q, rem);
  } else if (std::min(k, n) >= std::max<size_t>(thresholds.newton, 3) ||
             (k >= 2 * n && n >= std::max<size_t>(thresholds.newton / 2, 3))) {  // one reciprocal, many blocks
    limbs_divide_newton(u, m, v, n, q, rem);
  } else {
    limbs_divide_recursive(u, m, v, n, q, rem);
  }
}

}  // namespace

// Long division while the quotient or the divisor is short (its cost is
// their product), Newton's reciprocal for the largest (and for long
// quotients, whose blocks share it), recursive division between; a divisor
// much longer than the quotient is cut first.
void limbs_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  size_t k = m - n + 1;
  bool cut = !rem && n >= k + cut_guard + std::max<size_t>(thresholds.divide_cut, 1);
  if (!cut && std::min(k, n) < std::max<size_t>(thresholds.divide_recursive, 4)) {
    limbs_divide_long(u, m, v, n, q, rem);
  } else {
    divide_larger(u, m, v, n, q, rem, cut);
  }
}

}  // namespace number
