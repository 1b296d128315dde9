// The number reader's builders against the byte-per-digit reference, in
// every input base, with digits that exceed the base.

#include "pilk/numeric.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "number/reference/reference.h"

namespace {

using namespace number;

struct number_fields {
  int sign, length, scale;
  std::string digits;
  bool operator==(const number_fields &) const = default;
};

void PrintTo(const number_fields &f, std::ostream *out) {
  *out << (f.sign ? "-" : "+") << " length " << f.length << " scale " << f.scale << " digits "
       << f.digits;
}

number_fields fields_of(const arbnum &n) {
  std::string digits;
  for (int i = 0; i < n->length + n->scale; ++i) digits += static_cast<char>('0' + num_digit(n, i));
  return {n->sign, n->length, n->scale, digits};
}

// The reference's reading: value := value * base + digit (digit values
// above the base included), then the sign by a subtraction from zero.
number_fields reference_fields(const pilk::digit_text &d, int base) {
  const auto *integer = reinterpret_cast<const unsigned char *>(d.integer_digits.data());
  const auto *fraction = reinterpret_cast<const unsigned char *>(d.fraction_digits.data());
  digit_number v = plain_from_digits(integer, static_cast<int32_t>(d.integer_digits.size()), fraction,
                                     static_cast<int32_t>(d.fraction_digits.size()), base);
  if (d.minus) v = plain_sub(digit_number{}, v);
  std::string digits;
  for (unsigned char c : v.digits) digits += static_cast<char>('0' + c);
  return {v.sign, v.length, v.scale, digits};
}

// Digit characters 0-9, A-F to digit values.
pilk::digit_text make_digits(const std::string &integer, const std::string &fraction, bool minus) {
  auto values = [](const std::string &text) {
    std::string v;
    for (char c : text) v += static_cast<char>(c <= '9' ? c - '0' : c - 'A' + 10);
    return v;
  };
  return {values(integer), values(fraction), minus};
}

class pilk_reader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { num_init_constants(); }
};

struct read_case {
  const char *integer, *fraction;
  bool minus;
  int base;
  number_fields expected;
};

const read_case read_cases[] = {
    {"1F", "", false, 10, {0, 2, 0, "25"}},       // F is 15 in base 10 too
    {"", "F", false, 10, {0, 1, 1, "15"}},        // .F carries into the integer part
    {"FF", "FF", false, 10, {0, 3, 2, "16665"}},  // 150 + 15 + 1.5 + .15
    {"000", "00", true, 10, {0, 1, 0, "0"}},      // minus zero is the constant zero
    {"", "", false, 10, {0, 1, 0, "0"}},          // a lone point
    {"0012", "50", true, 10, {1, 2, 2, "1250"}},
    {"", "05", false, 10, {0, 1, 2, "005"}},
    {"FF", "8", false, 16, {0, 3, 1, "2555"}},
    {"", "1", false, 16, {0, 1, 1, "00"}},   // a sixteenth cut to one digit
    {"F", "F", false, 2, {0, 2, 1, "225"}},  // 15 + 15/2: the fraction carries over
    {"1", "1", true, 2, {1, 1, 1, "15"}},
};

TEST_F(pilk_reader, fast_and_reference_builders_give_the_expected_fields) {
  for (const read_case &c : read_cases) {
    SCOPED_TRACE(std::string(c.integer) + "." + c.fraction + " base " + std::to_string(c.base));
    pilk::digit_text d = make_digits(c.integer, c.fraction, c.minus);
    EXPECT_EQ(fields_of(pilk::digits_to_number_plain(d, c.base)), c.expected);
    EXPECT_EQ(fields_of(pilk::digits_to_number(d, c.base)), c.expected);
    EXPECT_EQ(reference_fields(d, c.base), c.expected);
  }
}

TEST_F(pilk_reader, fast_builder_matches_reference_on_random_digits) {
  const unsigned seed = 20240611;
  std::printf("seed %u\n", seed);
  std::mt19937 random(seed);
  for (int trial = 0; trial < 4000; ++trial) {
    int base = trial % 3 == 0 ? 10 : 2 + random() % 15;
    int digit_top = random() % 4 == 0 ? 15 : base - 1;  // sometimes digits above the base
    pilk::digit_text d;
    int integer_count = random() % 30, fraction_count = random() % 30;
    if (random() % 3 == 0) integer_count = random() % 3;  // empty and short parts
    for (int i = 0; i < integer_count; ++i) {
      d.integer_digits += static_cast<char>(random() % (digit_top + 1));
    }
    for (int i = 0; i < fraction_count; ++i) {
      d.fraction_digits += static_cast<char>(random() % (digit_top + 1));
    }
    if (random() % 4 == 0) d.integer_digits.insert(0, random() % 4, 0);  // leading zeros
    d.minus = random() % 2 == 0;
    SCOPED_TRACE("trial " + std::to_string(trial) + " base " + std::to_string(base));
    number_fields want = reference_fields(d, base);
    ASSERT_EQ(fields_of(pilk::digits_to_number(d, base)), want);
    ASSERT_EQ(fields_of(pilk::digits_to_number_plain(d, base)), want);
  }
}

}  // namespace
