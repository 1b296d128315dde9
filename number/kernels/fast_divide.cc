// Exact division of decimal limbs: long division with deferred carries for
// short quotients and divisors (its cost is their product), recursive
// division (Burnikel and Ziegler) above, and for the largest a Newton
// reciprocal whose quotient estimate is then corrected against the exact
// remainder, so the result never depends on how close the estimate came.

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "number/kernels/limbs.h"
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

// --- Long division with deferred carries ---------------------------------
//
// The remainder is kept in signed 64-bit limbs that need not lie in
// [0, base): each step subtracts q v from it without carrying, and every
// eighth step a pass moves the limbs' multiples of the base one limb up
// (approximately, so without a carry chain). The quotient limb comes from
// the top three remainder limbs, exact in 128 bits, and the top three of
// the divisor, in floating point; it can be one off either way, which the
// next step's limb absorbs (quotient limbs are signed too). After the last
// step the remainder is carried exactly and brought into [0, v) by adding
// or subtracting v, and the quotient limbs are carried into [0, base).

constexpr size_t steps_per_normalization = 8;  // 8 (base + 1)(base - 1) + 1.5 10^10 < 2^63

// w[0, n] -= q1 v[0, n) + q2 v[-1, n - 1) for v with zeros at v[-1] and
// v[n] (the second row one limb up).
void submul_scalar(int64_t *w, const int64_t *v, size_t n, int64_t q1, int64_t q2) {
  for (size_t i = 0; i <= n; ++i) w[i] -= q1 * v[i] + q2 * v[i - 1];
}

// w[lo, hi): each limb's multiples of the base (estimated from its high
// word, at most 6 too few) into the limb above; the last into w[hi]. Limbs
// end within 1.5 10^10 of zero.
void normalize_scalar(int64_t *w, size_t lo, size_t hi, int64_t carry) {
  for (size_t k = lo; k < hi; ++k) {
    int64_t x = w[k], y = x >> 32;
    int64_t h = 4 * y + ((y * 1266874889) >> 32);
    w[k] = x - h * static_cast<int64_t>(base) + carry;
    carry = h;
  }
  w[hi] += carry;
}

// x[0, n), each within 3.6 10^10 of zero: each limb's multiples of the
// base, exactly, into the limb above (x[n] takes the last); limbs end in
// [-32, base + 32).
void split_exact(int64_t *x, size_t n) {
  int64_t carry = 0;
  for (size_t k = 0; k < n; ++k) {
    uint64_t t = static_cast<uint64_t>(x[k] + 32 * static_cast<int64_t>(base));  // below 2^36
    uint64_t q = ((t >> 9) * 144115189) >> 48;  // t / 10^9 = (t / 2^9) / 1953125
    x[k] = static_cast<int64_t>(t - q * base) + carry;
    carry = static_cast<int64_t>(q) - 32;
  }
  x[n] += carry;
}

// x[0, n) in [-32, base + 32) into [0, base), the carry of -1, 0 or 1 along;
// x[n] takes the last.
void carry_signed(int64_t *x, size_t n) {
  const int64_t b = static_cast<int64_t>(base);
  int64_t c = 0;
  for (size_t k = 0; k < n; ++k) {
    int64_t t = x[k] + c;
    c = int64_t{t >= b} - int64_t{t < 0};
    x[k] = t - c * b;
  }
  x[n] += c;
}

#if defined(__x86_64__)
// The same, four limbs at a time; writes (unchanged) up to w[n + 3].
__attribute__((target("avx2"))) inline void submul_avx2(int64_t *w, const int64_t *v, size_t n, int64_t q1, int64_t q2) {
  __m256i a = _mm256_set1_epi64x(q1), c = _mm256_set1_epi64x(q2);
  for (size_t i = 0; i <= n; i += 4) {
    __m256i *p = reinterpret_cast<__m256i *>(w + i);
    __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + i));
    __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + i - 1));
    __m256i t = _mm256_add_epi64(_mm256_mul_epi32(v0, a), _mm256_mul_epi32(v1, c));
    _mm256_storeu_si256(p, _mm256_sub_epi64(_mm256_loadu_si256(p), t));
  }
}

// The high word of each lane, sign-extended: x >> 32.
__attribute__((target("avx2"))) inline __m256i high_signed(__m256i x) {
  return _mm256_blend_epi32(_mm256_srli_epi64(x, 32), _mm256_srai_epi32(x, 31), 0xaa);
}

