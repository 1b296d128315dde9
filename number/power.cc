// Integer powers by repeated squaring, and square roots by Newton's
// iteration at a growing working scale.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "number/internal.h"
#include "number/number.h"

namespace number {

namespace {
// The working scale of a power with exponent e > 0: what the exact power
// would carry, capped at the larger of the requested and the base's scale.
int32_t power_scale(int32_t base_scale, int32_t e, int32_t scale) {
  int64_t exact = static_cast<int64_t>(base_scale) * e;
  int32_t cap = scale > base_scale ? scale : base_scale;
  return exact < cap ? static_cast<int32_t>(exact) : cap;
}

arbnum make_one_half() {
  arbnum half = num_new(1, 1);
  half.limbs()[0] = 500000000;  // the fraction digit 5 at the top of its limb
  return half;
}

// 10 to the power of half the integer digit count of x (x > 1), the first
// guess: the exponent n * 0.5 keeps one fraction digit at scale 0 and is cut
// to its integer part by dropping that digit.
arbnum first_guess(const arbnum &x, const arbnum &half) {
  if (num_compare(x, num_one) < 0) return num_copy(num_one);
  arbnum exponent;
  num_from_int(&exponent, x->length);
  num_multiply(exponent, half, &exponent, 0);
  (void)num_divide(exponent, num_one, &exponent, 0);  // cut to the integer part
  arbnum ten;
  num_from_int(&ten, 10);
  arbnum guess;
  num_raise(ten, exponent, &guess, 0);
  return guess;
}

// Repeated squaring: p runs through a^(2^k), t collects the factors of the
// set bits of e > 0. multiply(x, y, &out) makes each product, copy a second
// handle; the plain power and its bound below take the same steps.
template <typename value, typename multiply_fn, typename copy_fn>
value repeated_squaring(value p, uint32_t e, multiply_fn multiply, copy_fn copy) {
  while ((e & 1) == 0) {
    multiply(p, p, &p);
    e >>= 1;
  }
  value t = copy(p);
  e >>= 1;
  while (e > 0) {
    multiply(p, p, &p);
    if (e & 1) multiply(t, p, &t);
    e >>= 1;
  }
  return t;
}
}  // namespace

// Every product cut at the working scale r.
void raise_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (b->scale > 0) runtime_warning("non-zero scale in exponent");
  int32_t e = num_to_int(b);
  if (e == 0) {
    if (b->length > 1 || num_digit(b, 0) != 0) runtime_error("exponent too large in raise");
    *result = num_copy(num_one);
    return;
  }
  bool negative = e < 0;
  // num_to_int never yields INT32_MIN, so -e is safe.
  if (negative) e = -e;
  int32_t r = negative ? scale : power_scale(a->scale, e, scale);
  auto multiply = [r](const arbnum &x, const arbnum &y, arbnum *out) { num_multiply(x, y, out, r); };
  arbnum t = repeated_squaring(num_copy(a), static_cast<uint32_t>(e), multiply, num_copy);
  if (negative) {
    // A zero base leaves *result as it was: the caller reports it or not.
    (void)num_divide(num_one, t, result, r);
  } else {
    *result = std::move(t);
  }
}

