// The schoolbook products and squares of schoolbook.cc with AVX2: four
// columns a register, the rows read straight from short operands, and the
// folds and the final carry pass as vector code too; with AVX-512, longer
// operands by blocks of eight columns summed in registers.

#include <immintrin.h>

#include <algorithm>

#include "number/kernels/columns.h"
#include "number/kernels/vector.h"

namespace number::avx2 {

namespace {

constexpr uint64_t dec = decimal_limb_base;

__attribute__((target("avx2"), always_inline)) inline void zero_words_avx2(uint64_t *p, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) _mm256_storeu_si256(reinterpret_cast<__m256i *>(p + i), _mm256_setzero_si256());
  for (; i < n; ++i) p[i] = 0;
}

__attribute__((target("avx2"))) inline __m256i load4(const uint64_t *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
__attribute__((target("avx2"))) inline void store4(uint64_t *p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

__attribute__((target("avx2"), always_inline)) inline void rows4_avx2(const uint64_t *x, size_t L, const uint64_t *y, uint64_t *acc) {
  __m256i y0 = _mm256_set1_epi64x(static_cast<int64_t>(y[0])), y1 = _mm256_set1_epi64x(static_cast<int64_t>(y[1]));
  __m256i y2 = _mm256_set1_epi64x(static_cast<int64_t>(y[2])), y3 = _mm256_set1_epi64x(static_cast<int64_t>(y[3]));
  {  // the first four columns: x below index 0 masked out
    __m256i v1 = _mm256_and_si256(load4(x - 1), _mm256_setr_epi64x(0, -1, -1, -1));
    __m256i v2 = _mm256_and_si256(load4(x - 2), _mm256_setr_epi64x(0, 0, -1, -1));
    __m256i v3 = _mm256_and_si256(load4(x - 3), _mm256_setr_epi64x(0, 0, 0, -1));
    __m256i s = _mm256_add_epi64(_mm256_mul_epu32(load4(x), y0), _mm256_mul_epu32(v1, y1));
    s = _mm256_add_epi64(s, _mm256_add_epi64(_mm256_mul_epu32(v2, y2), _mm256_mul_epu32(v3, y3)));
    store4(acc, _mm256_add_epi64(load4(acc), s));
  }
  for (size_t t = 4; t < L + 3; t += 4) {
    __m256i s = _mm256_add_epi64(_mm256_mul_epu32(load4(x + t), y0), _mm256_mul_epu32(load4(x + t - 1), y1));
    s = _mm256_add_epi64(s, _mm256_add_epi64(_mm256_mul_epu32(load4(x + t - 2), y2),
                                             _mm256_mul_epu32(load4(x + t - 3), y3)));
    store4(acc + t, _mm256_add_epi64(load4(acc + t), s));
  }
}

// x[i .. i + 4) zero-extended to 64 bits, as zero where i + lane is
// outside [0, L) (masked lanes are not read).
__attribute__((target("avx2"), always_inline)) inline __m256i load_limbs(const limb *x, ptrdiff_t i, ptrdiff_t L) {
  if (i >= 0 && i + 4 <= L) return _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i)));
  __m128i pos = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(i)), _mm_setr_epi32(0, 1, 2, 3));
  __m128i mask = _mm_and_si128(_mm_cmpgt_epi32(pos, _mm_set1_epi32(-1)), _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(L)), pos));
  return _mm256_cvtepu32_epi64(_mm_maskload_epi32(reinterpret_cast<const int *>(x) + i, mask));
}

// acc[t] += sum over r < 4 of x[t - r] y[r] for t in [0, L + 3), x read as
// limbs straight from the operand (zero outside [0, L)).
__attribute__((target("avx2"), always_inline)) inline void rows4_limbs_avx2(const limb *x, size_t L, const uint64_t *y, uint64_t *acc) {
  __m256i y0 = _mm256_set1_epi64x(static_cast<int64_t>(y[0])), y1 = _mm256_set1_epi64x(static_cast<int64_t>(y[1]));
  __m256i y2 = _mm256_set1_epi64x(static_cast<int64_t>(y[2])), y3 = _mm256_set1_epi64x(static_cast<int64_t>(y[3]));
  const ptrdiff_t l = static_cast<ptrdiff_t>(L);
  for (ptrdiff_t t = 0; t < l + 3; t += 4) {
    __m256i v0, v1, v2, v3;
    if (t >= 3 && t + 4 <= l) {
      v0 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t)));
      v1 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t - 1)));
      v2 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t - 2)));
      v3 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t - 3)));
    } else {
      v0 = load_limbs(x, t, l), v1 = load_limbs(x, t - 1, l), v2 = load_limbs(x, t - 2, l), v3 = load_limbs(x, t - 3, l);
    }
    __m256i s = _mm256_add_epi64(_mm256_mul_epu32(v0, y0), _mm256_mul_epu32(v1, y1));
    s = _mm256_add_epi64(s, _mm256_add_epi64(_mm256_mul_epu32(v2, y2), _mm256_mul_epu32(v3, y3)));
    store4(acc + t, _mm256_add_epi64(load4(acc + t), s));
  }
}

