// The products by columns of schoolbook_small.cc with AVX-512: sixteen
// columns at a time, each summed whole in 64 bits (the shorter operand has
// at most sixteen limbs, so no column needs a fold), then split into limbs
// exactly: a quotient by the base from a floating-point estimate, a second
// exact split of what is left, and a carry of 0 or 1 found for all sixteen
// limbs at once from bit masks. Products of 8 to 32 limbs with at most 16
// in each operand have a kernel of their own below, which multiplies only
// the rows that reach each register of columns and stores exactly the
// product's limbs, with no mask: a masked store holds up any later load of
// the bytes it spans.

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <utility>

#include "number/kernels/vector.h"

namespace number::avx2 {

namespace {

constexpr uint64_t dec = decimal_limb_base;

#define NUMBER_COLUMNS_TARGET __attribute__((target("avx512f,avx512dq,avx512vl"), always_inline)) inline

// 0, 1, ..., 31: sixteen consecutive indexes from any start up to 16.
alignas(64) constexpr int lane_index[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Zero-masked forms of the 512-bit operations whose plain intrinsics trip
// gcc's uninitialised-value warning.
NUMBER_COLUMNS_TARGET __m512i mul_low(__m512i x, __m512i y) { return _mm512_maskz_mul_epu32(0xff, x, y); }
NUMBER_COLUMNS_TARGET __m512i shift_right(__m512i x, unsigned n) { return _mm512_maskz_srli_epi64(0xff, x, n); }
// [the lower register's top lane, x's lanes but its top one]
NUMBER_COLUMNS_TARGET __m512i lane_up(__m512i x, __m512i lower) { return _mm512_maskz_alignr_epi64(0xff, x, lower, 7); }

NUMBER_COLUMNS_TARGET __m512i indexes_from(size_t start) {
  return _mm512_loadu_si512(lane_index + start);
}

// The limbs a[0, n) for 1 <= n <= 16 in the low lanes, zeros above, read
// without touching memory beside a: a load that reaches past the operand,
// even masked, waits on any store to the bytes it passes, and the last
// product may have been stored there. Two loads of w limbs, from the
// start and up to the end, overlap or meet; the permutation puts the
// second one's limbs after the first one's.
NUMBER_COLUMNS_TARGET __m512i load_limbs(const limb *a, size_t n) {
  if (n == 16) return _mm512_loadu_si512(a);
  __m512i pair;
  int w;
  if (n >= 8) {
    w = 8;
    pair = _mm512_maskz_inserti64x4(0xff, _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a))),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + n - 8)), 1);
  } else if (n >= 4) {
    w = 4;
    pair = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a)));
    pair = _mm512_inserti32x4(pair, _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + n - 4)), 1);
  } else if (n >= 2) {
    w = 2;
    pair = _mm512_castsi128_si512(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(a)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i *>(a + n - 2))));
  } else {
    return _mm512_maskz_mov_epi32(1, _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(a[0]))));
  }
  // lane l < w: l; lane l >= w: 2w + l - n, in the second load
  __m512i index = indexes_from(0);
  index = _mm512_mask_add_epi32(index, static_cast<__mmask16>(0xffff << w), index, _mm512_set1_epi32(2 * w - static_cast<int>(n)));
  return _mm512_maskz_permutexvar_epi32(static_cast<__mmask16>((1u << n) - 1), index, pair);
}

// The operand in two registers of sixteen limbs, zero past na: rows are
// cut from them by permutations.
struct operand_lanes {
  __m512i low, high;  // a[0, 16) and a[16, 32)
};
NUMBER_COLUMNS_TARGET operand_lanes load_operand(const limb *a, size_t na) {
  operand_lanes p{load_limbs(a, na < 16 ? na : 16), _mm512_setzero_si512()};
  if (na > 16) {  // the last sixteen limbs, moved down to the register's start
    __m512i last = _mm512_loadu_si512(a + na - 16);
    p.high = _mm512_maskz_permutexvar_epi32(static_cast<__mmask16>((1u << (na - 16)) - 1), indexes_from(32 - na), last);
  }
  return p;
}

