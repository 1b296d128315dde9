// Numbers from digit values in a base (2 to 16), for the programs' readers:
// the plain digit-by-digit loop and the conversion on limbs.

#include <algorithm>
#include <string>
#include <vector>

#include "number/fast_ops.h"
#include "number/internal.h"
#include "number/limbs.h"

namespace number {

namespace {

// The record of decimal digit values: integer[0..integer_count), then
// fraction[0..fraction_count) after the point; normal form.
arbnum decimal_record(const unsigned char *integer, int64_t integer_count, const unsigned char *fraction,
                      int64_t fraction_count) {
  while (integer_count > 0 && integer[0] == 0) {  // leading zeros of the integer part
    ++integer;
    --integer_count;
  }
  arbnum r = num_new_wide(std::max<int64_t>(1, integer_count), fraction_count);
  unsigned char *out = r.digits();
  if (integer_count == 0) *out++ = 0;
  out = std::copy(integer, integer + integer_count, out);
  std::copy(fraction, fraction + fraction_count, out);
  return r;
}

// A record of length integer digits and scale fraction digits holding the
// decimal limbs of integer and, below them, the scale digits of fraction.
arbnum limbs_record(const limb_vector &integer, const limb_vector &fraction, int64_t scale) {
  int64_t digits = integer.empty()
                       ? 0
                       : static_cast<int64_t>(integer.size() - 1) * decimal_limb_digits +
                             static_cast<int64_t>(std::to_string(integer.back()).size());
  int64_t length = std::max<int64_t>(1, digits);
  arbnum r = num_new_wide(length, scale);
  limbs_to_digits(integer.data(), integer.size(), r.digits(), static_cast<size_t>(length));
  limbs_to_digits(fraction.data(), fraction.size(), r.digits() + length, static_cast<size_t>(scale));
  return r;
}

// x 10^zeros for decimal limbs.
limb_vector times_power_of_ten(const limb_vector &x, size_t zeros) {
  limb_vector y(zeros / decimal_limb_digits, 0);
  size_t low = y.size();
  y.insert(y.end(), x.begin(), x.end());
  limb m = 1;
  for (size_t i = 0; i < zeros % decimal_limb_digits; ++i) m *= 10;
  y.push_back(limbs_mul_small(y.data() + low, x.size(), m, 0, y.data() + low, decimal_radix));
  limbs_trim(&y);
  return y;
}

}  // namespace

// The reference: value := value * base + digit for each integer digit, and
// the fraction F / base^k cut at k digits, all with the num_ operations.
arbnum from_digits_plain(const unsigned char *integer, int32_t integer_count,
                         const unsigned char *fraction, int32_t fraction_count, int32_t base) {
  arbnum b, d;
  num_from_int(&b, base);
  arbnum value = num_copy(num_zero);
  for (int32_t i = 0; i < integer_count; ++i) {
    num_multiply(value, b, &value, 0);
    num_from_int(&d, integer[i]);
    num_add(value, d, &value);
  }
  if (fraction_count == 0) return value;
  arbnum f = num_copy(num_zero), divisor = num_copy(num_one);
  for (int32_t i = 0; i < fraction_count; ++i) {
    num_multiply(f, b, &f, 0);
    num_from_int(&d, fraction[i]);
    num_add(f, d, &f);
    num_multiply(divisor, b, &divisor, 0);
  }
  (void)num_divide(f, divisor, &f, fraction_count);  // the divisor is at least 1
  num_add(value, f, &value);
  return value;
}

arbnum from_digits_fast(const unsigned char *integer, int32_t integer_count,
                        const unsigned char *fraction, int32_t fraction_count, int32_t base) {
  if (base == 10) {
    return decimal_record(integer, integer_count, fraction, fraction_count);  // the digits are the record
  }
  limb_vector i = base_to_limbs(integer, static_cast<size_t>(integer_count), static_cast<uint32_t>(base));
  limb_vector f;
  if (fraction_count > 0) {
    // floor(F 10^k / base^k): the fraction's k leading decimal digits.
    limb_vector numerator = times_power_of_ten(
        base_to_limbs(fraction, static_cast<size_t>(fraction_count), static_cast<uint32_t>(base)),
        static_cast<size_t>(fraction_count));
    limb_vector divisor = limbs_power(static_cast<uint32_t>(base), static_cast<uint64_t>(fraction_count));
    if (limbs_compare(numerator.data(), numerator.size(), divisor.data(), divisor.size()) >= 0) {
      f.resize(numerator.size() - divisor.size() + 1);
      limbs_divide(numerator.data(), numerator.size(), divisor.data(), divisor.size(), f.data(), nullptr);
      limbs_trim(&f);
    }
  }
  return limbs_record(i, f, fraction_count);
}

arbnum num_from_digits(const unsigned char *integer, int32_t integer_count,
                       const unsigned char *fraction, int32_t fraction_count, int32_t base) {
  size_t count = static_cast<size_t>(integer_count) + static_cast<size_t>(fraction_count);
  if (base == 10 || count >= thresholds.digits_out) {
    return from_digits_fast(integer, integer_count, fraction, fraction_count, base);
  }
  return from_digits_plain(integer, integer_count, fraction, fraction_count, base);
}

}  // namespace number
