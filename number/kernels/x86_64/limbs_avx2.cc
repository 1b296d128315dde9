// Limb addition, subtraction and small multiples on eight limbs at a
// time with AVX2 (on sixteen with AVX-512 where the processor has it), and
// the processor checks for every vector kernel.

#include <immintrin.h>

#include "number/kernels/vector.h"

namespace number::avx2 {

namespace {

// Eight limbs at a time: the lane sums s, the lanes that generate a carry
// (s >= base) and those that pass one on (s == base - 1) as bit masks G and
// P; then ((G << 1 | carry) + P) ^ P has a bit set at every lane a carry
// reaches, as in binary addition. The same for borrows.
__attribute__((target("avx2"))) inline __m256i lane_bits(uint32_t mask) {
  const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  __m256i m = _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(mask)), bits);
  return _mm256_srli_epi32(_mm256_cmpeq_epi32(m, bits), 31);  // 0 or 1 a lane
}

}  // namespace

bool supported() { return __builtin_cpu_supports("avx2"); }
bool supported_512() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}

__attribute__((target("avx2"))) limb add(const limb *a, const limb *b, size_t n, limb *r, limb base, limb carry,
                                         size_t *done) {
  const __m256i top = _mm256_set1_epi32(static_cast<int>(base - 1)), bv = _mm256_set1_epi32(static_cast<int>(base));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + i)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + i)));
    uint32_t g = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(s, top))));
    uint32_t p = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(s, top))));
    uint32_t y = ((g << 1) | carry) + p;
    carry = y >> 8;
    __m256i t = _mm256_add_epi32(s, lane_bits((y ^ p) & 0xff));
    t = _mm256_sub_epi32(t, _mm256_and_si256(_mm256_cmpgt_epi32(t, top), bv));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r + i), t);
  }
  *done = i;
  return carry;
}

__attribute__((target("avx2"))) limb sub(const limb *a, const limb *b, size_t n, limb *r, limb base, limb borrow,
                                         size_t *done) {
  const __m256i zero = _mm256_setzero_si256(), bv = _mm256_set1_epi32(static_cast<int>(base));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + i)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + i)));
    uint32_t g = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(s)));  // s < 0
    uint32_t p = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(s, zero))));
    uint32_t y = ((g << 1) | borrow) + p;
    borrow = y >> 8;
    __m256i t = _mm256_sub_epi32(s, lane_bits((y ^ p) & 0xff));
    t = _mm256_add_epi32(t, _mm256_and_si256(_mm256_cmpgt_epi32(zero, t), bv));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r + i), t);
  }
  *done = i;
  return borrow;
}

// a[0, n) * m + high, eight limbs at a time: the products split
// independently, the low part plus the high part of the limb below (below
// 2 base), and the carries of 0 or 1 found from the masks of the lanes
// that make and pass one. Returns how many limbs it did; *high and *carry
// are what the next limb gets.
__attribute__((target("avx2"))) size_t mul_small(const limb *a, size_t n, limb m, limb *r, uint64_t *high,
                                                 uint32_t *carry, const limb_radix &radix) {
  const __m256i mv = _mm256_set1_epi32(static_cast<int>(m));
  const __m256i mp = _mm256_set1_epi64x(scaled_reciprocal(m, radix));
  const __m256i bv = _mm256_set1_epi32(static_cast<int>(radix.base));
  const __m256i top = _mm256_set1_epi32(static_cast<int>(radix.base - 1));
  const __m256i up = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);  // lane i takes lane i - 1
  __m256i q_prev = _mm256_set1_epi32(static_cast<int>(*high));
  uint32_t cin = *carry;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + i));
    __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, mp), 32);
    __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), mp);
    __m256i q = _mm256_blend_epi32(even, odd, 0xaa);
    __m256i l = _mm256_sub_epi32(_mm256_mullo_epi32(x, mv), _mm256_mullo_epi32(q, bv));
    __m256i over = _mm256_cmpgt_epi32(l, top);
    l = _mm256_sub_epi32(l, _mm256_and_si256(over, bv));
    q = _mm256_sub_epi32(q, over);
    __m256i s = _mm256_add_epi32(l, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(q, up), q_prev, 0x01));
    q_prev = _mm256_permutevar8x32_epi32(q, _mm256_set1_epi32(7));
    uint32_t g = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(s, top))));
    uint32_t e = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(s, top))));
    uint32_t y = ((g << 1) | cin) + e;
    cin = y >> 8;
    __m256i t = _mm256_add_epi32(s, lane_bits((y ^ e) & 0xff));
    t = _mm256_sub_epi32(t, _mm256_and_si256(_mm256_cmpgt_epi32(t, top), bv));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r + i), t);
  }
  *high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(q_prev)));
  *carry = cin;
  return i;
}

