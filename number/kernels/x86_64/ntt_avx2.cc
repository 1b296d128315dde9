// The transform's stages, pointwise products and Garner's first steps on
// eight lanes at once with AVX2, and the stages on sixteen with AVX-512.
// Montgomery products run on the even and the odd lanes separately
// (32 x 32 -> 64 bits); a value v in [0, 2p) is reduced as min(v, v - p),
// unsigned.

#include <immintrin.h>

#include "number/kernels/vector.h"

namespace number::avx2 {

namespace {

// This counts the 32-bit lanes of a 256-bit register. The 512-bit stages step by 2 * lanes, while
// decimal_columns_512 steps by lanes because it holds eight 64-bit values in a register.
constexpr size_t lanes = 8;

// Returns a b / 2^32 mod p, in [0, p), in every lane. Adding m p with m = a b neg_inv mod 2^32
// clears the low 32 bits, so the high half is an exact quotient; this needs neg_inv p = -1 mod
// 2^32. The quotient is below 2p whenever a b < 2^32 p, so one factor may be any 32-bit value if
// the other is below p. p must stay below 2^31, or 2p and the 64-bit sums would overflow.
__attribute__((target("avx2"))) inline __m256i mont_mul8(__m256i a, __m256i b, __m256i p, __m256i neg_inv) {
  __m256i even = _mm256_mul_epu32(a, b);
  __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
  // The multiply reads only the low half of each 64-bit lane, so m is taken mod 2^32 without a
  // mask.
  __m256i even_m = _mm256_mul_epu32(_mm256_mul_epu32(even, neg_inv), p);
  __m256i odd_m = _mm256_mul_epu32(_mm256_mul_epu32(odd, neg_inv), p);
  __m256i t_even = _mm256_srli_epi64(_mm256_add_epi64(even, even_m), 32);
  // The odd quotients already sit in the upper halves, where the blend picks them up, so they need
  // no shift.
  __m256i t_odd = _mm256_add_epi64(odd, odd_m);
  __m256i t = _mm256_blend_epi32(t_even, t_odd, 0xaa);
  // With p = 17, t = 20 gives min(20, 3) = 3, while t = 5 gives min(5, 2^32 - 12) = 5, because the
  // wrapped difference is the larger one.
  return _mm256_min_epu32(t, _mm256_sub_epi32(t, p));
}
// Both inputs must be below p; the sum is then below 2p and one conditional subtraction brings it
// back into [0, p).
__attribute__((target("avx2"))) inline __m256i add8(__m256i a, __m256i b, __m256i p) {
  __m256i s = _mm256_add_epi32(a, b);
  return _mm256_min_epu32(s, _mm256_sub_epi32(s, p));
}
// A negative difference wraps to near 2^32 and adding p wraps it back, so the smaller value is the
// right one. With p = 17, 3 - 5 gives 2^32 - 2 and then 15, and the minimum is 15; 5 - 3 gives 2
// and 19, and the minimum is 2.
__attribute__((target("avx2"))) inline __m256i sub8(__m256i a, __m256i b, __m256i p) {
  __m256i d = _mm256_sub_epi32(a, b);
  return _mm256_min_epu32(d, _mm256_add_epi32(d, p));
}
// Loads and stores are unaligned, so the callers' arrays need no particular alignment.
__attribute__((target("avx2"))) inline __m256i load8(const uint32_t *x) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x)); }
__attribute__((target("avx2"))) inline void store8(uint32_t *x, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(x), v); }

