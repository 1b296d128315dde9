// Numbers from digit values in a base (2 to 16), for the programs' readers.

#include <algorithm>
#include <vector>

#include "number/internal.h"
#include "number/kernels/limbs.h"

namespace number {

namespace {

// Packs digit values d[0..count) (most significant first) into limbs from
// the limb at out upward, the last digit at place 10^low_place of out[0].
void pack_digits(const unsigned char *d, int64_t count, int32_t low_place, limb *out) {
  int64_t end = count;
  int32_t place = low_place;
  limb v = 0;
  while (end > 0) {
    if (place == 0 && end >= 9) {  // a whole limb of digits
      end -= 9;
      *out++ = parse_eight(d + end) * 10 + d[end + 8];
      continue;
    }
    v += d[--end] * power_of_ten[place];
    if (++place == num_limb_digits) {
      *out++ = v;
      v = 0;
      place = 0;
    }
  }
  if (place != 0) *out = v;
}

// The record of decimal digit values: integer[0..integer_count), then
// fraction[0..fraction_count) after the point; normal form.
arbnum decimal_record(const unsigned char *integer, int64_t integer_count, const unsigned char *fraction,
                      int64_t fraction_count) {
  while (integer_count > 0 && integer[0] == 0) {  // leading zeros of the integer part
    ++integer;
    --integer_count;
  }
  arbnum r = num_new_wide(std::max<int64_t>(1, integer_count), fraction_count);
  int32_t f = num_fraction_limbs(r->scale);
  pack_digits(fraction, fraction_count, fraction_padding(r->scale), r.limbs());
  pack_digits(integer, integer_count, 0, r.limbs() + f);
  return r;
}

// x 10^zeros for decimal limbs.
limb_vector times_power_of_ten(const limb_vector &x, size_t zeros) {
  limb_vector y(zeros / decimal_limb_digits, 0);
  size_t low = y.size();
  y.insert(y.end(), x.begin(), x.end());
  y.push_back(limbs_mul_small(y.data() + low, x.size(), power_of_ten[zeros % decimal_limb_digits], 0,
                              y.data() + low, decimal_radix));
  limbs_trim(&y);
  return y;
}

// The record with integer part i and fraction f / 10^scale (f < 10^scale),
// both trimmed decimal limbs.
arbnum limbs_record(const limb_vector &i, const limb_vector &f, int64_t scale) {
  arbnum r = record_from_scaled(f.data(), f.size(), scale);  // f alone: integer part 0
  if (i.empty()) return r;
  int64_t digits = int64_t(i.size() - 1) * num_limb_digits + limb_digit_count(i.back());
  arbnum whole = num_new_wide(digits, scale);
  int32_t fl = num_fraction_limbs(r->scale);
  std::copy(r.limbs(), r.limbs() + fl, whole.limbs());
  std::copy(i.begin(), i.end(), whole.limbs() + fl);
  return whole;
}

// The integer part exactly, plus the fraction's k = fraction_count leading
// decimal digits, floor(F 10^k / base^k).
arbnum converted_record(const unsigned char *integer, int32_t integer_count, const unsigned char *fraction,
                        int32_t fraction_count, int32_t base) {
  limb_vector i = base_to_limbs(integer, static_cast<size_t>(integer_count), static_cast<uint32_t>(base));
  limb_vector f;
  if (fraction_count > 0) {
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

}  // namespace

arbnum num_from_digits(const unsigned char *integer, int32_t integer_count,
                       const unsigned char *fraction, int32_t fraction_count, int32_t base) {
  if (base == 10) return decimal_record(integer, integer_count, fraction, fraction_count);
  return converted_record(integer, integer_count, fraction, fraction_count, base);
}

}  // namespace number
