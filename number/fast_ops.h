#pragma once
// The fast paths of the num_ operations: the same records and results as the
// plain algorithms of internal.h, computed on machine-word limbs. The num_
// operations choose between the two by operand size (kernel_thresholds).

#include <cstdint>

#include "number/number.h"

namespace number {

// Exactly multiply_plain: the leading digits of the full product, cut at
// min(sa + sb, max(scale, sa, sb)) fraction digits.
void multiply_fast(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// Exactly divide_plain: |a| / |b| truncated at scale digits, with the sign
// rule. Returns -1, *result untouched, when b is zero.
[[nodiscard]] int divide_fast(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// Exactly out_plain (the digits of a non-zero number's magnitude in a base
// other than 10, up to max_limb_base): the same characters, from one
// conversion of each part.
void out_fast(const arbnum &n, int32_t base, out_char_fn out_char);

// The number with the integer digit values integer[0..integer_count) and
// the fraction digit values fraction[0..fraction_count), all below base (2
// to 16): the integer part exactly, plus F / base^k cut at k =
// fraction_count digits; scale k, plus sign. The plain loop is the
// reference; the fast one converts by divide and conquer.
arbnum from_digits_plain(const unsigned char *integer, int32_t integer_count,
                         const unsigned char *fraction, int32_t fraction_count, int32_t base);
arbnum from_digits_fast(const unsigned char *integer, int32_t integer_count,
                        const unsigned char *fraction, int32_t fraction_count, int32_t base);

// Whether the fast path pays for these operands (or this base).
bool multiply_wants_fast(const arbnum &a, const arbnum &b);
bool divide_wants_fast(const arbnum &a, const arbnum &b);
bool out_wants_fast(const arbnum &n, int32_t base);

}  // namespace number
