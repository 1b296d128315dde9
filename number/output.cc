// Printing a number in any base of 2 or more through a character callback.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "number/internal.h"
#include "number/kernels/limbs.h"
#include "number/number.h"

namespace number {

namespace {
constexpr char digit_chars[] = "0123456789ABCDEF";

void out_digit(int32_t digit, int32_t base, int width, bool leading_space, out_char_fn out_char) {
  if (base <= 16) {
    out_char(digit_chars[digit]);
  } else {
    num_out_group(digit, width, leading_space, out_char);
  }
}

// The first count of the nine digits of v, zero-padded.
void out_nine(limb v, int count, out_char_fn out_char) {
  unsigned char d[9];
  d[0] = static_cast<unsigned char>(v / 100000000);
  format_eight(v % 100000000, d + 1);
  for (int i = 0; i < count; ++i) out_char('0' + d[i]);
}

// The digits of a non-zero number's magnitude in a base other than 10, up to
// max_limb_base: the same characters as the digit-by-digit conversion, from
// one conversion of each part.
void out_converted(const arbnum &n, int32_t base, out_char_fn out_char) {
  int width = static_cast<int>(std::to_string(base - 1).size());
  uint32_t b = static_cast<uint32_t>(base);
  int32_t f = num_fraction_limbs(n->scale);
  limb_vector integer(n.limbs() + f, n.limbs() + record_limb_count(n));
  limbs_trim(&integer);
  for (uint32_t d : integer_to_base(integer, b)) out_digit(d, base, width, true, out_char);
  if (n->scale == 0) return;
  out_char('.');
  limb_vector fraction(n.limbs(), n.limbs() + f);
  int32_t pad = fraction_padding(n->scale);
  if (pad > 0) limbs_div_small(fraction.data(), fraction.size(), power_of_ten[pad], fraction.data(), decimal_radix);
  limbs_trim(&fraction);
  bool first = true;
  for (uint32_t d : fraction_to_base(fraction, static_cast<size_t>(n->scale), b)) {
    out_digit(d, base, width, !first, out_char);
    first = false;
  }
}

struct free_deleter {
  void operator()(int32_t *p) const { std::free(p); }
};

// The limbs as text: the integer part without leading zeros (nothing for a
// zero integer part), then the point and exactly scale fraction digits.
void out_decimal(const arbnum &n, out_char_fn out_char) {
  const limb *l = n.limbs();
  int32_t f = num_fraction_limbs(n->scale);
  int32_t top = f + num_integer_limbs(n->length) - 1;
  char text[16];
  if (n->length > 1 || l[top] != 0) {
    int k = std::snprintf(text, sizeof text, "%u", l[top]);
    for (int i = 0; i < k; ++i) out_char(text[i]);
    for (int32_t i = top - 1; i >= f; --i) out_nine(l[i], num_limb_digits, out_char);
  }
  if (n->scale == 0) return;
  out_char('.');
  for (int32_t i = f - 1; i > 0; --i) out_nine(l[i], num_limb_digits, out_char);
  out_nine(l[0], num_limb_digits - fraction_padding(n->scale), out_char);
}


// An upper bound on the count of base digits of an integer of length
// decimal digits; one slot more guards the rounding of the logarithm.
size_t digit_bound(int32_t length, int32_t base) {
  return static_cast<size_t>(static_cast<double>(length) / std::log10(static_cast<double>(base))) +
         2;
}

// The integer digits of i (a magnitude), least significant first, by
// remainder and division by the base; zero gives none. Prints them from
// the most significant.
void out_integer(arbnum i, const arbnum &base_num, int32_t base, int width, out_char_fn out_char) {
  size_t bound = digit_bound(i->length, base);
  std::unique_ptr<int32_t, free_deleter> stack(
      reinterpret_cast<int32_t *>(num_alloc_bytes(bound * sizeof(int32_t))));
  size_t count = 0;
  arbnum digit;
  while (!num_is_zero(i)) {
    (void)num_modulo(i, base_num, &digit, 0);
    stack.get()[count++] = num_to_int(digit);
    (void)num_divide(i, base_num, &i, 0);
  }
  while (count > 0) out_digit(stack.get()[--count], base, width, true, out_char);
}

// The leading fraction digits of f in the base, one per power base^k below
// 10^scale: each step shifts one base digit into the integer part, exactly.
void out_fraction(arbnum f, int32_t scale, const arbnum &base_num, int32_t base, int width,
                  out_char_fn out_char) {
  arbnum t = num_copy(num_one);
  arbnum whole;
  for (bool first = true; t->length <= scale; first = false) {
    num_multiply(f, base_num, &f, scale);
    int32_t d = num_to_int(f);
    num_from_int(&whole, d);
    num_sub(f, whole, &f);
    out_digit(d, base, width, !first, out_char);
    num_multiply(t, base_num, &t, 0);
  }
}

// A fresh record's sign may be set; the zero constant is already plus.
void make_magnitude(arbnum *n) {
  if ((*n)->sign == sign_minus) (*n)->sign = sign_plus;
}
// The conversion by the num_ operations, one division per integer digit and
// one product per fraction digit: for bases beyond the limb conversions.
void out_by_operations(const arbnum &n, int32_t base, out_char_fn out_char) {
  arbnum i;
  (void)num_divide(n, num_one, &i, 0);
  arbnum f;
  num_sub(n, i, &f);
  make_magnitude(&i);
  make_magnitude(&f);
  arbnum base_num;
  num_from_int(&base_num, base);
  arbnum top_digit;
  num_from_int(&top_digit, base - 1);
  int width = top_digit->length;
  out_integer(std::move(i), base_num, base, width, out_char);
  if (n->scale > 0) {
    out_char('.');
    out_fraction(std::move(f), n->scale, base_num, base, width, out_char);
  }
}
}  // namespace

// A base below 2 prints nothing: no digits could express the number, and
// the callers refuse such bases first.
void num_out(const arbnum &n, int32_t base, out_char_fn out_char) {
  if (base < 2) return;
  if (n->sign == sign_minus) out_char('-');
  if (num_is_zero(n)) {
    out_char('0');
  } else if (base == 10) {
    out_decimal(n, out_char);
  } else if (static_cast<uint32_t>(base) <= max_limb_base) {
    out_converted(n, base, out_char);
  } else {
    out_by_operations(n, base, out_char);
  }
}

void num_out_group(long value, int width, bool leading_space, out_char_fn out_char) {
  if (leading_space) out_char(' ');
  char text[24];
  int length = std::snprintf(text, sizeof text, "%ld", value);
  for (int k = length; k < width; ++k) out_char('0');
  for (int k = 0; k < length; ++k) out_char(text[k]);
}

}  // namespace number
