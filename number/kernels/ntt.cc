// The largest products: a number-theoretic transform modulo three primes
// below 2^31, joined by the Chinese remainder theorem. Their product exceeds
// 2^90, more than any convolution coefficient of limbs below 2^30 with
// fewer than 2^29 terms, so the joined coefficients are exact.

#include <algorithm>
#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "number/kernels/limbs.h"

namespace number {

namespace {

// A prime p = c 2^k + 1 below 2^31 with Montgomery arithmetic (R = 2^32);
// values stay in [0, p).
struct prime_field {
  uint32_t p;
  uint32_t generator;  // a primitive root modulo p
  uint32_t neg_inv;    // -p^-1 mod 2^32
  uint32_t r2;         // R^2 mod p
};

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

constexpr std::array<prime_field, 3> fields = {
    make_field(2013265921, 31),  // 15 * 2^27 + 1
    make_field(1811939329, 13),  // 27 * 2^26 + 1
    make_field(469762049, 3),    // 7 * 2^26 + 1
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
// entries keeps its first m.
void fill_twiddles(std::vector<uint32_t> *t, int which, size_t n, bool inverse) {
  const prime_field &f = fields[which];
  size_t h = t->size() >= 2 ? t->size() : 1;
  t->resize(n, 0);
  if (h == 1 && n > 1) (*t)[1] = to_mont(1, f);
  for (h = h == 1 ? 2 : h; h < n; h <<= 1) {
    uint32_t w = power_mod(f.generator, (f.p - 1) / (2 * h), f.p);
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
std::array<std::array<std::vector<uint32_t>, 2>, 3> twiddles;  // [prime][inverse]

// The table for transforms of length n: the kept one, or *local made anew.
const std::vector<uint32_t> &twiddles_for(int which, size_t n, bool inverse, std::vector<uint32_t> *local) {
  if (n > thresholds.kept_twiddles) {
    local->clear();
    fill_twiddles(local, which, n, inverse);
    return *local;
  }
  std::vector<uint32_t> &t = twiddles[which][inverse];
  if (t.size() < n) fill_twiddles(&t, which, n, inverse);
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

#if defined(__x86_64__)
// The same on eight lanes at once where the processor has AVX2. Montgomery
// products run on the even and the odd lanes separately (32 x 32 -> 64
// bits); a value v in [0, 2p) is reduced as min(v, v - p), unsigned.
constexpr size_t lanes = 8;

__attribute__((target("avx2"))) inline __m256i mont_mul8(__m256i a, __m256i b, __m256i p, __m256i neg_inv) {
  __m256i even = _mm256_mul_epu32(a, b);
  __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
  __m256i even_m = _mm256_mul_epu32(_mm256_mul_epu32(even, neg_inv), p);
  __m256i odd_m = _mm256_mul_epu32(_mm256_mul_epu32(odd, neg_inv), p);
  __m256i t_even = _mm256_srli_epi64(_mm256_add_epi64(even, even_m), 32);
  __m256i t_odd = _mm256_add_epi64(odd, odd_m);
  __m256i t = _mm256_blend_epi32(t_even, t_odd, 0xaa);
  return _mm256_min_epu32(t, _mm256_sub_epi32(t, p));
}
__attribute__((target("avx2"))) inline __m256i add8(__m256i a, __m256i b, __m256i p) {
  __m256i s = _mm256_add_epi32(a, b);
  return _mm256_min_epu32(s, _mm256_sub_epi32(s, p));
}
__attribute__((target("avx2"))) inline __m256i sub8(__m256i a, __m256i b, __m256i p) {
  __m256i d = _mm256_sub_epi32(a, b);
  return _mm256_min_epu32(d, _mm256_add_epi32(d, p));
}
__attribute__((target("avx2"))) inline __m256i load8(const uint32_t *x) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x)); }
__attribute__((target("avx2"))) inline void store8(uint32_t *x, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(x), v); }

__attribute__((target("avx2"))) void forward_stage_avx2(uint32_t *x, size_t n, size_t half,
                                                        const uint32_t *w, const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  for (size_t s = 0; s < n; s += 2 * half) {
    uint32_t *lo = x + s, *hi = x + s + half;
    for (size_t j = 0; j < half; j += lanes) {
      __m256i u = load8(lo + j), v = load8(hi + j);
      store8(lo + j, add8(u, v, p));
      store8(hi + j, mont_mul8(sub8(u, v, p), load8(w + half + j), p, ni));
    }
  }
}
__attribute__((target("avx2"))) void inverse_stage_avx2(uint32_t *x, size_t n, size_t half,
                                                        const uint32_t *w, const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  for (size_t s = 0; s < n; s += 2 * half) {
    uint32_t *lo = x + s, *hi = x + s + half;
    for (size_t j = 0; j < half; j += lanes) {
      __m256i u = load8(lo + j), v = mont_mul8(load8(hi + j), load8(w + half + j), p, ni);
      store8(lo + j, add8(u, v, p));
      store8(hi + j, sub8(u, v, p));
    }
  }
}
__attribute__((target("avx2"))) void pointwise_avx2(uint32_t *x, const uint32_t *y, uint32_t c, size_t n,
                                                    const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  __m256i cc = _mm256_set1_epi32(static_cast<int>(c));
  for (size_t i = 0; i < n; i += lanes) store8(x + i, mont_mul8(load8(x + i), y ? load8(y + i) : cc, p, ni));
}

// The three smallest stages (half 4, 2 and 1) work inside blocks of 8
// values, so they run on chunks of 16 held in two registers, regrouped so
// that one register holds the low and the other the high half of every
// block of the stage.
struct stage_pair {
  __m256i lo, hi;
};
__attribute__((target("avx2"))) inline stage_pair split4(__m256i a, __m256i b) {
  return {_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31)};
}
__attribute__((target("avx2"))) inline stage_pair split2(__m256i a, __m256i b) {
  return {_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)};
}
__attribute__((target("avx2"))) inline stage_pair split1(__m256i a, __m256i b) {
  __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
  return {_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0x88)),
          _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0xdd))};
}
__attribute__((target("avx2"))) inline stage_pair join4(stage_pair s) { return split4(s.lo, s.hi); }
__attribute__((target("avx2"))) inline stage_pair join2(stage_pair s) { return split2(s.lo, s.hi); }
__attribute__((target("avx2"))) inline stage_pair join1(stage_pair s) {
  return {_mm256_unpacklo_epi32(s.lo, s.hi), _mm256_unpackhi_epi32(s.lo, s.hi)};
}