__attribute__((target("avx2"))) inline void normalize_avx2(int64_t *w, size_t lo, size_t hi) {
  const __m256i c = _mm256_set1_epi64x(1266874889), bv = _mm256_set1_epi64x(base);
  __m256i carry = _mm256_setzero_si256();
  size_t k = lo;
  for (; k + 4 <= hi; k += 4) {
    __m256i *p = reinterpret_cast<__m256i *>(w + k);
    __m256i x = _mm256_loadu_si256(p);
    __m256i y = high_signed(x);
    __m256i z = high_signed(_mm256_mul_epi32(y, c));
    __m256i h = _mm256_add_epi64(_mm256_slli_epi64(y, 2), z);
    __m256i hb = _mm256_add_epi64(_mm256_slli_epi64(_mm256_mul_epi32(y, bv), 2), _mm256_mul_epi32(z, bv));
    __m256i shifted = _mm256_blend_epi32(_mm256_permute4x64_epi64(h, 0x90), carry, 0x03);
    _mm256_storeu_si256(p, _mm256_add_epi64(_mm256_sub_epi64(x, hb), shifted));
    carry = _mm256_permute4x64_epi64(h, 0xff);
  }
  normalize_scalar(w, k, hi, _mm_cvtsi128_si64(_mm256_castsi256_si128(carry)));
}
#else
inline void submul_avx2(int64_t *w, const int64_t *v, size_t n, int64_t q1, int64_t q2) { submul_scalar(w, v, n, q1, q2); }
void normalize_avx2(int64_t *w, size_t lo, size_t hi) { normalize_scalar(w, lo, hi, 0); }
#endif

// A buffer of 64-bit words on the stack for small sizes, else on the heap.
struct signed_words {
  int64_t small[640];
  std::vector<int64_t> big;
  int64_t *p;
  explicit signed_words(size_t n) {
    if (n <= 640) {
      p = small;
    } else {
      big.resize(n);
      p = big.data();
    }
  }
};

