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
#include "number/kernels/limbs.h"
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

// The reciprocal of the top `limbs` limbs V of a divisor: y, within a few
// units of floor(b^(2 limbs) / V) (b the limb base). Estimates only rest on
// it, and every quotient made from one is corrected exactly, so its error
// costs time, never digits.
struct reciprocal {
  limb_vector y;
  size_t limbs = 0;
};

void divide_with_remainder(const limb_vector &u, const limb_vector &v, limb_vector *q, limb_vector *r,
                           const reciprocal *inverse = nullptr);

// y of the reciprocal of v[0..n), top limb not zero: Newton's step from the
// reciprocal yh of the top h limbs, y = yh b^l + yh e / b^(2h) with e =
// b^(n+h) - v yh (l = n - h), which squares yh's relative error; e is cut
// to its leading limbs first, which moves y by less than one unit.
limb_vector approximate_reciprocal(const limb *v, size_t n) {
  if (n <= 32) {
    limb_vector power(2 * n + 1, 0), y(n + 2, 0);
    power.back() = 1;
    limbs_divide(power.data(), power.size(), v, n, y.data(), nullptr);
    limbs_trim(&y);
    return y;
  }
  // One limb over half: the squared error then falls below one unit.
  size_t h = n / 2 + 1, l = n - h;
  limb_vector yh = approximate_reciprocal(v + l, h);
  limb_vector p = product(v, n, yh.data(), yh.size());
  limb_vector power(n + h + 1, 0);
  power.back() = 1;
  bool negative = compare(power, p) < 0;
  limb_vector e;
  if (negative) {
    subtract(&p, power);
    e = std::move(p);
  } else {
    subtract(&power, p);
    e = std::move(power);
  }
  limb_vector y(l, 0);
  y.insert(y.end(), yh.begin(), yh.end());
  if (e.size() > h - 2) {
    limb_vector c = product(yh.data(), yh.size(), e.data() + (h - 2), e.size() - (h - 2));
    if (c.size() > h + 2) {
      limb_vector shift(c.begin() + static_cast<ptrdiff_t>(h + 2), c.end());
      if (negative) {
        subtract(&y, shift);
      } else {
        y = sum(y, shift);
      }
    }
  }
  limbs_trim(&y);
  return y;
}

reciprocal make_reciprocal(const limb *v, size_t n) {
  return reciprocal{.y = approximate_reciprocal(v, n), .limbs = n};
}

// An estimate of floor(u / v) for u[0..m) >= v[0..n) whose quotient has k =
// m - n + 1 limbs, k + 2 <= min(n, inverse.limbs), from the reciprocal of the
// top limbs of v (or of a number that shares them): with L = k + 2, u / v is
// about (u / b^(n-L)) (y / b^(limbs-L)) / b^(2L), and the low limbs of u
// that this drops move the estimate by less than one unit.
limb_vector estimate_by_reciprocal(const limb *u, size_t m, size_t n, const reciprocal &inverse) {
  size_t k = m - n + 1, big_l = k + 2, cut = (n - big_l) + (big_l - 2);
  size_t drop = inverse.limbs - big_l;
  if (inverse.y.size() <= drop || m <= cut) return {};
  limb_vector p = product(u + cut, m - cut, inverse.y.data() + drop, inverse.y.size() - drop);
  if (p.size() <= big_l + 2) return {};
  return limb_vector(p.begin() + static_cast<ptrdiff_t>(big_l + 2), p.end());
}

