// The fast paths of num_multiply, num_divide and num_out: byte digits are
// packed into limbs, the kernels of limbs.h compute the exact integer
// result, and the digits the plain algorithm keeps are unpacked into a
// record of the same length and scale.

#include "number/fast_ops.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <string>
#include <vector>

#include "number/internal.h"
#include "number/limbs.h"

namespace number {

namespace {

constexpr char digit_chars[] = "0123456789ABCDEF";
constexpr size_t short_multiplier_digits = 9;  // the operand fits below 10^9

// The digits of n from the first significant one: a zero-free start keeps
// the limb counts of values below one small.
limb_vector magnitude_limbs(const arbnum &n, size_t zeros = 0) {
  return digits_to_limbs(n.digits(), static_cast<size_t>(n->length) + n->scale, zeros);
}

#if defined(__x86_64__)
// The chunk loop of digits_times_small on blocks of 32 digits where the
// processor has AVX2: the digits are read as four 8-digit values and
// written back by multiply-and-shift divisions on all lanes; the carry chain
// stays scalar. Takes d[0..i), writes out[i - 32 ..) per block; returns the
// digits left (fewer than 32). m below 10^8.
bool use_avx2() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported && vector_kernels;
}

__attribute__((target("avx2"))) size_t times_small_blocks_avx2(const unsigned char *d, size_t i, uint64_t m,
    unsigned char *out, uint64_t *q_prev_io, uint64_t *bit_io) {
  constexpr uint64_t chunk = 100000000;
  const __m256i w1 = _mm256_set1_epi16(0x010a);          // bytes 10, 1
  const __m256i w2 = _mm256_set1_epi32(0x00010064);      // words 100, 1
  const __m256i w3 = _mm256_set1_epi32(0x00012710);      // words 10000, 1
  const __m256i mv = _mm256_set1_epi64x(static_cast<int64_t>(m));
  const __m256i magic = _mm256_set1_epi64x(3518437209);  // /10^4: >> 45
  const __m256i ten4 = _mm256_set1_epi64x(10000);
  const __m256i m100 = _mm256_set1_epi16(5243), h100 = _mm256_set1_epi16(100);
  const __m256i m10 = _mm256_set1_epi16(6554), h10 = _mm256_set1_epi16(10);
  uint64_t q_prev = *q_prev_io, bit = *bit_io;
  alignas(32) uint64_t t[4];
  for (; i >= 32; i -= 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + i - 32));
    __m256i b = _mm256_madd_epi16(_mm256_maddubs_epi16(v, w1), w2);   // 4-digit values
    __m256i e = _mm256_madd_epi16(_mm256_packus_epi32(b, b), w3);     // [V0 V1 V0 V1 | V2 V3 V2 V3]
    _mm256_store_si256(reinterpret_cast<__m256i *>(t), _mm256_mul_epu32(_mm256_shuffle_epi32(e, 0x50), mv));
    uint64_t s[4];
    for (int k = 3; k >= 0; --k) {  // least significant chunk first
      uint64_t q = t[k] / chunk;
      uint64_t x = t[k] - q * chunk + q_prev + bit;
      bit = x >= chunk;
      s[k] = bit ? x - chunk : x;
      q_prev = q;
    }
    __m256i x = _mm256_set_epi64x(static_cast<int64_t>(s[3]), static_cast<int64_t>(s[2]),
                                  static_cast<int64_t>(s[1]), static_cast<int64_t>(s[0]));
    __m256i hi = _mm256_srli_epi64(_mm256_mul_epu32(x, magic), 45);
    __m256i lo = _mm256_sub_epi64(x, _mm256_mul_epu32(hi, ten4));
    __m256i y = _mm256_or_si256(hi, _mm256_slli_epi64(lo, 16));       // words hi, lo, 0, 0
    __m256i q2 = _mm256_srli_epi16(_mm256_mulhi_epu16(y, m100), 3);
    __m256i r2 = _mm256_sub_epi16(y, _mm256_mullo_epi16(q2, h100));
    __m256i c = _mm256_unpacklo_epi64(_mm256_unpacklo_epi16(q2, r2), _mm256_unpackhi_epi16(q2, r2));
    __m256i q3 = _mm256_mulhi_epu16(c, m10);
    __m256i r3 = _mm256_sub_epi16(c, _mm256_mullo_epi16(q3, h10));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i - 32), _mm256_or_si256(q3, _mm256_slli_epi16(r3, 8)));
  }
  *q_prev_io = q_prev;
  *bit_io = bit;
  return i;
}
#else
bool use_avx2() { return false; }
size_t times_small_blocks_avx2(const unsigned char *, size_t i, uint64_t, unsigned char *, uint64_t *, uint64_t *) {
  return i;
}
#endif

