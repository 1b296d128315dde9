// Exact division of decimal limbs: long division for short quotients and
// divisors, and for the rest a Newton reciprocal whose quotient estimate is
// then corrected against the exact remainder, so the result never depends on
// how close the estimate came.

#include <algorithm>

#include "number/limbs.h"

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

// One step of the long division: the quotient limb of un[j..j+n] by vn,
// which is subtracted out of un in place. The estimate from the top two limbs
// is corrected by the third, then at most once more by adding back.
limb divide_step(limb *un, const limb *vn, size_t n) {
  uint64_t num = un[n] * base + un[n - 1];
  uint64_t qhat = num / vn[n - 1];
  uint64_t rhat = num % vn[n - 1];
  while (qhat >= base || qhat * vn[n - 2] > rhat * base + un[n - 2]) {
    --qhat;
    rhat += vn[n - 1];
    if (rhat >= base) break;
  }
  uint64_t carry = 0;
  int64_t borrow = 0;
  for (size_t i = 0; i < n; ++i) {
    uint64_t p = qhat * vn[i] + carry;
    carry = p / base;
    int64_t t = int64_t{un[i]} - static_cast<int64_t>(p % base) - borrow;
    borrow = t < 0;
    un[i] = static_cast<limb>(t < 0 ? t + static_cast<int64_t>(base) : t);
  }
  int64_t top = int64_t{un[n]} - static_cast<int64_t>(carry) - borrow;
  if (top < 0) {  // the estimate was one too large: add the divisor back
    --qhat;
    top += limbs_add(un, n, vn, n, un, decimal_radix);
  }
  un[n] = static_cast<limb>(top);
  return static_cast<limb>(qhat);
}

// floor((base^(2n) - 1) / a) for a normalized a of n limbs: n + 1 limbs, the
// reciprocal the Newton iteration starts from.
limb_vector reciprocal_by_division(const limb *a, size_t n) {
  limb_vector all_nines(2 * n, decimal_limb_base - 1);
  limb_vector x(n + 1);
  limbs_divide_long(all_nines.data(), 2 * n, a, n, x.data(), nullptr);
  return x;
}

// The approximate reciprocal of a normalized a of n limbs (top limb at least
// base / 2): x of n + 1 limbs with a x < base^(2n) <= a (x + 2). Newton's
// iteration from the reciprocal of the top half; each step doubles the
// correct limbs and costs two products of the current size.
limb_vector reciprocal(const limb *a, size_t n) {
  if (n < std::max<size_t>(thresholds.newton, 3)) return reciprocal_by_division(a, n);
  size_t l = (n - 1) / 2, h = n - l;
  limb_vector xh = reciprocal(a + l, h);  // h + 1 limbs
  limb_vector t(n + h + 1);
  limbs_multiply(a, n, xh.data(), xh.size(), t.data(), decimal_radix);
  while (t[n + h] != 0) {  // a xh >= base^(n+h): the half reciprocal is too large
    decrement(&xh);
    limbs_sub(t.data(), t.size(), a, n, t.data(), decimal_radix);
  }
  t.pop_back();
  // t := base^(n+h) - t, then keep its part above base^l.
  limb_vector zero(n + h, 0);
  limbs_sub(zero.data(), n + h, t.data(), n + h, t.data(), decimal_radix);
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
void correct_quotient(const limb *u, size_t m, const limb *v, size_t n, limb_vector *q,
                      limb_vector *rem) {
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

}  // namespace

void limbs_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  if (n == 1) {
    limb r = limbs_div_small(u, m, v[0], q, decimal_radix);
    if (rem) rem[0] = r;
    return;
  }
  limb d = normalizer(v, n);
  limb_vector un(m + 1), vn(n);
  un[m] = limbs_mul_small(u, m, d, 0, un.data(), decimal_radix);
  limbs_mul_small(v, n, d, 0, vn.data(), decimal_radix);
  for (size_t j = m - n + 1; j-- > 0;) q[j] = divide_step(un.data() + j, vn.data(), n);
  if (rem) limbs_div_small(un.data(), n, d, rem, decimal_radix);
}

void limbs_divide_newton(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  size_t k = m - n + 1;  // quotient limbs
  // Work on operands whose divisor has about as many limbs as the quotient:
  // a longer divisor is cut (the estimate is corrected anyway), a shorter
  // one is padded with zero limbs below, which leaves the quotient as it is.
  size_t pad = k > n ? k - n : 0;
  size_t cut = n > k + 2 ? n - (k + 2) : 0;
  limb_vector vw(pad, 0), uw(pad, 0);
  vw.insert(vw.end(), v + cut, v + n);
  uw.insert(uw.end(), u + cut, u + m);
  limb d = normalizer(vw.data(), vw.size());
  limbs_mul_small(vw.data(), vw.size(), d, 0, vw.data(), decimal_radix);
  uw.push_back(limbs_mul_small(uw.data(), uw.size(), d, 0, uw.data(), decimal_radix));
  limbs_trim(&uw);
  limb_vector x = reciprocal(vw.data(), vw.size());
  limb_vector qv = estimate_quotient(uw, vw, x);
  limbs_trim(&qv);
  limb_vector r;
  correct_quotient(u, m, v, n, &qv, &r);
  std::fill(q, q + k, 0);
  std::copy(qv.begin(), qv.begin() + std::min(qv.size(), k), q);
  if (rem) std::copy(r.begin(), r.begin() + n, rem);
}

void limbs_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  size_t k = m - n + 1;
  if (std::min(k, n) < std::max<size_t>(thresholds.newton, 3)) limbs_divide_long(u, m, v, n, q, rem);
  else limbs_divide_newton(u, m, v, n, q, rem);
}

}  // namespace number