// The sixteen columns c = k .. k + 15 of sum over j of a[c - j] b[j], the
// even ones and the odd ones in a register of eight each: the product of
// 64-bit lanes takes the low limb of each, so a row of sixteen limbs from
// k - j gives the even columns as it is and the odd ones shifted by a limb.
struct column_sums {
  __m512i even, odd;
};

// x += the rows j of [first, last), cut from the 32 lanes low:high at
// start - j; b has nb limbs. A row's odd limbs are the even ones of the row before it, one
// limb further up a.
NUMBER_COLUMNS_TARGET void add_rows(column_sums *x, __m512i low, __m512i high, size_t start, const limb *b,
                                    size_t nb, size_t first, size_t last) {
  if (first >= last) return;
  __m512i up = _mm512_permutex2var_epi32(low, indexes_from(start - first + 1), high);
#pragma GCC unroll 16
  for (size_t j = first; j < last; ++j) {
    __m512i v = _mm512_permutex2var_epi32(low, indexes_from(start - j), high);
    limb m = j < nb ? b[j] : 0;  // the class's rows past b multiply by 0
    __m512i y = _mm512_set1_epi32(static_cast<int>(m));
    x->even = _mm512_add_epi64(x->even, mul_low(v, y));
    x->odd = _mm512_add_epi64(x->odd, mul_low(up, y));
    up = v;
  }
}

// The columns k .. k + 15 for a of up to na limbs and rows j < rows: the
// rows whose first limb k - j is 16 or above come from a's high lanes
// beside zeros, those from 0 to 15 from both, those below 0 from zeros
// beside its low lanes, in three loops.
NUMBER_COLUMNS_TARGET column_sums sum_columns(const operand_lanes &a, size_t na, const limb *b, size_t nb,
                                              size_t rows, size_t k) {
  const __m512i zero = _mm512_setzero_si512();
  column_sums x{zero, zero};
  size_t first = k + 1 > na ? k + 1 - na : 0, end = k + 16 < rows ? k + 16 : rows;
  size_t high_end = std::clamp(k >= 15 ? k - 15 : 0, first, end), low_end = std::clamp(k + 1, high_end, end);
  add_rows(&x, a.high, zero, k - 16, b, nb, first, high_end);
  add_rows(&x, a.low, a.high, k, b, nb, high_end, low_end);
  add_rows(&x, zero, a.low, k + 16, b, nb, low_end, end);
  return x;
}

// Column sums x (below 2^64) as x = q B + r: q from floor(x / B - 1/2) in
// doubles, off by at most 1e-5, so q is the quotient or one less and r is
// below 2B.
NUMBER_COLUMNS_TARGET __m512i split_high(__m512i x, __m512i *r) {
  __m512d y = _mm512_fmadd_pd(_mm512_cvtepu64_pd(x), _mm512_set1_pd(1e-9), _mm512_set1_pd(-0.5));
  __m512i q = _mm512_cvttpd_epi64(y);  // y > -1: truncation gives 0 there
  *r = _mm512_sub_epi64(x, _mm512_mullo_epi64(q, _mm512_set1_epi64(dec)));
  return q;
}

// s = c B + t exactly for s below 2^36: s / 10^9 = (s / 2^9) / 1953125 by
// ceil(2^48 / 1953125).
NUMBER_COLUMNS_TARGET __m512i split_low(__m512i s, __m512i *t) {
  __m512i c = shift_right(mul_low(shift_right(s, 9), _mm512_set1_epi64(144115189)), 48);
  *t = _mm512_sub_epi64(s, mul_low(c, _mm512_set1_epi64(dec)));
  return c;
}

// What passes from one register of columns to the next: the top odd
// column's high parts and the carry out of the limbs.
struct split_state {
  __m512i q, c;
  unsigned carry;
};