// The three smallest stages (half 4, 2 and 1) work inside blocks of 8
// values, so they run on chunks of 16 held in two registers, regrouped so
// that one register holds the low and the other the high half of every
// block of the stage.
struct stage_pair {
  // Lane i of lo and lane i of hi form one butterfly, half a block apart in the array.
  __m256i lo, hi;
};
// For x0..x15 in a and b, lo gets x0-3 and x8-11, and hi gets x4-7 and x12-15.
__attribute__((target("avx2"))) inline stage_pair split4(__m256i a, __m256i b) {
  return {_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31)};
}
// Works within each 128-bit half, so lo gets x0 x1 x8 x9 x4 x5 x12 x13 and hi the values two
// places further on. The order of the pairs is harmless, because every pair uses the same two
// twiddles.
__attribute__((target("avx2"))) inline stage_pair split2(__m256i a, __m256i b) {
  return {_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)};
}
// Takes the even-indexed values into lo (x0 x2 x8 x10 x4 x6 x12 x14) and the odd ones into hi. The
// casts to float only reach the two-source shuffle and leave the bits alone.
__attribute__((target("avx2"))) inline stage_pair split1(__m256i a, __m256i b) {
  __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
  return {_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0x88)),
          _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0xdd))};
}
// split4 and split2 are their own inverses, so applying them again restores array order.
__attribute__((target("avx2"))) inline stage_pair join4(stage_pair s) { return split4(s.lo, s.hi); }
__attribute__((target("avx2"))) inline stage_pair join2(stage_pair s) { return split2(s.lo, s.hi); }
// split1 does not undo itself; interleaving lo and hi gives x0-7 and x8-15 back.
__attribute__((target("avx2"))) inline stage_pair join1(stage_pair s) {
  return {_mm256_unpacklo_epi32(s.lo, s.hi), _mm256_unpackhi_epi32(s.lo, s.hi)};
}

// The twiddles of the stages of half 4, 2 and 1 repeated across a register.
struct small_twiddles {
  __m256i w4, w2, w1;
};
// The stage of a given half keeps its twiddles at w[half .. 2 half), so these three come from
// w[4..7], w[2..3] and w[1]. Each is repeated in the lane order that split4, split2 and split1
// produce; changing a split means changing its twiddle here too.
__attribute__((target("avx2"))) small_twiddles load_small_twiddles(const uint32_t *w) {
  return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 4))),
          _mm256_set1_epi64x(static_cast<int64_t>(w[2] | uint64_t{w[3]} << 32)),
          _mm256_set1_epi32(static_cast<int>(w[1]))};
}

// (u, v) becomes (u + v, (u - v) w). The product also divides by 2^32, so a twiddle stored with a
// factor 2^32 acts as its plain value.
__attribute__((target("avx2"))) inline stage_pair forward_butterfly(stage_pair s, __m256i w, __m256i p,
                                                                    __m256i ni) {
  return {add8(s.lo, s.hi, p), mont_mul8(sub8(s.lo, s.hi, p), w, p, ni)};
}
// (u, v) becomes (u + v w, u - v w). With the inverse twiddle this undoes forward_butterfly up to
// a factor of 2, which is not removed here.
__attribute__((target("avx2"))) inline stage_pair inverse_butterfly(stage_pair s, __m256i w, __m256i p,
                                                                    __m256i ni) {
  __m256i v = mont_mul8(s.hi, w, p, ni);
  return {add8(s.lo, v, p), sub8(s.lo, v, p)};
}

}  // namespace

