// The square root's Newton step in integer form, carried by its residual.
//
// At working scale w, in units of 10^-w, with N = floor(x 10^(2w)) and a
// guess G > 0, the step of num_sqrt is F(G) = floor((G + floor(N / G)) / 2)
// (x / g at scale w is floor(N / G), the sum is exact, and the product by
// one half at scale w halves with truncation). With R = N - G^2:
//   floor(N / G) = G + floor(R / G)                      (exact, any sign of R)
//   F(G) = floor((2G + floor(R / G)) / 2) = G + floor(R / (2G)),
// since floor(floor(a / b) / c) = floor(a / (b c)) for integers b, c > 0 and
// any integer a. Writing R = 2G d + r with d = floor(R / (2G)), 0 <= r < 2G:
//   F(G) = G + d,   N - F(G)^2 = R - 2G d - d^2 = r - d^2,
// so the residual of the next guess costs a square of d only. Near the root
// R is short and so is d, and the division of R by 2G needs the leading
// limbs of both for an estimate and one product to correct it. Every value
// here is exact: the guesses are those of the iteration, not approximations.
//
// From scale w to w + k the guess stays the same number, G' = G 10^k, and
// N' = N 10^(2k) + T with T = N' mod 10^(2k) (floor(N' / 10^(2k)) = N), so
// N' - G'^2 = R 10^(2k) + T: the residual carries over without a square.

#include <algorithm>
#include <utility>

#include "number/internal.h"
#include "number/limbs.h"
#include "number/number.h"