// The same for limbs with four zeros before them and eight after.
__attribute__((target("avx2"), always_inline)) inline void rows4_padded_avx2(const limb *x, size_t L, const uint64_t *y, uint64_t *acc) {
  __m256i y0 = _mm256_set1_epi64x(static_cast<int64_t>(y[0])), y1 = _mm256_set1_epi64x(static_cast<int64_t>(y[1]));
  __m256i y2 = _mm256_set1_epi64x(static_cast<int64_t>(y[2])), y3 = _mm256_set1_epi64x(static_cast<int64_t>(y[3]));
  for (ptrdiff_t t = 0; t < static_cast<ptrdiff_t>(L) + 3; t += 4) {
    __m256i v0 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t)));
    __m256i v1 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t - 1)));
    __m256i v2 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t - 2)));
    __m256i v3 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + t - 3)));
    __m256i s = _mm256_add_epi64(_mm256_mul_epu32(v0, y0), _mm256_mul_epu32(v1, y1));
    s = _mm256_add_epi64(s, _mm256_add_epi64(_mm256_mul_epu32(v2, y2), _mm256_mul_epu32(v3, y3)));
    store4(acc + t, _mm256_add_epi64(load4(acc + t), s));
  }
}

// [c, h0, h1, h2] from h and the previous vector's carry c (in lane 0).
__attribute__((target("avx2"))) inline __m256i shift_in(__m256i h, __m256i c) {
  return _mm256_blend_epi32(_mm256_permute4x64_epi64(h, 0x90), c, 0x03);
}

// What a vector fold needs of the radix: for a power of two its exponent;
// otherwise the high word's share of floor(2^64 / base), split as qh 2^32 + c
// with qh = floor(2^32 / base), so that qh base stays below 2^32.
struct fold_constants {
  int shift = 0;  // base = 2^shift, or 0
  uint64_t base = 0, qh = 0, c = 0, qh_base = 0;
};
fold_constants make_fold_constants(const limb_radix &radix) {
  fold_constants k{.base = radix.base};
  if ((radix.base & (radix.base - 1)) == 0) {
    k.shift = __builtin_ctz(radix.base);
    return k;
  }
  k.qh = (uint64_t{1} << 32) / radix.base;
  k.c = radix.inverse - (k.qh << 32);
  k.qh_base = k.qh * radix.base;
  return k;
}

// The fold on four columns at once, acc[lo, hi) with hi - lo a multiple of
// 4: a power of two by shift and mask; any other base by the estimate
// h = qh y + (c y >> 32) from the high word y, at most qh + 2 too small.
// Columns end below 2^35 (below 2.5 10^10 for decimal).
__attribute__((target("avx2"), always_inline)) inline void fold_avx2(uint64_t *acc, size_t lo, size_t hi,
                                                                    const fold_constants &k) {
  __m256i carry = _mm256_setzero_si256();
  if (k.shift != 0) {
    const __m256i mask = _mm256_set1_epi64x(static_cast<int64_t>(k.base - 1));
    const __m128i shift = _mm_cvtsi32_si128(k.shift);
    for (size_t i = lo; i < hi; i += 4) {
      __m256i x = load4(acc + i);
      __m256i h = _mm256_srl_epi64(x, shift);
      store4(acc + i, _mm256_add_epi64(_mm256_and_si256(x, mask), shift_in(h, carry)));
      carry = _mm256_permute4x64_epi64(h, 0xff);
    }
  } else {
    const __m256i c = _mm256_set1_epi64x(static_cast<int64_t>(k.c)), qh = _mm256_set1_epi64x(static_cast<int64_t>(k.qh));
    const __m256i bv = _mm256_set1_epi64x(static_cast<int64_t>(k.base)), qhb = _mm256_set1_epi64x(static_cast<int64_t>(k.qh_base));
    for (size_t i = lo; i < hi; i += 4) {
      __m256i x = load4(acc + i);
      __m256i y = _mm256_srli_epi64(x, 32);
      __m256i z = _mm256_srli_epi64(_mm256_mul_epu32(y, c), 32);
      __m256i h = _mm256_add_epi64(_mm256_mul_epu32(y, qh), z);
      __m256i hb = _mm256_add_epi64(_mm256_mul_epu32(y, qhb), _mm256_mul_epu32(z, bv));
      store4(acc + i, _mm256_add_epi64(_mm256_sub_epi64(x, hb), shift_in(h, carry)));
      carry = _mm256_permute4x64_epi64(h, 0xff);
    }
  }
  acc[hi] += static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(carry)));
}

