// Long division on decimal words of eighteen digits, for machines with a
// 64 x 64 -> 128-bit product: a quarter of the nine-digit kernel's products.
//
// The remainder is kept in signed 128-bit words that need not lie in
// [0, B): each pass subtracts two quotient words' multiples of the divisor
// without carrying, and every so many passes a split moves each word's
// multiples of B one word up. Quotient words come from the remainder's top
// three words (split first) by a floating-point reciprocal of the divisor's
// top two words, the divisor scaled so that its top word is at least B / 2,
// and one correction against the exact residual; they can be one off
// either way, which the next word absorbs (quotient words are signed too).
// After the last pass the remainder is carried exactly and brought into
// [0, v), and the quotient words carried into [0, B).

#include "number/kernels/words.h"

#if defined(NUMBER_WIDE_WORDS)

#include <algorithm>
#include <vector>

namespace number {

namespace {

using swide = __int128;

constexpr swide B = static_cast<swide>(decimal_word_base);
constexpr double two64 = 18446744073709551616.0;

// Passes (two rows each) between splits. Quotient words lie in [-B - 1,
// 2 B + 1] (one over makes the next about -B), so 16 passes add at most
// 16 * 2 (2 B + 1) B < 2^126 to a split word.
constexpr int passes_per_split = 16;

// x as a double: exact while it fits 64 bits, else within 2^11 (the low
// half is cut so that its conversion is a signed one).
inline double to_double(swide x) {
  if (x == static_cast<int64_t>(x)) return static_cast<double>(static_cast<int64_t>(x));
  return static_cast<double>(static_cast<int64_t>(x >> 64)) * two64 +
         static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(x) >> 11)) * 2048.0;
}

// h with x - h B in [-B, 3 B): about x / B from x's high and low halves,
// 2^64 / B = 18 + c / 2^64.
inline swide split_high(swide x) {
  constexpr int64_t c = 8240973594166534375;
  int64_t y = static_cast<int64_t>(x >> 64);
  uint64_t lo = static_cast<uint64_t>(x);
  swide h = swide{y} * 18 + ((swide{y} * c) >> 64);
  return h + static_cast<swide>(lo / decimal_word_base);
}

// w[lo, hi): each word's multiples of B into the word above; w[hi] takes
// the last. Words end in [-B, 3 B).
inline void split(swide *w, size_t lo, size_t hi) {
  for (size_t i = lo; i < hi; ++i) {
    swide h = split_high(w[i]);
    w[i] -= h * B;
    w[i + 1] += h;
  }
}

// The same for one word, into the one above.
inline void carry_up(swide *x, swide *above) {
  swide h = split_high(*x);
  *x -= h * B;
  *above += h;
}

struct divisor_top {
  int64_t v1, v0;  // the divisor's top two words, v1 at least B / 2
  double inverse;  // 1 / (v1 + v0 / B)
};

// A quotient word for the remainder's top words x B + t (x aligned with
// v1): floor((x B + t) / (v1 B + v0)), or one off either way for the words
// below. A first estimate in floating point is corrected by the exact
// residual; with v1 at least B / 2 the residual's rounding stays far below
// a unit of the quotient.
inline int64_t estimate(swide x, swide t, const divisor_top &d) {
  auto q = static_cast<int64_t>((to_double(x) + to_double(t) * 1e-18) * d.inverse);
  swide rh = x - swide{q} * d.v1, rl = t - swide{q} * d.v0;
  double dq = (to_double(rh) + to_double(rl) * 1e-18) * d.inverse;
  auto e = static_cast<int64_t>(dq);
  return q + e - int64_t{e > dq};  // floor
}

// w[0, n) -= q0 v[0, n) + q1 v[-1, n - 1), v with a zero at v[-1].
inline void submul2(swide *w, const int64_t *v, size_t n, int64_t q0, int64_t q1) {
  const int64_t *below = v - 1;  // v[i - 1] would wrap its index at i = 0
  for (size_t i = 0; i < n; ++i) w[i] -= swide{q0} * v[i] + swide{q1} * below[i];
}

// The same for one row.
inline void submul1(swide *w, const int64_t *v, size_t n, int64_t q) {
  for (size_t i = 0; i < n; ++i) w[i] -= swide{q} * v[i];
}