// The twiddles of the stages of half 4, 2 and 1 repeated across a register.
struct small_twiddles {
  __m256i w4, w2, w1;
};
__attribute__((target("avx2"))) small_twiddles load_small_twiddles(const uint32_t *w) {
  return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 4))),
          _mm256_set1_epi64x(static_cast<int64_t>(w[2] | uint64_t{w[3]} << 32)),
          _mm256_set1_epi32(static_cast<int>(w[1]))};
}

__attribute__((target("avx2"))) inline stage_pair forward_butterfly(stage_pair s, __m256i w, __m256i p,
                                                                    __m256i ni) {
  return {add8(s.lo, s.hi, p), mont_mul8(sub8(s.lo, s.hi, p), w, p, ni)};
}
__attribute__((target("avx2"))) inline stage_pair inverse_butterfly(stage_pair s, __m256i w, __m256i p,
                                                                    __m256i ni) {
  __m256i v = mont_mul8(s.hi, w, p, ni);
  return {add8(s.lo, v, p), sub8(s.lo, v, p)};
}

__attribute__((target("avx2"))) void forward_small_avx2(uint32_t *x, size_t n, const uint32_t *w,
                                                        const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  small_twiddles t = load_small_twiddles(w);
  for (size_t i = 0; i < n; i += 2 * lanes) {
    stage_pair s = join4(forward_butterfly(split4(load8(x + i), load8(x + i + lanes)), t.w4, p, ni));
    s = join2(forward_butterfly(split2(s.lo, s.hi), t.w2, p, ni));
    s = join1(forward_butterfly(split1(s.lo, s.hi), t.w1, p, ni));
    store8(x + i, s.lo);
    store8(x + i + lanes, s.hi);
  }
}
__attribute__((target("avx2"))) void inverse_small_avx2(uint32_t *x, size_t n, const uint32_t *w,
                                                        const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  small_twiddles t = load_small_twiddles(w);
  for (size_t i = 0; i < n; i += 2 * lanes) {
    stage_pair s = join1(inverse_butterfly(split1(load8(x + i), load8(x + i + lanes)), t.w1, p, ni));
    s = join2(inverse_butterfly(split2(s.lo, s.hi), t.w2, p, ni));
    s = join4(inverse_butterfly(split4(s.lo, s.hi), t.w4, p, ni));
    store8(x + i, s.lo);
    store8(x + i + lanes, s.hi);
  }
}