// Sixteen columns to sixteen limbs, in order. With x = q B + r, s = r + the
// lower column's q stays below 2^36; with s = c B + t, u = t + the lower
// column's c is below B + 20, so the carries between limbs are 0 or 1: as
// in binary addition, the limbs that make one (u >= B) and those that pass
// one on (u == B - 1) as bit masks G and P give ((G << 1 | carry) + P) ^ P,
// set at every limb a carry reaches.
NUMBER_COLUMNS_TARGET __m512i split_columns(column_sums x, split_state *st) {
  __m512i re, ro, te, to;
  __m512i qe = split_high(x.even, &re), qo = split_high(x.odd, &ro);
  __m512i ce = split_low(_mm512_add_epi64(re, lane_up(qo, st->q)), &te);
  __m512i co = split_low(_mm512_add_epi64(ro, qe), &to);
  __m512i ue = _mm512_add_epi64(te, lane_up(co, st->c)), uo = _mm512_add_epi64(to, ce);
  st->q = qo;
  st->c = co;
  __m512i u = _mm512_or_si512(ue, _mm512_maskz_slli_epi64(0xff, uo, 32));  // limbs k + 2i and k + 2i + 1 side by side
  const __m512i top = _mm512_set1_epi32(static_cast<int>(dec - 1));
  unsigned g = _mm512_cmpgt_epu32_mask(u, top), p = _mm512_cmpeq_epu32_mask(u, top);
  unsigned sum = ((g << 1) | st->carry) + p;
  st->carry = sum >> 16;
  u = _mm512_mask_add_epi32(u, static_cast<__mmask16>(sum ^ p), u, _mm512_set1_epi32(1));
  return _mm512_mask_sub_epi32(u, _mm512_cmpgt_epu32_mask(u, top), u, _mm512_set1_epi32(static_cast<int>(dec)));
}

#undef NUMBER_COLUMNS_TARGET

// The product for operands of up to na_class and nb_class limbs (multiples
// of four): a's lanes are zero past its limbs and the rows past b's take 0
// for their limb, so the rows of the class run whole, unrolled.
template <size_t na_class, size_t nb_class>
__attribute__((target("avx512f,avx512dq,avx512vl"))) void columns_class(const limb *a, size_t na, const limb *b,
                                                                        size_t nb, limb *r) {
  const size_t n = na + nb;
  const operand_lanes lanes = load_operand(a, na);
  split_state st{.q = _mm512_setzero_si512(), .c = _mm512_setzero_si512(), .carry = 0};
#pragma GCC unroll 3
  for (size_t k = 0; k < na_class + nb_class; k += 16) {
    __m512i u = split_columns(sum_columns(lanes, na_class, b, nb, nb_class, k), &st);
    if (k + 16 <= n) _mm512_storeu_si512(r + k, u);
    else if (k < n) _mm512_mask_storeu_epi32(r + k, static_cast<__mmask16>((1u << (n - k)) - 1), u);
  }
}

// --- Products of 8 to 32 limbs, written in place ---------------------------
// One column to a 64-bit lane, eight columns a register: a row j adds a's
// limbs from 8k - j on, b[j] times, to the register k of columns 8k ..
// 8k + 7, and only to the registers it reaches. a's limbs sit zero-extended in
// two registers, so every such window is one lane shift of them.

#define NUMBER_COLUMNS_TARGET __attribute__((target("avx512f,avx512dq,avx512vl"), always_inline)) inline

// a[w, w + 8), zero outside a[0, 16) = lo:hi.
template <int w>
NUMBER_COLUMNS_TARGET __m512i window(__m512i lo, __m512i hi) {
  const __m512i zero = _mm512_setzero_si512();
  if constexpr (w <= -8 || w >= 16) return zero;
  else if constexpr (w < 0) return _mm512_maskz_alignr_epi64(0xff, lo, zero, 8 + w);
  else if constexpr (w == 0) return lo;
  else if constexpr (w < 8) return _mm512_maskz_alignr_epi64(0xff, hi, lo, w);
  else if constexpr (w == 8) return hi;
  else return _mm512_maskz_alignr_epi64(0xff, zero, hi, w - 8);
}