// Decimal only, columns below 2^36: the exact split, x / 10^9 =
// (x / 2^9) / 1953125 by a reciprocal. Columns end below 10^9 + 69.
__attribute__((target("avx2"), always_inline)) inline void split_small_avx2(uint64_t *acc, size_t lo, size_t hi) {
  const __m256i m = _mm256_set1_epi64x(144115189), bv = _mm256_set1_epi64x(dec);  // ceil(2^48 / 1953125)
  __m256i carry = _mm256_setzero_si256();
  for (size_t k = lo; k < hi; k += 4) {
    __m256i x = load4(acc + k);
    __m256i q = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 9), m), 48);
    store4(acc + k, _mm256_add_epi64(_mm256_sub_epi64(x, _mm256_mul_epu32(q, bv)), shift_in(q, carry)));
    carry = _mm256_permute4x64_epi64(q, 0xff);
  }
  acc[hi] += static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(carry)));
}

// Columns below 2 10^9 to limbs: the carries of 0 or 1 found for eight
// lanes at once from the masks of the lanes that make one (x >= 10^9) and
// that pass one on (x == 10^9 - 1). Returns how many limbs it wrote.
__attribute__((target("avx2"), always_inline)) inline size_t carry_out_avx2(const uint64_t *acc, size_t n, limb *r, uint32_t *carry) {
  const __m256i top = _mm256_set1_epi32(static_cast<int>(dec - 1)), bv = _mm256_set1_epi32(static_cast<int>(dec));
  const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256i pack = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  uint32_t c = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i lo = _mm256_permutevar8x32_epi32(load4(acc + i), pack);
    __m256i hi = _mm256_permutevar8x32_epi32(load4(acc + i + 4), pack);
    __m256i s = _mm256_permute2x128_si256(lo, hi, 0x20);
    uint32_t g = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(s, top))));
    uint32_t p = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(s, top))));
    uint32_t y = ((g << 1) | c) + p;
    c = y >> 8;
    __m256i m = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>((y ^ p) & 0xff)), bits);
    __m256i t = _mm256_sub_epi32(s, _mm256_cmpeq_epi32(m, bits));  // + 1 where a carry comes in
    t = _mm256_sub_epi32(t, _mm256_and_si256(_mm256_cmpgt_epi32(t, top), bv));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r + i), t);
  }
  *carry = c;
  return i;
}

size_t round4(size_t n) { return (n + 3) & ~size_t{3}; }

// The unmasked forms of these trip gcc's uninitialised-value warning.
__attribute__((target("avx512f"), always_inline)) inline __m512i mul_512(__m512i x, __m512i y) {
  return _mm512_maskz_mul_epu32(0xff, x, y);
}
__attribute__((target("avx512f"), always_inline)) inline __m512i srl_512(__m512i x, unsigned shift) {
  return _mm512_maskz_srli_epi64(0xff, x, shift);
}

// What columns_512 needs of the radix: 2^32 = q1 base + r1 and 2^64 = q2
// base + r2, q2 in 32-bit halves.
struct split_constants {
  uint64_t q1, r1, q2_high, q2_low, r2;
};
split_constants make_split_constants(const limb_radix &radix) {
  const uint64_t base = radix.base, q2 = ~uint64_t{0} / base, r2 = ~uint64_t{0} % base + 1;  // 2^64 - 1 = q2 base + r2 - 1
  const bool exact = r2 == base;  // base divides 2^64
  return {(uint64_t{1} << 32) / base, (uint64_t{1} << 32) % base, (q2 + exact) >> 32, (q2 + exact) & 0xffffffffu,
          exact ? 0 : r2};
}