// *q := floor(u / v), *r := u - q v for trimmed u >= 0, v > 0, from any
// estimate q0: q0 v is compared with u, a short miss is mended by units and
// a longer one by dividing what is left (whose quotient is then short).
void correct_estimate(const limb_vector &u, const limb_vector &v, limb_vector q0, limb_vector *q,
                      limb_vector *r) {
  limbs_trim(&q0);
  limb_vector p = product(q0.data(), q0.size(), v.data(), v.size());
  for (int i = 0; i < 2 && compare(p, u) > 0; ++i) {
    sub_one(&q0);
    subtract(&p, v);
  }
  if (compare(p, u) > 0) {
    // u = q0 v - x: x = a v + b gives q = q0 - a with b = 0, else q0 - a - 1.
    subtract(&p, u);
    limb_vector a, b;
    divide_with_remainder(p, v, &a, &b);
    subtract(&q0, a);
    if (!b.empty()) {
      sub_one(&q0);
      limb_vector rest = v;
      subtract(&rest, b);
      b = std::move(rest);
    }
    *q = std::move(q0);
    *r = std::move(b);
    return;
  }
  limb_vector rest = u;
  subtract(&rest, p);
  for (int i = 0; i < 2 && compare(rest, v) >= 0; ++i) {
    add_one(&q0);
    subtract(&rest, v);
  }
  if (compare(rest, v) >= 0) {
    limb_vector a, b;
    divide_with_remainder(rest, v, &a, &b);
    q0 = sum(q0, a);
    rest = std::move(b);
  }
  *q = std::move(q0);
  *r = std::move(rest);
}