// out[skip..n + m_digits) := d[0..n) * m, for m below 10^9 with m_digits
// digits, whose first skip digits (0 or 1) are known to be zero; eight digits at a time from the least significant end. Each chunk
// splits its own product t = q 10^8 + r without waiting for the previous
// one; for m below 10^8, r + the previous q + a carry bit stays below
// 2 10^8, so only that bit runs from chunk to chunk.
void digits_times_small(const unsigned char *d, size_t n, uint64_t m, size_t m_digits, size_t skip,
                        unsigned char *out) {
  constexpr uint64_t chunk = 100000000;
  uint64_t carry = 0;  // what passes into the next chunk
  size_t i = n;
  if (m < chunk) {
    uint64_t q_prev = 0, bit = 0;
    if (use_avx2()) i = times_small_blocks_avx2(d, i, m, out + m_digits, &q_prev, &bit);
    for (; i >= 8; i -= 8) {
      uint64_t t = parse_eight(d + i - 8) * m;
      uint64_t q = t / chunk;
      uint64_t s = t - q * chunk + q_prev + bit;
      bit = s >= chunk;
      format_eight(static_cast<uint32_t>(bit ? s - chunk : s), out + m_digits + i - 8);
      q_prev = q;
    }
    carry = q_prev + bit;
  } else {
    for (; i >= 8; i -= 8) {
      uint64_t t = parse_eight(d + i - 8) * m + carry;
      format_eight(static_cast<uint32_t>(t % chunk), out + m_digits + i - 8);
      carry = t / chunk;
    }
  }
  uint64_t top = 0;
  for (size_t k = 0; k < i; ++k) top = top * 10 + d[k];
  carry += top * m;  // below 10^16
  for (size_t k = i + m_digits; k-- > skip;) {
    out[k] = static_cast<unsigned char>(carry % 10);
    carry /= 10;
  }
}

// Whether d[0..n) * m, written with n + m_digits digits, surely starts with
// a zero: the leading digits of d plus one, times m, stay below the power of
// ten that the first digit place stands for.
bool short_product_starts_with_zero(const unsigned char *d, size_t n, uint64_t m, size_t m_digits) {
  size_t k = std::min<size_t>(n, 9);
  uint64_t lead = 0;
  for (size_t i = 0; i < k; ++i) lead = lead * 10 + d[i];
  uint64_t limit = 1;
  for (size_t i = 1; i < k + m_digits; ++i) limit *= 10;
  return (lead + 1) * m <= limit;
}

// The product record of big and an operand of at most 9 digits: the full
// product's digits, of which it keeps all but the dropped lowest ones. A
// surely zero first digit is left out of the record, so it need not be
// stripped (moved) afterwards.
arbnum multiply_short(const arbnum &big, const arbnum &small, int64_t length, int64_t kept, int64_t dropped) {
  size_t nb = static_cast<size_t>(big->length) + big->scale;
  size_t ns = static_cast<size_t>(small->length) + small->scale;
  uint64_t m = 0;
  for (size_t k = 0; k < ns; ++k) m = m * 10 + small.digits()[k];
  if (dropped > 0) {
    arbnum product = num_new_wide(length, kept);
    std::vector<unsigned char> full(nb + ns);
    digits_times_small(big.digits(), nb, m, ns, 0, full.data());
    std::copy(full.begin(), full.end() - dropped, product.digits());
    return product;
  }
  size_t skip = length > 1 && short_product_starts_with_zero(big.digits(), nb, m, ns) ? 1 : 0;
  arbnum product = num_new_wide(length - static_cast<int64_t>(skip), kept);
  digits_times_small(big.digits(), nb, m, ns, skip, product.digits() - skip);
  return product;
}

void out_digit(uint32_t digit, int32_t base, int width, bool leading_space, out_char_fn out_char) {
  if (base <= 16) out_char(digit_chars[digit]);
  else num_out_group(digit, width, leading_space, out_char);
}

}  // namespace