bool use_avx2() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported && vector_kernels;
}
#else
constexpr size_t lanes = 8;
bool use_avx2() { return false; }
void forward_stage_avx2(uint32_t *, size_t, size_t, const uint32_t *, const prime_field &) {}
void inverse_stage_avx2(uint32_t *, size_t, size_t, const uint32_t *, const prime_field &) {}
void pointwise_avx2(uint32_t *, const uint32_t *, uint32_t, size_t, const prime_field &) {}
void forward_small_avx2(uint32_t *, size_t, const uint32_t *, const prime_field &) {}
void inverse_small_avx2(uint32_t *, size_t, const uint32_t *, const prime_field &) {}
#endif

#if defined(__x86_64__)
// Garner's first two steps on eight coefficients at a time: c1 := t1 and
// c2 := t2 (plain residues), c0 keeps x0.
__attribute__((target("avx2"))) size_t garner_avx2(const uint32_t *c0, uint32_t *c1, uint32_t *c2, size_t len,
                                                   uint32_t inv01, uint32_t p0m2, uint32_t inv012) {
  const prime_field &f1 = fields[1], &f2 = fields[2];
  const __m256i p1 = _mm256_set1_epi32(static_cast<int>(f1.p)), n1 = _mm256_set1_epi32(static_cast<int>(f1.neg_inv));
  const __m256i p2 = _mm256_set1_epi32(static_cast<int>(f2.p)), n2 = _mm256_set1_epi32(static_cast<int>(f2.neg_inv));
  const __m256i i01 = _mm256_set1_epi32(static_cast<int>(inv01)), m02 = _mm256_set1_epi32(static_cast<int>(p0m2));
  const __m256i i012 = _mm256_set1_epi32(static_cast<int>(inv012));
  size_t k = 0;
  for (; k + lanes <= len; k += lanes) {
    __m256i x0 = load8(c0 + k);
    __m256i x0_1 = _mm256_min_epu32(x0, _mm256_sub_epi32(x0, p1));  // x0 < p0 < 2 p1
    __m256i t1 = mont_mul8(sub8(load8(c1 + k), x0_1, p1), i01, p1, n1);
    __m256i x0_2 = x0;  // x0 < p0 < 5 p2
    for (int i = 0; i < 4; ++i) x0_2 = _mm256_min_epu32(x0_2, _mm256_sub_epi32(x0_2, p2));
    __m256i x01_2 = add8(x0_2, mont_mul8(t1, m02, p2, n2), p2);
    __m256i t2 = mont_mul8(sub8(load8(c2 + k), x01_2, p2), i012, p2, n2);
    store8(c1 + k, t1);
    store8(c2 + k, t2);
  }
  return k;
}
#else
size_t garner_avx2(const uint32_t *, uint32_t *, uint32_t *, size_t, uint32_t, uint32_t, uint32_t) { return 0; }
#endif

// Natural order in, bit-reversed order out.
void transform_forward(uint32_t *x, size_t n, const uint32_t *w, const prime_field &f) {
  bool vector = n >= 2 * lanes && use_avx2();
  for (size_t half = n / 2; half >= 1; half /= 2) {
    if (vector && half >= lanes) {
      forward_stage_avx2(x, n, half, w, f);
    } else if (vector) {
      forward_small_avx2(x, n, w, f);
      break;
    } else {
      forward_stage(x, n, half, w, f);
    }
  }
}

// Bit-reversed order in, natural order out (unscaled).
void transform_inverse(uint32_t *x, size_t n, const uint32_t *w, const prime_field &f) {
  bool vector = n >= 2 * lanes && use_avx2();
  size_t half = 1;
  if (vector) {
    inverse_small_avx2(x, n, w, f);
    half = lanes;
  }
  for (; half < n; half *= 2) {
    if (vector) inverse_stage_avx2(x, n, half, w, f);
    else inverse_stage(x, n, half, w, f);
  }
}

void multiply_pointwise(uint32_t *x, const uint32_t *y, uint32_t c, size_t n, const prime_field &f) {
  if (n >= lanes && use_avx2()) pointwise_avx2(x, y, c, n, f);
  else pointwise(x, y, c, n, f);
}