namespace number {

namespace {
int compare(const limb_vector &a, const limb_vector &b) {
  return limbs_compare(a.data(), a.size(), b.data(), b.size());
}

// a * 10^k, trimmed.
limb_vector shift_up(const limb_vector &a, int64_t k) {
  if (a.empty()) return {};
  size_t whole = static_cast<size_t>(k / num_limb_digits);
  limb_vector r(whole + a.size() + 1, 0);
  std::copy(a.begin(), a.end(), r.begin() + static_cast<ptrdiff_t>(whole));
  limb *low = r.data() + whole;
  r.back() = limbs_mul_small(low, a.size(), power_of_ten[k % num_limb_digits], 0, low, decimal_radix);
  limbs_trim(&r);
  return r;
}

// a mod 10^k, trimmed.
limb_vector low_digits(const limb_vector &a, int64_t k) {
  size_t whole = static_cast<size_t>(k / num_limb_digits);
  if (whole >= a.size()) return a;
  limb_vector r(a.begin(), a.begin() + static_cast<ptrdiff_t>(whole) + 1);
  r.back() %= power_of_ten[k % num_limb_digits];
  limbs_trim(&r);
  return r;
}

// a + b, trimmed.
limb_vector sum(const limb_vector &a, const limb_vector &b) {
  const limb_vector &big = a.size() >= b.size() ? a : b;
  const limb_vector &small = a.size() >= b.size() ? b : a;
  limb_vector r(big.size() + 1, 0);
  r.back() = limbs_add(big.data(), big.size(), small.data(), small.size(), r.data(), decimal_radix);
  limbs_trim(&r);
  return r;
}

// *a := *a - b for *a >= b, trimmed.
void subtract(limb_vector *a, const limb_vector &b) {
  limbs_sub(a->data(), a->size(), b.data(), b.size(), a->data(), decimal_radix);
  limbs_trim(a);
}

// The signed value a - b as a magnitude and a sign.
void difference(limb_vector a, limb_vector b, limb_vector *magnitude, bool *negative) {
  *negative = compare(a, b) < 0;
  if (*negative) std::swap(a, b);
  subtract(&a, b);
  *magnitude = std::move(a);
}

void add_one(limb_vector *v) {
  const limb one = 1;
  if (v->empty()) {
    v->push_back(1);
  } else if (limbs_add(v->data(), v->size(), &one, 1, v->data(), decimal_radix) != 0) v->push_back(1);
}
void sub_one(limb_vector *v) {
  const limb one = 1;
  limbs_sub(v->data(), v->size(), &one, 1, v->data(), decimal_radix);
  limbs_trim(v);
}

limb_vector product(const limb *a, size_t na, const limb *b, size_t nb) {
  if (na == 0 || nb == 0) return {};
  limb_vector r(na + nb);
  limbs_multiply(a, na, b, nb, r.data(), decimal_radix);
  limbs_trim(&r);
  return r;
}

// *q := floor(u / v) for u[0..m) >= v[0..n) with a quotient of k = m - n + 1
// limbs, k + 3 <= n, and *r := u mod v. The estimate q^ divides the top 2k + 1
// limbs of u by the top k + 2 limbs of v: with u = U b^t + u', v = V b^t + v'
// (0 <= u', v' < b^t, V >= b^(k+1)), U / (V + 1) <= u / v < (U + 1) / V, and
// U / V - U / (V + 1) < b^k / V <= 1 / b, so q^ is off by at most one. The
// product q^ v and the loops below make the result exact whatever q^ was.
void divide_short(const limb *u, size_t m, const limb *v, size_t n, limb_vector *q, limb_vector *r) {
  size_t k = m - n + 1, t = n - (k + 2);
  q->assign(k, 0);
  limbs_divide(u + t, m - t, v + t, n - t, q->data(), nullptr);
  limbs_trim(q);
  limb_vector p = product(q->data(), q->size(), v, n);
  limb_vector uv(u, u + m), vv(v, v + n);
  limbs_trim(&uv);
  while (compare(p, uv) > 0) {
    sub_one(q);
    subtract(&p, vv);
  }
  subtract(&uv, p);
  while (compare(uv, vv) >= 0) {
    add_one(q);
    subtract(&uv, vv);
  }
  *r = std::move(uv);
}

// *q := floor(u / v), *r := u mod v for trimmed u and v > 0. Zero low limbs
// of v come off first: they only pass u's low limbs on to the remainder.
void divide_with_remainder(const limb_vector &u, const limb_vector &v, limb_vector *q, limb_vector *r) {
  size_t z = 0;
  while (v[z] == 0) ++z;
  const limb *vs = v.data() + z;
  size_t n = v.size() - z;
  if (u.size() < v.size() || compare(u, v) < 0) {
    q->clear();
    *r = u;
    return;
  }
  const limb *us = u.data() + z;
  size_t m = u.size() - z, k = m - n + 1;
  limb_vector rem;
  if (n >= k + 3) {
    divide_short(us, m, vs, n, q, &rem);
  } else {
    q->assign(k, 0);
    rem.assign(n, 0);
    limbs_divide(us, m, vs, n, q->data(), rem.data());
    limbs_trim(q);
    limbs_trim(&rem);
  }
  r->assign(u.begin(), u.begin() + static_cast<ptrdiff_t>(z));
  if (!rem.empty()) r->insert(r->end(), rem.begin(), rem.end());
  limbs_trim(r);
}

// s.residual := s.residual 10^(2k) + t (the signed residual plus t >= 0).
void shift_residual(root_state *s, int64_t k, const limb_vector &t) {
  limb_vector shifted = shift_up(s->residual, 2 * k);
  if (!s->negative) {
    s->residual = sum(shifted, t);
  } else {
    difference(t, std::move(shifted), &s->residual, &s->negative);  // t - |R| 10^(2k)
  }
  if (s->residual.empty()) s->negative = false;
}
}  // namespace

limb_vector root_radicand(const arbnum &x, int64_t w) {
  limb_vector m = scaled_magnitude(x);
  int64_t shift = 2 * w - x->scale;
  return shift >= 0 ? shift_up(m, shift) : limbs_drop_digits(m, static_cast<size_t>(-shift));
}

root_state root_state_of(const arbnum &g, const limb_vector &n, int64_t w) {
  root_state s;
  limb_vector core = scaled_magnitude(g);  // in units of 10^-scale of g
  int64_t k = w - g->scale;
  s.guess = shift_up(core, k);
  limb_vector square = shift_up(product(core.data(), core.size(), core.data(), core.size()), 2 * k);
  difference(n, std::move(square), &s.residual, &s.negative);
  return s;
}

void root_rescale(root_state *s, const limb_vector &n, int64_t k) {
  s->guess = shift_up(s->guess, k);
  shift_residual(s, k, low_digits(n, 2 * k));
}

bool root_step_pays(const root_state &s) {
  // The quotient d has about |R| - |2G| limbs; far above the root it is as
  // long as G (each step about halves the guess) and the plain step is
  // cheaper than a division and a square of that length.
  if (s.guess.empty()) return false;
  size_t n = s.guess.size(), r = s.residual.size();
  return r <= n || 4 * (r - n) <= 3 * n;
}

root_state root_step(const root_state &s) {
  limb_vector twice(s.guess.size() + 1, 0);
  twice.back() = limbs_mul_small(s.guess.data(), s.guess.size(), 2, 0, twice.data(), decimal_radix);
  limbs_trim(&twice);
  limb_vector d, r;
  divide_with_remainder(s.residual, twice, &d, &r);
  root_state next;
  if (!s.negative) {
    next.guess = sum(s.guess, d);
  } else {
    // R = -(2G a + b): d = -a with r = 0, or d = -(a + 1) with r = 2G - b.
    if (!r.empty()) {
      add_one(&d);
      limb_vector rest = std::move(twice);
      subtract(&rest, r);
      r = std::move(rest);
    }
    next.guess = s.guess;
    subtract(&next.guess, d);  // F(G) >= 0, so |d| <= G
  }
  difference(std::move(r), product(d.data(), d.size(), d.data(), d.size()), &next.residual, &next.negative);
  return next;
}

}  // namespace number