template <bool vector>
__attribute__((always_inline)) inline void lazy_divide_body(const limb *u, size_t m, const limb *v, size_t n, limb *q,
                                                            limb *rem) {
  const size_t k = m - n + 1;
  signed_words buffer((m + 12) + (k + 1) + (n + 12));
  int64_t *w = buffer.p + 8, *qd = w + m + 4, *vx = qd + k + 1 + 8;  // w and vx with 8 zeros below
  std::fill(buffer.p, w, 0);
  for (size_t i = 0; i < m; ++i) w[i] = u[i];
  for (size_t i = m; i < m + 4; ++i) w[i] = 0;
  std::fill(vx - 8, vx, 0);
  for (size_t i = 0; i < n; ++i) vx[i] = v[i];
  for (size_t i = n; i < n + 4; ++i) vx[i] = 0;
  const double inv_top = 1.0 / (double(v[n - 1]) + double(v[n - 2]) * 1e-9 + (n >= 3 ? double(v[n - 3]) * 1e-18 : 0.0));
  const int64_t b = static_cast<int64_t>(base);
  // x2 B + x1 for remainder limbs whose sum is known to fit (it is within
  // 2 10^18 of zero however large x1 is): wrapping arithmetic is exact.
  auto join = [b](int64_t x2, int64_t x1) {
    return static_cast<int64_t>(static_cast<uint64_t>(x2) * static_cast<uint64_t>(b) + static_cast<uint64_t>(x1));
  };
  // The quotient limb from the remainder's top limbs x2 B + x1, x0, x_1,
  // one off at most either way.
  auto estimate = [&](int64_t x21, int64_t x0, int64_t x_1) {
    double low = (double(x0) + double(x_1) * 1e-9) * (1e-9 * inv_top);  // off the critical path
    return static_cast<int64_t>(double(x21) * inv_top + low);
  };
  auto subtract = [&](int64_t *at, int64_t q1, int64_t q2) {
    if constexpr (vector) submul_avx2(at, vx, n, q1, q2);
    else submul_scalar(at, vx, n, q1, q2);
  };
  const int64_t v1 = vx[int64_t(n) - 1], v2 = vx[int64_t(n) - 2], v3 = vx[int64_t(n) - 3], v4 = vx[int64_t(n) - 4],
                v5 = vx[int64_t(n) - 5], v6 = vx[int64_t(n) - 6];
  // The remainder's top five limbs, kept in registers so that the next
  // quotient limb need not wait for the pass over the whole remainder.
  size_t top = m;
  int64_t c0 = 0, c1 = w[m - 1], c2 = w[int64_t(m) - 2], c3 = w[int64_t(m) - 3], c4 = w[int64_t(m) - 4];
  size_t since = 0, low = m;  // rows since the last normalization; lowest limb they touched
  auto make_room = [&](size_t rows) {
    if (since + rows <= steps_per_normalization) return;
    if constexpr (vector) normalize_avx2(w, low, top);
    else normalize_scalar(w, low, top, 0);
    since = 0;
    c0 = w[top], c1 = w[top - 1], c2 = w[top - 2], c3 = w[int64_t(top) - 3], c4 = w[int64_t(top) - 4];
  };
  size_t j = k;
  if (k % 2 == 1) {  // one limb: w[j, j + n] -= q v
    j = k - 1;
    int64_t qj = estimate(join(c0, c1), c2, c3);
    qd[j] = qj;
    int64_t p1 = c1 - qj * v1, p2 = c2 - qj * v2, p3 = c3 - qj * v3, p4 = c4 - qj * v4;
    int64_t p5 = w[int64_t(top) - 5] - qj * v5;
    subtract(w + j, qj, 0);
    c0 = join(c0, p1), c1 = p2, c2 = p3, c3 = p4, c4 = p5;
    w[top] = 0;
    w[--top] = c0;
    since = 1;
    low = j;
  }
  while (j >= 2) {  // two limbs: w[j, j + n + 1] -= (q_hi B + q_lo) v
    j -= 2;
    make_room(2);
    int64_t x21 = join(c0, c1);
    int64_t qh = estimate(x21, c2, c3);
    int64_t ql = estimate(join(x21 - qh * v1, c2 - qh * v2), c3 - qh * v3, c4 - qh * v4);
    qd[j + 1] = qh;
    qd[j] = ql;
    int64_t p1 = c1 - qh * v1, p2 = c2 - ql * v1 - qh * v2, p3 = c3 - ql * v2 - qh * v3;
    int64_t p4 = c4 - ql * v3 - qh * v4;
    int64_t p5 = w[int64_t(top) - 5] - ql * v4 - qh * v5, p6 = w[int64_t(top) - 6] - ql * v5 - qh * v6;
    subtract(w + j, ql, qh);
    c0 = join(join(c0, p1), p2), c1 = p3, c2 = p4, c3 = p5, c4 = p6;
    w[top] = w[top - 1] = 0;
    top -= 2;
    w[top] = c0;
    since += 2;
    low = j;
  }
  // The remainder w[0, n): after an approximate pass its limbs lie within
  // 1.5 10^10 of zero, so the top two show whether it is in [0, v) unless it
  // is near either end; only then, or when it is wanted, is it carried.
  normalize_scalar(w, 0, n - 1, 0);
  const int64_t top2 = join(w[n - 1], w[n - 2]), v_top2 = join(v1, v2);
  if (rem || top2 < 32 || top2 > v_top2 - 32) {
    split_exact(w, n - 1);
    carry_signed(w, n - 1);
    auto at_least_v = [&] {
      if (w[n - 1] != int64_t{v[n - 1]}) return w[n - 1] > int64_t{v[n - 1]};
      for (size_t i = n - 1; i-- > 0;) {
        if (w[i] != int64_t{v[i]}) return w[i] > int64_t{v[i]};
      }
      return true;
    };
    while (w[n - 1] < 0) {  // add v back
      int64_t c = 0;
      for (size_t i = 0; i + 1 < n; ++i) {
        int64_t t = w[i] + v[i] + c;
        c = t >= b;
        w[i] = t - (c ? b : 0);
      }
      w[n - 1] += v[n - 1] + c;
      --qd[0];
    }
    while (at_least_v()) {
      int64_t c = 0;
      for (size_t i = 0; i + 1 < n; ++i) {
        int64_t t = w[i] - v[i] - c;
        c = t < 0;
        w[i] = t + (c ? b : 0);
      }
      w[n - 1] -= v[n - 1] + c;
      ++qd[0];
    }
    if (rem) {
      for (size_t i = 0; i < n; ++i) rem[i] = static_cast<limb>(w[i]);
    }
  }
  int64_t c = 0;  // quotient limbs within base + 4 of [0, base)
  for (size_t i = 0; i < k; ++i) {
    int64_t t = qd[i] + c;
    c = int64_t{t >= b} + int64_t{t >= 2 * b} - int64_t{t < 0} - int64_t{t < -b};
    q[i] = static_cast<limb>(t - c * b);
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void lazy_divide_avx2(const limb *u, size_t m, const limb *v, size_t n, limb *q,
                                                      limb *rem) {
  lazy_divide_body<true>(u, m, v, n, q, rem);
}
#endif

void lazy_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
#if defined(__x86_64__)
  if (kernels_use_avx2()) return lazy_divide_avx2(u, m, v, n, q, rem);
#endif
  lazy_divide_body<false>(u, m, v, n, q, rem);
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
  size_t l = (n - 1) / 2, h = n - l;
  limb_vector xh = reciprocal(a + l, h);  // h + 1 limbs
  // t := base^(n+h) - a xh, positive once xh is small enough.
  limb_vector t(n + h + 1);
  if (n >= std::max<size_t>(thresholds.ntt, 8)) {
    // |a xh - base^(n+h)| < base^(n+1): the cyclic product of length L > n + 1
    // holds it.
    size_t L = 8;
    while (L < n + 2) L <<= 1;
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
  size_t L = 8;
  while (L < n + 2) L <<= 1;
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

}  // namespace

void limbs_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  if (n == 1) {
    limb r = limbs_div_small(u, m, v[0], q, decimal_radix);
    if (rem) rem[0] = r;
    return;
  }
#if defined(NUMBER_WIDE_WORDS)
  // The vector kernel on limbs keeps up with the scalar one on words up to
  // long divisors.
  size_t from = kernels_use_avx2() ? thresholds.divide_words_vector : thresholds.divide_words;
  if (n >= std::max<size_t>(from, 9)) return words_divide_long(u, m, v, n, q, rem);
#endif
  lazy_divide(u, m, v, n, q, rem);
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

void limbs_divide_recursive(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  if (n == 1 || m == n) {
    limbs_divide_long(u, m, v, n, q, rem);
    return;
  }
  // Normalize, and pad the divisor with zero limbs below to j 2^e limbs with
  // j below the threshold, so that every level halves evenly.
  size_t threshold = std::max<size_t>(thresholds.divide_recursive, 4), j = n, e = 0;
  while (j >= threshold) j = (j + 1) / 2, ++e;
  size_t nn = j << e, shift = nn - n;
  limb d = normalizer(v, n);
  limb_vector vn(nn, 0), w;
  limbs_mul_small(v, n, d, 0, vn.data() + shift, decimal_radix);
  // The dividend in blocks of nn limbs, with room for a top block below v.
  size_t len = m + 1 + shift, blocks = (len + nn - 1) / nn;
  if (blocks < 2) blocks = 2;
  w.assign((blocks + 1) * nn, 0);
  w[shift + m] = limbs_mul_small(u, m, d, 0, w.data() + shift, decimal_radix);
  if (limbs_compare(w.data() + (blocks - 1) * nn, nn, vn.data(), nn) >= 0) ++blocks;
  limb_vector qw((blocks - 1) * nn, 0), scratch(2 * nn + 2);
  for (size_t i = blocks - 1; i-- > 0;) divide_2n_1n(w.data() + i * nn, vn.data(), nn, qw.data() + i * nn, scratch.data());
  size_t k = m - n + 1;
  std::copy(qw.begin(), qw.begin() + std::min(k, qw.size()), q);
  if (qw.size() < k) std::fill(q + qw.size(), q + k, 0);
  if (rem) limbs_div_small(w.data() + shift, n, d, rem, decimal_radix);
}

// Long division while the quotient or the divisor is short (its cost is
// their product), Newton's reciprocal for the largest, recursive division
// between.
void limbs_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  size_t k = m - n + 1;
  if (std::min(k, n) < std::max<size_t>(thresholds.divide_recursive, 4) || n > 2 * k) {
    limbs_divide_long(u, m, v, n, q, rem);
  } else if (std::min(k, n) >= std::max<size_t>(thresholds.newton, 3)) {
    limbs_divide_newton(u, m, v, n, q, rem);
  } else {
    limbs_divide_recursive(u, m, v, n, q, rem);
  }
}

}  // namespace number