namespace {
// log2(10) lies between these two.
constexpr double log2_ten_below = 3.3219280948873;
constexpr double log2_ten_above = 3.3219280948874;

// A value of repeated squaring seen from below: |v| >= 2^log2_low > 1, and
// the scale its record has.
struct magnitude_bound {
  double log2_low;
  int32_t scale;
};

// v lowered past the rounding errors of the few operations that made it:
// each within 2^-53 of its result, the result near v but for the absolute
// part. Never below 0: every value of the power of a base above one in
// magnitude exceeds one.
double round_down(double v, double absolute) {
  return std::max(0.0, v - std::abs(v) * 0x1p-48 - absolute);
}

// The bound of a (|a| > 1) from its first digits, at most 15 so that they
// are exact in a double: |a| >= m 10^shift.
magnitude_bound base_bound(const arbnum &a) {
  int32_t count = static_cast<int32_t>(std::min<int64_t>(15, int64_t{a->length} + a->scale));
  uint64_t m = 0;
  for (int32_t i = 0; i < count; ++i) m = 10 * m + static_cast<uint64_t>(num_digit(a, i));
  int32_t shift = a->length - count;
  double log2_ten = shift >= 0 ? log2_ten_below : log2_ten_above;
  double v = std::log2(static_cast<double>(m)) + shift * log2_ten;
  // The terms cancel only for shift > -15: both stay below 2^6.
  return {.log2_low = round_down(v, 0x1p-40), .scale = a->scale};
}

// The bound of x * y cut at its record's scale k: the cut drops less than
// 10^-k, so |x y| (1 - z) with z = 10^-k / |x y| < 10^-k <= 0.1 stays below
// it, and -log2(1 - z) <= 1.61 z. An exact product (k = sx + sy) loses nothing.
magnitude_bound bound_product(const magnitude_bound &x, const magnitude_bound &y, int32_t r) {
  int64_t full = int64_t{x.scale} + y.scale;
  int32_t k = static_cast<int32_t>(std::min<int64_t>(full, std::max({r, x.scale, y.scale})));
  double sum = x.log2_low + y.log2_low;
  double loss = k < full ? 2 * std::exp2(-sum - 3.3219 * k) : 0.0;
  return {.log2_low = round_down(sum - loss, loss * 0x1p-40), .scale = k};
}

}  // namespace

// 1 / t truncated to s digits is zero once |t| > 10^s: decided from below on
// t's magnitude by the same steps as the power, without its digits, so a
// huge t costs nothing.
bool power_vanishes(const arbnum &a, int32_t e, int32_t scale) {
  if (e >= 0 || scale < 0 || num_compare_ext(a, num_one, false, false) <= 0) return false;
  auto multiply = [scale](const magnitude_bound &x, const magnitude_bound &y, magnitude_bound *out) {
    *out = bound_product(x, y, scale);
  };
  auto copy = [](const magnitude_bound &v) { return v; };
  // num_to_int never yields INT32_MIN, so -e is safe.
  magnitude_bound t = repeated_squaring(base_bound(a), static_cast<uint32_t>(-e), multiply, copy);
  return t.log2_low > scale * log2_ten_above + 1;
}

namespace {
// The roots that need no iteration: of a negative number (status 0, the
// handle untouched), of zero and of a number equal to one (status 1).
bool root_without_iteration(arbnum *handle, int *status) {
  int sign = num_compare(*handle, num_zero);
  *status = sign < 0 ? 0 : 1;
  if (sign < 0) return true;
  if (sign == 0) {
    *handle = num_copy(num_zero);
    return true;
  }
  if (num_compare(*handle, num_one) == 0) {
    *handle = num_copy(num_one);
    return true;
  }
  return false;
}
}  // namespace

// Newton's iteration g := (x / g + g) / 2 at working scale w. In units of
// 10^-w it is the integer iteration g := floor((floor(N / g) + g) / 2), which
// falls to floor(sqrt(N)) and then either stays there or, when N + 1 is a
// square, alternates with the next unit forever. So a guess equal to the one
// two steps back counts as settled too, with the smaller of the pair kept:
// the result stays at or below the root, and every sequence that settles by
// the ordinary test is left exactly as it is.
int sqrt_plain(arbnum *handle, int32_t scale) {
  const arbnum &x = *handle;
  if (int status = 0; root_without_iteration(handle, &status)) return status;
  int32_t rscale = scale > x->scale ? scale : x->scale;
  // rscale + 1, kept in range for a scale at the very top of int32_t.
  int32_t last_scale = rscale < INT32_MAX ? rscale + 1 : rscale;
  arbnum half = make_one_half();
  arbnum guess = first_guess(x, half);
  arbnum prev;
  arbnum before_prev;  // the guess two steps back at this working scale, or empty
  int32_t w = 2;
  for (;;) {
    before_prev = std::move(prev);
    prev = num_copy(guess);
    (void)num_divide(x, prev, &guess, w);  // guess stays positive
    num_add(guess, prev, &guess);
    num_multiply(guess, half, &guess, w);
    bool settled = num_compare_ext(guess, prev, false, true) == 0;
    if (!settled && before_prev && num_compare(guess, before_prev) == 0) {
      settled = true;
      if (num_compare(prev, guess) < 0) guess = num_copy(prev);
    }
    if (!settled) continue;
    if (w >= last_scale) break;
    w = 3 * static_cast<int64_t>(w) < last_scale ? 3 * w : last_scale;
    num_free(&prev);
  }
  (void)num_divide(guess, num_one, handle, rscale);
  return 1;
}