// *q := floor(u / v), *r := u mod v for trimmed u and v > 0. Zero low limbs
// of v come off first: they only pass u's low limbs on to the remainder. A
// short quotient is estimated from the leading limbs, by the reciprocal when
// one is given, else by dividing the top 2k + 1 limbs of u by the top k + 2
// of v: with u = U b^t + u', v = V b^t + v' (0 <= u', v' < b^t, V >=
// b^(k+1)), U / (V + 1) <= u / v < (U + 1) / V and U / V - U / (V + 1) <
// b^k / V <= 1 / b, so that estimate is off by at most one.
void divide_with_remainder(const limb_vector &u, const limb_vector &v, limb_vector *q, limb_vector *r,
                           const reciprocal *inverse) {
  size_t z = 0;
  while (v[z] == 0) ++z;
  if (compare(u, v) < 0) {
    q->clear();
    *r = u;
    return;
  }
  const limb *us = u.data() + z, *vs = v.data() + z;
  size_t m = u.size() - z, n = v.size() - z, k = m - n + 1;
  limb_vector rem;
  if (n >= k + 3) {
    limb_vector estimate;
    if (inverse != nullptr && k + 2 <= inverse->limbs) {
      estimate = estimate_by_reciprocal(us, m, n, *inverse);
    } else {
      size_t t = n - (k + 2);
      estimate.assign(k, 0);
      limbs_divide(us + t, m - t, vs + t, n - t, estimate.data(), nullptr);
    }
    limb_vector uv(us, us + m), vv(vs, vs + n);
    limbs_trim(&uv);
    correct_estimate(uv, vv, std::move(estimate), q, &rem);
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

// A signed integer: a trimmed magnitude and its sign (zero is not negative).
struct signed_value {
  limb_vector magnitude;
  bool negative = false;
};

signed_value make_signed(limb_vector m, bool negative) {
  limbs_trim(&m);
  bool neg = negative && !m.empty();
  return signed_value{.magnitude = std::move(m), .negative = neg};
}

signed_value small_value(int64_t v) {
  uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return make_signed({static_cast<limb>(m % num_limb_base), static_cast<limb>(m / num_limb_base)}, v < 0);
}

signed_value plus(const signed_value &a, const signed_value &b) {
  if (a.negative == b.negative) return make_signed(sum(a.magnitude, b.magnitude), a.negative);
  signed_value r;
  difference(a.magnitude, b.magnitude, &r.magnitude, &r.negative);  // |a| - |b|
  return make_signed(std::move(r.magnitude), r.negative != a.negative);
}

signed_value minus(const signed_value &a, signed_value b) {
  b.negative = !b.negative && !b.magnitude.empty();
  return plus(a, b);
}

// Low zero limbs are taken off both factors first: the guesses at the start
// of a working scale and the bounds below end in long runs of them.
signed_value times(const signed_value &a, const signed_value &b) {
  size_t za = 0, zb = 0;
  while (za < a.magnitude.size() && a.magnitude[za] == 0) ++za;
  while (zb < b.magnitude.size() && b.magnitude[zb] == 0) ++zb;
  if (za == a.magnitude.size() || zb == b.magnitude.size()) return {};
  limb_vector p(za + zb, 0);
  limb_vector core = product(a.magnitude.data() + za, a.magnitude.size() - za, b.magnitude.data() + zb,
                             b.magnitude.size() - zb);
  p.insert(p.end(), core.begin(), core.end());
  return make_signed(std::move(p), a.negative != b.negative);
}

// a b^j (b the limb base).
signed_value shifted(signed_value a, size_t j) {
  if (!a.magnitude.empty()) a.magnitude.insert(a.magnitude.begin(), j, 0);
  return a;
}

int compare_signed(const signed_value &a, const signed_value &b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  int order = compare(a.magnitude, b.magnitude);
  return a.negative ? -order : order;
}

limb_vector doubled(const limb_vector &g) {
  limb_vector twice(g.size() + 1, 0);
  twice.back() = limbs_mul_small(g.data(), g.size(), 2, 0, twice.data(), decimal_radix);
  limbs_trim(&twice);
  return twice;
}

// *d := floor(R / (2G)) and *r := R - 2G d, 0 <= r < 2G, for the state's G
// and R; inverse, when given, belongs to the leading limbs of 2G.
void step_quotient(const root_state &s, signed_value *d, limb_vector *r,
                   const reciprocal *inverse = nullptr) {
  limb_vector twice = doubled(s.guess);
  limb_vector a;
  divide_with_remainder(s.residual, twice, &a, r, inverse);
  if (s.negative && !r->empty()) {
    // R = -(2G a + b), 0 < b < 2G: d = -(a + 1) and r = 2G - b.
    add_one(&a);
    subtract(&twice, *r);
    *r = std::move(twice);
  }
  *d = make_signed(std::move(a), s.negative);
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
  signed_value d;
  limb_vector r;
  step_quotient(s, &d, &r);
  root_state next;
  signed_value g = plus(make_signed(s.guess, false), d);  // F(G) >= 0
  next.guess = std::move(g.magnitude);
  difference(std::move(r), product(d.magnitude.data(), d.magnitude.size(), d.magnitude.data(),
                                   d.magnitude.size()),
             &next.residual, &next.negative);
  return next;
}

// Two steps from G0, G1 = F(G0) and G2 = F(G1), for the price of about one.
// G1 is bracketed, not computed: with b the limb base, an estimate q of
// floor(R0 / (2 G0 b^j)) from the leading limbs gives lo = G0 + (q - 2) b^j
// and hi = lo + h, h = 5 b^j, and two products of 2 G0 check exactly that
// lo <= G1 < hi. With s = floor(sqrt N), r = N - s^2 and G = s + e,
//   F(G) = s + floor(phi(e)),  phi(e) = (r + e^2) / (2 (s + e)),
// and phi'(e) = (e^2 + 2 s e - r) / (2 (s + e)^2) > 0 for e >= 1 (r <= 2s):
// F does not fall on [s + 1, oo), which holds lo once R(lo) = N - lo^2 < 0.
// So F(lo) <= G2 <= F(hi), and F(hi) = F(lo) exactly when
//   r' + h^2 - 2 h d' < 2 lo + 2 h,   d' = floor(R(lo) / (2 lo)), r' its rest
// (F(hi) <= F(lo) means R(hi) < 2 hi (d' - h + 1), with R(hi) = R(lo) -
// 2 lo h - h^2 and R(lo) = 2 lo d' + r'). Then G2 = F(lo) and its residual
// follows as in root_step. R(lo) = R0 - 2 G0 (q - 2) b^j - (q - 2)^2 b^(2j)
// costs products of the short q only, and the step from lo has a quotient
// of about j limbs: together far less than the long quotient of the first
// step itself.
//
// The iteration's tests on the skipped G1 are proven too: G1 != G0 (0 is
// outside [lo - G0, hi - G0)), so the first step does not settle when the
// scales differ; G1 - G2 >= lo - G2 >= 10, so the second does not settle,
// and G2 != G0 (checked), so no two-step repeat; and every later guess stays
// below lo (G2 >= s, F(G) <= G above s, F(s) <= s + 1 < lo), so no later
// guess equals G1 or lo, which *middle gets to stand in for G1.
bool root_two_steps(const root_state &s0, root_state *s2, limb_vector *middle) {
  if (s0.guess.empty() || s0.residual.empty()) return false;
  limb_vector twice_limbs = doubled(s0.guess);
  size_t n = twice_limbs.size(), m = s0.residual.size();
  if (m < n) return false;
  // d0 has about k limbs and G1 - s about near = 2k - n: the bracket must be
  // narrower than G1 - s (so that lo > s) and its width times G1 - s far
  // below G (so that F(hi) = F(lo)).
  size_t k = m - n + 1, near = 2 * k > n ? 2 * k - n : 0;
  if (near < 3 || 2 * near + 2 > n) return false;
  size_t j = near - 2;
  const signed_value twice = make_signed(twice_limbs, false);
  const signed_value r0 = make_signed(s0.residual, s0.negative);
  // One reciprocal of the leading limbs of 2 G0 serves both quotients: 2 lo
  // shares far more of them than the second quotient's length.
  size_t kq = m - j - n + 1;
  if (kq + 2 > n) return false;
  reciprocal inverse = make_reciprocal(twice_limbs.data() + (n - (kq + 2)), kq + 2);
  signed_value q = make_signed(estimate_by_reciprocal(s0.residual.data() + j, m - j, n, inverse), s0.negative);
  signed_value low_q = minus(q, small_value(2));
  if (!low_q.negative && low_q.magnitude.empty()) return false;  // G1 might be G0
  if (low_q.negative && compare_signed(q, small_value(-3)) > 0) return false;
  signed_value below = minus(r0, shifted(times(twice, low_q), j));  // R0 - 2 G0 (lo - G0)
  if (below.negative) return false;                                  // G1 < lo
  signed_value h = shifted(small_value(5), j);
  if (compare_signed(below, times(twice, h)) >= 0) return false;  // G1 >= hi
  signed_value lo = plus(make_signed(s0.guess, false), shifted(low_q, j));
  if (lo.negative || lo.magnitude.empty()) return false;
  signed_value residual_lo = minus(below, shifted(times(low_q, low_q), 2 * j));
  if (!residual_lo.negative) return false;  // lo <= s
  root_state at_lo{.guess = lo.magnitude, .residual = residual_lo.magnitude, .negative = true};
  signed_value d;
  limb_vector r;
  step_quotient(at_lo, &d, &r, &inverse);
  if (compare_signed(d, small_value(-10)) > 0) return false;
  signed_value g2 = plus(lo, d);
  if (compare(g2.magnitude, s0.guess) == 0) return false;
  signed_value left = plus(plus(make_signed(r, false), times(h, h)), times(small_value(-2), times(h, d)));
  signed_value right = plus(plus(lo, lo), plus(h, h));
  if (compare_signed(left, right) >= 0) return false;  // F(hi) > F(lo) possible
  s2->guess = std::move(g2.magnitude);
  difference(std::move(r), product(d.magnitude.data(), d.magnitude.size(), d.magnitude.data(),
                                   d.magnitude.size()),
             &s2->residual, &s2->negative);
  *middle = std::move(lo.magnitude);
  return true;
}

}  // namespace number
