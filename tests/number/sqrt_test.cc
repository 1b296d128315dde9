// num_sqrt against the plain iteration it jumps ahead of: random radicands of
// every size class and scale must give the same record, digit for digit.
// The classes aim at the jumps: tiny numbers at large scales, where the guess
// halves for long runs, and the radicands near squares and powers of ten
// where the guesses alternate or settle early. The integer step on the
// residual and the double step are held to the plain step one by one, since
// a wrong step near the root mostly vanishes in the final cut.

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
  for (int iter = 0; iter < 2000; ++iter) {
    arbnum x;
    int32_t scale = static_cast<int32_t>(rng() % (iter % 10 == 0 ? 600 : 60));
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

// The plain step at working scale w: (x / g + g) / 2.
arbnum plain_step(const arbnum &x, const arbnum &g, int32_t w) {
  arbnum q, half = num_from_text(".5");
  EXPECT_EQ(num_divide(x, g, &q, w), 0);
  num_add(q, g, &q);
  num_multiply(q, half, &q, w);
  return q;
}

arbnum guess_record(const limb_vector &g, int32_t w) {
  return record_from_scaled(g.data(), g.size(), w);
}

// What the state should hold for the guess g at scale w: N - G^2 as a
// record of scale 2w (N is x cut at 2w digits).
std::string expected_residual(const arbnum &x, const arbnum &g, int32_t w) {
  arbnum n, square, r;
  EXPECT_EQ(num_divide(x, num_one, &n, 2 * w), 0);
  num_multiply(g, g, &square, 2 * w);
  num_sub(n, square, &r);
  arbnum scaled;
  EXPECT_EQ(num_divide(r, num_one, &scaled, 2 * w), 0);  // every zero at scale 2w
  return num_text_scale(scaled);
}

std::string residual_text(const root_state &s, int32_t w) {
  arbnum r = guess_record(s.residual, 2 * w);
  if (s.negative) r->sign = sign_minus;
  return num_text_scale(r);
}

// A radicand, a working scale and a guess near its root (up to a few hundred
// units either way, or a few times off), with its state.
struct step_case {
  arbnum x;
  int32_t w;
  arbnum g;
};

step_case random_step_case(std::mt19937_64 *rng) {
  step_case c;
  c.x = (*rng)() % 2 ? num_from_text(plain_number(rng)) : near_square(rng);
  if (num_is_zero(c.x)) c.x = num_from_text("7");
  c.w = static_cast<int32_t>(2 + (*rng)() % 40);
  if ((*rng)() % 8 == 0) c.w = static_cast<int32_t>(200 + (*rng)() % 800);
  c.g = num_copy(c.x);
  EXPECT_EQ(sqrt_plain(&c.g, c.w), 1);
  EXPECT_EQ(num_divide(c.g, num_one, &c.g, c.w), 0);  // a guess has at most w fraction digits
  arbnum units;
  num_from_int(&units, static_cast<int32_t>((*rng)() % 600) - 300);
  switch ((*rng)() % 4) {
    case 0: units = num_from_text(std::to_string((*rng)() % 5)); break;
    case 1: break;
    case 2: num_multiply(units, power_of_ten(static_cast<int>((*rng)() % 30), 0), &units, 0); break;
    case 3: num_multiply(c.g, num_from_text(std::to_string(2 + (*rng)() % 50)), &c.g, c.w); break;
  }
  num_multiply(units, power_of_ten(-c.w, c.w), &units, c.w);
  num_add(c.g, units, &c.g);
  return c;
}

TEST(root_step, is_the_plain_step_with_its_residual) {
  test_support::reset_hooks();
  std::mt19937_64 rng(seed_for("root_step"));
  for (int iter = 0; iter < 1500; ++iter) {
    step_case c = random_step_case(&rng);
    if (num_compare(c.g, num_zero) <= 0) continue;
    SCOPED_TRACE("x " + num_text_scale(c.x) + " g " + num_text_scale(c.g) + " w " + std::to_string(c.w));
    limb_vector n = root_radicand(c.x, c.w);
    root_state s = root_state_of(c.g, n, c.w);
    ASSERT_EQ(residual_text(s, c.w), expected_residual(c.x, c.g, c.w));
    root_state next = root_step(s);
    arbnum want = plain_step(c.x, c.g, c.w);
    arbnum got = guess_record(next.guess, c.w);
    ASSERT_EQ(num_text_scale(got), num_text_scale(want));
    ASSERT_EQ(residual_text(next, c.w), expected_residual(c.x, want, c.w));
    // The same guess one working scale up keeps its residual exactly.
    int32_t up = c.w + static_cast<int32_t>(1 + rng() % 40);
    root_rescale(&next, root_radicand(c.x, up), up - c.w);
    ASSERT_EQ(residual_text(next, up), expected_residual(c.x, want, up));
  }
}

// When the double step claims a result, it is F(F(G0)), the stand-in lies at
// or below F(G0) and more than ten units above F(F(G0)), and the next guess
// stays below it; the claim must be made often enough to be tested.
TEST(root_two_steps, gives_the_second_plain_step) {
  test_support::reset_hooks();
  std::mt19937_64 rng(seed_for("root_two_steps"));
  int claimed = 0, tried = 0;
  for (int iter = 0; iter < 300; ++iter) {
    arbnum x = iter % 3 == 0 ? near_square(&rng) : num_from_text(plain_number(&rng));
    if (num_is_zero(x)) continue;
    int32_t w_old = static_cast<int32_t>(2 + rng() % (iter % 10 == 0 ? 3000 : 200));
    int32_t w = 3 * w_old + static_cast<int32_t>(rng() % 3) - 1;
    arbnum g = num_copy(x);
    ASSERT_EQ(sqrt_plain(&g, w_old - 1), 1);
    ASSERT_EQ(num_divide(g, num_one, &g, w_old - 1), 0);  // scale below w, as a guess carried up
    if (rng() % 2) num_add(g, power_of_ten(-g->scale, g->scale), &g);
    SCOPED_TRACE("x " + num_text_scale(x) + " g " + num_text_scale(g) + " w " + std::to_string(w));
    root_state s0 = root_state_of(g, root_radicand(x, w), w);
    root_state s2;
    limb_vector middle;
    ++tried;
    if (!root_two_steps(s0, &s2, &middle)) continue;
    ++claimed;
    root_state s1 = root_step(s0);
    root_state want = root_step(s1);
    ASSERT_EQ(s2.guess, want.guess);
    ASSERT_EQ(residual_text(s2, w), residual_text(want, w));
    ASSERT_LE(limbs_compare(middle.data(), middle.size(), s1.guess.data(), s1.guess.size()), 0);
    limb_vector ten_above = s2.guess;
    ten_above.push_back(0);
    limbs_add(ten_above.data(), ten_above.size(), std::vector<limb>{10}.data(), 1, ten_above.data(),
              decimal_radix);
    ASSERT_LE(limbs_compare(ten_above.data(), ten_above.size(), middle.data(), middle.size()), 0);
    root_state s3 = root_step(s2);
    ASSERT_LT(limbs_compare(s3.guess.data(), s3.guess.size(), middle.data(), middle.size()), 0);
  }
  EXPECT_GT(claimed, tried / 3);
}

TEST(num_sqrt, gives_the_plain_root_at_large_scales) {
  test_support::reset_hooks();
  std::mt19937_64 rng(seed_for("sqrt_large"));
  for (int iter = 0; iter < 8; ++iter) {
    int32_t scale = static_cast<int32_t>(2000 + rng() % 18000);
    arbnum x = iter % 2 ? num_from_text(plain_number(&rng)) : near_square(&rng);
    if (iter == 0) x = num_from_text("2");
    if (num_is_zero(x)) continue;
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