// One in-place stage over blocks of 2 half values. half must be a multiple of 8 and n a multiple
// of 2 half, since there is no scalar tail; smaller halves belong to forward_small. With half = 8
// and n = 32, the blocks start at 0 and 16, and both use w[8..15].
__attribute__((target("avx2"))) void forward_stage(uint32_t *x, size_t n, size_t half,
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
// Multiplies before adding, the reverse of forward_stage, so running the stages in the opposite
// order undoes them up to a factor of 2 each.
__attribute__((target("avx2"))) void inverse_stage(uint32_t *x, size_t n, size_t half,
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
// Multiplies x by y, or by the constant c when y is null. y may equal x, which squares it, because
// each group is loaded before it is stored. Results keep the factor 2^-32 of mont_mul8, and n must
// be a multiple of 8.
__attribute__((target("avx2"))) void pointwise(uint32_t *x, const uint32_t *y, uint32_t c, size_t n,
                                               const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  __m256i cc = _mm256_set1_epi32(static_cast<int>(c));
  for (size_t i = 0; i < n; i += lanes) store8(x + i, mont_mul8(load8(x + i), y ? load8(y + i) : cc, p, ni));
}
// Runs the stages of half 4, 2 and 1 in one pass over the data, two blocks of 8 at a time, so n
// must be a multiple of 16. Each join restores array order before the next split, which relies on
// it.
__attribute__((target("avx2"))) void forward_small(uint32_t *x, size_t n, const uint32_t *w,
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
// Mirrors forward_small: half 1, then 2, then 4, since the last forward stage has to be undone
// first.
__attribute__((target("avx2"))) void inverse_small(uint32_t *x, size_t n, const uint32_t *w,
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

// The radix-3 step, as its portable form in ntt.cc.
__attribute__((target("avx2"))) void forward_thirds(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega,
                                                    const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  __m256i o = _mm256_set1_epi32(static_cast<int>(omega));
  for (size_t j = 0; j < m; j += lanes) {
    __m256i a = load8(x + j), b = load8(x + m + j), c = load8(x + 2 * m + j), t = load8(w + m + j);
    __m256i d = mont_mul8(sub8(b, c, p), o, p, ni);
    store8(x + j, add8(add8(a, b, p), c, p));
    store8(x + m + j, mont_mul8(add8(sub8(a, c, p), d, p), t, p, ni));
    // The last third needs the squared twiddle. Squaring with mont_mul8 keeps a factor 2^32 in t
    // at 2^32, so no second table is needed.
    store8(x + 2 * m + j, mont_mul8(sub8(sub8(a, b, p), d, p), mont_mul8(t, t, p, ni), p, ni));
  }
}
// Removes the twiddles first and then applies the same three sums. Given the inverse twiddles and
// the inverse root, it returns three times the input of forward_thirds.
__attribute__((target("avx2"))) void inverse_thirds(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega,
                                                    const prime_field &f) {
  __m256i p = _mm256_set1_epi32(static_cast<int>(f.p)), ni = _mm256_set1_epi32(static_cast<int>(f.neg_inv));
  __m256i o = _mm256_set1_epi32(static_cast<int>(omega));
  for (size_t j = 0; j < m; j += lanes) {
    __m256i t = load8(w + m + j);
    __m256i a = load8(x + j), b = mont_mul8(load8(x + m + j), t, p, ni);
    __m256i c = mont_mul8(load8(x + 2 * m + j), mont_mul8(t, t, p, ni), p, ni);
    __m256i d = mont_mul8(sub8(b, c, p), o, p, ni);
    store8(x + j, add8(add8(a, b, p), c, p));
    store8(x + m + j, add8(sub8(a, c, p), d, p));
    store8(x + 2 * m + j, sub8(sub8(a, b, p), d, p));
  }
}

// The same stages, radix-3 steps and pointwise products on sixteen lanes in
// 512-bit registers (AVX-512 F), for halves and thirds of at least 16.
namespace {

// The zero-masked forms with every lane set: the plain ones read an
// undefined source that g++ 12 warns of.
__attribute__((target("avx512f"))) inline __m512i mul_even(__m512i a, __m512i b) { return _mm512_maskz_mul_epu32(0xff, a, b); }
// Moves the odd lanes to where mul_even reads them, and the even quotients of mont_mul16 down to
// their place.
__attribute__((target("avx512f"))) inline __m512i high_halves(__m512i a) { return _mm512_maskz_srli_epi64(0xff, a, 32); }
__attribute__((target("avx512f"))) inline __m512i min16(__m512i a, __m512i b) { return _mm512_maskz_min_epu32(0xffff, a, b); }

// The same steps and input bounds as mont_mul8; the mask 0xaaaa takes the odd lanes from t_odd.
__attribute__((target("avx512f"))) inline __m512i mont_mul16(__m512i a, __m512i b, __m512i p, __m512i neg_inv) {
  __m512i even = mul_even(a, b);
  __m512i odd = mul_even(high_halves(a), high_halves(b));
  __m512i even_m = mul_even(mul_even(even, neg_inv), p);
  __m512i odd_m = mul_even(mul_even(odd, neg_inv), p);
  __m512i t_even = high_halves(_mm512_add_epi64(even, even_m));
  __m512i t_odd = _mm512_add_epi64(odd, odd_m);
  __m512i t = _mm512_mask_blend_epi32(0xaaaa, t_even, t_odd);
  return min16(t, _mm512_sub_epi32(t, p));
}
__attribute__((target("avx512f"))) inline __m512i add16(__m512i a, __m512i b, __m512i p) {
  __m512i s = _mm512_add_epi32(a, b);
  return min16(s, _mm512_sub_epi32(s, p));
}
__attribute__((target("avx512f"))) inline __m512i sub16(__m512i a, __m512i b, __m512i p) {
  __m512i d = _mm512_sub_epi32(a, b);
  return min16(d, _mm512_add_epi32(d, p));
}
__attribute__((target("avx512f"))) inline __m512i load16(const uint32_t *x) { return _mm512_loadu_si512(x); }
__attribute__((target("avx512f"))) inline void store16(uint32_t *x, __m512i v) { _mm512_storeu_si512(x, v); }

}  // namespace

// half must be a multiple of 16: with half = 8, a load from lo would run into hi and the two
// stores would overlap.
__attribute__((target("avx512f"))) void forward_stage_512(uint32_t *x, size_t n, size_t half,
                                                         const uint32_t *w, const prime_field &f) {
  __m512i p = _mm512_set1_epi32(static_cast<int>(f.p)), ni = _mm512_set1_epi32(static_cast<int>(f.neg_inv));
  for (size_t s = 0; s < n; s += 2 * half) {
    uint32_t *lo = x + s, *hi = x + s + half;
    for (size_t j = 0; j < half; j += 2 * lanes) {
      __m512i u = load16(lo + j), v = load16(hi + j);
      store16(lo + j, add16(u, v, p));
      store16(hi + j, mont_mul16(sub16(u, v, p), load16(w + half + j), p, ni));
    }
  }
}
__attribute__((target("avx512f"))) void inverse_stage_512(uint32_t *x, size_t n, size_t half,
                                                         const uint32_t *w, const prime_field &f) {
  __m512i p = _mm512_set1_epi32(static_cast<int>(f.p)), ni = _mm512_set1_epi32(static_cast<int>(f.neg_inv));
  for (size_t s = 0; s < n; s += 2 * half) {
    uint32_t *lo = x + s, *hi = x + s + half;
    for (size_t j = 0; j < half; j += 2 * lanes) {
      __m512i u = load16(lo + j), v = mont_mul16(load16(hi + j), load16(w + half + j), p, ni);
      store16(lo + j, add16(u, v, p));
      store16(hi + j, sub16(u, v, p));
    }
  }
}
// As pointwise, null y included, but n must be a multiple of 16.
__attribute__((target("avx512f"))) void pointwise_512(uint32_t *x, const uint32_t *y, uint32_t c, size_t n,
                                                     const prime_field &f) {
  __m512i p = _mm512_set1_epi32(static_cast<int>(f.p)), ni = _mm512_set1_epi32(static_cast<int>(f.neg_inv));
  __m512i cc = _mm512_set1_epi32(static_cast<int>(c));
  for (size_t i = 0; i < n; i += 2 * lanes) store16(x + i, mont_mul16(load16(x + i), y ? load16(y + i) : cc, p, ni));
}
// m must be a multiple of 16 here. All three thirds are loaded before any is stored, so the step
// works in place.
__attribute__((target("avx512f"))) void forward_thirds_512(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega,
                                                          const prime_field &f) {
  __m512i p = _mm512_set1_epi32(static_cast<int>(f.p)), ni = _mm512_set1_epi32(static_cast<int>(f.neg_inv));
  __m512i o = _mm512_set1_epi32(static_cast<int>(omega));
  for (size_t j = 0; j < m; j += 2 * lanes) {
    __m512i a = load16(x + j), b = load16(x + m + j), c = load16(x + 2 * m + j), t = load16(w + m + j);
    __m512i d = mont_mul16(sub16(b, c, p), o, p, ni);
    store16(x + j, add16(add16(a, b, p), c, p));
    store16(x + m + j, mont_mul16(add16(sub16(a, c, p), d, p), t, p, ni));
    store16(x + 2 * m + j, mont_mul16(sub16(sub16(a, b, p), d, p), mont_mul16(t, t, p, ni), p, ni));
  }
}
__attribute__((target("avx512f"))) void inverse_thirds_512(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega,
                                                          const prime_field &f) {
  __m512i p = _mm512_set1_epi32(static_cast<int>(f.p)), ni = _mm512_set1_epi32(static_cast<int>(f.neg_inv));
  __m512i o = _mm512_set1_epi32(static_cast<int>(omega));
  for (size_t j = 0; j < m; j += 2 * lanes) {
    __m512i t = load16(w + m + j);
    __m512i a = load16(x + j), b = mont_mul16(load16(x + m + j), t, p, ni);
    __m512i c = mont_mul16(load16(x + 2 * m + j), mont_mul16(t, t, p, ni), p, ni);
    __m512i d = mont_mul16(sub16(b, c, p), o, p, ni);
    store16(x + j, add16(add16(a, b, p), c, p));
    store16(x + m + j, add16(sub16(a, c, p), d, p));
    store16(x + 2 * m + j, sub16(sub16(a, b, p), d, p));
  }
}

// The decimal join's columns (see transform_product) for k in [from, to),
// to - from a multiple of 8 and from >= 3: r[k] := (column k mod B) +
// floor(column k-1 / B), below 3 B, with each quotient estimated in double
// precision (off by at most one for columns below 2^61) and then settled.
namespace {

// The multipliers and the base fill 64-bit lanes, but mul_even reads only their low 32 bits, so
// each multiplier must be below 2^32.
struct join_constants {
  __m512i q0, p0, q1, p1, p2, base;
  __m512d inverse;
};
// Eight values widened to 64-bit lanes.
__attribute__((target("avx512f"))) inline __m512i load_wide(const uint32_t *x) {
  return _mm512_maskz_cvtepu32_epi64(0xff, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(x)));
}
// Column k: x0[k] + Q0 t1[k] + P0 t2[k] + Q1 t1[k-1] + P1 t2[k-1] + P2 t2[k-2].
__attribute__((target("avx512f"))) inline __m512i join_column(const uint32_t *c0, const uint32_t *c1,
                                                             const uint32_t *c2, size_t k, const join_constants &j) {
  __m512i sum = _mm512_add_epi64(load_wide(c0 + k), mul_even(load_wide(c1 + k), j.q0));
  sum = _mm512_add_epi64(sum, mul_even(load_wide(c2 + k), j.p0));
  sum = _mm512_add_epi64(sum, mul_even(load_wide(c1 + k - 1), j.q1));
  sum = _mm512_add_epi64(sum, mul_even(load_wide(c2 + k - 1), j.p1));
  return _mm512_add_epi64(sum, mul_even(load_wide(c2 + k - 2), j.p2));
}
// x = q B + r, q from the double estimate then corrected by one either way.
__attribute__((target("avx512f,avx512dq"))) inline void split_column(__m512i x, const join_constants &j,
                                                                    __m512i *q, __m512i *r) {
  // The unsigned conversions between 64-bit integers and doubles, like the 64-bit low product
  // below, are AVX-512 DQ instructions, so AVX-512 F alone is not enough.
  __m512i e = _mm512_maskz_cvttpd_epu64(0xff, _mm512_mul_pd(_mm512_maskz_cvtepu64_pd(0xff, x), j.inverse));
  // The remainder is computed in exact integer arithmetic and compared as signed, so an estimate
  // one too large shows up as a negative value.
  __m512i rest = _mm512_sub_epi64(x, _mm512_mullo_epi64(e, j.base));
  const __m512i one = _mm512_set1_epi64(1);
  // For x = 2999999999 and an estimate of 3, rest is -1, which becomes quotient 2 and remainder
  // 999999999.
  __mmask8 low = _mm512_cmplt_epi64_mask(rest, _mm512_setzero_si512());
  e = _mm512_mask_sub_epi64(e, low, e, one);
  rest = _mm512_mask_add_epi64(rest, low, rest, j.base);
  // For x = 3000000000 and an estimate of 2, rest is 1000000000, which becomes quotient 3 and
  // remainder 0.
  __mmask8 high = _mm512_cmpge_epi64_mask(rest, j.base);
  *q = _mm512_mask_add_epi64(e, high, e, one);
  *r = _mm512_mask_sub_epi64(rest, high, rest, j.base);
}

}  // namespace

// Each group recomputes column k - 1 instead of carrying quotients over from the group before, so
// a range needs nothing from its neighbours. r must not overlap the inputs, since the next group
// rereads them from k + 5 on. The sums are not fully carried: limbs of r may still be at or above
// the base.
__attribute__((target("avx512f,avx512dq"))) void decimal_columns_512(const uint32_t *c0, const uint32_t *c1,
                                                                    const uint32_t *c2, size_t from, size_t to,
                                                                    const uint64_t digits[5], uint32_t *r) {
  // digits holds Q0, P0, Q1, P1, P2 in that order, with Q the multiplier of t1 and P that of t2.
  const join_constants j{.q0 = _mm512_set1_epi64(static_cast<int64_t>(digits[0])),
                         .p0 = _mm512_set1_epi64(static_cast<int64_t>(digits[1])),
                         .q1 = _mm512_set1_epi64(static_cast<int64_t>(digits[2])),
                         .p1 = _mm512_set1_epi64(static_cast<int64_t>(digits[3])),
                         .p2 = _mm512_set1_epi64(static_cast<int64_t>(digits[4])),
                         .base = _mm512_set1_epi64(1000000000),
                         .inverse = _mm512_set1_pd(1e-9)};
  for (size_t k = from; k < to; k += lanes) {
    __m512i q, low, q_before, unused;
    split_column(join_column(c0, c1, c2, k, j), j, &q, &low);
    split_column(join_column(c0, c1, c2, k - 1, j), j, &q_before, &unused);
    // A sum below 3 10^9 fits in 32 bits, so the narrowing loses nothing.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r + k), _mm512_maskz_cvtepi64_epi32(0xff, _mm512_add_epi64(low, q_before)));
  }
}

// Garner's first two steps: c1 := t1 and c2 := t2 (plain residues), c0
// keeps x0.
__attribute__((target("avx2"))) size_t garner(const uint32_t *c0, uint32_t *c1, uint32_t *c2, size_t len,
                                              uint32_t inv01, uint32_t p0m2, uint32_t inv012, const prime_field &f1,
                                              const prime_field &f2) {
  const __m256i p1 = _mm256_set1_epi32(static_cast<int>(f1.p)), n1 = _mm256_set1_epi32(static_cast<int>(f1.neg_inv));
  const __m256i p2 = _mm256_set1_epi32(static_cast<int>(f2.p)), n2 = _mm256_set1_epi32(static_cast<int>(f2.neg_inv));
  const __m256i i01 = _mm256_set1_epi32(static_cast<int>(inv01)), m02 = _mm256_set1_epi32(static_cast<int>(p0m2));
  const __m256i i012 = _mm256_set1_epi32(static_cast<int>(inv012));
  size_t k = 0;
  for (; k + lanes <= len; k += lanes) {
    __m256i x0 = load8(c0 + k);
    __m256i x0_1 = _mm256_min_epu32(x0, _mm256_sub_epi32(x0, p1));  // x0 < p0 < 2 p1
    __m256i t1 = mont_mul8(sub8(load8(c1 + k), x0_1, p1), i01, p1, n1);
    __m256i x0_2 = _mm256_min_epu32(x0, _mm256_sub_epi32(x0, p2));  // x0 < p0 < 2 p2
    // t1 is reduced mod p1, not p2, but needs no further reduction: m02 below p2 keeps the product
    // within the range mont_mul8 accepts.
    __m256i x01_2 = add8(x0_2, mont_mul8(t1, m02, p2, n2), p2);
    __m256i t2 = mont_mul8(sub8(load8(c2 + k), x01_2, p2), i012, p2, n2);
    store8(c1 + k, t1);
    store8(c2 + k, t2);
  }
  // Returns the count done, len rounded down to a multiple of 8; entries from there on are
  // untouched and left to the caller.
  return k;
}

}  // namespace number::avx2
