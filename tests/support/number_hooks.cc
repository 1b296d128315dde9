// Test hooks that record messages, and number text helpers.

#include "tests/support/number_hooks.h"

#include <cstdio>
#include <cstdlib>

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
  size_t pos = 0;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) pos = 1;
  while (pos + 1 < text.size() && text[pos] == '0' && text[pos + 1] != '.') ++pos;
  size_t point = text.find('.', pos);
  std::string whole =
      text.substr(pos, point == std::string::npos ? std::string::npos : point - pos);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (whole.empty()) whole = "0";
  number::arbnum n =
      number::num_new(static_cast<int32_t>(whole.size()), static_cast<int32_t>(fraction.size()));
  std::string all = whole + fraction;
  for (size_t i = 0; i < all.size(); ++i) n.digits()[i] = static_cast<unsigned char>(all[i] - '0');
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