// s += the window w times y, put in every lane's low half, which is all
// vpmuludq reads.
__attribute__((target("avx512f"), always_inline)) inline void row_512(__m512i &s, limb y, const uint64_t *w) {
  s = _mm512_add_epi64(s, mul_512(_mm512_load_si512(w), _mm512_set1_epi32(static_cast<int>(y))));
}
// Moves the high halves of the sums s into h.
__attribute__((target("avx512f"), always_inline)) inline void flush_512(__m512i &s, __m512i &h) {
  h = _mm512_add_epi64(h, srl_512(s, 32));
  s = _mm512_and_si512(s, _mm512_set1_epi64(0xffffffff));
}

// xs[8 (8 k + d) + l] := a[8 k + l - d], zero outside a, for k < groups
// (8 groups <= na + 14), through a widened copy w[-8, na + 14).
__attribute__((target("avx512f"))) void widen_windows(const limb *a, size_t na, size_t groups, uint64_t *w, uint64_t *xs) {
  zero_words_avx2(w - 8, 8);
  for (size_t i = 0; i < na; ++i) w[i] = a[i];
  zero_words_avx2(w + na, 14);
  for (size_t k = 0; k < groups; ++k) {
    for (size_t d = 0; d < 8; ++d) {
      _mm512_store_si512(xs + 8 * (8 * k + d), _mm512_loadu_si512(w + 8 * k - d));
    }
  }
}

// A block of eight column sums: s plus h 2^32.
struct block_sums {
  __m512i s, h;
};

// The window a[p .. p + 8) in xs (p >= -7): those starting at 8 k - 7 ..
// 8 k lie at xs[64 k ..) in descending order of their start, so a whole
// group is one run of aligned loads.
__attribute__((target("avx512f"), always_inline)) inline const uint64_t *window(const uint64_t *xs, ptrdiff_t p) {
  return xs + 8 * (16 * ((p + 7) >> 3) - p);
}

// The block at column c over the windows starting at p in [lo, hi] (row c
// - p each), with a fold into h at least every eight rows.
__attribute__((target("avx512f"), always_inline)) inline void block_rows(block_sums &x, const uint64_t *xs, const limb *b, ptrdiff_t c,
                                                                         ptrdiff_t lo, ptrdiff_t hi) {
  ptrdiff_t p = hi;
  for (; p >= lo && (p & 7) != 0; --p) row_512(x.s, b[c - p], window(xs, p));
  flush_512(x.s, x.h);
  for (; p - 7 >= lo; p -= 8) {
    const uint64_t *w = window(xs, p);
    const limb *y = b + (c - p);
    row_512(x.s, y[0], w), row_512(x.s, y[1], w + 8), row_512(x.s, y[2], w + 16), row_512(x.s, y[3], w + 24);
    row_512(x.s, y[4], w + 32), row_512(x.s, y[5], w + 40), row_512(x.s, y[6], w + 48), row_512(x.s, y[7], w + 56);
    flush_512(x.s, x.h);
  }
  for (; p >= lo; --p) row_512(x.s, b[c - p], window(xs, p));
  flush_512(x.s, x.h);
}

// The blocks at c and c + 8 over the same windows: each load serves both.
__attribute__((target("avx512f"), always_inline)) inline void pair_row_512(block_sums &x, block_sums &z, const uint64_t *w, const limb *y) {
  __m512i v = _mm512_load_si512(w);
  x.s = _mm512_add_epi64(x.s, mul_512(v, _mm512_set1_epi32(static_cast<int>(y[0]))));
  z.s = _mm512_add_epi64(z.s, mul_512(v, _mm512_set1_epi32(static_cast<int>(y[8]))));
}
__attribute__((target("avx512f"), always_inline)) inline void pair_rows(block_sums &x, block_sums &z, const uint64_t *xs, const limb *b,
                                                                        ptrdiff_t c, ptrdiff_t lo, ptrdiff_t hi) {
  ptrdiff_t p = hi;
  for (; p >= lo && (p & 7) != 0; --p) pair_row_512(x, z, window(xs, p), b + (c - p));
  flush_512(x.s, x.h), flush_512(z.s, z.h);
  for (; p - 7 >= lo; p -= 8) {
    const uint64_t *w = window(xs, p);
    const limb *y = b + (c - p);
    for (int d = 0; d < 8; ++d) pair_row_512(x, z, w + 8 * d, y + d);
    flush_512(x.s, x.h), flush_512(z.s, z.h);
  }
  for (; p >= lo; --p) pair_row_512(x, z, window(xs, p), b + (c - p));
  flush_512(x.s, x.h), flush_512(z.s, z.h);
}

