// num_sqrt against the plain iteration it jumps ahead of: random radicands of
// every size class and scale must give the same record, digit for digit.
// The classes aim at the jumps: tiny numbers at large scales, where the guess
// halves for long runs, and the radicands near squares and powers of ten
// where the guesses alternate or settle early.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "number/internal.h"
#include "number/number.h"
#include "tests/support/number_hooks.h"

namespace number {
namespace {

using test_support::normal_form_fault;
using test_support::num_from_text;
using test_support::num_text_scale;

std::string digits(std::mt19937_64 *rng, size_t count) {
  std::string d;
  int run = static_cast<int>((*rng)() % 3);  // plain, runs of 9s, runs of 0s
  for (size_t i = 0; i < count; ++i) {
    int r = static_cast<int>((*rng)() % 10);
    d.push_back(static_cast<char>('0' + (run == 1 && r < 7 ? 9 : run == 2 && r < 7 ? 0 : r)));
  }
  return d;
}

// A few significant digits after `zeros` zero fraction digits.
std::string tiny(std::mt19937_64 *rng, size_t zeros) {
  std::string d = digits(rng, 1 + (*rng)() % 6);
  d[0] = static_cast<char>('1' + (*rng)() % 9);
  std::string text(zeros + 1, '0');
  text[0] = '.';
  return text.append(d);
}

std::string plain_number(std::mt19937_64 *rng) {
  static const size_t classes[] = {2, 8, 30, 120};
  std::string ip = digits(rng, (*rng)() % classes[(*rng)() % 4]);
  std::string fp = digits(rng, (*rng)() % classes[(*rng)() % 4]);
  return (ip.empty() ? "0" : ip) + (fp.empty() ? "" : "." + fp);
}

// 10^e at the given scale (e may be negative).
arbnum power_of_ten(int e, int32_t scale) {
  arbnum ten, exponent, p;
  num_from_int(&ten, 10);
  num_from_int(&exponent, e);
  num_raise(ten, exponent, &p, scale);
  return p;
}

// n moved by one unit in its last place, either way (or left as it is).
arbnum nudge(std::mt19937_64 *rng, arbnum n) {
  arbnum ulp = power_of_ten(-n->scale, n->scale);
  switch ((*rng)() % 3) {
    case 0: num_add(n, ulp, &n); break;
    case 1: if (num_compare(n, ulp) > 0) num_sub(n, ulp, &n); break;
  }
  return n;
}

arbnum near_power_of_ten(std::mt19937_64 *rng) {
  int k = static_cast<int>((*rng)() % 40) - 20;
  int32_t scale = static_cast<int32_t>((*rng)() % 30) + (k < 0 ? -k : 0);
  arbnum p;
  num_multiply(power_of_ten(k, scale), num_one, &p, scale);
  if (p->scale < scale) num_add(p, power_of_ten(-scale, scale), &p);  // every place kept
  return nudge(rng, std::move(p));
}

// r^2, r^2 + ulp or r^2 - ulp at r^2's own scale.
arbnum near_square(std::mt19937_64 *rng) {
  arbnum r = num_from_text(plain_number(rng));
  arbnum sq;
  num_multiply(r, r, &sq, 2 * r->scale);
  return nudge(rng, std::move(sq));
}

void expect_plain_root(const arbnum &x, int32_t scale) {
  arbnum want = num_copy(x), got = num_copy(x);
  int want_status = sqrt_plain(&want, scale);
  int got_status = num_sqrt(&got, scale);
  ASSERT_EQ(got_status, want_status);
  ASSERT_EQ(num_text_scale(got), num_text_scale(want));
  ASSERT_EQ(got->length, want->length);
  ASSERT_EQ(normal_form_fault(got), "");
}

uint64_t seed_for(const char *name) {
  std::seed_seq seq(name, name + std::char_traits<char>::length(name));
  uint32_t s;
  seq.generate(&s, &s + 1);
  std::printf("seed %u\n", s);
  return s;
}

TEST(num_sqrt, gives_the_plain_root) {
  test_support::reset_hooks();
  std::mt19937_64 rng(seed_for("sqrt_fast"));
  for (int iter = 0; iter < 600; ++iter) {
    arbnum x;
    int32_t scale = static_cast<int32_t>(rng() % 60);
    switch (iter % 4) {
      case 0: {  // below the resolution of the early working scales
        size_t zeros = rng() % 160;
        x = num_from_text(tiny(&rng, zeros));
        scale = static_cast<int32_t>(zeros + rng() % (2 * zeros + 40));
        break;
      }
      case 1: x = num_from_text(plain_number(&rng)); break;
      case 2: x = near_power_of_ten(&rng); break;
      case 3: x = near_square(&rng); break;
    }
    SCOPED_TRACE("sqrt " + num_text_scale(x) + " scale " + std::to_string(scale));
    expect_plain_root(x, scale);
  }
}

TEST(num_sqrt, gives_the_plain_root_of_alternating_and_tiny_radicands) {
  test_support::reset_hooks();
  struct row {
    const char *radicand;
    int32_t scale;
  };
  const std::string tiny_600 = "." + std::string(600, '0') + "7";
  const std::string tiny_1001 = "." + std::string(1001, '0') + "123";
  const row rows[] = {
      {"15.9999", 0},          {"0.9999", 0},        {"99.9999", 3},   {"24.9999", 7},
      {"1000.000214928399", 0}, {"0.009999999999", 5}, {"399.9999", 40}, {"2", 500},
      {tiny_600.c_str(), 900},  // N = 0 for long, then a long run of near halvings
      {tiny_1001.c_str(), 1010},
      {"0.00000000000000000001", 3},  // the root's digits all below the scale
      {"12345678901234567890123456789", 0},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string("sqrt ") + r.radicand + " scale " + std::to_string(r.scale));
    expect_plain_root(num_from_text(r.radicand), r.scale);
  }
}

}  // namespace
}  // namespace number
