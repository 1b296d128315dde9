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

}  // namespace

__attribute__((target("avx2"))) void lazy_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q,
                                                 limb *rem) {
  lazy::divide<rows>(u, m, v, n, q, rem);
}

}  // namespace number::avx2