// split_constants in every lane.
struct split_vectors {
  __m512i q1, r1, q2_high, q2_low, r2;
  __attribute__((target("avx512f"))) explicit split_vectors(const split_constants &k)
      : q1(_mm512_set1_epi64(static_cast<int64_t>(k.q1))), r1(_mm512_set1_epi64(static_cast<int64_t>(k.r1))),
        q2_high(_mm512_set1_epi64(static_cast<int64_t>(k.q2_high))), q2_low(_mm512_set1_epi64(static_cast<int64_t>(k.q2_low))),
        r2(_mm512_set1_epi64(static_cast<int64_t>(k.r2))) {}
};

// Writes a block's columns, a low part plus the carry from the block
// below (carry, lane 7), and leaves its own carries in carry:
// h 2^32 + s = (h1 q2 + h0 q1) base + h1 r2 + h0 r1 + s, h = h1 2^32 + h0.
__attribute__((target("avx512f"), always_inline)) inline void store_block(const block_sums &x, uint64_t *out, __m512i &carry,
                                                                          const split_vectors &k) {
  const __m512i low = _mm512_set1_epi64(0xffffffff);
  __m512i h1 = srl_512(x.h, 32), h0 = _mm512_and_si512(x.h, low);
  __m512i cy = _mm512_add_epi64(_mm512_maskz_slli_epi64(0xff, mul_512(h1, k.q2_high), 32),
                                _mm512_add_epi64(mul_512(h1, k.q2_low), mul_512(h0, k.q1)));
  __m512i v = _mm512_add_epi64(x.s, _mm512_add_epi64(mul_512(h1, k.r2), mul_512(h0, k.r1)));
  _mm512_storeu_si512(out, _mm512_add_epi64(v, _mm512_maskz_alignr_epi64(0xff, cy, carry, 7)));
  carry = cy;
}

// The columns acc[0, round8(na + nb)] of a b, eight at a time with AVX-512,
// as sums of values below the base times it: each block's sums stay in
// registers over every row that reaches them, their high halves moved at
// least every eight rows into a second register without a multiplication,
// and the two turned into a low part and a carry for the next column once.
// So the columns are written once, and nearly all multiplications are the
// rows' own. Row j of the block at t reads the window a[t - j ..), also
// row j + 8 of the block at t + 8, so blocks go in pairs over their common
// windows; xs holds the windows zero-extended (see window()), so that each
// is one aligned load, where a load across cache lines would cost two.
__attribute__((target("avx512f"))) void columns_512(const uint64_t *xs, size_t na, const limb *b, size_t nb,
                                                    uint64_t *acc, const split_constants &k) {
  const ptrdiff_t n = static_cast<ptrdiff_t>(na + nb), ia = static_cast<ptrdiff_t>(na), ib = static_cast<ptrdiff_t>(nb);
  const split_vectors kv(k);
  // The windows the block at c reads: rows j in [0, nb) with a lane of
  // c - j .. c - j + 7 in [0, na).
  auto lo = [&](ptrdiff_t c) { return std::max<ptrdiff_t>(c - ib + 1, -7); };
  auto hi = [&](ptrdiff_t c) { return std::min<ptrdiff_t>(c, ia - 1); };
  __m512i carry = _mm512_setzero_si512();
  ptrdiff_t t = 0;
  for (; t < n; t += 16) {
    block_sums x{_mm512_setzero_si512(), _mm512_setzero_si512()}, z = x;
    if (t + 8 >= n) {  // a last block on its own
      block_rows(x, xs, b, t, lo(t), hi(t));
      store_block(x, acc + t, carry, kv);
      t += 8;
      break;
    }
    // The windows of both blocks, those of the first alone below them, and
    // those of the second alone above them.
    const ptrdiff_t common_lo = lo(t + 8), common_hi = hi(t);
    block_rows(x, xs, b, t, lo(t), std::min(common_hi, common_lo - 1));
    pair_rows(x, z, xs, b, t, common_lo, common_hi);
    block_rows(z, xs, b, t + 8, std::max(common_lo, common_hi + 1), hi(t + 8));
    store_block(x, acc + t, carry, kv);
    store_block(z, acc + t + 8, carry, kv);
  }
  acc[t] = static_cast<uint64_t>(_mm256_extract_epi64(_mm512_maskz_extracti64x4_epi64(0xf, carry, 1), 3));
}

