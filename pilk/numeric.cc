// The numeric layer between the evaluator and the number library, and the
// library's report hooks.

#include "pilk/numeric.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "pilk/line_text.h"

using namespace number;

namespace pilk {

int32_t ibase = 10;
int32_t obase = 10;
int32_t scale = 0;
int32_t out_column = 0;

namespace {

constexpr int max_input_base = 16;
constexpr int32_t line_width = 69;  // characters of a number per output line

bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of a digit character, or -1. 'A' to 'F' are 10 to 15 in every
// base, so a digit may exceed the base.
int digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int skip_blanks(char_source next, int c) {
  while (is_blank(c)) c = next();
  return c;
}

// Appends the digit values from c on to *digits; returns the first
// character that is not a digit.
int read_digits(char_source next, int c, std::string *digits) {
  for (int d = digit_value(c); d >= 0; d = digit_value(c)) {
    digits->push_back(static_cast<char>(d));
    c = next();
  }
  return c;
}

bool is_decimal_digit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the run of decimal digits in text from i.
std::size_t decimal_run_end(std::string_view text, std::size_t i) {
  while (i < text.size() && is_decimal_digit(text[i])) ++i;
  return i;
}

// The number with the decimal digits text[integer, point) and, when point
// is not npos, text[point + 1, end) as its fraction: the record
// digits_to_number builds, where minus zero is the constant zero.
arbnum decimal_record(std::string_view text, std::size_t integer, std::size_t point,
                      std::size_t end, bool minus) {
  std::size_t integer_end = point == std::string_view::npos ? end : point;
  std::size_t fraction = point == std::string_view::npos ? end : point + 1;
  while (integer < integer_end && text[integer] == '0') ++integer;
  auto integer_count = static_cast<int32_t>(integer_end - integer);
  auto fraction_count = static_cast<int32_t>(end - fraction);
  bool zero = integer_count == 0 &&
              text.substr(fraction, end - fraction).find_first_not_of('0') == std::string_view::npos;
  if (minus && zero) return num_copy(num_zero);
  std::size_t count = (integer_end - integer) + (end - fraction);
  unsigned char small[64];
  std::vector<unsigned char> large(count > sizeof small ? count : 0);
  unsigned char *values = count > sizeof small ? large.data() : small;
  unsigned char *out = values;
  for (std::size_t i = integer; i < integer_end; ++i) *out++ = static_cast<unsigned char>(text[i] - '0');
  for (std::size_t i = fraction; i < end; ++i) *out++ = static_cast<unsigned char>(text[i] - '0');
  arbnum n = num_from_digits(values, integer_count, values + integer_count, fraction_count, 10);
  if (minus) n->sign = sign_minus;
  return n;
}

// The decimal record of v, minus for a value other than zero when minus.
arbnum integer_record(uint64_t v, bool minus) {
  int32_t count = 1;
  for (uint64_t rest = v / 10; rest > 0; rest /= 10) ++count;
  arbnum n = num_new(count, 0);
  if (minus && v != 0) n->sign = sign_minus;
  for (int32_t i = 0; v > 0; ++i, v /= num_limb_base) n.limbs()[i] = static_cast<num_limb>(v % num_limb_base);
  return n;
}

// R = R * base + each digit, at scale 0.
void accumulate(const std::string &digits, const arbnum &base, arbnum *r) {
  arbnum d;
  for (char c : digits) {
    num_multiply(*r, base, r, 0);
    num_from_int(&d, c);
    num_add(*r, d, r);
  }
}

}  // namespace

void pilk_math_init() {
  num_init_constants();
}

// Addition, subtraction and multiplication always store their result;
// division and remainder store it unless they fail, and then it is dropped.
int pilk_sub(const arbnum &a, const arbnum &b, int32_t, arbnum *result) {
  num_sub(a, b, result);
  return 0;
}

int pilk_mul(const arbnum &a, const arbnum &b, int32_t scale, arbnum *result) {
  num_multiply(a, b, result, scale);
  return 0;
}

int pilk_div(const arbnum &a, const arbnum &b, int32_t scale, arbnum *result) {
  if (num_divide(a, b, result, scale) != 0) {
    std::fprintf(stderr, "%s: divide by zero\n", program_name);
    return 1;
  }
  return 0;
}

int pilk_rem(const arbnum &a, const arbnum &b, int32_t scale, arbnum *result) {
  if (num_modulo(a, b, result, scale) != 0) {
    std::fprintf(stderr, "%s: remainder by zero\n", program_name);
    return 1;
  }
  return 0;
}

int pilk_exp(const arbnum &a, const arbnum &b, int32_t scale, arbnum *result) {
  num_init(result);  // what a zero base with a negative exponent leaves
  num_raise(a, b, result, scale);
  return 0;
}

int pilk_sqrt(const arbnum &n, int32_t scale, arbnum *result) {
  arbnum root = num_copy(n);
  if (num_sqrt(&root, scale) == 0) {
    std::fprintf(stderr, "%s: square root of negative number\n", program_name);
    return 1;
  }
  *result = std::move(root);
  return 0;
}

int pilk_compare(const arbnum &a, const arbnum &b) {
  return num_compare(a, b);
}

int32_t pilk_num_to_int(const arbnum &n) {
  return num_to_int(n);
}

value pilk_int_to_value(int32_t v) {
  arbnum n;
  num_from_int(&n, v);
  return number_value(std::move(n));
}

int32_t pilk_num_length(const arbnum &n) {
  return n->length + n->scale;
}

int32_t tell_scale(const arbnum &n) {
  return n->scale;
}

value pilk_read_number(char_source next, int32_t base, int *lookahead) {
  digit_text digits;
  int c = skip_blanks(next, next());
  if (c == '_' || c == '-') {
    digits.minus = true;
    c = next();
  } else if (c == '+') {
    c = next();
  }
  c = read_digits(next, skip_blanks(next, c), &digits.integer_digits);
  if (c == '.') c = read_digits(next, next(), &digits.fraction_digits);
  if (lookahead != nullptr) *lookahead = c;
  return number_value(digits_to_number(digits, base));
}

bool pilk_read_simple_number(std::string_view text, std::size_t *pos, int32_t base, value *out) {
  std::size_t start = *pos;
  bool minus = start < text.size() && text[start] == '_';
  std::size_t begin = start + (minus ? 1 : 0);
  std::size_t i = begin;
  if (base == 10) {
    i = decimal_run_end(text, i);
    std::size_t point = std::string_view::npos;
    if (i < text.size() && text[i] == '.') {
      point = i;
      i = decimal_run_end(text, i + 1);
    }
    // A digit A to F carries; after a lone '_' come blanks or a sign.
    if (i < text.size() && digit_value(text[i]) >= 0) return false;
    if (i == begin) return false;
    *out = number_value(decimal_record(text, begin, point, i, minus));
  } else {
    // At most 15 digits of at most 15: the value stays below 16^15.
    constexpr std::size_t max_digits = 15;
    uint64_t v = 0;
    for (; i < text.size() && i - begin < max_digits; ++i) {
      int d = digit_value(text[i]);
      if (d < 0) break;
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    if (i == begin) return false;
    if (i < text.size() && (text[i] == '.' || digit_value(text[i]) >= 0)) return false;
    *out = number_value(integer_record(v, minus));
  }
  *pos = i;
  return true;
}

arbnum digits_to_number_plain(const digit_text &digits, int32_t base) {
  arbnum b;
  num_from_int(&b, base);
  arbnum r = num_copy(num_zero);
  accumulate(digits.integer_digits, b, &r);
  if (!digits.fraction_digits.empty()) {
    // F / base^k at k digits: the scale is the count of digits written,
    // whatever the base.
    arbnum f = num_copy(num_zero);
    arbnum denominator = num_copy(num_one);
    accumulate(digits.fraction_digits, b, &f);
    for (std::size_t i = 0; i < digits.fraction_digits.size(); ++i) {
      num_multiply(denominator, b, &denominator, 0);
    }
    auto k = static_cast<int32_t>(digits.fraction_digits.size());
    static_cast<void>(num_divide(f, denominator, &f, k));  // the denominator is at least 1
    num_add(r, f, &r);
  }
  if (digits.minus) num_sub(num_zero, r, &r);
  return r;
}

// The integer and fraction digits together are one integer N, and the number
// is N / base^k cut at k digits; carrying the digits that exceed the base
// leaves N, and so the number, as it was. A carry out of the fraction then
// lands in the integer part, as F / base^k >= 1 does in the plain reading.
arbnum digits_to_number(const digit_text &digits, int32_t base) {
  std::string places = digits.integer_digits + digits.fraction_digits;
  int carry = 0;
  for (std::size_t i = places.size(); i-- > 0;) {
    int v = places[i] + carry;
    places[i] = static_cast<char>(v % base);
    carry = v / base;
  }
  std::string lead;  // the final carry's digits, most significant first
  for (; carry > 0; carry /= base) lead.insert(lead.begin(), static_cast<char>(carry % base));
  places.insert(0, lead);
  std::size_t fraction_count = digits.fraction_digits.size();
  std::size_t integer_count = places.size() - fraction_count;
  if (places.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    out_of_memory();  // beyond what a number record can count
  }
  const auto *p = reinterpret_cast<const unsigned char *>(places.data());
  arbnum r = num_from_digits(p, static_cast<int32_t>(integer_count), p + integer_count,
                             static_cast<int32_t>(fraction_count), base);
  if (digits.minus) num_sub(num_zero, r, &r);
  return r;
}

void pilk_print_num(const arbnum &n, int32_t base, bool newline) {
  num_out(n, base, pilk_out_char);
  if (newline) pilk_out_char('\n');
}

// One thread writes standard output, so the unlocked calls are safe; a
// number of a million digits passes here a million times. A failed write
// is looked for once a line.
void pilk_out_char(int c) {
  if (c == '\n') {
    out_column = 0;
    stop_if_output_failed();
  } else if (out_column == line_width) {
    putc_unlocked('\\', stdout);
    putc_unlocked('\n', stdout);
    line_text_end();
    out_column = 1;
    stop_if_output_failed();
  } else {
    ++out_column;
  }
  putc_unlocked(c, stdout);
  line_text_add_char(static_cast<char>(c));
}

void set_input_base(const value &v) {
  int32_t n = v.kind == KIND_NUMBER ? pilk_num_to_int(v.number) : 0;
  if (n >= 2 && n <= max_input_base) {
    ibase = n;
  } else {
    std::fprintf(stderr, "%s: input base must be a number between 2 and %d (inclusive)\n",
                 program_name, max_input_base);
  }
}

void set_output_base(const value &v) {
  int32_t n = v.kind == KIND_NUMBER ? pilk_num_to_int(v.number) : 0;
  if (n > 1) {
    obase = n;
  } else {
    std::fprintf(stderr, "%s: output base must be a number greater than 1\n", program_name);
  }
}

void set_scale(const value &v) {
  int32_t n = v.kind == KIND_NUMBER ? pilk_num_to_int(v.number) : -1;
  if (n >= 0) {
    scale = n;
  } else {
    std::fprintf(stderr, "%s: scale must be a nonnegative number\n", program_name);
  }
}

}  // namespace pilk

namespace number {

void runtime_error(const char *message) {
  std::fprintf(stderr, "Runtime error: %s\n", message);
}

void runtime_warning(const char *message) {
  std::fprintf(stderr, "Runtime warning: %s\n", message);
}

}  // namespace number
