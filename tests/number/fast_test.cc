// The fast paths against the plain reference algorithms: random operands of
// every size class, across every threshold, must give the same records
// (sign, length, scale, digits) and the same printed text. The generators
// favour runs of 9s and 0s and values near powers of ten, where carries and
// corrections go wrong.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "number/fast_ops.h"
#include "number/internal.h"
#include "number/limbs.h"
#include "number/number.h"

namespace number {

// An allocation failure ends the test process here. The function is declared noreturn, so control
// must not come back to the caller, and abort keeps that promise.
[[noreturn]] void out_of_memory() {
  std::abort();
}
// Errors and warnings are dropped and control returns to the caller, so the tests judge results by
// status and record and not by message.
void runtime_error(const char *) {}
void runtime_warning(const char *) {}

namespace {

// The constructor does the work: the namespace-scope object below runs num_init_constants during
// static initialization, so no test has to call it before making numbers.
struct constants_init {
  constants_init() { num_init_constants(); }
};
const constants_init constants;

// Restores the default thresholds when a test ends.
struct threshold_guard {
  // A copy taken when the guard is constructed, so the guard has to stand before the first change
  // to thresholds. The destructor also runs when a failed ASSERT returns from the test early.
  kernel_thresholds saved = thresholds;
  ~threshold_guard() { thresholds = saved; }
};

// Every algorithm at its smallest threshold, or never the fast one.
constexpr kernel_thresholds never_fast{.karatsuba = size_t(-1) / 4,
                                       .ntt = size_t(-1) / 4,
                                       .newton = size_t(-1) / 4,
                                       .radix_split = size_t(-1) / 4,
                                       .digits_multiply = size_t(-1) / 4,
                                       .digits_short = size_t(-1) / 4,
                                       .digits_divide = size_t(-1) / 4,
                                       .digits_out = size_t(-1) / 4};

// Reads an optional minus, digits and an optional point; other characters are not checked for. For
// "-.5" the point is at 0, so the integer count is 0 and the fraction count 1; a '0' is put in
// front, and the digits 0 and 5 are stored with length 1 and scale 1.
arbnum make_number(const std::string &text) {
  bool negative = text[0] == '-';
  std::string t = negative ? text.substr(1) : text;
  size_t point = t.find('.');
  size_t integer_count = point == std::string::npos ? t.size() : point;
  size_t fraction_count = point == std::string::npos ? 0 : t.size() - point - 1;
  std::string all = t;
  if (point != std::string::npos) all.erase(point, 1);
  // A record made here has at least one integer digit, also for text that starts with the point.
  // The count must grow together with the string, or num_new would be asked for one digit too few.
  if (integer_count == 0) all.insert(all.begin(), '0'), integer_count = 1;
  arbnum n = num_new(static_cast<int32_t>(integer_count), static_cast<int32_t>(fraction_count));
  // Digits are stored as values 0 to 9, not as characters, the fraction directly after the integer
  // part. That is why the point was erased from the string first.
  for (size_t i = 0; i < all.size(); ++i) n.digits()[i] = static_cast<unsigned char>(all[i] - '0');
  // Random operands may begin with zeros. The records compared later include the length, so the
  // operands are normalized before use.
  num_strip_leading_zeros(n.operator->());
  // The minus is set only on a nonzero value, so "-0.00" does not become a negative zero.
  if (negative && !num_is_zero(n)) n->sign = sign_minus;
  return n;
}

// The whole record: sign, length, scale and every digit.
std::string record_text(const arbnum &n) {
  // Room for the sign, two 32-bit integers of up to 11 characters, two separators and the final
  // zero: 26 bytes at most. The number 5 gives "+1/0:5".
  char head[40];
  std::snprintf(head, sizeof head, "%c%d/%d:", n->sign == sign_minus ? '-' : '+', n->length, n->scale);
  std::string s = head;
  for (int32_t i = 0; i < n->length + n->scale; ++i) s += static_cast<char>('0' + n.digits()[i]);
  return s;
}

// The output callback receives a character and no context, so the text gathers in this global. It
// has to be cleared before each printing run.
std::string printed;
void collect(int c) {
  printed += static_cast<char>(c);
}

// A digit string of count digits: random, all 9s, 9s and 0s, or a power
// of ten with a small disturbance.
std::string random_digits(std::mt19937_64 *rng, size_t count) {
  // The fill with zeros is what case 2 relies on: it sets only the two ends, so five digits give
  // 10000, 10001 or 10002. With a single digit the second assignment replaces the first. The count
  // must be at least 1. Remainders 3 and 4 both fall to the uniform digits.
  std::string s(count, '0');
  switch ((*rng)() % 5) {
    case 0:
      s.assign(count, '9');
      break;
    case 1:
      for (char &c : s) c = (*rng)() % 2 ? '9' : '0';
      break;
    case 2:
      s[0] = '1';
      s.back() = static_cast<char>('0' + (*rng)() % 3);
      break;
    default:
      for (char &c : s) c = static_cast<char>('0' + (*rng)() % 10);
  }
  return s;
}

// A number of a random size class (up to about 3000 digits), scale and sign.
std::string random_number(std::mt19937_64 *rng) {
  static const size_t classes[] = {3, 12, 40, 150, 600, 3000};
  // The class is drawn first and then a length within it, so short operands turn up far more often
  // than a single draw up to 3000 would give.
  size_t total = 1 + (*rng)() % classes[(*rng)() % 6];
  // At least a third of the numbers are integers. The scale can equal the total, which leaves no
  // integer digits; the text then gets a "0" before the point.
  size_t scale = (*rng)() % 3 == 0 ? 0 : (*rng)() % (total + 1);
  std::string d = random_digits(rng, total);
  std::string ip = d.substr(0, total - scale), fp = d.substr(total - scale);
  std::string text = (*rng)() % 4 == 0 ? "-" : "";
  text.append(ip.empty() ? std::string("0") : ip);
  if (!fp.empty()) text.append(1, '.').append(fp);
  return text;
}

// Random thresholds: small enough that the fast paths and every algorithm
// inside them run on these operands.
void randomize_thresholds(std::mt19937_64 *rng) {
  // The constant in front is the lowest value a draw can give, 2 here and 3 for newton, so no
  // threshold becomes zero. The caller holds a threshold_guard, since nothing is restored here.
  thresholds.karatsuba = 2 + (*rng)() % 30;
  thresholds.ntt = 2 + (*rng)() % 200;
  thresholds.newton = 3 + (*rng)() % 40;
  thresholds.radix_split = 1 + (*rng)() % 20;
  thresholds.digits_multiply = 1 + (*rng)() % 30;
  thresholds.digits_short = 1 + (*rng)() % 30;
  thresholds.digits_divide = 1 + (*rng)() % 30;
  thresholds.digits_out = 1 + (*rng)() % 30;
}

// The seed depends only on the characters of the name, so a test sees the same operands on each
// run, and changing the name changes them. It is printed to identify the sequence in a log.
uint64_t seed_for(const char *name) {
  std::seed_seq seq(name, name + std::char_traits<char>::length(name));
  uint32_t s;
  seq.generate(&s, &s + 1);
  std::printf("seed %u\n", s);
  return s;
}

TEST(multiply_fast, gives_the_plain_product) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("multiply_fast"));
  for (int iter = 0; iter < 400; ++iter) {
    // The thresholds change before both products, so operands of similar size take different
    // routes from one iteration to the next.
    randomize_thresholds(&rng);
    arbnum a = make_number(random_number(&rng)), b = make_number(random_number(&rng));
    int32_t scale = static_cast<int32_t>(rng() % 50);
    arbnum want, got;
    multiply_plain(a, b, &want, scale);
    multiply_fast(a, b, &got, scale);
    ASSERT_EQ(record_text(got), record_text(want))
        << record_text(a) << " * " << record_text(b) << " scale " << scale;
  }
}