bool multiply_wants_fast(const arbnum &a, const arbnum &b) {
  size_t na = static_cast<size_t>(a->length) + a->scale, nb = static_cast<size_t>(b->length) + b->scale;
  if (std::min(na, nb) <= short_multiplier_digits) return std::max(na, nb) >= thresholds.digits_short;
  return std::min(na, nb) >= thresholds.digits_multiply;
}

bool divide_wants_fast(const arbnum &a, const arbnum &b) {
  (void)a;
  return static_cast<size_t>(b->length) + b->scale >= thresholds.digits_divide;
}

bool out_wants_fast(const arbnum &n, int32_t base) {
  return base != 10 && base >= 2 && static_cast<uint32_t>(base) <= max_limb_base &&
         static_cast<size_t>(n->length) + n->scale >= thresholds.digits_out;
}

void multiply_fast(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  int64_t full = static_cast<int64_t>(a->scale) + b->scale;
  int64_t wanted = std::max({scale, a->scale, b->scale});
  int64_t kept = std::min(full, wanted);
  int64_t length = static_cast<int64_t>(a->length) + b->length;
  int64_t na = static_cast<int64_t>(a->length) + a->scale, nb = static_cast<int64_t>(b->length) + b->scale;
  arbnum product;
  if (std::min(na, nb) <= static_cast<int64_t>(short_multiplier_digits)) {
    product = multiply_short(na >= nb ? a : b, na >= nb ? b : a, length, kept, full - kept);
  } else {
    product = num_new_wide(length, kept);
    limb_vector p = limbs_drop_digits(limbs_product(magnitude_limbs(a), magnitude_limbs(b), decimal_radix),
                                      static_cast<size_t>(full - kept));
    limbs_to_digits(p.data(), p.size(), product.digits(),
                    static_cast<size_t>(product->length) + static_cast<size_t>(kept));
  }
  num_strip_leading_zeros(product.operator->());
  if (!num_is_zero(product) && a->sign != b->sign) product->sign = sign_minus;
  *result = std::move(product);
}

// |a| / |b| at scale s is floor(A 10^(sb + s - sa) / B) for the digit
// strings A and B; B's trailing zeros come off both sides first.
int divide_fast(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (num_is_zero(b)) return -1;
  const unsigned char *bd = b.digits();
  int64_t nb = static_cast<int64_t>(b->length) + b->scale;
  int64_t zeros = 0;
  while (bd[nb - 1 - zeros] == 0) ++zeros;
  limb_vector v = digits_to_limbs(bd, static_cast<size_t>(nb - zeros));
  int64_t shift = static_cast<int64_t>(b->scale) + scale - a->scale - zeros;
  limb_vector u = shift >= 0 ? magnitude_limbs(a, static_cast<size_t>(shift)) : limbs_drop_digits(magnitude_limbs(a), static_cast<size_t>(-shift));
  limb_vector q;
  if (limbs_compare(u.data(), u.size(), v.data(), v.size()) >= 0) {
    q.resize(u.size() - v.size() + 1);
    limbs_divide(u.data(), u.size(), v.data(), v.size(), q.data(), nullptr);
    limbs_trim(&q);
  }
  size_t q_digits = q.empty() ? 0 : (q.size() - 1) * decimal_limb_digits + std::to_string(q.back()).size();
  int64_t length = std::max<int64_t>(1, static_cast<int64_t>(q_digits) - scale);
  arbnum quotient = num_new_wide(length, scale);
  limbs_to_digits(q.data(), q.size(), quotient.digits(), static_cast<size_t>(length + scale));
  if (!q.empty() && a->sign != b->sign) quotient->sign = sign_minus;
  *result = std::move(quotient);
  return 0;
}

void out_fast(const arbnum &n, int32_t base, out_char_fn out_char) {
  int width = static_cast<int>(std::to_string(base - 1).size());
  uint32_t b = static_cast<uint32_t>(base);
  for (uint32_t d : integer_to_base(n.digits(), static_cast<size_t>(n->length), b)) {
    out_digit(d, base, width, true, out_char);
  }
  if (n->scale == 0) return;
  out_char('.');
  bool first = true;
  for (uint32_t d : fraction_to_base(n.digits() + n->length, static_cast<size_t>(n->scale), b)) {
    out_digit(d, base, width, !first, out_char);
    first = false;
  }
}

}  // namespace number