// x[k] += the row j of a class of na_class limbs of a, if it reaches the
// register's columns. For a square, lo:hi hold 2a and the row takes only
// the products a[i] a[j] with i > j, in the lanes 8k + l - j > j.
template <size_t na_class, size_t j, size_t k, bool square>
NUMBER_COLUMNS_TARGET void add_to(__m512i *x, __m512i lo, __m512i hi, __m512i y) {
  constexpr int w = static_cast<int>(8 * k) - static_cast<int>(j), first = square ? 1 - w + static_cast<int>(j) : 0;
  if constexpr (first < 8 && w + 8 > 0 && w < static_cast<int>(na_class)) {
    constexpr __mmask8 lanes = first <= 0 ? 0xff : static_cast<__mmask8>(0xff << first);
    x[k] = _mm512_add_epi64(x[k], _mm512_maskz_mul_epu32(lanes, window<w>(lo, hi), y));
  }
}

// The row j; rows past nb (only the class's last three can be) multiply by 0.
template <size_t na_class, size_t nb_class, bool square, size_t j, size_t... k>
NUMBER_COLUMNS_TARGET void add_row(__m512i *x, __m512i lo, __m512i hi, const limb *b, size_t nb,
                                   std::index_sequence<k...>) {
  limb m = j + 3 < nb_class || j < nb ? b[j] : 0;
  __m512i y = _mm512_set1_epi32(static_cast<int>(m));
  (add_to<na_class, j, k, square>(x, lo, hi, y), ...);
}

template <size_t na_class, size_t nb_class, bool square, size_t regs, size_t... j>
NUMBER_COLUMNS_TARGET void add_rows_exact(__m512i *x, __m512i lo, __m512i hi, const limb *b, size_t nb,
                                          std::index_sequence<j...>) {
  (add_row<na_class, nb_class, square, j>(x, lo, hi, b, nb, std::make_index_sequence<regs>()), ...);
}

#undef NUMBER_COLUMNS_TARGET

// r[0, count) for count from 8 to 32, na in (na_class - 4, na_class], nb
// likewise: whole registers of sixteen limbs, or of eight up to 16. The
// registers of columns split as split_columns does, into limbs below
// B + 17 that take no carry in the common case that none is B - 1 or more;
// the rare rest goes through one pass of carries.
// A square (b == a) sums each product a[i] a[j] of i > j once, doubled,
// and adds the squares a[j]^2 at the columns 2j: a column still holds at
// most sixteen products' worth.
template <size_t na_class, size_t nb_class, bool square>
__attribute__((target("avx512f,avx512dq,avx512vl"))) limb exact_class(const limb *a, size_t na, const limb *b,
                                                                       size_t nb, limb *r, size_t count) {
  constexpr size_t regs = (na_class + nb_class + 7) / 8;
  const __m512i zero = _mm512_setzero_si512();
  __m512i a16 = load_limbs(a, na);
  __m512i lo = _mm512_maskz_cvtepu32_epi64(0xff, _mm512_maskz_extracti64x4_epi64(0xf, a16, 0));
  __m512i hi = _mm512_maskz_cvtepu32_epi64(0xff, _mm512_maskz_extracti64x4_epi64(0xf, a16, 1));
  __m512i x[regs];
#pragma GCC unroll 4
  for (__m512i &v : x) v = zero;
  if constexpr (square) {
    add_rows_exact<na_class, nb_class, true, regs>(x, _mm512_add_epi64(lo, lo), _mm512_add_epi64(hi, hi), b, nb,
                                                   std::make_index_sequence<nb_class>());
#pragma GCC unroll 4
    for (size_t k = 0; k < regs; ++k) {
      const __m512i spread = _mm512_setr_epi64(4 * (k % 2), 0, 4 * (k % 2) + 1, 0, 4 * (k % 2) + 2, 0, 4 * (k % 2) + 3, 0);
      __m512i d = _mm512_maskz_permutexvar_epi64(0x55, spread, k < 2 ? lo : hi);  // a[4k + t] at the lanes 2t
      x[k] = _mm512_add_epi64(x[k], mul_low(d, d));
    }
  } else {
    add_rows_exact<na_class, nb_class, false, regs>(x, lo, hi, b, nb, std::make_index_sequence<nb_class>());
  }
  __m512i q[regs], s[regs], c[regs], u[4] = {zero, zero, zero, zero};
#pragma GCC unroll 4
  for (size_t k = 0; k < regs; ++k) q[k] = split_high(x[k], &s[k]);
#pragma GCC unroll 4
  for (size_t k = 0; k < regs; ++k) c[k] = split_low(_mm512_add_epi64(s[k], lane_up(q[k], k > 0 ? q[k - 1] : zero)), &s[k]);
  const __m512i top = _mm512_set1_epi64(dec - 2);
  unsigned carries = 0;
#pragma GCC unroll 4
  for (size_t k = 0; k < regs; ++k) {
    u[k] = _mm512_add_epi64(s[k], lane_up(c[k], k > 0 ? c[k - 1] : zero));
    carries |= _mm512_cmpgt_epu64_mask(u[k], top);
  }
  const __m512i pack = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  __m512i low = _mm512_permutex2var_epi32(u[0], pack, u[1]), last;  // last: the top sixteen limbs, or eight
  if (regs > 2 && count > 16) {
    last = _mm512_permutex2var_epi32(low, indexes_from(count - 16), _mm512_permutex2var_epi32(u[2], pack, u[3]));
    _mm512_storeu_si512(r, low);
    _mm512_storeu_si512(r + count - 16, last);
  } else {
    last = _mm512_maskz_permutexvar_epi32(0xffff, indexes_from(count - 8), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r), _mm512_maskz_extracti64x4_epi64(0xf, low, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(r + count - 8), _mm512_maskz_extracti64x4_epi64(0xf, last, 0));
  }
  if (carries != 0) [[unlikely]] {
    limb carry = 0;
    for (size_t k = 0; k < count; ++k) {
      limb v = r[k] + carry;
      carry = v >= dec;
      r[k] = carry ? v - static_cast<limb>(dec) : v;
    }
    return r[count - 1];
  }
  if (regs > 2 && count > 16) return static_cast<limb>(_mm_extract_epi32(_mm512_maskz_extracti32x4_epi32(0xf, last, 3), 3));
  return static_cast<limb>(_mm_extract_epi32(_mm512_maskz_extracti32x4_epi32(0xf, last, 1), 3));
}