// fold_avx2 and split_small_avx2 for decimal columns eight at a time, on
// acc[0, round8(n)), as the first steps of finish_avx2.
__attribute__((target("avx512f"))) void fold_split_512(uint64_t *acc, size_t n, const fold_constants &k) {
  const size_t hi = (n + 7) & ~size_t{7};
  const __m512i c = _mm512_set1_epi64(static_cast<int64_t>(k.c)), qh = _mm512_set1_epi64(static_cast<int64_t>(k.qh));
  const __m512i bv = _mm512_set1_epi64(static_cast<int64_t>(k.base)), qhb = _mm512_set1_epi64(static_cast<int64_t>(k.qh_base));
  __m512i carry = _mm512_setzero_si512();
  for (size_t i = 0; i < hi; i += 8) {
    __m512i x = _mm512_loadu_si512(acc + i);
    __m512i y = srl_512(x, 32);
    __m512i z = srl_512(mul_512(y, c), 32);
    __m512i h = _mm512_add_epi64(mul_512(y, qh), z);
    __m512i hb = _mm512_add_epi64(mul_512(y, qhb), mul_512(z, bv));
    _mm512_storeu_si512(acc + i, _mm512_add_epi64(_mm512_sub_epi64(x, hb), _mm512_maskz_alignr_epi64(0xff, h, carry, 7)));
    carry = h;
  }
  acc[hi] += static_cast<uint64_t>(_mm256_extract_epi64(_mm512_maskz_extracti64x4_epi64(0xf, carry, 1), 3));
  const __m512i m = _mm512_set1_epi64(144115189);  // ceil(2^48 / 1953125)
  carry = _mm512_setzero_si512();
  for (size_t i = 0; i < hi; i += 8) {
    __m512i x = _mm512_loadu_si512(acc + i);
    __m512i q = srl_512(mul_512(srl_512(x, 9), m), 48);
    _mm512_storeu_si512(acc + i, _mm512_add_epi64(_mm512_sub_epi64(x, mul_512(q, bv)), _mm512_maskz_alignr_epi64(0xff, q, carry, 7)));
    carry = q;
  }
  acc[hi] += static_cast<uint64_t>(_mm256_extract_epi64(_mm512_maskz_extracti64x4_epi64(0xf, carry, 1), 3));
}

// The drivers with the kernels above inlined. The exact carry pass is
// vector code for decimal limbs; other bases take a plain pass over the
// folded columns, a small share of the product's cost.
__attribute__((target("avx2"))) void finish_avx2(uint64_t *acc, size_t n, limb *r, const fold_constants &k) {
  if (k.base == dec && n >= 48 && kernels_use_avx512()) {  // on fewer columns the call costs what it saves
    fold_split_512(acc, n, k);
  } else {
    fold_avx2(acc, 0, round4(n), k);
    if (k.base == dec) split_small_avx2(acc, 0, round4(n));
  }
  if (k.base == dec) {
    uint32_t c32 = 0;
    size_t i = carry_out_avx2(acc, n, r, &c32);
    uint64_t c = c32;
    for (; i < n; ++i) {
      uint64_t t = acc[i] + c;
      c = t >= dec;
      r[i] = static_cast<limb>(c ? t - dec : t);
    }
  } else if (k.shift != 0) {
    uint64_t c = 0;
    for (size_t i = 0; i < n; ++i) {
      c += acc[i];
      r[i] = static_cast<limb>(c & (k.base - 1));
      c >>= k.shift;
    }
  } else {
    limb_radix radix = make_radix(static_cast<uint32_t>(k.base));
    uint64_t c = 0;
    for (size_t i = 0; i < n; ++i) c = radix_divmod(acc[i] + c, radix, &r[i]);
  }
}

}  // namespace

