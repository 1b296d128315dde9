// Integer powers by repeated squaring, and square roots by Newton's
// iteration at a growing working scale.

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
}  // namespace

// Repeated squaring: p runs through a^(2^k), t collects the factors of the
// set bits of e; every product is cut at the working scale r.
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
  arbnum p = num_copy(a);
  while ((e & 1) == 0) {
    num_multiply(p, p, &p, r);
    e >>= 1;
  }
  arbnum t = num_copy(p);
  e >>= 1;
  while (e > 0) {
    num_multiply(p, p, &p, r);
    if (e & 1) num_multiply(t, p, &t, r);
    e >>= 1;
  }
  if (negative) {
    // A zero base leaves *result as it was: the caller reports it or not.
    (void)num_divide(num_one, t, result, r);
  } else {
    *result = std::move(t);
  }
}

// Newton's iteration g := (x / g + g) / 2 at working scale w. In units of
// 10^-w it is the integer iteration g := floor((floor(N / g) + g) / 2), which
// falls to floor(sqrt(N)) and then either stays there or, when N + 1 is a
// square, alternates with the next unit forever. So a guess equal to the one
// two steps back counts as settled too, with the smaller of the pair kept:
// the result stays at or below the root, and every sequence that settles by
// the ordinary test is left exactly as it is.
int sqrt_plain(arbnum *handle, int32_t scale) {
  const arbnum &x = *handle;
  int sign = num_compare(x, num_zero);
  if (sign < 0) return 0;
  if (sign == 0) {
    *handle = num_copy(num_zero);
    return 1;
  }
  if (num_compare(x, num_one) == 0) {
    *handle = num_copy(num_one);
    return 1;
  }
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

void num_raise(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale) {
  raise_plain(a, b, result, scale);
}

int num_sqrt(arbnum *handle, int32_t scale) {
  return sqrt_plain(handle, scale);
}

}  // namespace number