using exact_kernel = limb (*)(const limb *, size_t, const limb *, size_t, limb *, size_t);
template <size_t i>
constexpr exact_kernel exact_class_kernel() {
  constexpr size_t na_class = 4 * (i / 4 + 1), nb_class = 4 * (i % 4 + 1);
  if constexpr (nb_class <= na_class) return exact_class<na_class, nb_class, false>;
  return nullptr;
}
template <size_t... i>
constexpr std::array<exact_kernel, 16> make_exact_classes(std::index_sequence<i...>) {
  return {exact_class_kernel<i>()...};
}
// [(na - 1) / 4 * 4 + (nb - 1) / 4] for nb <= na <= 16.
constexpr std::array<exact_kernel, 16> exact_classes = make_exact_classes(std::make_index_sequence<16>());
// [(n - 1) / 4] for squares of up to 16 limbs.
constexpr exact_kernel square_classes[4] = {exact_class<4, 4, true>, exact_class<8, 8, true>,
                                            exact_class<12, 12, true>, exact_class<16, 16, true>};

using columns_kernel = void (*)(const limb *, size_t, const limb *, size_t, limb *);
template <size_t i>
constexpr columns_kernel class_kernel() {
  if constexpr (i / 4 >= i % 4) return columns_class<4 * (i / 4 + 1), 4 * (i % 4 + 1)>;
  return nullptr;
}
template <size_t... i>
constexpr std::array<columns_kernel, 32> make_classes(std::index_sequence<i...>) {
  return {class_kernel<i>()...};
}
// [(na - 1) / 4 * 4 + (nb - 1) / 4] for nb <= na <= 32, nb <= 16.
constexpr std::array<columns_kernel, 32> classes = make_classes(std::make_index_sequence<32>());

}  // namespace

void columns(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  classes[(na - 1) / 4 * 4 + (nb - 1) / 4](a, na, b, nb, r);
}

limb columns_exact(const limb *a, size_t na, const limb *b, size_t nb, limb *r, size_t count) {
  if (a == b && na == nb) return square_classes[(na - 1) / 4](a, na, a, na, r, count);
  return exact_classes[(na - 1) / 4 * 4 + (nb - 1) / 4](a, na, b, nb, r, count);
}

}  // namespace number::avx2
