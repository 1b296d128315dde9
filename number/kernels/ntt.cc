// The largest products: a number-theoretic transform modulo three primes
// below 2^31, joined by the Chinese remainder theorem. Their product exceeds
// 2^92, more than any convolution coefficient of limbs below 2^30 with
// fewer than 2^29 terms, so the joined coefficients are exact. Transform
// lengths are powers of two or three times one (every p - 1 is a multiple
// of 3 2^25), whichever fits the product more closely: a product just past
// a power of two would otherwise pay for nearly twice its length.

#include <algorithm>
#include <array>

#include "number/kernels/limbs.h"
#include "number/kernels/ntt.h"
#include "number/kernels/vector.h"

namespace number {

namespace {

constexpr uint32_t neg_inverse(uint32_t p) {
  uint32_t x = p;  // Newton's iteration for p^-1 mod 2^32, correct to 3 bits at start
  for (int i = 0; i < 5; ++i) x *= 2 - p * x;
  return ~x + 1;
}

constexpr prime_field make_field(uint32_t p, uint32_t g) {
  uint64_t r = (uint64_t{1} << 32) % p;
  return prime_field{.p = p, .generator = g, .neg_inv = neg_inverse(p),
                     .r2 = static_cast<uint32_t>(r * r % p)};
}

// In this order the decimal join's columns stay below 2^61 (see there).
constexpr std::array<prime_field, 3> fields = {
    make_field(2113929217, 5),   // 63 * 2^25 + 1
    make_field(1811939329, 13),  // 27 * 2^26 + 1
    make_field(2013265921, 31),  // 15 * 2^27 + 1
};

inline uint32_t reduce(uint64_t x, const prime_field &f) {  // x < p 2^32: x R^-1 mod p
  uint32_t m = static_cast<uint32_t>(x) * f.neg_inv;
  uint32_t t = static_cast<uint32_t>((x + uint64_t{m} * f.p) >> 32);
  return t >= f.p ? t - f.p : t;
}
inline uint32_t mont_mul(uint32_t a, uint32_t b, const prime_field &f) {
  return reduce(uint64_t{a} * b, f);
}
inline uint32_t add_mod(uint32_t a, uint32_t b, uint32_t p) {
  uint32_t s = a + b;  // below 2^32 since p < 2^31
  return s >= p ? s - p : s;
}
inline uint32_t sub_mod(uint32_t a, uint32_t b, uint32_t p) { return a >= b ? a - b : a + p - b; }
inline uint32_t to_mont(uint32_t a, const prime_field &f) { return mont_mul(a, f.r2, f); }

uint32_t power_mod(uint32_t a, uint64_t e, uint32_t p) {
  uint64_t r = 1, b = a % p;
  for (; e > 0; e >>= 1) {
    if (e & 1) r = r * b % p;
    b = b * b % p;
  }
  return static_cast<uint32_t>(r);
}

// Twiddle factors in Montgomery form, laid out so that the stage of half
// length h reads entries [h, 2h): w_{2h}^j at h + j, for the forward
// transform, and their inverses for the inverse one. Since w_{2h}^2 = w_h,
// the even entries of a stage are the stage below, and each odd one is one
// product away from them: no chain of products. A table grown from m to n
// entries keeps its first m. The tables of the radix-3 step (thirds set)
// hold w_{3h}^j at h + j in the same way, for transforms of length 3h.
void fill_twiddles(std::vector<uint32_t> *t, int which, size_t n, bool inverse, bool thirds) {
  const prime_field &f = fields[which];
  size_t h = t->size() >= 2 ? t->size() : 1;
  t->resize(n, 0);
  if (h == 1 && n > 1) (*t)[1] = to_mont(1, f);
  for (h = h == 1 ? 2 : h; h < n; h <<= 1) {
    uint32_t w = power_mod(f.generator, (f.p - 1) / ((thirds ? 3 : 2) * h), f.p);
    if (inverse) w = power_mod(w, f.p - 2, f.p);
    const uint32_t wm = to_mont(w, f);
    uint32_t *out = t->data() + h;
    const uint32_t *below = t->data() + h / 2;
    for (size_t j = 0; j < h / 2; ++j) {
      out[2 * j] = below[j];
      out[2 * j + 1] = mont_mul(below[j], wm, f);
    }
  }
}

// Tables up to thresholds.kept_twiddles long are grown on demand and kept
// for later products. A longer one costs a few percent of its transforms to
// make and as much memory as an operand's transform, so it is made when its
// transforms need it and dropped after them.
std::array<std::array<std::array<std::vector<uint32_t>, 2>, 2>, 3> twiddles;  // [prime][inverse][thirds]

// The table of n entries for transforms of length n (or 3n / 2, thirds
// set): the kept one, or *local made anew.
const std::vector<uint32_t> &twiddles_for(int which, size_t n, bool inverse, bool thirds,
                                          std::vector<uint32_t> *local) {
  if (n > thresholds.kept_twiddles) {
    kernel_reached(KERNEL_TWIDDLES_UNKEPT);
    local->clear();
    fill_twiddles(local, which, n, inverse, thirds);
    return *local;
  }
  std::vector<uint32_t> &t = twiddles[which][inverse][thirds];
  if (t.size() < n) fill_twiddles(&t, which, n, inverse, thirds);
  return t;
}

// One stage of the forward transform (decimation in frequency) and of the
// inverse (decimation in time), on the blocks of length 2 half.
void forward_stage(uint32_t *x, size_t n, size_t half, const uint32_t *w, const prime_field &f) {
  for (size_t s = 0; s < n; s += 2 * half) {
    uint32_t *lo = x + s, *hi = x + s + half;
    for (size_t j = 0; j < half; ++j) {
      uint32_t u = lo[j], v = hi[j];
      lo[j] = add_mod(u, v, f.p);
      hi[j] = mont_mul(sub_mod(u, v, f.p), w[half + j], f);
    }
  }
}
void inverse_stage(uint32_t *x, size_t n, size_t half, const uint32_t *w, const prime_field &f) {
  for (size_t s = 0; s < n; s += 2 * half) {
    uint32_t *lo = x + s, *hi = x + s + half;
    for (size_t j = 0; j < half; ++j) {
      uint32_t u = lo[j], v = mont_mul(hi[j], w[half + j], f);
      lo[j] = add_mod(u, v, f.p);
      hi[j] = sub_mod(u, v, f.p);
    }
  }
}
// x[i] := x[i] y[i] R^-1, or x[i] c R^-1 when y is null.
void pointwise(uint32_t *x, const uint32_t *y, uint32_t c, size_t n, const prime_field &f) {
  for (size_t i = 0; i < n; ++i) x[i] = mont_mul(x[i], y ? y[i] : c, f);
}

// The radix-3 step of a transform of length 3m, on x's thirds (a, b, c):
// with o a cube root of unity (o^2 = -1 - o), the sums a + o^r b + o^2r c
// are a + b + c, a - c + d and a - b - d for d = o (b - c). Forward, the
// second and third are then turned by w^j and w^2j (w_{3m}^j from the table
// at m + j); inverse, with the inverse roots, they are turned first.
void forward_thirds(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega, const prime_field &f) {
  for (size_t j = 0; j < m; ++j) {
    uint32_t a = x[j], b = x[j + m], c = x[j + 2 * m], t = w[m + j];
    uint32_t d = mont_mul(sub_mod(b, c, f.p), omega, f);
    x[j] = add_mod(add_mod(a, b, f.p), c, f.p);
    x[j + m] = mont_mul(add_mod(sub_mod(a, c, f.p), d, f.p), t, f);
    x[j + 2 * m] = mont_mul(sub_mod(sub_mod(a, b, f.p), d, f.p), mont_mul(t, t, f), f);
  }
}
void inverse_thirds(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega, const prime_field &f) {
  for (size_t j = 0; j < m; ++j) {
    uint32_t t = w[m + j];
    uint32_t a = x[j], b = mont_mul(x[j + m], t, f), c = mont_mul(x[j + 2 * m], mont_mul(t, t, f), f);
    uint32_t d = mont_mul(sub_mod(b, c, f.p), omega, f);
    x[j] = add_mod(add_mod(a, b, f.p), c, f.p);
    x[j + m] = add_mod(sub_mod(a, c, f.p), d, f.p);
    x[j + 2 * m] = sub_mod(sub_mod(a, b, f.p), d, f.p);
  }
}

// The vector kernels take whole blocks of eight lanes.
constexpr size_t lanes = 8;

// A transform's tables: the power-of-two stages' (w) and, for a length of
// three times a power of two, the radix-3 step's (thirds) with its cube
// root of unity, all in Montgomery form.
struct transform_plan {
  size_t n, m;  // the length and its power-of-two part
  const uint32_t *w, *thirds;
  uint32_t omega;
};

// Natural order in, bit-reversed order out within each third (the
// convolution's pointwise product needs no particular order).
void transform_forward(uint32_t *x, const transform_plan &t, const prime_field &f) {
  const size_t n = t.n, m = t.m;
  if constexpr (avx2::built) {
    if (m >= 2 * lanes && kernels_use_avx2()) {
      const bool wide = kernels_use_avx512();
      if (m < n) (wide ? avx2::forward_thirds_512 : avx2::forward_thirds)(x, m, t.thirds, t.omega, f);
      for (size_t half = m / 2; half >= lanes; half /= 2) {
        (wide && half >= 2 * lanes ? avx2::forward_stage_512 : avx2::forward_stage)(x, n, half, t.w, f);
      }
      avx2::forward_small(x, n, t.w, f);
      return;
    }
  }
  if (m < n) forward_thirds(x, m, t.thirds, t.omega, f);
  for (size_t half = m / 2; half >= 1; half /= 2) forward_stage(x, n, half, t.w, f);
}

// That order in, natural order out (unscaled).
void transform_inverse(uint32_t *x, const transform_plan &t, const prime_field &f) {
  const size_t n = t.n, m = t.m;
  if constexpr (avx2::built) {
    if (m >= 2 * lanes && kernels_use_avx2()) {
      const bool wide = kernels_use_avx512();
      avx2::inverse_small(x, n, t.w, f);
      for (size_t half = lanes; half < m; half *= 2) {
        (wide && half >= 2 * lanes ? avx2::inverse_stage_512 : avx2::inverse_stage)(x, n, half, t.w, f);
      }
      if (m < n) (wide ? avx2::inverse_thirds_512 : avx2::inverse_thirds)(x, m, t.thirds, t.omega, f);
      return;
    }
  }
  for (size_t half = 1; half < m; half *= 2) inverse_stage(x, n, half, t.w, f);
  if (m < n) inverse_thirds(x, m, t.thirds, t.omega, f);
}

// The vector kernel takes the whole blocks of lanes (all but a few values of
// the shortest lengths of three times a power of two).
void multiply_pointwise(uint32_t *x, const uint32_t *y, uint32_t c, size_t n, const prime_field &f) {
  size_t done = 0;
  if constexpr (avx2::built) {
    if (n >= 2 * lanes && kernels_use_avx512()) {
      avx2::pointwise_512(x, y, c, done = n / (2 * lanes) * (2 * lanes), f);
    } else if (n >= lanes && kernels_use_avx2()) {
      avx2::pointwise(x, y, c, done = n / lanes * lanes, f);
    }
  }
  pointwise(x + done, y ? y + done : nullptr, c, n - done, f);
}

// Limbs are below every prime, so they are their own residues.
static_assert(max_limb_base <= fields[0].p && max_limb_base <= fields[1].p && max_limb_base <= fields[2].p,
              "a limb below every prime");
void load_residues(const limb *a, size_t na, size_t n, std::vector<uint32_t> *x) {
  x->resize(n);
  std::copy(a, a + na, x->begin());
  std::fill(x->begin() + na, x->end(), 0);
}

// The tables for transforms of length n modulo prime which, the kept ones
// or those in local and local_thirds.
transform_plan plan_transform(int which, size_t n, bool inverse, std::vector<uint32_t> *local,
                              std::vector<uint32_t> *local_thirds) {
  const prime_field &f = fields[which];
  transform_plan t{.n = n, .m = n % 3 == 0 ? n / 3 : n, .w = nullptr, .thirds = nullptr, .omega = 0};
  t.w = twiddles_for(which, t.m, inverse, false, local).data();
  if (t.m < n) {
    kernel_reached(KERNEL_TRANSFORM_THIRDS);
    t.thirds = twiddles_for(which, 2 * t.m, inverse, true, local_thirds).data();
    uint32_t omega = power_mod(f.generator, (f.p - 1) / 3, f.p);
    t.omega = to_mont(inverse ? power_mod(omega, f.p - 2, f.p) : omega, f);
  }
  return t;
}

// The cyclic convolution of a and b modulo prime which, at length n, plain
// residues. The second operand's transform and the forward tables are
// dropped before the inverse tables are made, which bounds the memory of a
// long product.
std::vector<uint32_t> convolve_mod(int which, const limb *a, size_t na, const limb *b, size_t nb,
                                   size_t n) {
  const prime_field &f = fields[which];
  std::vector<uint32_t> local, local_thirds, x, y;
  const transform_plan forward = plan_transform(which, n, false, &local, &local_thirds);
  load_residues(a, na, n, &x);
  transform_forward(x.data(), forward, f);
  if (a == b && na == nb) {
    multiply_pointwise(x.data(), x.data(), 0, n, f);  // now x^2 R^-1
  } else {
    load_residues(b, nb, n, &y);
    transform_forward(y.data(), forward, f);
    multiply_pointwise(x.data(), y.data(), 0, n, f);  // now x y R^-1
    std::vector<uint32_t>().swap(y);
  }
  const transform_plan inverse = plan_transform(which, n, true, &local, &local_thirds);
  transform_inverse(x.data(), inverse, f);
  // Scale by n^-1 and undo the R^-1 of the pointwise products.
  uint64_t r = (uint64_t{1} << 32) % f.p;
  uint32_t scale = static_cast<uint32_t>(uint64_t{power_mod(static_cast<uint32_t>(n % f.p), f.p - 2, f.p)} *
                                         (r * r % f.p) % f.p);
  multiply_pointwise(x.data(), nullptr, scale, n, f);
  return x;
}

}  // namespace

namespace {

// The running sums of the joins in other bases, below 2^95, in two words.
struct double_word {
  uint64_t hi = 0, lo = 0;
};
void add_word(double_word *x, uint64_t y) {
  x->lo += y;
  x->hi += x->lo < y;
}
// x += a b for b below 2^32, a b = high 2^32 + low.
void add_product(double_word *x, uint64_t a, uint64_t b) {
  const uint64_t high = (a >> 32) * b;
  add_word(x, static_cast<uint32_t>(a) * b);
  add_word(x, high << 32);
  x->hi += high >> 32;
}
// x / base with *rem := x mod base, for x.hi below 2^62: by 32-bit pieces
// from the top, each quotient piece below 2^32.
double_word divmod_double(const double_word &x, const limb_radix &radix, limb *rem) {
  if (x.hi == 0 && x.lo < (uint64_t{1} << 62)) return {.lo = radix_divmod(x.lo, radix, rem)};
  limb r = 0;
  const uint64_t q2 = radix_divmod(x.hi, radix, &r);
  const uint64_t q1 = radix_divmod(uint64_t{r} << 32 | x.lo >> 32, radix, &r);
  const uint64_t q0 = radix_divmod(uint64_t{r} << 32 | (x.lo & 0xffffffffu), radix, &r);
  *rem = r;
  return {.hi = q2, .lo = q1 << 32 | q0};
}

// r[0, out) := the sum of c_k B^k over k < len, c the cyclic convolution
// of a and b of length n (a transform length); out > len, and out = len + 4
// holds any such sum.
void transform_product(const limb *a, size_t na, const limb *b, size_t nb, size_t n, size_t len, size_t out,
                       limb *r, const limb_radix &radix) {
  std::vector<uint32_t> c0 = convolve_mod(0, a, na, b, nb, n);
  std::vector<uint32_t> c1 = convolve_mod(1, a, na, b, nb, n);
  std::vector<uint32_t> c2 = convolve_mod(2, a, na, b, nb, n);

  // Garner: x = c0 + p0 (t1 + p1 t2), with the inverses in Montgomery form
  // so that one Montgomery product applies each.
  const prime_field &f0 = fields[0], &f1 = fields[1], &f2 = fields[2];
  const uint32_t inv_p0_mod_p1 = to_mont(power_mod(f0.p, f1.p - 2, f1.p), f1);
  const uint32_t p0_mod_p2 = to_mont(f0.p % f2.p, f2);
  const uint32_t inv_p0p1_mod_p2 =
      to_mont(power_mod(static_cast<uint32_t>(uint64_t{f0.p} * f1.p % f2.p), f2.p - 2, f2.p), f2);
  const uint64_t p0p1 = uint64_t{f0.p} * f1.p;
  size_t done = 0;
  if constexpr (avx2::built) {
    if (kernels_use_avx2()) {
      done = avx2::garner(c0.data(), c1.data(), c2.data(), len, inv_p0_mod_p1, p0_mod_p2, inv_p0p1_mod_p2, f1, f2);
    }
  }
  // Garner's t1 and t2 of coefficient k, from the vector pass or here.
  auto garner_digits = [&](size_t k, uint64_t *t1, uint64_t *t2) {
    if (k < done) {
      *t1 = c1[k];
      *t2 = c2[k];
      return;
    }
    uint32_t x0 = c0[k];
    *t1 = mont_mul(sub_mod(c1[k], x0 >= f1.p ? x0 - f1.p : x0, f1.p), inv_p0_mod_p1, f1);
    uint32_t x01_mod_p2 = add_mod(x0 % f2.p, mont_mul(static_cast<uint32_t>(*t1), p0_mod_p2, f2), f2.p);
    *t2 = mont_mul(sub_mod(c2[k], x01_mod_p2, f2.p), inv_p0p1_mod_p2, f2);
  };
  if (radix.base != decimal_limb_base) {
    // A power of two splits the running sum by shift and mask.
    const bool binary = (radix.base & (radix.base - 1)) == 0;
    const int shift = __builtin_ctz(radix.base);
    double_word carry;
    for (size_t k = 0; k < out; ++k) {
      if (k < len) {
        uint64_t t1, t2;
        garner_digits(k, &t1, &t2);
        add_word(&carry, c0[k] + uint64_t{f0.p} * t1);
        add_product(&carry, p0p1, t2);
      }
      if (binary) {
        r[k] = static_cast<limb>(carry.lo) & (radix.base - 1);
        carry = {.hi = carry.hi >> shift, .lo = carry.lo >> shift | carry.hi << (64 - shift)};
      } else {
        carry = divmod_double(carry, radix, &r[k]);
      }
    }
    return;
  }
  // Decimal: each coefficient x01 + p0p1 t2 as three decimal limbs
  // d0 + d1 B + d2 B^2, found independently; the columns d0[k] + d1[k-1] +
  // d2[k-2] split into a limb and a high part, so that only a carry of 0 to 2
  // runs along.
  constexpr uint64_t B = decimal_limb_base, BB = B * B;
  // x = x0 + p0 t1 + p0 p1 t2 with p0 and p0 p1 written in decimal limbs.
  const uint64_t Q0 = f0.p % B, Q1 = f0.p / B;
  const uint64_t P0 = p0p1 % B, P1 = p0p1 / B % B, P2 = p0p1 / BB;
  struct limb_digits {
    uint64_t d0 = 0, d1 = 0, d2 = 0;
  };
  auto digits = [&](size_t k) {
    limb_digits d;
    if (k < len) {
      uint64_t t1, t2;
      garner_digits(k, &t1, &t2);
      d = {.d0 = c0[k] + Q0 * t1 + P0 * t2, .d1 = Q1 * t1 + P1 * t2, .d2 = P2 * t2};  // d0 below 2^58
    }
    return d;
  };
  uint64_t d1_prev = 0, d2_prev = 0, d2_prev2 = 0, h_prev = 0, c = 0;
  // t: a column's limb and the high part of the one before, below 3 B.
  auto carry_into = [&](size_t k, uint64_t t) {
    c = uint64_t{t >= B} + uint64_t{t >= 2 * B};
    r[k] = static_cast<limb>(t - c * B);
  };
  auto column_step = [&](size_t k) {
    limb_digits d = digits(k);
    uint64_t column = d.d0 + d1_prev + d2_prev2;  // below 1.9 10^18, so h below 1.9 B
    d2_prev2 = d2_prev;
    d2_prev = d.d2;
    d1_prev = d.d1;
    uint64_t h = div_limb_base(column);
    uint64_t t = column - h * B + h_prev + c;
    h_prev = h;
    carry_into(k, t);
  };
  size_t k = 0;
  if constexpr (avx2::built) {
    // The columns' parts of whole blocks of lanes by the vector pass (where
    // Garner's vector pass left t1 and t2), then the carries along them.
    constexpr size_t from = 8;
    const size_t to = done >= from ? from + (done - from) / 8 * 8 : 0;
    if (to > from && kernels_use_avx512()) {
      for (; k < from; ++k) column_step(k);
      const uint64_t constants[5] = {Q0, P0, Q1, P1, P2};
      avx2::decimal_columns_512(c0.data(), c1.data(), c2.data(), from, to, constants, r);
      for (; k < to; ++k) carry_into(k, r[k] + c);
      const limb_digits last = digits(to - 1), before = digits(to - 2), third = digits(to - 3);
      d1_prev = last.d1, d2_prev = last.d2, d2_prev2 = before.d2;
      h_prev = div_limb_base(last.d0 + before.d1 + third.d2);
    }
  }
  for (; k < out; ++k) column_step(k);
}

}  // namespace

void limbs_multiply_ntt(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                        const limb_radix &radix) {
  kernel_reached(a == b && na == nb ? KERNEL_SQUARE_NTT : KERNEL_MULTIPLY_NTT);
  transform_product(a, na, b, nb, ntt_length(na + nb - 1), na + nb - 1, na + nb, r, radix);
}

void limbs_multiply_cyclic(const limb *a, size_t na, const limb *b, size_t nb, size_t n, limb *r) {
  kernel_reached(KERNEL_MULTIPLY_CYCLIC);
  std::vector<limb> t(n + 4);
  transform_product(a, na, b, nb, n, n, n + 4, t.data(), decimal_radix);
  // B^n = 1: the limbs above go round to the bottom.
  limb carry = limbs_add(t.data(), n, t.data() + n, 4, t.data(), decimal_radix);
  if (carry) {
    const limb one = 1;
    limbs_add(t.data(), n, &one, 1, t.data(), decimal_radix);  // cannot carry again
  }
  std::copy(t.begin(), t.begin() + n, r);
}

size_t ntt_length(size_t len) {
  size_t n = 1;
  while (n < len) n <<= 1;
  if (n >= 4 && n / 4 * 3 >= len) return n / 4 * 3;
  return n > ntt_max_length / 3 ? n / 2 * 3 : n;  // the longest power of two the primes allow is a third of it
}

}  // namespace number
