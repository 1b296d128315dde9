// Test hooks that record messages, and number text helpers.

#include "tests/support/number_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace number {

void runtime_error(const char *message) {
  test_support::hooks.last_error = message;
  ++test_support::hooks.error_count;
}

void runtime_warning(const char *message) {
  test_support::hooks.last_warning = message;
  ++test_support::hooks.warning_count;
}

void out_of_memory() {
  std::fputs("out of memory\n", stderr);
  std::abort();
}

}  // namespace number

namespace test_support {

hook_log hooks;

namespace {
std::string captured;  // num_out's characters, for num_text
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
  hooks = hook_log{};
}

number::arbnum num_from_text(const std::string &text) {
  std::string_view rest(text);
  bool negative = !rest.empty() && rest[0] == '-';
  if (negative) rest.remove_prefix(1);
  size_t point = rest.find('.');
  std::string_view whole = rest.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : rest.substr(point + 1);
  while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
  size_t length = whole.empty() ? 1 : whole.size();
  number::arbnum n =
      number::num_new(static_cast<int32_t>(length), static_cast<int32_t>(fraction.size()));
  unsigned char *d = n.digits() + (length - whole.size());  // an empty whole part is the 0
  for (char c : whole) *d++ = static_cast<unsigned char>(c - '0');
  for (char c : fraction) *d++ = static_cast<unsigned char>(c - '0');
  if (negative) n->sign = number::sign_minus;
  return n;
}

std::string num_text(const number::arbnum &n, int base) {
  captured.clear();
  number::num_out(n, base, capture_char);
  return captured;
}

std::string num_text_scale(const number::arbnum &n) {
  return num_text(n) + ":" + std::to_string(n->scale);
}

std::string normal_form_fault(const number::arbnum &n) {
  if (n->length < 1) return "length below 1";
  if (n->scale < 0) return "negative scale";
  if (n->length > 1 && n.digits()[0] == 0) return "leading zero";
  for (int32_t i = 0; i < n->length + n->scale; ++i) {
    if (n.digits()[i] > 9) return "digit above 9";
  }
  if (n->sign == number::sign_minus && number::num_is_zero(n)) return "minus zero";
  if (n->sign != number::sign_plus && n->sign != number::sign_minus) return "bad sign";
  return "";
}

}  // namespace test_support