TEST(multiply_fast, scalar_short_products_match) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("short_products"));
  for (int iter = 0; iter < 100; ++iter) {
    arbnum a = make_number(random_number(&rng));
    // At most 99999999, which fits in one limb of nine decimal digits, so this is a long number
    // times a single limb.
    arbnum b = make_number(std::to_string(rng() % 100000000));
    arbnum want, got;
    multiply_plain(a, b, &want, 5);
    // threshold_guard does not cover vector_kernels, so it is switched off for this one call and
    // back on before the ASSERT, which could return from the test.
    vector_kernels = false;
    multiply_fast(a, b, &got, 5);
    vector_kernels = true;
    ASSERT_EQ(record_text(got), record_text(want)) << record_text(a) << " * " << record_text(b);
  }
}

TEST(divide_fast, gives_the_plain_quotient) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("divide_fast"));
  for (int iter = 0; iter < 400; ++iter) {
    randomize_thresholds(&rng);
    arbnum a = make_number(random_number(&rng)), b = make_number(random_number(&rng));
    if (iter % 10 == 0)
      num_multiply(b, make_number(random_number(&rng)), &a, 0);  // exact multiples
    // One draw in three asks for up to 2999 fraction digits, which makes the quotient long even
    // when both operands are short.
    int32_t scale = static_cast<int32_t>(rng() % 3 == 0 ? rng() % 3000 : rng() % 40);
    arbnum want, got;
    int want_status = divide_plain(a, b, &want, scale);
    int got_status = divide_fast(a, b, &got, scale);
    // The divisor may be zero, so the statuses are compared first. After a failure there is no
    // quotient to compare, and the loop moves on.
    ASSERT_EQ(got_status, want_status);
    if (want_status != 0) continue;
    ASSERT_EQ(record_text(got), record_text(want))
        << record_text(a) << " / " << record_text(b) << " scale " << scale;
  }
  // A zero with three fraction digits must still be recognized as zero. The result argument is the
  // dividend itself, so the last check shows that a failed division leaves its target as it was.
  arbnum untouched = make_number("5"), zero = make_number("0.000");
  EXPECT_EQ(divide_fast(untouched, zero, &untouched, 3), -1);
  EXPECT_EQ(record_text(untouched), "+1/0:5");
}