// Zero-masked forms of the 512-bit shifts, permutes and products: gcc's plain
// ones trip its own uninitialised-value warnings.
__attribute__((target("avx512f"), always_inline)) inline __m512i srli512(__m512i x, unsigned k) {
  return _mm512_maskz_srli_epi64(0xff, x, k);
}
__attribute__((target("avx512f"), always_inline)) inline __m512i permute512(__m512i index, __m512i x) {
  return _mm512_maskz_permutexvar_epi32(0xffff, index, x);
}
__attribute__((target("avx512f"), always_inline)) inline __m512i mul512(__m512i x, __m512i y) {
  return _mm512_maskz_mul_epu32(0xff, x, y);
}

// add and sub on sixteen lanes, the masks straight from the comparisons.
__attribute__((target("avx512f"))) limb add_512(const limb *a, const limb *b, size_t n, limb *r, limb base,
                                                limb carry, size_t *done) {
  const __m512i top = _mm512_set1_epi32(static_cast<int>(base - 1)), bv = _mm512_set1_epi32(static_cast<int>(base));
  const __m512i one = _mm512_set1_epi32(1);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512i s = _mm512_add_epi32(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i));
    uint32_t g = _mm512_cmpgt_epu32_mask(s, top), p = _mm512_cmpeq_epu32_mask(s, top);
    uint32_t y = ((g << 1) | carry) + p;
    carry = y >> 16;
    __m512i t = _mm512_mask_add_epi32(s, static_cast<__mmask16>(y ^ p), s, one);
    t = _mm512_mask_sub_epi32(t, _mm512_cmpgt_epu32_mask(t, top), t, bv);
    _mm512_storeu_si512(r + i, t);
  }
  *done = i;
  return carry;
}

__attribute__((target("avx512f"))) limb sub_512(const limb *a, const limb *b, size_t n, limb *r, limb base,
                                                limb borrow, size_t *done) {
  const __m512i zero = _mm512_setzero_si512(), bv = _mm512_set1_epi32(static_cast<int>(base));
  const __m512i one = _mm512_set1_epi32(1);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512i s = _mm512_sub_epi32(_mm512_loadu_si512(a + i), _mm512_loadu_si512(b + i));
    uint32_t g = _mm512_cmplt_epi32_mask(s, zero), p = _mm512_cmpeq_epi32_mask(s, zero);
    uint32_t y = ((g << 1) | borrow) + p;
    borrow = y >> 16;
    __m512i t = _mm512_mask_sub_epi32(s, static_cast<__mmask16>(y ^ p), s, one);
    t = _mm512_mask_add_epi32(t, _mm512_cmplt_epi32_mask(t, zero), t, bv);
    _mm512_storeu_si512(r + i, t);
  }
  *done = i;
  return borrow;
}

// mul_small on sixteen lanes, whose masks need no moving out of the vector
// unit.
__attribute__((target("avx512f"))) size_t mul_small_512(const limb *a, size_t n, limb m, limb *r, uint64_t *high,
                                                        uint32_t *carry, const limb_radix &radix) {
  const __m512i mv = _mm512_set1_epi32(static_cast<int>(m));
  const __m512i mp = _mm512_set1_epi64(scaled_reciprocal(m, radix));
  const __m512i bv = _mm512_set1_epi32(static_cast<int>(radix.base)), one = _mm512_set1_epi32(1);
  const __m512i top = _mm512_set1_epi32(static_cast<int>(radix.base - 1));
  const __m512i up = _mm512_setr_epi32(15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);  // lane i takes i - 1
  const __m512i last = _mm512_set1_epi32(15);
  __m512i q_prev = _mm512_set1_epi32(static_cast<int>(*high));
  uint32_t cin = *carry;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512i x = _mm512_loadu_si512(a + i);
    __m512i even = srli512(mul512(x, mp), 32);
    __m512i odd = mul512(srli512(x, 32), mp);
    __m512i q = _mm512_mask_blend_epi32(0xaaaa, even, odd);
    __m512i l = _mm512_sub_epi32(_mm512_mullo_epi32(x, mv), _mm512_mullo_epi32(q, bv));
    __mmask16 over = _mm512_cmpgt_epu32_mask(l, top);
    l = _mm512_mask_sub_epi32(l, over, l, bv);
    q = _mm512_mask_add_epi32(q, over, q, one);
    __m512i s = _mm512_add_epi32(l, _mm512_mask_blend_epi32(0x0001, permute512(up, q), q_prev));
    q_prev = permute512(last, q);
    uint32_t g = _mm512_cmpgt_epu32_mask(s, top), e = _mm512_cmpeq_epu32_mask(s, top);
    uint32_t y = ((g << 1) | cin) + e;
    cin = y >> 16;
    __m512i t = _mm512_mask_add_epi32(s, static_cast<__mmask16>(y ^ e), s, one);
    t = _mm512_mask_sub_epi32(t, _mm512_cmpgt_epu32_mask(t, top), t, bv);
    _mm512_storeu_si512(r + i, t);
  }
  uint32_t lanes[16];  // all alike
  _mm512_storeu_si512(lanes, q_prev);
  *high = lanes[0];
  *carry = cin;
  return i;
}

}  // namespace number::avx2
