#pragma once
// Long division of decimal limbs with deferred carries, for the portable
// kernel (fast_divide.cc) and its vector builds, which share this body and
// differ in the two passes over the remainder's rows.
//
// The remainder is kept in signed 64-bit limbs that need not lie in
// [0, base): each step subtracts q v from it without carrying (the
// divisor's lower limbs balanced around zero), and every sixteenth step a
// pass moves the limbs' multiples of the base one limb up (approximately,
// so without a carry chain). The quotient limb comes from the remainder's
// top limbs, kept exact in registers, by products with fixed-point
// reciprocals of the divisor's top three limbs; it is the true limb or one
// above, which the next step's limb absorbs (quotient limbs are signed
// too). After the last step the remainder is carried exactly and brought
// into [0, v) by adding or subtracting v, and the quotient limbs are
// carried into [0, base).

#include <algorithm>
#include <bit>
#include <vector>

#include "number/kernels/limbs.h"

namespace number::lazy {

constexpr uint64_t base = decimal_limb_base;
// Between passes a limb takes one row's product with the divisor's top limb
// (at most base^2) and the others' with its balanced lower limbs (at most
// base (base / 2 + 1)), on top of at most 1.5 10^10: 16 rows make 8.5 10^18
// + 3 10^10 < 2^63.
constexpr size_t steps_per_normalization = 16;

// w[0, n] -= q1 v[0, n) + q2 v[-1, n - 1) for v with zeros at v[-1] and
// v[n] (the second row one limb up). Quotient limbs lie within base of
// zero and the divisor's within base, so every factor fits 32 bits.
inline void submul(int64_t *w, const int64_t *v, size_t n, int64_t q1, int64_t q2) {
  const int64_t *below = v - 1;  // v[i - 1] would wrap its index at i = 0
  for (size_t i = 0; i <= n; ++i) w[i] -= mul_narrow(q1, v[i]) + mul_narrow(q2, below[i]);
}

// w[lo, hi): each limb's multiples of the base (estimated from its high
// word, at most 6 too few) into the limb above; the last into w[hi]. Limbs
// end within 1.5 10^10 of zero.
inline void normalize(int64_t *w, size_t lo, size_t hi, int64_t carry) {
  for (size_t k = lo; k < hi; ++k) {
    int64_t x = w[k], y = x >> 32;
    int64_t h = 4 * y + ((y * 1266874889) >> 32);
    w[k] = x - h * static_cast<int64_t>(base) + carry;
    carry = h;
  }
  w[hi] += carry;
}

// x[0, n), each within 3.6 10^10 of zero: each limb's multiples of the
// base, exactly, into the limb above (x[n] takes the last); limbs end in
// [-32, base + 32).
inline void split_exact(int64_t *x, size_t n) {
  int64_t carry = 0;
  for (size_t k = 0; k < n; ++k) {
    uint64_t t = static_cast<uint64_t>(x[k] + 32 * static_cast<int64_t>(base));  // below 2^36
    uint64_t q = ((t >> 9) * 144115189) >> 48;  // t / 10^9 = (t / 2^9) / 1953125
    x[k] = static_cast<int64_t>(t - q * base) + carry;
    carry = static_cast<int64_t>(q) - 32;
  }
  x[n] += carry;
}

// x[0, n) in [-32, base + 32) into [0, base), the carry of -1, 0 or 1 along;
// x[n] takes the last.
inline void carry_signed(int64_t *x, size_t n) {
  const int64_t b = static_cast<int64_t>(base);
  int64_t c = 0;
  for (size_t k = 0; k < n; ++k) {
    int64_t t = x[k] + c;
    c = int64_t{t >= b} - int64_t{t < 0};
    x[k] = t - c * b;
  }
  x[n] += c;
}

// A buffer of 64-bit words on the stack for small sizes, else on the heap.
struct signed_words {
  int64_t small[640];
  std::vector<int64_t> big;
  int64_t *p;
  explicit signed_words(size_t n) {
    if (n <= 640) {
      p = small;
    } else {
      big.resize(n);
      p = big.data();
    }
  }
};

// floor(a m / 2^64) for m >= 0.
inline int64_t mul_high_signed(int64_t a, int64_t m) {
#if defined(NUMBER_INT128)
  return static_cast<int64_t>((static_cast<__int128>(a) * m) >> 64);
#else
  uint64_t h = mul_high(static_cast<uint64_t>(a), static_cast<uint64_t>(m));
  return static_cast<int64_t>(h - (a < 0 ? static_cast<uint64_t>(m) : 0));
#endif
}

// x2 B + x1 for remainder limbs whose sum is known to fit (it is within
// 2 10^18 of zero however large x1 is): wrapping arithmetic is exact.
inline int64_t join(int64_t x2, int64_t x1) {
  return static_cast<int64_t>(static_cast<uint64_t>(x2) * base + static_cast<uint64_t>(x1));
}

// q[0, k) from the quotient limbs qd, each within [-base / 40000, base]
// (the lowest within one more after the corrections), when one is out of
// [0, base) (q has them already otherwise): carries of -1, 0 or 1, and
// almost always none, as such a limb follows a near miss.
inline void carry_quotient(const int64_t *qd, limb *q, size_t k, bool out_of_range) {
  if (!out_of_range) return;
  const int64_t b = static_cast<int64_t>(base);
  int64_t c = 0;
  for (size_t i = 0; i < k; ++i) {
    int64_t t = qd[i] + c;
    c = int64_t{t >= b} - int64_t{t < 0};
    q[i] = static_cast<limb>(t - c * b);
  }
}

// The passes over the rows in plain C++; a vector build brings its own.
struct portable_rows {
  static constexpr size_t reach = 4, align = 1;  // zero limbs they need above w and v; w's alignment in words
  static void submul(int64_t *w, size_t j, const int64_t *v, size_t n, int64_t q1, int64_t q2) {
    lazy::submul(w + j, v, n, q1, q2);
  }
  static void normalize(int64_t *w, size_t lo, size_t hi) { lazy::normalize(w, lo, hi, 0); }
};

// limbs_divide_long for n >= 2, its passes from row_passes (inlined into the
// caller, so that a vector caller's passes are inlined too).
template <class row_passes>
__attribute__((always_inline)) inline void divide(const limb *u, size_t m, const limb *v, size_t n, limb *q,
                                                  limb *rem) {
  const size_t k = m - n + 1;
  // w and vx with 8 zeros below and row_passes::reach above, w on
  // row_passes::align words
  constexpr size_t reach = row_passes::reach, align = row_passes::align;
  signed_words buffer((m + 8 + reach) + (k + 1) + (n + 8 + reach) + 2 * align);
  auto aligned = [](int64_t *p) { return p + (align - reinterpret_cast<uintptr_t>(p) / 8 % align) % align; };
  int64_t *w = aligned(buffer.p + 8), *qd = w + m + reach, *vx = aligned(qd + k + 1 + 8);
  std::fill(buffer.p, w, 0);
  for (size_t i = 0; i < m; ++i) w[i] = u[i];
  for (size_t i = m; i < m + reach; ++i) w[i] = 0;
  // The divisor's lower limbs balanced, each within base / 2 + 1 of zero,
  // which halves their products; no carry chain, so the loop vectorizes.
  std::fill(vx - 8, vx, 0);
  auto balance = [](limb x) { return int64_t{x > base / 2}; };
  vx[0] = int64_t{v[0]} - balance(v[0]) * int64_t{base};  // (n >= 2)
  for (size_t i = 1; i + 1 < n; ++i) vx[i] = int64_t{v[i]} - balance(v[i]) * int64_t{base} + balance(v[i - 1]);
  vx[n - 1] = int64_t{v[n - 1]} + balance(v[n - 2]);
  for (size_t i = n; i < n + reach; ++i) vx[i] = 0;
  // vx[i] again, from v itself: the quotient limbs' chain starts from the
  // divisor's and the dividend's top limbs, which it takes from the
  // operands rather than wait for the stores above.
  auto balanced = [&](int64_t i) -> int64_t {
    if (i < 0) return 0;
    int64_t x = int64_t{v[i]} + (i > 0 ? balance(v[i - 1]) : 0);
    return i + 1 < int64_t(n) ? x - balance(v[i]) * int64_t{base} : x;
  };
  auto dividend = [&](int64_t i) -> int64_t { return i < 0 ? 0 : int64_t{u[i]}; };
  const int64_t b = static_cast<int64_t>(base);
  // The quotient limb from the remainder's top limbs x2 B + x1 (X), x0 and
  // x_1 over the divisor's top V = v1 B^2 + v2 B + v3: floor((X B^2 + x0 B +
  // x_1) / V) by three products with reciprocals of V in fixed point (2^26
  // a unit), X taken shifted up by e bits so that the top reciprocal keeps
  // its precision whatever the top limb, plus 2^-16, more than the rounding
  // and the limbs left out (x_2 B^-1 at most 10^-8) can take off and less
  // than they can add. The limb is the true one or one above, so remainders
  // stay in [-v, v) and quotient limbs in [-base / 40000, base].
  //   |X| stays below (B + 1) V / B^2 + 10^10 (the lower limbs are within
  // 2^63 of zero), so X 2^e fits 62 bits.
  constexpr int fraction_bits = 26;  // and 0x1p90 = 2^(64 + 26)
  //   e comes from (B + 1) (v1 + 1) + 10^10 in integers, at least that
  // bound on |X| and at most twice it, so that the reciprocals need not
  // wait for it; inv_top stays below (2 (B + 1) + 10^10) 2^29 < 2^63.
  const double top3 = double(v[n - 1]) * 1e18 + double(v[n - 2]) * 1e9 + (n >= 3 ? double(v[n - 3]) : 0.0);
  const int e = std::countl_zero((base + 1) * (uint64_t{v[n - 1]} + 1) + 10000000000) - 2;
  const int64_t inv_top = static_cast<int64_t>(1e18 / top3 * 0x1p28 * double(uint64_t{1} << (62 - e)));
  const int64_t inv_low = static_cast<int64_t>(1e9 / top3 * 0x1p90);
  const int64_t inv_below = static_cast<int64_t>(1 / top3 * 0x1p90);
  constexpr int64_t bias = int64_t{1} << (fraction_bits - 16);
  auto estimate = [&](int64_t x21e, int64_t x0, int64_t x_1) {
    return (mul_high_signed(x21e, inv_top) + mul_high_signed(x0, inv_low) + (mul_high_signed(x_1, inv_below) + bias)) >>
           fraction_bits;
  };
  // X 2^e B + x0 2^e, wrapping (the value the next X 2^e takes fits).
  auto join_up = [&](int64_t x21e, int64_t x0) {
    return static_cast<int64_t>(static_cast<uint64_t>(x21e) * base + (static_cast<uint64_t>(x0) << e));
  };
  auto subtract = [&](size_t at, int64_t q1, int64_t q2) {
    row_passes::submul(w, at, vx, n, q1, q2);
  };
  const int64_t v1 = balanced(int64_t(n) - 1), v2 = balanced(int64_t(n) - 2), v3 = balanced(int64_t(n) - 3),
                v4 = balanced(int64_t(n) - 4), v5 = balanced(int64_t(n) - 5), v6 = balanced(int64_t(n) - 6);
  const int64_t v12 = join(v1, v2);
  const uint64_t v12e = static_cast<uint64_t>(v12) << e;
  // The remainder's top limbs, kept in registers so that the next quotient
  // limb need not wait for the pass over the whole remainder: X = join(w[top],
  // w[top - 1]) as x21e = X 2^e, and c2 to c4 = w[top - 2] to w[top - 4].
  // The row passes leave w[top - 1] and below right, but w[top] stale: it
  // is written only when a pass over the limbs needs it, from X and
  // w[top - 1], so that the steps store no scalar limb that the next row
  // pass's vector loads would have to wait for.
  size_t top = m;
  int64_t c2 = dividend(int64_t(m) - 2), c3 = dividend(int64_t(m) - 3), c4 = dividend(int64_t(m) - 4);
  auto shifted_top = [&](int64_t c0, int64_t c1) {
    return static_cast<int64_t>(static_cast<uint64_t>(join(c0, c1)) << e);
  };
  int64_t x21e = shifted_top(0, dividend(int64_t(m) - 1));
  // X exactly (X 2^e fits), and w[top] from it.
  auto top_value = [&] { return x21e >> e; };
  auto store_top = [&] { w[top] = (top_value() - w[top - 1]) / b; };
  size_t since = 0, low = m;  // rows since the last normalization; lowest limb they touched
  auto make_room = [&](size_t rows) {
    if (since + rows <= steps_per_normalization) return;
    store_top();
    row_passes::normalize(w, low, top);
    since = 0;
    c2 = w[top - 2], c3 = w[int64_t(top) - 3], c4 = w[int64_t(top) - 4];
    x21e = shifted_top(w[top], w[top - 1]);
  };
  // Each quotient limb is also written to q as it comes, so that the caller
  // need not wait for a pass over qd; out_of_range tells whether one needs
  // its carry.
  bool out_of_range = false;
  size_t j = k;
  if (k % 2 == 1) {  // one limb: w[j, j + n] -= q v
    j = k - 1;
    int64_t qj = estimate(x21e, c2, c3);
    qd[j] = qj;
    q[j] = static_cast<limb>(qj);
    out_of_range |= static_cast<uint64_t>(qj) >= base;
    int64_t p3 = c3 - qj * v3, p4 = c4 - qj * v4, p5 = w[int64_t(top) - 5] - qj * v5;
    x21e = static_cast<int64_t>(static_cast<uint64_t>(join_up(x21e, c2)) - static_cast<uint64_t>(qj) * v12e);
    subtract(j, qj, 0);
    c2 = p3, c3 = p4, c4 = p5;
    --top;
    since = 1;
    low = j;
  }
  while (j >= 2) {  // two limbs: w[j, j + n + 1] -= (q_hi B + q_lo) v
    j -= 2;
    make_room(2);
    int64_t qh = estimate(x21e, c2, c3);
    // join(X - qh v1, c2 - qh v2) 2^e, and the next x21e likewise, in
    // wrapping arithmetic (exact, as in join) with one product after each
    // estimate.
    int64_t xe = static_cast<int64_t>(static_cast<uint64_t>(join_up(x21e, c2)) - static_cast<uint64_t>(qh) * v12e);
    int64_t ql = estimate(xe, c3 - qh * v3, c4 - qh * v4);
    x21e = static_cast<int64_t>(static_cast<uint64_t>(join_up(xe, c3 - qh * v3)) - static_cast<uint64_t>(ql) * v12e);
    qd[j + 1] = qh;
    qd[j] = ql;
    q[j + 1] = static_cast<limb>(qh);
    q[j] = static_cast<limb>(ql);
    out_of_range |= (static_cast<uint64_t>(qh) >= base) | (static_cast<uint64_t>(ql) >= base);
    int64_t p4 = c4 - ql * v3 - qh * v4;
    int64_t p5 = w[int64_t(top) - 5] - ql * v4 - qh * v5, p6 = w[int64_t(top) - 6] - ql * v5 - qh * v6;
    c2 = p4, c3 = p5, c4 = p6;
    subtract(j, ql, qh);  // (after the loads above; fewer values live across it)
    top -= 2;
    since += 2;
    low = j;
  }
  // The remainder w[0, n): its top three limbs, X and c2 in registers, show
  // whether it is in [0, v) unless it is near either end (the limbs below
  // add less than 8.7 10^9 units of the third: each is within 8.6 10^18 of
  // zero), and then the quotient limbs are right without a pass over the
  // rows, which the quotient need not wait for.
#if defined(NUMBER_INT128)
  if (!rem) {
    using wide = __int128;
    constexpr int64_t margin = 10000000000;
    const wide top3_limbs = wide{top_value()} * b + c2;
    const wide v_top3 = (wide{v[n - 1]} * b + v[n - 2]) * b + (n >= 3 ? v[n - 3] : 0);
    if (top3_limbs >= margin && top3_limbs < v_top3 - margin) return carry_quotient(qd, q, k, out_of_range);
  }
#endif
  // Otherwise after an approximate pass its limbs lie within 1.5 10^10 of
  // zero, so the top two show whether it is in [0, v) unless it is near
  // either end; only then, or when it is wanted, is it carried.
  store_top();
  row_passes::normalize(w, 0, n - 1);
  const int64_t top2 = join(w[n - 1], w[n - 2]), v_top2 = join(v1, v2);
  if (rem || top2 < 32 || top2 > v_top2 - 32) {
    split_exact(w, n - 1);
    carry_signed(w, n - 1);
    auto at_least_v = [&] {
      if (w[n - 1] != int64_t{v[n - 1]}) return w[n - 1] > int64_t{v[n - 1]};
      for (size_t i = n - 1; i-- > 0;) {
        if (w[i] != int64_t{v[i]}) return w[i] > int64_t{v[i]};
      }
      return true;
    };
    while (w[n - 1] < 0) {  // add v back
      int64_t c = 0;
      for (size_t i = 0; i + 1 < n; ++i) {
        int64_t t = w[i] + int64_t{v[i]} + c;
        c = t >= b;
        w[i] = t - (c ? b : 0);
      }
      w[n - 1] += int64_t{v[n - 1]} + c;
      --qd[0];
      out_of_range = true;
    }
    while (at_least_v()) {
      int64_t c = 0;
      for (size_t i = 0; i + 1 < n; ++i) {
        int64_t t = w[i] - int64_t{v[i]} - c;
        c = t < 0;
        w[i] = t + (c ? b : 0);
      }
      w[n - 1] -= int64_t{v[n - 1]} + c;
      ++qd[0];
      out_of_range = true;
    }
    if (rem) {
      for (size_t i = 0; i < n; ++i) rem[i] = static_cast<limb>(w[i]);
    }
  }
  carry_quotient(qd, q, k, out_of_range);
}

}  // namespace number::lazy