__attribute__((target("avx2"))) void schoolbook(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                                                const limb_radix &radix) {
  const fold_constants k = make_fold_constants(radix);
  // A short operand copied between zero limbs, so that every load of four
  // limbs is a plain one.
  limb padded[4 + 32 + 8];
  if (na > 8 && na <= 32) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(padded), _mm_setzero_si128());
    size_t i = 0;
    for (; i + 4 <= na; i += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(padded + 4 + i), _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i)));
    }
    if (i < na) {  // the last few limbs, without reading past a
      __m128i mask = _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(na - i)), _mm_setr_epi32(0, 1, 2, 3));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(padded + 4 + i), _mm_maskload_epi32(reinterpret_cast<const int *>(a + i), mask));
      i += 4;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(padded + 4 + i), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i *>(padded + 8 + i), _mm_setzero_si128());
  }
  if (na > 32 && kernels_use_avx512()) {
    // Windows start at -7 to na - 1 (block starts are multiples of 8): the
    // aligned group starts 8 k at 0 to na + 6.
    const size_t groups = (na + 14) / 8;
    column_words acc(na + nb + 16, false), x(64 * groups + 8 + na + 22, false);
    uint64_t *xs = x.p + ((64 - reinterpret_cast<uintptr_t>(x.p) % 64) % 64) / 8;
    widen_windows(a, na, groups, xs + 64 * groups + 8, xs);
    columns_512(xs, na, b, nb, acc.p, make_split_constants(radix));
    return finish_avx2(acc.p, na + nb, r, k);
  }
  column_words acc(na + nb + 16, false), x(na <= 32 ? 0 : pad_left + na + pad_right, false);
  zero_words_avx2(acc.p, na + nb + 16);
  uint64_t *xa = x.p + pad_left;
  if (na > 32) {  // the operand widened to 64 bits once, for plain loads
    zero_words_avx2(x.p, pad_left);
    zero_words_avx2(xa + na, pad_right);
    for (size_t i = 0; i < na; ++i) xa[i] = a[i];
  }
  size_t since_fold = 0;
  for (size_t j = 0; j < nb; j += 4) {
    uint64_t y[4] = {b[j], j + 1 < nb ? b[j + 1] : 0, j + 2 < nb ? b[j + 2] : 0, j + 3 < nb ? b[j + 3] : 0};
    if (since_fold == rows_per_fold) {
      fold_avx2(acc.p, j - rows_per_fold, j - rows_per_fold + round4(na + 3 + rows_per_fold), k);
      since_fold = 0;
    }
    if (na <= 8) rows4_limbs_avx2(a, na, y, acc.p + j);  // nothing stored to wait for
    else if (na <= 32) rows4_padded_avx2(padded + 4, na, y, acc.p + j);
    else rows4_avx2(xa, na, y, acc.p + j);
    since_fold += 4;
  }
  finish_avx2(acc.p, na + nb, r, k);
}

__attribute__((target("avx2"))) void square(const limb *a, size_t n, limb *r, const limb_radix &radix) {
  // The column blocks' full product beats the rows' half one there.
  if (n > 32 && kernels_use_avx512()) return schoolbook(a, n, a, n, r, radix);
  const fold_constants k = make_fold_constants(radix);
  column_words acc(2 * n + 16, false);
  zero_words_avx2(acc.p, 2 * n + 16);
  size_t since_fold = 0;
  for (size_t j = 0; j < n; j += 4) {
    const uint64_t y[4] = {a[j], j + 1 < n ? a[j + 1] : 0, j + 2 < n ? a[j + 2] : 0, j + 3 < n ? a[j + 3] : 0};
    if (since_fold == rows_per_fold) {
      size_t lo = 2 * (j - rows_per_fold);
      fold_avx2(acc.p, lo, lo + round4(j + n + 3 - lo), k);
      since_fold = 0;
    }
    uint64_t *c = acc.p + 2 * j;
    c[1] += y[0] * y[1];
    c[2] += y[0] * y[2];
    c[3] += y[0] * y[3] + y[1] * y[2];
    c[4] += y[1] * y[3];
    c[5] += y[2] * y[3];
    if (j + 4 < n) rows4_limbs_avx2(a + j + 4, n - j - 4, y, acc.p + 2 * j + 4);
    since_fold += 4;
  }
  fold_avx2(acc.p, 0, round4(2 * n), k);
  for (size_t i = 0; i < n; ++i) {
    acc.p[2 * i] = 2 * acc.p[2 * i] + uint64_t{a[i]} * a[i];
    acc.p[2 * i + 1] *= 2;
  }
  finish_avx2(acc.p, 2 * n, r, k);
}

}  // namespace number::avx2
