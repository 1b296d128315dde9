// Test hooks that record messages, and number text helpers.

#include "tests/support/number_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace number {

// Returns to the caller, so the library's code after the reported error runs on. A second error
// replaces the message, and only error_count shows that there were two.
void runtime_error(const char *message) {
  test_support::hooks.last_error = message;
  ++test_support::hooks.error_count;
}

void runtime_warning(const char *message) {
  test_support::hooks.last_warning = message;
  ++test_support::hooks.warning_count;
}

// Must not return to the allocation that failed, so it ends the whole test process.
void out_of_memory() {
  std::fputs("out of memory\n", stderr);
  std::abort();
}

}  // namespace number

namespace test_support {

hook_log hooks;

namespace {
std::string captured;  // num_out's characters, for num_text

// Gives 1 for k of 0. The callers here keep k from 0 to 8, so the result stays below one limb's
// base of 10^9.
number::num_limb ten_to(int32_t k) {
  number::num_limb p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// Digit i of n's length + scale digits (most significant first), read from
// the limbs as the record's layout places it.
int limb_digit(const number::arbnum &n, int32_t i) {
  int32_t fraction_limbs = number::num_fraction_limbs(n->scale);
  const number::num_limb *l = n.limbs();
  if (i < n->length) {
    // Integer limbs lie above the fraction limbs, units limb first. With length 11, digit 0 has p
    // = 10, so it is read from the second integer limb after dividing by 10^1.
    int32_t p = n->length - 1 - i;  // 0 for the units digit
    return static_cast<int>(l[fraction_limbs + p / 9] / ten_to(p % 9) % 10);
  }
  // Fraction digits fill their limbs from the top down. The tenths digit is the highest of limb
  // fraction_limbs - 1 (divide by 10^8), and j = 9 starts the limb below, again at 10^8.
  int32_t j = i - n->length;  // 0 for the tenths digit
  return static_cast<int>(l[fraction_limbs - 1 - j / 9] / ten_to(8 - j % 9) % 10);
}

// num_out passes nothing but the character, so the text has to gather in a variable outside the
// function.
void capture_char(int c) {
  captured.push_back(static_cast<char>(c));
}
}  // namespace

void reset_hooks() {
  static bool constants_made = false;
  if (!constants_made) {
    number::num_init_constants();
    constants_made = true;
  }
  // Comes after the constants are made, so a message recorded while making them does not reach the
  // first test.
  hooks = hook_log{};
}

// Characters are not checked: each one apart from the leading '-' and the first '.' is taken as a
// decimal digit, so the caller must pass well-formed text.
number::arbnum num_from_text(const std::string &text) {
  std::string_view rest(text);
  bool negative = !rest.empty() && rest[0] == '-';
  if (negative) rest.remove_prefix(1);
  size_t point = rest.find('.');
  // Without a point, find gives npos and substr takes the whole rest.
  std::string_view whole = rest.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : rest.substr(point + 1);
  std::vector<unsigned char> values;
  for (char c : whole) values.push_back(static_cast<unsigned char>(c - '0'));
  for (char c : fraction) values.push_back(static_cast<unsigned char>(c - '0'));
  values.push_back(0);  // data() of an empty text must not be null
  // Both parts lie end to end in one array. "12.5" gives 1, 2, 5 and the extra 0, with counts 2
  // and 1, so the extra 0 is never counted as a digit.
  number::arbnum n = number::num_from_digits(values.data(), static_cast<int32_t>(whole.size()),
                                             values.data() + whole.size(),
                                             static_cast<int32_t>(fraction.size()), 10);
  // A shared constant must not be written; "-0.0" makes the minus zero some
  // tests want.
  if (negative && n->refs == 1) n->sign = number::sign_minus;
  return n;
}

std::string num_text(const number::arbnum &n, int base) {
  // The buffer is shared by all calls and would otherwise still hold the previous number's text.
  captured.clear();
  number::num_out(n, base, capture_char);
  return captured;
}

std::string num_text_scale(const number::arbnum &n) {
  return num_text(n) + ":" + std::to_string(n->scale);
}

// Returns the first fault found. Length and scale are tested first because the limb count and
// every index below are worked out from them.
std::string normal_form_fault(const number::arbnum &n) {
  if (n->length < 1) return "length below 1";
  if (n->scale < 0) return "negative scale";
  if (n->sign != number::sign_plus && n->sign != number::sign_minus) return "bad sign";
  int32_t count = number::num_limb_count(n->length, n->scale);
  for (int32_t k = 0; k < count; ++k) {
    if (n.limbs()[k] >= number::num_limb_base) return "limb " + std::to_string(k) + " above 10^9 - 1";
  }
  // The unused low digits of the lowest fraction limb. Scale 2 takes one limb and leaves 7, so
  // limb 0 must be a multiple of 10^7.
  int32_t padding = number::num_fraction_limbs(n->scale) * 9 - n->scale;
  if (n->scale > 0 && n.limbs()[0] % ten_to(padding) != 0) return "padding digits not zero";
  // Digits that belong in the highest integer limb. Length 11 takes two limbs and leaves 2, so
  // that limb must be below 100. A full 9 digits are already covered by the limb base test.
  int32_t top_digits = n->length - (number::num_integer_limbs(n->length) - 1) * 9;
  if (top_digits < 9 && n.limbs()[count - 1] >= ten_to(top_digits)) return "integer limb above length";
  // A single integer digit may be zero, as in 0.5.
  if (n->length > 1 && limb_digit(n, 0) == 0) return "leading zero";
  for (int32_t i = 0; i < n->length + n->scale; ++i) {
    if (number::num_digit(n, i) != limb_digit(n, i)) return "num_digit " + std::to_string(i) + " differs";
  }
  if (n->sign == number::sign_minus && number::num_is_zero(n)) return "minus zero";
  return "";
}

}  // namespace test_support
