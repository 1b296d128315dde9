#pragma once
// Helpers shared inside number/: making records by limb count, the powers of
// ten below the limb base, and the move between a record's aligned limbs and
// the integer it stands for in units of its last digit.

#include <cstddef>
#include <cstdint>

#include "number/kernels/limbs.h"
#include "number/number.h"

namespace number {

// num_new for sizes computed in 64 bits: calls out_of_memory when
// length + scale digits do not fit a record or the allocation fails.
arbnum num_new_wide(int64_t length, int64_t scale);

// A record of scale digits with room for integer_limbs integer limbs (its
// length is set to fill them); all limbs zero unless zeroed is clear, when
// the maker writes every one. The maker fills the limbs and then calls
// num_strip_leading_zeros, which sets the real length.
arbnum num_new_limbs(int64_t integer_limbs, int64_t scale, bool zeroed = true);

// count bytes of work memory from std::malloc (released with std::free);
// calls out_of_memory when the allocation fails.
unsigned char *num_alloc_bytes(size_t count);

// 10^k for k = 0 to 9.
constexpr limb power_of_ten[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                   100000000, 1000000000};

// Decimal digits of v, 1 for 0.
inline int limb_digit_count(limb v) {
  int d = 1;
  while (d < 9 && v >= power_of_ten[d]) ++d;
  return d;
}

// The unused low digits of the last fraction limb of a record of this scale.
inline int32_t fraction_padding(int32_t scale) {
  return num_fraction_limbs(scale) * num_limb_digits - scale;
}

inline int32_t record_limb_count(const arbnum &n) { return num_limb_count(n->length, n->scale); }

// The count of limbs of n without its zero top limbs.
inline size_t significant_limbs(const arbnum &n) {
  size_t count = static_cast<size_t>(record_limb_count(n));
  while (count > 0 && n.limbs()[count - 1] == 0) --count;
  return count;
}

// The magnitude of n in units of its last fraction digit (the limbs with the
// padding divided out), trimmed.
limb_vector scaled_magnitude(const arbnum &n);

// The record of scale digits for the integer q[0..count) counted in units of
// 10^-scale: its limbs are q times 10^padding; plus sign, normal form.
arbnum record_from_scaled(const limb *q, size_t count, int64_t scale);

// The power by repeated squaring, every product made and cut at the
// working scale; num_raise skips it where power_vanishes proves the result.
void raise_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// Whether a to the power e at scale s is certainly the zero of scale s that
// the plain power gives: e < 0, s >= 0, |a| > 1 and a bound from below on
// the divisor t proves |t| > 10^s. False whenever in doubt.
bool power_vanishes(const arbnum &a, int32_t e, int32_t scale);

// The square root by the plain iteration on the num_ operations, step by
// step; num_sqrt jumps ahead of it and must land on the same record.
[[nodiscard]] int sqrt_plain(arbnum *handle, int32_t scale);

// --- The square root's step in integer form (root.cc) -----------------------

// A guess of the square root iteration at working scale w as integers in
// units of 10^-w: G, and the residual N - G^2 with N = floor(x 10^(2w)).
struct root_state {
  limb_vector guess;      // G, trimmed
  limb_vector residual;   // |N - G^2|, trimmed
  bool negative = false;  // N < G^2
};

// N = floor(x 10^(2w)) for x > 0, trimmed.
limb_vector root_radicand(const arbnum &x, int64_t w);

// The state of the guess g (scale at most w) against n = root_radicand(x, w),
// by squaring g's own digits.
root_state root_state_of(const arbnum &g, const limb_vector &n, int64_t w);

// The same guess at working scale w + k, with n = root_radicand(x, w + k):
// no square needed.
void root_rescale(root_state *s, const limb_vector &n, int64_t k);

// Whether root_step is cheaper than the plain step: its quotient is short.
bool root_step_pays(const root_state &s);

// The next guess of the iteration, F(G) = floor((G + floor(N / G)) / 2),
// with its residual; G > 0.
root_state root_step(const root_state &s);

// Two steps at once from the first guess G0 of a working scale (whose record
// has a smaller scale): *s2 := the state of F(F(G0)), and *middle := a value
// that stands in for F(G0) in the two-step repeat test; true when proven,
// else false with nothing changed.
bool root_two_steps(const root_state &s0, root_state *s2, limb_vector *middle);

// --- Small values: records of at most two limbs -----------------------------

// Whether n's limbs fit the 64-bit fast paths: at most two limbs.
inline bool is_small(const arbnum &n) { return num_limb_count(n->length, n->scale) <= 2; }

// n's limbs as one value in units of its padded last limb (two limbs at most).
inline uint64_t small_value(const arbnum &n) {
  return is_small(n) && num_limb_count(n->length, n->scale) == 2
             ? uint64_t{n.limbs()[1]} * num_limb_base + n.limbs()[0]
             : n.limbs()[0];
}

// The record of scale digits whose aligned limbs hold m (below 10^27 when
// the scale has no fraction limb, below 10^18 with one); plus sign.
arbnum record_from_small(uint64_t m, int32_t scale);

// --- Small integers: scale 0, below 10^18 ------------------------------------

constexpr int32_t small_integer_digits = 18;

// 10^k for k = 0 to 18: the digit counts of the small integers.
constexpr uint64_t wide_power_of_ten[small_integer_digits + 1] = {
    1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u,
    10000000000u, 100000000000u, 1000000000000u, 10000000000000u, 100000000000000u,
    1000000000000000u, 10000000000000000u, 100000000000000000u, 1000000000000000000u};

// Whether n is such an integer (one or two limbs), as loop counters and
// their sums are.
inline bool small_integer(const arbnum &n) { return n->scale == 0 && n->length <= 2 * num_limb_digits; }

// The value of an integer record of at most 18 digits.
inline uint64_t small_integer_value(const arbnum &n) {
  const limb *l = n.limbs();
  return n->length > num_limb_digits ? uint64_t{l[1]} * num_limb_base + l[0] : l[0];
}

// Writes m, of length digits (at most 18), and sign into the record r, of
// scale 0 and with room for them.
inline void write_small_integer(number_record *r, uint64_t m, int32_t length, int32_t sign) {
  r->sign = sign;
  r->length = length;
  limb *l = record_limbs(r);
  if (length > num_limb_digits) {
    uint64_t high = div_limb_base(m);
    l[0] = static_cast<limb>(m - high * num_limb_base);
    l[1] = static_cast<limb>(high);
  } else {
    l[0] = static_cast<limb>(m);
  }
}

// A new record holding m as write_small_integer writes it.
arbnum record_of_small_integer(uint64_t m, int32_t length, int32_t sign);

// Rewrites the record r, which its one handle is about to be given again as
// a result, to hold m as record_from_small would, with the given sign;
// false, with r unchanged, when that needs more limbs than r has.
bool rewrite_small(number_record *r, uint64_t m, int32_t scale, int32_t sign);

}  // namespace number
