#pragma once
// Everything of pilk that knows about numbers: the three settings, the six
// arithmetic operations and the square root, conversions, the number reader,
// printing with line wrapping, and the setting commands' checks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "number/number.h"
#include "pilk/values.h"

namespace pilk {

// The settings; written only by set_input_base, set_output_base and
// set_scale.
extern int32_t ibase;  // base in which numbers are read, 2 to 16
extern int32_t obase;  // base in which numbers are printed, 2 or more
extern int32_t scale;  // fraction digits kept by *, /, %, ^ and v

// Characters pilk_out_char has written since the last line end it wrote.
extern int32_t out_column;

// Makes the number library's constants; call once, before any input.
void pilk_math_init();

// --- Arithmetic: *result (empty on entry) := a op b, at scale where it
// applies. 0 on success; 1 after the message on failure.

// Inline, as the loop counters' addition is the commonest command.
inline int pilk_add(const number::arbnum &a, const number::arbnum &b, int32_t,
                    number::arbnum *result) {
  number::num_add(a, b, result);
  return 0;
}
int pilk_sub(const number::arbnum &a, const number::arbnum &b, int32_t scale,
             number::arbnum *result);
int pilk_mul(const number::arbnum &a, const number::arbnum &b, int32_t scale,
             number::arbnum *result);
// Fails with "divide by zero" when b is zero.
int pilk_div(const number::arbnum &a, const number::arbnum &b, int32_t scale,
             number::arbnum *result);
// Fails with "remainder by zero" when b is zero.
int pilk_rem(const number::arbnum &a, const number::arbnum &b, int32_t scale,
             number::arbnum *result);
// Never fails; zero to a negative power gives 0. The library may report a
// fractional or an oversized exponent through the hooks.
int pilk_exp(const number::arbnum &a, const number::arbnum &b, int32_t scale,
             number::arbnum *result);

// *result := the square root of n at scale. Fails with "square root of
// negative number" when n is negative.
int pilk_sqrt(const number::arbnum &n, int32_t scale, number::arbnum *result);

// -1, 0 or 1 as a is below, equal to or above b.
int pilk_compare(const number::arbnum &a, const number::arbnum &b);

// The integer part of n; 0 when its magnitude exceeds 2147483647.
int32_t pilk_num_to_int(const number::arbnum &n);

// A number value holding v.
value pilk_int_to_value(int32_t v);

// Stored digits (integer and fraction) of n, and its fraction digits.
int32_t pilk_num_length(const number::arbnum &n);
int32_t tell_scale(const number::arbnum &n);

// --- Reading ---------------------------------------------------------------------

// The digits of a number as written, each a value 0 to 15, and its sign.
struct digit_text {
  std::string integer_digits;
  std::string fraction_digits;
  bool minus = false;
};

// Reads one number in base from next: blanks, an optional sign ('_' or '-',
// or '+'), blanks, integer digits, and '.' with fraction digits; the digits
// are 0 to 9 and A to F whatever the base. Stores the first character after
// the number (or -1) in *lookahead.
value pilk_read_number(char_source next, int32_t base, int *lookahead);

// The fast path of pilk_read_number for the numbers a running string holds
// most: text[*pos] begins a number (a digit, '_' or '.') that has no blank
// after its '_' and either is written with 0 to 9 alone in base 10 or is an
// integer of at most 15 digits in any base. Then *out is the value
// pilk_read_number gives, *pos is the index of the character after the
// number (text.size() at the end), and the result is true. For any other
// number: false, and *pos and *out as they were.
bool pilk_read_simple_number(std::string_view text, std::size_t *pos, int32_t base, value *out);

// The value of digits in base, in linear time for base 10 and by divide
// and conquer in the other bases.
number::arbnum digits_to_number(const digit_text &digits, int32_t base);

// The same value by the reference algorithm, quadratic in the count of
// digits: integer digits accumulated as R = R * base + digit, fraction
// digits as F / base^k truncated to k digits, then the sign. The tests hold
// digits_to_number to it.
number::arbnum digits_to_number_plain(const digit_text &digits, int32_t base);

// --- Printing --------------------------------------------------------------------

// Prints n in base through pilk_out_char, then a newline when newline is set.
void pilk_print_num(const number::arbnum &n, int32_t base, bool newline);

// Writes c to standard output; before the 70th character of a line it writes
// a backslash and a line end, so no line exceeds 69 characters of its own.
void pilk_out_char(int c);

// --- Setting commands: each takes the popped value (a string reads as the
// refused value shown) and changes its setting, or writes its message.

void set_input_base(const value &v);   // 2 to 16; a string reads as 0
void set_output_base(const value &v);  // 2 or more; a string reads as 0
void set_scale(const value &v);        // 0 or more; a string reads as -1

}  // namespace pilk