// Long division of u[0, mw) by the normalized v[0, nw) (nw >= 5), both words
// below B held in w and v: the quotient's words into q[0, mw - nw + 1), the
// remainder's into w[0, nw).
void divide_normalized(swide *w, size_t mw, const int64_t *v, size_t nw, word *q) {
  const size_t kw = mw - nw + 1;
  std::vector<int64_t> qd(kw);
  const divisor_top d{v[nw - 1], v[nw - 2], 1.0 / (double(v[nw - 1]) + double(v[nw - 2]) * 1e-18)};
  const int64_t v_1 = v[nw - 3];
  // The window of a pass ends at w[t]: its top words are split, and the
  // word above (what is left of the last window's top) folded in.
  auto settle = [&](size_t t) {
    split(w, t - 2, t + 1);
    w[t] += w[t + 1] * B;
    w[t + 1] = 0;
  };
  size_t j = kw, low = mw, passes = 0;
  if (kw % 2 == 1) {  // one row: w[j, j + nw) -= q v, top w[j + nw]
    j = kw - 1;
    size_t t = j + nw;
    settle(t);
    qd[j] = estimate(w[t] * B + w[t - 1], w[t - 2], d);
    submul1(w + j, v, nw, qd[j]);
    low = j;
    passes = 1;
  }
  // Two rows a pass: w[j, j + nw] -= (q1 B + q0) v, the window's top
  // w[t], t = j + nw + 1. The window's top five words and the word above
  // live in registers (r[0] is w[t], a is w[t + 1]), so that the next
  // pass's quotient words need not wait for this pass's memory: the loop
  // leaves those words alone, and they go back to memory only for a full
  // split and at the end.
  swide a = 0, r[5];
  auto load = [&](size_t t) {
    a = w[t + 1];
    for (int k = 0; k < 5; ++k) r[k] = w[t - k];
  };
  auto store = [&](size_t t) {
    w[t + 1] = a;
    for (int k = 0; k < 5; ++k) w[t - k] = r[k];
  };
  const int64_t v4 = v[nw - 4], v5 = v[nw - 5], v6 = v[int64_t(nw) - 6];
  if (j >= 2) load(j - 2 + nw + 1);
  while (j >= 2) {
    j -= 2;
    size_t t = j + nw + 1;
    if (passes == passes_per_split) {
      store(t);
      split(w, low, t + 1);
      load(t);
      passes = 0;
    }
    carry_up(&r[2], &r[1]);
    carry_up(&r[1], &r[0]);
    carry_up(&r[0], &a);
    swide x = (r[0] + a * B) * B + r[1];
    int64_t q1 = estimate(x, r[2], d);
    swide x0 = x - swide{q1} * d.v1, x1 = r[2] - swide{q1} * d.v0, x2 = r[3] - swide{q1} * v_1;
    int64_t q0 = estimate(x0 * B + x1, x2, d);
    qd[j + 1] = q1;
    qd[j] = q0;
    a = x0;
    r[0] = x1 - swide{q0} * d.v1;
    r[1] = x2 - swide{q0} * d.v0;
    r[2] = r[4] - swide{q1} * v4 - swide{q0} * v_1;
    r[3] = w[t - 5] - swide{q1} * v5 - swide{q0} * v4;
    r[4] = w[t - 6] - swide{q1} * v6 - swide{q0} * v5;
    submul2(w + j, v, nw - 5, q0, q1);
    low = j;
    ++passes;
  }
  if (kw >= 2) store(nw - 1);

  // The remainder w[0, nw] exactly, then into [0, v).
  split(w, 0, nw);
  int64_t carry = 0;
  for (size_t i = 0; i < nw; ++i) {  // words in [-B, 3 B) plus a carry of -2 to 3
    swide x = w[i] + carry;
    carry = int64_t{x >= B} + int64_t{x >= 2 * B} + int64_t{x >= 3 * B} - int64_t{x < 0} - int64_t{x < -B};
    w[i] = x - carry * B;
  }
  w[nw - 1] += (w[nw] + carry) * B;
  w[nw] = 0;
  auto at_least_v = [&] {
    for (size_t i = nw; i-- > 0;) {
      if (w[i] != v[i]) return w[i] > v[i];
    }
    return true;
  };
  auto add_v = [&](int64_t sign) {  // w := w + sign v, top word unbounded
    swide c = 0;
    for (size_t i = 0; i + 1 < nw; ++i) {
      swide x = w[i] + sign * swide{v[i]} + c;
      c = x >= B ? 1 : x < 0 ? -1 : 0;
      w[i] = x - c * B;
    }
    w[nw - 1] += sign * swide{v[nw - 1]} + c;
    qd[0] -= sign;
  };
  while (w[nw - 1] < 0) add_v(1);
  while (at_least_v()) add_v(-1);
  int64_t c = 0;  // quotient words in [-B - 1, 2 B + 1]
  const int64_t b = static_cast<int64_t>(decimal_word_base);
  for (size_t i = 0; i < kw; ++i) {
    int64_t x = qd[i] + c;
    c = int64_t{x >= b} + int64_t{x >= 2 * b} - int64_t{x < 0} - int64_t{x < -b};
    q[i] = static_cast<word>(x - c * b);
  }
}

}  // namespace

// The operands are scaled so that the divisor's top word is at least B / 2
// (by a limb factor, and a zero limb below both when the divisor has an odd
// count of limbs), which leaves the quotient as it is.
void words_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem) {
  kernel_reached(KERNEL_WORDS_DIVIDE_LONG);
  const size_t shift = n % 2, ml = m + shift + 1, nl = n + shift;
  const limb f = static_cast<limb>(decimal_limb_base / (uint64_t{v[n - 1]} + 1));
  limb_vector scaled(ml + nl, 0);
  limb *us = scaled.data(), *vs = us + ml;
  us[ml - 1] = limbs_mul_small(u, m, f, 0, us + shift, decimal_radix);
  limbs_mul_small(v, n, f, 0, vs + shift, decimal_radix);
  const size_t mw = words_for_limbs(ml), nw = nl / 2, kw = mw - nw + 1;
  std::vector<word> packed(mw + nw + 1);
  words_pack(us, ml, packed.data());
  words_pack(vs, nl, packed.data() + mw);
  std::vector<swide> w(mw + 2, 0);
  std::copy(packed.begin(), packed.begin() + mw, w.begin());
  std::vector<int64_t> vx(nw + 2, 0);  // zeros at v[-1] and v[nw]
  std::copy(packed.begin() + mw, packed.begin() + mw + nw, vx.begin() + 1);
  divide_normalized(w.data(), mw, vx.data() + 1, nw, packed.data());
  words_unpack(packed.data(), std::min(m - n + 1, 2 * kw), q);
  std::fill(q + std::min(m - n + 1, 2 * kw), q + (m - n + 1), 0);
  if (rem) {
    for (size_t i = 0; i < nw; ++i) packed[i] = static_cast<word>(w[i]);
    words_unpack(packed.data(), nl, scaled.data());
    limbs_div_small(scaled.data() + shift, n, f, rem, decimal_radix);
  }
}

}  // namespace number

#endif
