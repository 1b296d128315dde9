#pragma once
// The number library's hooks for tests, which keep the last message so a test
// can assert its exact text, and helpers that turn numbers into text and back.

#include <string>

#include "number/number.h"

namespace test_support {

// What the hooks have seen since the last reset_hooks().
struct hook_log {
  std::string last_error;    // message of the last runtime_error, or empty
  std::string last_warning;  // message of the last runtime_warning, or empty
  int error_count = 0;
  int warning_count = 0;
};
extern hook_log hooks;  // written by the hooks, read by the tests

// Clears hooks, and makes the number constants on the first call.
void reset_hooks();

// The number written as text: an optional '-', digits, an optional '.' and
// fraction digits (either part may be empty). Leading integer zeros are
// dropped, trailing fraction zeros kept.
number::arbnum num_from_text(const std::string &text);

// What num_out prints for n in base.
std::string num_text(const number::arbnum &n, int base = 10);

// num_text in base 10, a colon and the scale: "10.00:2", "0:0".
std::string num_text_scale(const number::arbnum &n);

// Why n is not a well-formed result (length below 1, a limb of 10^9 or more,
// padding digits or digits above the length that are not zero, a leading
// zero, num_digit unlike the limbs, a minus zero), or empty when it is.
std::string normal_form_fault(const number::arbnum &n);

}  // namespace test_support
