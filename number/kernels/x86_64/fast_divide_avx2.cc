// The long division of lazy_divide.h with its passes over the remainder's
// rows on four limbs at a time with AVX2.

#include <immintrin.h>

#include "number/kernels/lazy_divide.h"
#include "number/kernels/vector.h"

namespace number::avx2 {

namespace {

using lazy::base;

// The high word of each lane, sign-extended: x >> 32.
__attribute__((target("avx2"))) inline __m256i high_signed(__m256i x) {
  return _mm256_blend_epi32(_mm256_srli_epi64(x, 32), _mm256_srai_epi32(x, 31), 0xaa);
}

// The passes of lazy::divide four limbs at a time.
struct rows {
  static constexpr size_t reach = 4, align = 1;
  // lazy::submul at w + j, on the grid of four limbs from w, so that each
  // load meets one store of the row before whole (a load across two stores
  // waits for them to leave the store buffer); writes (unchanged) from
  // w[j - 3] up to w[j + n + 3], reads v from v[-4].
  __attribute__((target("avx2"))) static void submul(int64_t *w, size_t j, const int64_t *v, size_t n, int64_t q1,
                                                     int64_t q2) {
    __m256i a = _mm256_set1_epi64x(q1), c = _mm256_set1_epi64x(q2);
    const size_t s = j & ~size_t{3};
    v -= j - s;
    for (size_t i = 0; s + i <= j + n; i += 4) {
      __m256i *p = reinterpret_cast<__m256i *>(w + s + i);
      __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + i));
      __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + i - 1));
      __m256i t = _mm256_add_epi64(_mm256_mul_epi32(v0, a), _mm256_mul_epi32(v1, c));
      _mm256_storeu_si256(p, _mm256_sub_epi64(_mm256_loadu_si256(p), t));
    }
  }

  // lazy::normalize.
  __attribute__((target("avx2"))) static void normalize(int64_t *w, size_t lo, size_t hi) {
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
    lazy::normalize(w, k, hi, _mm_cvtsi128_si64(_mm256_castsi256_si128(carry)));
  }
};

// 512-bit operations in their zero-masked forms with every lane kept: the
// plain ones leave a compiler warning about their undefined pass-through.
#define NUMBER_ROWS_512 __attribute__((target("avx512f"), always_inline)) inline
NUMBER_ROWS_512 __m512i mul_signed(__m512i x, __m512i y) { return _mm512_maskz_mul_epi32(0xff, x, y); }
NUMBER_ROWS_512 __m512i shift_up(__m512i x, unsigned n) { return _mm512_maskz_slli_epi64(0xff, x, n); }
NUMBER_ROWS_512 __m512i shift_down_signed(__m512i x, unsigned n) { return _mm512_maskz_srai_epi64(0xff, x, n); }
// Lanes l + 8 - d of (here, below): the eight from d lanes below here's.
template <int d>
NUMBER_ROWS_512 __m512i lanes_from_below(__m512i here, __m512i below) {
  if constexpr (d == 0) return here;
  else return _mm512_maskz_alignr_epi64(0xff, here, below, 8 - d);
}

// The same with the rows eight limbs at a time, with AVX-512, w and v
// aligned to whole vectors: the row's limbs of v at w + s + i come from two
// aligned loads of v (one kept from the chunk before) by lane shifts, as an
// unaligned load would straddle two cache lines.
struct rows_512 : rows {
  static constexpr size_t reach = 16, align = 8;
  // Rows at w + s + i, i a multiple of 8, for v moved up by d = j - s.
  template <int d>
  __attribute__((target("avx512f"), always_inline)) static inline void submul_at(int64_t *w, size_t s, size_t end,
                                                                                const int64_t *v, __m512i a,
                                                                                __m512i c) {
    __m512i before = _mm512_setzero_si512();  // v[i - 8, i), zeros below v
    for (size_t i = 0; s + i <= end; i += 8) {
      __m512i here = _mm512_load_si512(v + i);
      // v[i - d + l] and v[i - d - 1 + l]
      __m512i v0 = lanes_from_below<d>(here, before), v1 = lanes_from_below<d + 1>(here, before);
      int64_t *p = w + s + i;
      __m512i t = _mm512_add_epi64(mul_signed(v0, a), mul_signed(v1, c));
      _mm512_store_si512(p, _mm512_sub_epi64(_mm512_load_si512(p), t));
      before = here;
    }
  }
  // lazy::normalize eight limbs at a time, from lo down to the grid (the
  // limbs below the rows' lowest are the dividend's, below 2^32, and stay
  // as they are).
  __attribute__((target("avx512f"))) static void normalize(int64_t *w, size_t lo, size_t hi) {
    const __m512i c = _mm512_set1_epi64(1266874889), bv = _mm512_set1_epi64(base);
    __m512i before = _mm512_setzero_si512();  // the last chunk's multiples of the base
    size_t k = lo & ~size_t{7};
    for (; k + 8 <= hi; k += 8) {
      int64_t *p = w + k;
      __m512i x = _mm512_load_si512(p);
      __m512i y = shift_down_signed(x, 32);
      __m512i z = shift_down_signed(mul_signed(y, c), 32);
      __m512i h = _mm512_add_epi64(shift_up(y, 2), z);
      __m512i hb = _mm512_add_epi64(shift_up(mul_signed(y, bv), 2), mul_signed(z, bv));
      __m512i shifted = lanes_from_below<1>(h, before);
      _mm512_store_si512(p, _mm512_add_epi64(_mm512_sub_epi64(x, hb), shifted));
      before = h;
    }
    alignas(64) int64_t last[8];
    _mm512_store_si512(last, before);
    lazy::normalize(w, k, hi, last[7]);
  }
  // rows::submul on the grid of eight limbs: writes (unchanged) from
  // w[j - 7] up to w[j + n + 7], reads v up to v[n + 14].
  __attribute__((target("avx512f"))) static void submul(int64_t *w, size_t j, const int64_t *v, size_t n,
                                                        int64_t q1, int64_t q2) {
    __m512i a = _mm512_set1_epi64(q1), c = _mm512_set1_epi64(q2);
    const size_t s = j & ~size_t{7};
    switch (j - s) {  // (j is even: quotient limbs come in pairs below an odd top one)
      case 0: return submul_at<0>(w, s, j + n, v, a, c);
      case 2: return submul_at<2>(w, s, j + n, v, a, c);
      case 4: return submul_at<4>(w, s, j + n, v, a, c);
      default: return submul_at<6>(w, s, j + n, v, a, c);
    }
  }
};

// From this many divisor limbs the 512-bit rows are faster (measured: at
// 12 limbs slower, at 28 and 112 faster).
constexpr size_t rows_512_from = 24;

__attribute__((target("avx2,avx512f"))) void lazy_divide_512(const limb *u, size_t m, const limb *v, size_t n,
                                                             limb *q, limb *rem) {
  lazy::divide<rows_512>(u, m, v, n, q, rem);
}

}  // namespace

__attribute__((target("avx2"))) void lazy_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q,
                                                 limb *rem) {
  if (n >= rows_512_from && kernels_use_avx512()) return lazy_divide_512(u, m, v, n, q, rem);
  lazy::divide<rows>(u, m, v, n, q, rem);
}

}  // namespace number::avx2