TEST(out_fast, prints_the_plain_text) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("out_fast"));
  const int32_t bases[] = {2, 3, 8, 16, 17, 100, 1000, 65536, 999999937};
  for (int iter = 0; iter < 300; ++iter) {
    randomize_thresholds(&rng);
    std::string text = random_number(&rng);
    if (text.size() > 400) text.resize(400);  // the plain fraction is quadratic
    // The cut to 400 characters can fall just after the point.
    if (text.back() == '.') text.pop_back();
    arbnum n = make_number(text);
    if (num_is_zero(n)) continue;  // num_out prints zero itself
    int32_t base = bases[iter % 9];
    printed.clear();
    out_plain(n, base, collect);
    // The copy is needed because the second run collects into the same string.
    std::string want = printed;
    printed.clear();
    out_fast(n, base, collect);
    ASSERT_EQ(printed, want) << text << " in base " << base;
  }
}

TEST(from_digits_fast, reads_like_the_plain_loop) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("from_digits_fast"));
  for (int iter = 0; iter < 300; ++iter) {
    randomize_thresholds(&rng);
    int32_t base = 2 + static_cast<int32_t>(rng() % 15);
    if (iter % 4 == 0) base = 10;
    // Either part may be empty, so both readers must accept a count of zero.
    std::vector<unsigned char> integer(rng() % 120), fraction(rng() % 3 == 0 ? 0 : rng() % 120);
    // One mode serves both parts: the largest digit throughout, a mix of zeros and largest digits,
    // or uniform digits.
    int mode = static_cast<int>(rng() % 3);
    for (auto *part : {&integer, &fraction}) {
      for (unsigned char &d : *part) {
        d = static_cast<unsigned char>(mode == 0   ? base - 1
                                       : mode == 1 ? (rng() % 2) * (base - 1)
                                                   : rng() % base);
      }
    }
    arbnum want = from_digits_plain(integer.data(), static_cast<int32_t>(integer.size()),
                                    fraction.data(), static_cast<int32_t>(fraction.size()), base);
    arbnum got = from_digits_fast(integer.data(), static_cast<int32_t>(integer.size()),
                                  fraction.data(), static_cast<int32_t>(fraction.size()), base);
    ASSERT_EQ(record_text(got), record_text(want))
        << "base " << base << ", " << integer.size() << " + " << fraction.size() << " digits";
  }
}

// Powers and square roots keep their plain iterations; with every kernel
// at its minimum threshold they must still give the plain records.
TEST(kernels, leave_powers_and_square_roots_unchanged) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("powers_and_roots"));
  for (int iter = 0; iter < 60; ++iter) {
    std::string text = random_number(&rng);
    if (text.size() > 60) text.resize(60);
    if (text.back() == '.') text.pop_back();
    arbnum x = make_number(text);
    // Exponents run from -8 to 31. The cast comes before the subtraction because 3 - 8 in the
    // generator's unsigned type would wrap to a huge number instead of -5.
    arbnum e = make_number(std::to_string(static_cast<int>(rng() % 40) - 8));
    int32_t scale = static_cast<int32_t>(rng() % 120);
    thresholds = never_fast;
    // num_sqrt takes its operand and gives its result through the same argument, so it works on a
    // copy and x stays intact for the second round.
    arbnum want_power, want_root = num_copy(x);
    num_raise(x, e, &want_power, scale);
    int want_status = num_sqrt(&want_root, scale);
    thresholds = minimum_thresholds;
    arbnum got_power, got_root = num_copy(x);
    num_raise(x, e, &got_power, scale);
    int got_status = num_sqrt(&got_root, scale);
    SCOPED_TRACE(text + " ^ " + record_text(e) + " scale " + std::to_string(scale));
    // A raise that gives no result leaves want_power empty, and record_text must not read through
    // an empty number.
    if (want_power) {
      EXPECT_EQ(record_text(got_power), record_text(want_power));
    }
    EXPECT_EQ(got_status, want_status);
    EXPECT_EQ(record_text(got_root), record_text(want_root));
  }
}

}  // namespace
}  // namespace number