void load_residues(const limb *a, size_t na, size_t n, uint32_t p, std::vector<uint32_t> *x) {
  x->assign(n, 0);
  for (size_t i = 0; i < na; ++i) {
    uint32_t v = a[i];  // below 2^30, under 3p for every prime
    while (v >= p) v -= p;
    (*x)[i] = v;
  }
}

// The cyclic convolution of a and b modulo fields[which], plain residues.
// The cyclic convolution of a and b modulo prime which, at length n. The
// second operand's transform and the forward table are dropped before the
// inverse table is made, which bounds the memory of a long product.
std::vector<uint32_t> convolve_mod(int which, const limb *a, size_t na, const limb *b, size_t nb,
                                   size_t n) {
  const prime_field &f = fields[which];
  std::vector<uint32_t> local, x, y;
  const std::vector<uint32_t> &forward = twiddles_for(which, n, false, &local);
  load_residues(a, na, n, f.p, &x);
  transform_forward(x.data(), n, forward.data(), f);
  if (a == b && na == nb) {
    multiply_pointwise(x.data(), x.data(), 0, n, f);  // now x^2 R^-1
  } else {
    load_residues(b, nb, n, f.p, &y);
    transform_forward(y.data(), n, forward.data(), f);
    multiply_pointwise(x.data(), y.data(), 0, n, f);  // now x y R^-1
    std::vector<uint32_t>().swap(y);
  }
  const std::vector<uint32_t> &inverse = twiddles_for(which, n, true, &local);
  transform_inverse(x.data(), n, inverse.data(), f);
  // Scale by n^-1 and undo the R^-1 of the pointwise products.
  uint64_t r = (uint64_t{1} << 32) % f.p;
  uint32_t scale = static_cast<uint32_t>(uint64_t{power_mod(static_cast<uint32_t>(n % f.p), f.p - 2, f.p)} *
                                         (r * r % f.p) % f.p);
  multiply_pointwise(x.data(), nullptr, scale, n, f);
  return x;
}

}  // namespace

namespace {

// r[0, out) := the sum of c_k B^k over k < len, c the cyclic convolution
// of a and b of length n (a power of two); out > len, and out = len + 4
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
  const size_t done = use_avx2() ? garner_avx2(c0.data(), c1.data(), c2.data(), len, inv_p0_mod_p1, p0_mod_p2,
                                               inv_p0p1_mod_p2) : 0;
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
    unsigned __int128 carry = 0;
    for (size_t k = 0; k < out; ++k) {
      if (k < len) {
        uint64_t t1, t2;
        garner_digits(k, &t1, &t2);
        carry += c0[k] + uint64_t{f0.p} * t1 + static_cast<unsigned __int128>(p0p1) * t2;
      }
      if (binary) {
        r[k] = static_cast<limb>(carry) & (radix.base - 1);
        carry >>= shift;
      } else {
        carry = radix_divmod_wide(carry, radix, &r[k]);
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
  uint64_t d1_prev = 0, d2_prev = 0, d2_prev2 = 0, h_prev = 0, c = 0;
  for (size_t k = 0; k < out; ++k) {
    uint64_t d0 = 0, d1 = 0, d2 = 0;
    if (k < len) {
      uint32_t x0 = c0[k];
      uint64_t t1, t2;
      garner_digits(k, &t1, &t2);
      d0 = x0 + Q0 * t1 + P0 * t2;  // below 2^60
      d1 = Q1 * t1 + P1 * t2;
      d2 = P2 * t2;
    }
    uint64_t column = d0 + d1_prev + d2_prev2;  // below 2^61
    d2_prev2 = d2_prev;
    d2_prev = d2;
    d1_prev = d1;
    uint64_t h = column / B;
    uint64_t t = column - h * B + h_prev + c;  // below 3 B
    h_prev = h;
    c = uint64_t{t >= B} + uint64_t{t >= 2 * B};
    r[k] = static_cast<limb>(t - c * B);
  }
}

}  // namespace

void limbs_multiply_ntt(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                        const limb_radix &radix) {
  size_t n = 1;
  while (n < na + nb - 1) n <<= 1;
  transform_product(a, na, b, nb, n, na + nb - 1, na + nb, r, radix);
}

void limbs_multiply_cyclic(const limb *a, size_t na, const limb *b, size_t nb, size_t n, limb *r) {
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

}  // namespace number