namespace {
// One step of the iteration at working scale w: *out := (x / g + g) / 2.
void newton_step(const arbnum &x, const arbnum &g, const arbnum &half, int32_t w, arbnum *out) {
  (void)num_divide(x, g, out, w);  // g stays positive
  num_add(*out, g, out);
  num_multiply(*out, half, out, w);
}

arbnum power_of(int32_t base, int32_t e) {
  arbnum b, exponent, p;
  num_from_int(&b, base);
  num_from_int(&exponent, e);
  num_raise(b, exponent, &p, 0);
  return p;
}

// Powers of ten around n > 0: 10^*low <= n < 10^*high. From the length when
// n >= 1, else from the digit count m of floor(1 / n), a short quotient:
// 10^-m < n <= 10^(1 - m).
void decade_bounds(const arbnum &n, int32_t *low, int32_t *high) {
  if (num_compare(n, num_one) >= 0) {
    *low = n->length - 1;
    *high = n->length;
    return;
  }
  arbnum q;
  (void)num_divide(num_one, n, &q, 0);
  *low = -q->length;
  *high = 2 - q->length;
}

arbnum ulps(int32_t count, int32_t w) {
  arbnum c, u;
  num_from_int(&c, count);
  (void)num_divide(c, power_of(10, w), &u, w);
  return u;
}

// Far above the root, in units of 10^-w with N = floor(x 10^(2w)) and the
// step F(G) = floor((G + N / G) / 2): each step about halves G. When every
// G_j of the next k steps stays above X = G / 2^k >= 100 and X^2 >= 10^4 N,
// then floor(G / 2^k) <= G_k < G / 2^k + (2/3) N 2^k / G, every step drops
// G by more than 10 units (so the settling test cannot pass) and G falls
// strictly (so no two-step repeat). *lo and *hi get these bounds; false when
// the jump is too short to pay.
bool bracket_far_steps(const arbnum &x, const arbnum &g, int32_t w, int32_t margin, arbnum *lo,
                       arbnum *hi) {
  int32_t g_low, g_high, x_low, x_high;
  decade_bounds(g, &g_low, &g_high);
  decade_bounds(x, &x_low, &x_high);
  // G >= 10^(g_low + w) and N < 10^n_high (N = 0 when n_high <= 0); X >=
  // 10^t. A wider margin leaves more steps to the bounds but lets them meet
  // sooner.
  int64_t n_high = std::max<int64_t>(0, int64_t{x_high} + 2 * int64_t{w});
  int64_t t = (n_high + 1) / 2 + margin;
  int64_t room = int64_t{g_low} + w - t;
  if (room < 8) return false;
  // 2^k <= 10^room; 3.3219 stays below log2(10).
  auto k = static_cast<int32_t>(room * 3.3219);
  arbnum p = power_of(2, k);
  (void)num_divide(g, p, lo, w);
  if (n_high == 0) {
    *hi = num_copy(*lo);  // N = 0: the steps halve exactly
    return true;
  }
  arbnum spread;
  num_multiply(x, p, &spread, 0);
  (void)num_divide(spread, g, &spread, w);
  num_add(*lo, spread, hi);
  num_add(*hi, ulps(1, w), hi);
  return true;
}

// Steps the bounds [lo, hi] on the guess exactly until they meet; false when
// the lower bound stops falling or a step could drop by less than 10 units.
bool close_bounds(const arbnum &x, const arbnum &half, int32_t w, arbnum *lo, arbnum *hi) {
  arbnum ten = ulps(10, w);
  while (num_compare(*lo, *hi) != 0) {
    arbnum next_lo, next_hi, gap;
    newton_step(x, *lo, half, w, &next_lo);
    newton_step(x, *hi, half, w, &next_hi);
    if (num_compare(next_lo, *lo) >= 0) return false;
    num_sub(*lo, next_hi, &gap);
    if (num_compare(gap, ten) < 0) return false;
    *lo = std::move(next_lo);
    *hi = std::move(next_hi);
  }
  return true;
}

enum jump_result : int {
  JUMP_DONE,       // *g is the exact guess further on
  JUMP_TOO_SHORT,  // too few steps to jump over; *g unchanged
  JUMP_FAILED,     // the bounds did not meet; *g unchanged
};

// From the exact guess g at scale w (not the first step at w), jumps over
// the steps that about halve it: the bounds from bracket_far_steps are
// stepped each exactly. F does not fall from units s + 1 on, s = floor(sqrt
// N), so while the lower bound still drops the true guess stays between the
// bounds, and they close in as the steps reach quadratic convergence. Every
// step of the jump drops by at least 10 units, so the predecessor of the new
// *g lies more than one unit above it.
jump_result jump_far_steps(const arbnum &x, const arbnum &half, int32_t w, arbnum *g) {
  for (int32_t margin : {2, 6}) {
    arbnum lo, hi;
    if (!bracket_far_steps(x, *g, w, margin, &lo, &hi)) return JUMP_TOO_SHORT;
    if (close_bounds(x, half, w, &lo, &hi)) {
      *g = std::move(lo);
      return JUMP_DONE;
    }
  }
  return JUMP_FAILED;
}

// Whether the guess g, with prev the one before it at the same working
// scale (or empty), is near enough to the root for the integer form to pay:
// the first guess of a scale is one square of its own short digits away; a
// later one when the last step was short, as it is once the steps converge
// quadratically (the next step is then about change^2 / (2g) long).
bool worth_residual(const arbnum &g, const arbnum &prev) {
  if (num_is_zero(g)) return false;
  if (!prev) return true;
  arbnum change;
  num_sub(g, prev, &change);
  return 4 * significant_limbs(change) <= 3 * significant_limbs(g) + 2;
}

// The guess g and, when *known, its integer form at working scale w.
struct tracked_guess {
  arbnum g;
  root_state state;
  bool known = false;
};

// *next := the step from cur at scale w: the integer step on the residual
// when it is known and short, else the plain one.
void step_guess(const arbnum &x, const arbnum &half, int32_t w, const tracked_guess &cur,
                tracked_guess *next) {
  if (cur.known && root_step_pays(cur.state)) {
    next->state = root_step(cur.state);
    next->g = record_from_scaled(next->state.guess.data(), next->state.guess.size(), w);
    next->known = true;
  } else {
    newton_step(x, cur.g, half, w, &next->g);
    next->known = false;
  }
}

// The first two steps of a working scale at once, when root_two_steps
// proves them: *guess becomes F(F(G0)) and *prev a stand-in for the skipped
// F(G0), which no later guess can equal (as no later guess equals F(G0)).
bool take_two_steps(int32_t w, tracked_guess *guess, tracked_guess *prev) {
  root_state after;
  limb_vector middle;
  if (!root_two_steps(guess->state, &after, &middle)) return false;
  prev->g = record_from_scaled(middle.data(), middle.size(), w);
  prev->known = false;
  guess->g = record_from_scaled(after.guess.data(), after.guess.size(), w);
  guess->state = std::move(after);
  return true;
}

// The radicand in integer form at the working scale, made once it is needed.
struct scaled_radicand {
  limb_vector n;
  bool made = false;
};

// The guess's integer form, when it pays, at working scale w: from the
// guess's own digits (see worth_residual), or carried up from the previous
// scale by root_rescale, which needs no square.
void know_guess(const arbnum &x, int32_t w, const arbnum &prev, scaled_radicand *radicand,
                tracked_guess *guess) {
  if (guess->known || uint64_t(int64_t{w} + x->length / 2) < thresholds.root_residual ||
      !worth_residual(guess->g, prev))
    return;
  if (!radicand->made) radicand->n = root_radicand(x, w);
  radicand->made = true;
  guess->state = root_state_of(guess->g, radicand->n, w);
  guess->known = true;
}

void carry_up(const arbnum &x, int32_t w, int32_t next, scaled_radicand *radicand, tracked_guess *guess) {
  radicand->made = guess->known;
  if (!guess->known) return;
  radicand->n = root_radicand(x, next);
  root_rescale(&guess->state, radicand->n, next - w);
}

// The same iteration as sqrt_plain with the same guesses, tests and result.
// The long runs far above the root, where each step about halves the guess
// (square roots of tiny numbers at large scales), are jumped over. Near the
// root each step runs on the guess's residual (root.cc), which makes every
// guess exactly the plain step's record: F(G) at scale w, normal form; so
// the settling test, the two-step repeat and the cut at the end see the
// same records as in sqrt_plain.
int sqrt_fast(arbnum *handle, int32_t scale) {
  const arbnum &x = *handle;
  if (int status = 0; root_without_iteration(handle, &status)) return status;
  int32_t rscale = scale > x->scale ? scale : x->scale;
  int32_t last_scale = rscale < INT32_MAX ? rscale + 1 : rscale;
  arbnum half = make_one_half();
  tracked_guess guess{.g = first_guess(x, half), .state = {}};
  tracked_guess prev;
  arbnum before_prev;
  scaled_radicand radicand;
  int32_t w = 2;
  int steps = 0;  // at this working scale
  bool may_jump = true;
  for (;;) {
    know_guess(x, w, prev.g, &radicand, &guess);
    if (steps == 0 && !prev.g && guess.known && guess.g->scale < w && take_two_steps(w, &guess, &prev)) {
      steps = 2;
      continue;
    }
    before_prev = std::move(prev.g);
    prev = std::move(guess);
    step_guess(x, half, w, prev, &guess);
    ++steps;
    bool settled = num_compare_ext(guess.g, prev.g, false, true) == 0;
    if (!settled && before_prev && num_compare(guess.g, before_prev) == 0) {
      settled = true;
      if (num_compare(prev.g, guess.g) < 0) {
        guess.g = num_copy(prev.g);
        guess.state = std::move(prev.state);
        guess.known = prev.known;
      }
    }
    if (!settled) {
      // Far above the root after the first step, or after a few more.
      if (may_jump && (steps == 1 || steps % 4 == 0)) {
        jump_result jumped = jump_far_steps(x, half, w, &guess.g);
        if (jumped == JUMP_DONE) {
          num_free(&prev.g);  // the two-step repeat cannot hold next
          guess.known = false;
        }
        may_jump = jumped != JUMP_FAILED;
      }
      continue;
    }
    if (w >= last_scale) break;
    int32_t next = 3 * static_cast<int64_t>(w) < last_scale ? 3 * w : last_scale;
    carry_up(x, w, next, &radicand, &guess);
    w = next;
    num_free(&prev.g);
    prev.known = false;
    steps = 0;
    may_jump = true;
  }
  (void)num_divide(guess.g, num_one, handle, rscale);
  return 1;
}
}  // namespace

void num_raise(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  if (power_vanishes(a, num_to_int(b), scale)) {
    if (b->scale > 0) runtime_warning("non-zero scale in exponent");
    *result = num_new(1, scale);  // the zero that 1 / t gives
    return;
  }
  raise_plain(a, b, result, scale);
}

int num_sqrt(arbnum *handle, int32_t scale) {
  return sqrt_fast(handle, scale);
}

}  // namespace number
