#pragma once
// The byte-per-digit reference: numbers as one digit value per byte, and the
// plain algorithms that define every num_ operation's result. The limb core
// must give exactly their digits, length, scale and sign; the differential
// tests and the number fuzz harness hold it to them. Internal to number/ and
// its tests; the programs never call it.

#include <cstdint>
#include <string>
#include <vector>

#include "number/number.h"

namespace number {

// A number as the plain algorithms see it: length + scale digit values,
// most significant first, in normal form.
struct digit_number {
  int32_t sign = sign_plus;
  int32_t length = 1;
  int32_t scale = 0;
  std::vector<unsigned char> digits{0};
};

// The same number in both forms.
digit_number to_digit_number(const arbnum &n);
arbnum from_digit_number(const digit_number &d);

// "-12.340" style text (base 10, leading zero of a fraction kept as "0"),
// for messages of tests.
std::string digit_number_text(const digit_number &d);

// dst[0..count) := src[0..count) * digit; a final carry goes to dst[-1].
// src and dst may be the same run.
void digits_times_digit(const unsigned char *src, int32_t count, int digit, unsigned char *dst);

// The plain algorithms, one per operation, with the num_ operations' result
// rules. raise and sqrt use the plain multiply, divide and add throughout.
int plain_compare_ext(const digit_number &a, const digit_number &b, bool use_sign, bool ignore_last);
bool plain_is_zero(const digit_number &n);
// num_strip_leading_zeros: drops leading integer zeros but a lone one.
void plain_strip_leading_zeros(digit_number *n);
int32_t plain_to_int(const digit_number &n);
digit_number plain_from_int(int32_t v);
digit_number plain_add(const digit_number &a, const digit_number &b);
digit_number plain_sub(const digit_number &a, const digit_number &b);
digit_number plain_add_magnitudes(const digit_number &a, const digit_number &b);  // |a| + |b|
digit_number plain_sub_magnitudes(const digit_number &a, const digit_number &b);  // |a| > |b|
digit_number plain_multiply(const digit_number &a, const digit_number &b, int32_t scale);
// false for a zero divisor (then *quotient is untouched).
bool plain_divide(const digit_number &a, const digit_number &b, digit_number *quotient, int32_t scale);
bool plain_modulo(const digit_number &a, const digit_number &b, digit_number *rest, int32_t scale);
// The warning and error texts go through the hooks as num_raise's do.
void plain_raise(const digit_number &a, const digit_number &b, digit_number *result, int32_t scale);
bool plain_sqrt(digit_number *x, int32_t scale);
// What num_out prints, as a string.
std::string plain_out(const digit_number &n, int32_t base);
// What num_out_group prints, appended to *text.
void plain_out_group(long value, int width, bool leading_space, std::string *text);
// num_from_digits by value := value * base + digit.
digit_number plain_from_digits(const unsigned char *integer, int32_t integer_count,
                               const unsigned char *fraction, int32_t fraction_count, int32_t base);

}  // namespace number
