// The limb arithmetic kernels against plain references, on both the vector
// and the scalar code, around every threshold, and on the digit patterns
// that break carries and quotient corrections: runs of base - 1, powers of
// the base plus or minus one, divisors whose top limb is 1 or base - 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "number/kernels/limbs.h"
#include "tests/number/limb_cases.h"

namespace number {
namespace {

using limb_cases::reference_product;

// The largest decimal limb, 999999999, the "nine" of base 10^9.
constexpr limb top_limb = decimal_limb_base - 1;

struct settings_guard {
  kernel_thresholds saved = thresholds;
  bool vector = vector_kernels, wide = wide_vector_kernels;
  ~settings_guard() {
    thresholds = saved;
    vector_kernels = vector;
    wide_vector_kernels = wide;
  }
};


// Operands of n limbs in one of the patterns; the top limb is not zero.
limb_vector pattern(std::mt19937_64 &rng, size_t n, uint32_t base, int kind) {
  // The size must be at least 1, since the top limb is read at the end.
  limb_vector v(n);
  for (size_t i = 0; i < n; ++i) {
    // Drawn for each limb, also for the kinds that ignore it, so the generator advances by n
    // whatever the kind is.
    uint64_t r = rng();
    switch (kind) {
      case 0: v[i] = base - 1; break;                                        // all nines
      case 1: v[i] = i == 0 ? 1 : base - 1; break;                           // B^n - B + 1
      case 2: v[i] = i + 1 == n ? 1 : 0; break;                              // B^(n-1)
      case 3: v[i] = i == 0 || i + 1 == n ? 1 : 0; break;                    // B^(n-1) + 1
      case 4: v[i] = r % 3 == 0 ? 0 : base - 1; break;                       // runs of 0 and nines
      // The top limb is 1 to 3, limited so that it stays below the base: base 2 gives only 1, base
      // 3 gives 1 or 2.
      case 5: v[i] = i + 1 == n ? static_cast<limb>(1 + r % std::min<uint64_t>(3, base - 1)) : static_cast<limb>((r >> 8) % base); break;  // small top
      default: v[i] = static_cast<limb>((r >> 8) % base);
    }
  }
  // Kind 4 and the uniform kinds can draw a zero on top. The divisions need a nonzero top limb in
  // the divisor, so it becomes 1.
  if (v.back() == 0) v.back() = 1;
  return v;
}

// Decimal twice, powers of two (shifts and masks; 2^28 is hexadecimal
// output's), other bases near 2^30 and small ones (the largest estimate
// errors of a fold), and one random base each time.
const uint32_t fixed_bases[] = {decimal_limb_base, decimal_limb_base, 1u << 30, 1u << 28, 2, 387420489, 10, 3, 1000000007};
// A cycle of ten: the nine fixed bases and then a random one from 2 up to and including
// max_limb_base. The remainder goes up to max_limb_base - 2, hence the 2 in front.
uint32_t pick_base(std::mt19937_64 &rng, int i) {
  constexpr int count = sizeof fixed_bases / sizeof fixed_bases[0];
  if (i % (count + 1) == count) return static_cast<uint32_t>(2 + rng() % (max_limb_base - 1));
  return fixed_bases[i % (count + 1)];
}

TEST(kernels, products_and_squares_match_the_reference_on_both_paths) {
  settings_guard guard;
  std::mt19937_64 rng(20261224);
  // Sizes around the 4-row groups, the 16-row folds and the lowered
  // Karatsuba and transform thresholds.
  const size_t sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 47, 64, 65, 100, 131};
  for (int iter = 0; iter < 900; ++iter) {
    uint32_t base = pick_base(rng, iter);
    limb_radix radix = make_radix(base);
    vector_kernels = iter % 2 == 0;
    wide_vector_kernels = iter / 2 % 3 != 0;  // 512-bit code where the processor has it
    size_t na = iter % 3 ? sizes[rng() % 20] : 1 + rng() % 140;
    size_t nb = iter % 4 == 0 ? na : iter % 3 ? sizes[rng() % 20] : 1 + rng() % 140;
    limb_vector a = pattern(rng, na, base, static_cast<int>(rng() % 8)), b = pattern(rng, nb, base, static_cast<int>(rng() % 8));
    SCOPED_TRACE("base " + std::to_string(base) + " " + std::to_string(na) + "x" + std::to_string(nb) +
                 (vector_kernels ? wide_vector_kernels ? " vector, wide" : " vector" : " scalar"));
    limb_vector want = reference_product(a, b, base), got(na + nb), sq_want = reference_product(a, a, base), sq(2 * na);
    limbs_multiply_schoolbook(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, want) << "schoolbook";
    limbs_square_schoolbook(a.data(), na, sq.data(), radix);
    EXPECT_EQ(sq, sq_want) << "schoolbook square";
    thresholds.karatsuba = thresholds.karatsuba_wide = 2 + rng() % 12;
    thresholds.karatsuba_square = thresholds.karatsuba_square_wide = 2 + rng() % 12;
    thresholds.ntt = rng() % 3 == 0 ? 3 + rng() % 60 : 1u << 30;
    thresholds.ntt_square = rng() % 3 == 0 ? 3 + rng() % 60 : 1u << 30;
    if (na == nb) {
      limbs_multiply_karatsuba(a.data(), b.data(), na, got.data(), radix);
      EXPECT_EQ(got, want) << "karatsuba " << thresholds.karatsuba;
    }
    limbs_square_karatsuba(a.data(), na, sq.data(), radix);
    EXPECT_EQ(sq, sq_want) << "karatsuba square " << thresholds.karatsuba_square;
    limbs_multiply(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, want) << "dispatched, ntt " << thresholds.ntt;
    limbs_multiply(a.data(), na, a.data(), na, sq.data(), radix);  // a square to the dispatcher
    EXPECT_EQ(sq, sq_want) << "dispatched square, ntt " << thresholds.ntt_square;
    thresholds = guard.saved;
  }
}

TEST(kernels, long_schoolbook_products_fold_on_both_paths) {  // many folds, columns of the largest products
  settings_guard guard;
  std::mt19937_64 rng(7);
  for (uint32_t base : {decimal_limb_base, 1u << 30, 1u << 28, 1000000007u, 3u}) {
    limb_radix radix = make_radix(base);
    for (int kind : {0, 4, 7}) {
      for (int vec : {2, 1, 0}) {  // vector with 512-bit code, vector, scalar
        vector_kernels = vec > 0;
        wide_vector_kernels = vec > 1;
        limb_vector a = pattern(rng, 300, base, kind), b = pattern(rng, 257, base, kind);
        limb_vector got(557), sq(600);
        limbs_multiply_schoolbook(a.data(), 300, b.data(), 257, got.data(), radix);
        EXPECT_EQ(got, reference_product(a, b, base)) << base << " " << kind << " " << vec;
        limbs_square_schoolbook(a.data(), 300, sq.data(), radix);
        EXPECT_EQ(sq, reference_product(a, a, base)) << base << " " << kind << " " << vec;
      }
    }
  }
}

TEST(kernels, wide_schoolbook_rows_end_at_every_lane) {  // the 512-bit rows' tail at each remainder mod 8
  settings_guard guard;
  std::mt19937_64 rng(19);
  for (uint32_t base : {decimal_limb_base, 1000000007u}) {
    limb_radix radix = make_radix(base);
    for (size_t na = 33; na <= 41; ++na) {
      for (size_t nb : {size_t{2}, size_t{5}, size_t{17}, na}) {
        limb_vector a = pattern(rng, na, base, 7), b = pattern(rng, nb, base, 7);
        limb_vector want = reference_product(a, b, base);
        for (int vec : {2, 1, 0}) {
          vector_kernels = vec > 0;
          wide_vector_kernels = vec > 1;
          limb_vector got(na + nb);
          limbs_multiply_schoolbook(a.data(), na, b.data(), nb, got.data(), radix);
          EXPECT_EQ(got, want) << base << " " << na << "x" << nb << " " << vec;
        }
      }
    }
  }
}

TEST(kernels, add_and_subtract_carry_through_runs_on_both_paths) {
  settings_guard guard;
  std::mt19937_64 rng(11);
  for (int iter = 0; iter < 600; ++iter) {
    uint32_t base = pick_base(rng, iter);
    limb_radix radix = make_radix(base);
    size_t na = 1 + rng() % 90, nb = 1 + rng() % na;
    limb_vector a = pattern(rng, na, base, static_cast<int>(rng() % 8)), b = pattern(rng, nb, base, static_cast<int>(rng() % 8));
    limb_vector s[3], d[3];
    limb carry[3], borrow[3];
    for (int v = 0; v < 3; ++v) {  // scalar, vector, vector with 512-bit lanes
      vector_kernels = v > 0;
      wide_vector_kernels = v > 1;
      s[v].assign(na, 0);
      carry[v] = limbs_add(a.data(), na, b.data(), nb, s[v].data(), radix);
      d[v].assign(na, 0);
      borrow[v] = limbs_sub(a.data(), na, b.data(), nb, d[v].data(), radix);
    }
    for (int v = 1; v < 3; ++v) {
      EXPECT_EQ(s[v], s[0]) << v;
      EXPECT_EQ(carry[v], carry[0]) << v;
      EXPECT_EQ(d[v], d[0]) << v;
      EXPECT_EQ(borrow[v], borrow[0]) << v;
    }
    // (a + b) - b == a, in place.
    limb_vector t = s[0];
    t.push_back(carry[0]);
    limbs_sub(t.data(), t.size(), b.data(), nb, t.data(), radix);
    t.pop_back();
    EXPECT_EQ(t, a) << na << " " << nb;
    // The sum against the reference: a * 1 + b * 1.
    limb_vector one{1}, want = reference_product(a, one, base);
    limbs_add(want.data(), want.size(), b.data(), nb, want.data(), radix);
    t = s[0];
    t.push_back(carry[0]);
    EXPECT_EQ(t, want);
  }
}

TEST(kernels, small_multiples_and_quotients) {
  settings_guard guard;
  std::mt19937_64 rng(13);
  for (int iter = 0; iter < 1600; ++iter) {
    vector_kernels = iter % 2 == 0;
    wide_vector_kernels = iter / 2 % 3 != 0;  // sixteen lanes where the processor has them
    uint32_t base = pick_base(rng, iter / 2);
    limb_radix radix = make_radix(base);
    size_t n = 1 + rng() % 100;  // blocks of sixteen, of eight, and the rest
    limb_vector a = pattern(rng, n, base, static_cast<int>(rng() % 8));
    const limb ms[] = {0, 1, 2, 7, base - 1, base / 2, static_cast<limb>(rng() % base)};
    limb m = ms[iter % 7] % base;  // below the base, also for the smallest bases
    limb add = m == 0 ? 0 : static_cast<limb>(rng() % m);
    limb_vector r(n + 1);
    r[n] = limbs_mul_small(a.data(), n, m, add, r.data(), radix);
    limb_vector want = reference_product(a, limb_vector{m}, base);
    limbs_add(want.data(), want.size(), &add, 1, want.data(), radix);
    EXPECT_EQ(r, want) << "times " << m;
    if (m == 0) continue;
    limb_vector q(n + 1);
    EXPECT_EQ(limbs_div_small(r.data(), n + 1, m, q.data(), radix), add);
    EXPECT_EQ(limb_vector(q.begin(), q.begin() + n), a) << "by " << m;
    EXPECT_EQ(q[n], 0u);
    limbs_mul_small(a.data(), n, m, add, a.data(), radix);  // in place
    EXPECT_EQ(limb_vector(a.begin(), a.end()), limb_vector(want.begin(), want.begin() + n)) << "in place, add " << add;
  }
}

// u = q v + r with 0 <= r < v.
void expect_identity(const limb_vector &u, const limb_vector &v, const limb_vector &q, const limb_vector &r) {
  limb_vector p = reference_product(q, v, decimal_limb_base);
  // The product is widened beyond both lengths so that adding r has room for a carry. The zero
  // limbs on top do not matter, because limbs_compare goes by value.
  p.resize(std::max(p.size(), u.size()) + 1, 0);
  limbs_add(p.data(), p.size(), r.data(), r.size(), p.data(), decimal_radix);
  EXPECT_EQ(limbs_compare(p.data(), p.size(), u.data(), u.size()), 0) << "q v + r != u";
  EXPECT_LT(limbs_compare(r.data(), r.size(), v.data(), v.size()), 0) << "r >= v";
}

// A dividend made from a chosen quotient and remainder, so that every
// quotient limb pattern occurs.
limb_vector dividend(const limb_vector &q, const limb_vector &v, const limb_vector &r) {
  limb_vector u = reference_product(q, v, decimal_limb_base);
  // One spare limb for the carry of the addition; the trim removes it again when it stays zero.
  u.push_back(0);
  limbs_add(u.data(), u.size(), r.data(), r.size(), u.data(), decimal_radix);
  limbs_trim(&u);
  return u;
}

// The long division's quotient and remainder, and its quotient alone, on
// nine-digit limbs with (path 0) and without vectors, on 18-digit words
// (path 2) and with vectors but not the widest (path 3).
constexpr int long_division_paths = 4;
void expect_long_division(const limb_vector &u, const limb_vector &v, const limb_vector &q_want,
                          const limb_vector &r_want, int path) {
  vector_kernels = path == 0 || path == 3;
  wide_vector_kernels = path != 3;
  thresholds.divide_words = thresholds.divide_words_vector = path == 2 ? 9 : size_t{1} << 30;
  size_t m = u.size(), n = v.size();
  limb_vector q1(m - n + 1), r1(n), q0(m - n + 1);
  limbs_divide_long(u.data(), m, v.data(), n, q1.data(), r1.data());
  EXPECT_EQ(q1, q_want) << "long, path " << path;
  EXPECT_EQ(r1, r_want) << "long remainder, path " << path;
  limbs_divide_long(u.data(), m, v.data(), n, q0.data(), nullptr);
  EXPECT_EQ(q0, q_want) << "long without remainder, path " << path;
}

TEST(kernels, divisions_are_exact_on_both_paths_and_every_size_class) {
  settings_guard guard;
  std::mt19937_64 rng(17);
  for (int iter = 0; iter < 3000; ++iter) {
    size_t n = iter % 5 == 0 ? 1 + rng() % 4 : 2 + rng() % 45;
    size_t k = iter % 4 == 0 ? 1 + rng() % 3 : 1 + rng() % 80;  // quotient limbs: short ones often
    limb_vector v = pattern(rng, n, decimal_limb_base, static_cast<int>(rng() % 8));
    if (iter % 11 == 0) v.back() = 1;
    if (iter % 13 == 0) v.back() = top_limb;
    limb_vector q = pattern(rng, k, decimal_limb_base, static_cast<int>(rng() % 8));
    limb_vector r = pattern(rng, n, decimal_limb_base, static_cast<int>(rng() % 8));
    // r below v: r = v - 1 - something, or small.
    limb_vector rr = v;
    const limb one = 1;
    limbs_sub(rr.data(), n, &one, 1, rr.data(), decimal_radix);
    if (iter % 3 == 0) {
      r = rr;  // the largest remainder
    } else if (limbs_compare(r.data(), r.size(), v.data(), n) >= 0) {
      r = rr;
      r[0] /= 2;  // still below v
    }
    if (iter % 7 == 3) r.assign(n, 0);  // exact: the quotient's next limb would be zero
    limb_vector u = dividend(q, v, r);
    size_t m = u.size();
    if (m < n) continue;
    SCOPED_TRACE("sizes " + std::to_string(m) + "/" + std::to_string(n) + " iteration " + std::to_string(iter));
    limb_vector q_want(m - n + 1, 0);
    std::copy(q.begin(), q.end(), q_want.begin());
    limb_vector r_want(n, 0);
    std::copy(r.begin(), r.end(), r_want.begin());
    for (int path = 0; path < long_division_paths; ++path) {
      expect_long_division(u, v, q_want, r_want, path);
      thresholds.newton = 3 + rng() % 6;
      thresholds.reciprocal = 3 + rng() % 6;
      thresholds.karatsuba = thresholds.karatsuba_wide = 2 + rng() % 4;
      thresholds.ntt = rng() % 2 ? 4 : 1u << 30;
      limb_vector q2(m - n + 1), r2(n);
      limbs_divide(u.data(), m, v.data(), n, q2.data(), r2.data());
      EXPECT_EQ(q2, q_want) << "dispatched, newton " << thresholds.newton;
      EXPECT_EQ(r2, r_want) << "dispatched remainder";
      limbs_divide_newton(u.data(), m, v.data(), n, q2.data(), r2.data());
      EXPECT_EQ(q2, q_want) << "newton";
      EXPECT_EQ(r2, r_want) << "newton remainder";
      limbs_divide_newton(u.data(), m, v.data(), n, q2.data(), nullptr);
      EXPECT_EQ(q2, q_want) << "newton, the quotient alone";
      thresholds.divide_recursive = 4 + rng() % 8;
      limbs_divide_recursive(u.data(), m, v.data(), n, q2.data(), r2.data());
      EXPECT_EQ(q2, q_want) << "recursive " << thresholds.divide_recursive;
      EXPECT_EQ(r2, r_want) << "recursive remainder";
      thresholds.newton = 1u << 30;
      limbs_divide(u.data(), m, v.data(), n, q2.data(), r2.data());
      EXPECT_EQ(q2, q_want) << "dispatched, recursive " << thresholds.divide_recursive;
      thresholds = guard.saved;
    }
  }
}

// The long division's estimates shift the remainder's top by the divisor's
// top limb and its rows balance the divisor's lower limbs around zero: top
// limbs from 1 to base - 1, lower limbs at the balancing edge base / 2,
// quotient limbs of all nines or zeros (the estimates' worst cases) and
// remainders 0 and v - 1, on every path, long quotients included (many
// passes between renormalizations).
TEST(kernels, long_division_at_the_shift_and_balancing_edges) {
  settings_guard guard;
  std::mt19937_64 rng(31);
  const limb half = decimal_limb_base / 2;
  const limb tops[] = {1, 2, 9, 10, 999, 123457, 99999999, half - 1, half, half + 1, top_limb};
  const limb lows[] = {0, top_limb, half, half + 1, half - 1};
  for (limb top : tops) {
    for (limb low : lows) {
      for (size_t n : {2, 3, 4, 7, 12, 23, 24, 33}) {  // (24: the 512-bit rows)
        for (size_t k : {1, 2, 13, 80}) {
          limb_vector v(n, low);
          v.back() = top;
          if (n > 2) v[0] = static_cast<limb>(rng() % decimal_limb_base);  // an odd low limb now and then
          limb_vector q = pattern(rng, k, decimal_limb_base, k % 2 == 0 ? 0 : 6);
          if (k == 13) q.assign(k, 0), q.back() = 1;  // a quotient of zero limbs below its top
          limb_vector rr = v;
          const limb one = 1;
          limbs_sub(rr.data(), n, &one, 1, rr.data(), decimal_radix);
          for (const limb_vector &r : {limb_vector(n, 0), rr}) {
            limb_vector u = dividend(q, v, r);
            size_t m = u.size();
            SCOPED_TRACE("top " + std::to_string(top) + " low " + std::to_string(low) + " sizes " +
                         std::to_string(m) + "/" + std::to_string(n));
            limb_vector q_want(m - n + 1, 0), r_want(r);
            std::copy(q.begin(), q.end(), q_want.begin());
            for (int path = 0; path < long_division_paths; ++path) expect_long_division(u, v, q_want, r_want, path);
          }
        }
      }
    }
  }
}

// Quotients alone by divisors longer than the quotient come from the
// divisor's top limbs; a low divisor part of nines with a small remainder
// (or zeros with the largest) leaves the cut quotient one off, and a zero
// or tiny quotient sits at the check's edge.
TEST(kernels, quotients_alone_by_long_divisors_are_exact) {
  settings_guard guard;
  std::mt19937_64 rng(31);
  for (int iter = 0; iter < 3000; ++iter) {
    size_t k = iter % 3 == 0 ? 1 + rng() % 3 : 1 + rng() % 40, n = k + 2 + 1 + rng() % 60;
    limb_vector v = pattern(rng, n, decimal_limb_base, static_cast<int>(rng() % 8));
    size_t cut = n - (k + 2), tail = 1 + rng() % cut;
    if (iter % 4 == 1) std::fill(v.begin(), v.begin() + tail, top_limb);
    if (iter % 4 == 2) std::fill(v.begin(), v.begin() + tail, 0);
    limb_vector q = pattern(rng, k, decimal_limb_base, static_cast<int>(rng() % 8));
    if (iter % 17 == 0) q.assign(1, rng() % 3);
    limb_vector r(n, 0);
    if (iter % 4 == 2 || iter % 5 == 0) {  // the largest remainder, v - 1
      r = v;
      const limb one = 1;
      limbs_sub(r.data(), n, &one, 1, r.data(), decimal_radix);
    } else {
      r[0] = static_cast<limb>(rng() % 3);
    }
    limb_vector u = dividend(q, v, r);
    size_t m = std::max(u.size(), n);
    u.resize(m, 0);
    limb_vector q_want(m - n + 1, 0);
    std::copy(q.begin(), q.end(), q_want.begin());
    SCOPED_TRACE("sizes " + std::to_string(m) + "/" + std::to_string(n) + " iteration " + std::to_string(iter));
    thresholds.divide_cut = 1 + rng() % 4;
    thresholds.divide_recursive = iter % 2 ? 4 + rng() % 8 : guard.saved.divide_recursive;
    thresholds.ntt = iter % 3 ? 4 : guard.saved.ntt;  // the cyclic correction too
    limb_vector q2(m - n + 1);
    limbs_divide(u.data(), m, v.data(), n, q2.data(), nullptr);
    EXPECT_EQ(q2, q_want) << "cut from " << thresholds.divide_cut;
    thresholds = guard.saved;
  }
}

TEST(kernels, divisions_on_words_match_the_limb_kernel) {  // every size class of the word kernel
  settings_guard guard;
  std::mt19937_64 rng(29);
  for (int iter = 0; iter < 4000; ++iter) {
    size_t n = 7 + rng() % 40, m = n + (iter % 3 == 0 ? rng() % 4 : rng() % 150);
    limb_vector u = pattern(rng, m, decimal_limb_base, static_cast<int>(rng() % 8));
    limb_vector v = pattern(rng, n, decimal_limb_base, static_cast<int>(rng() % 8));
    if (iter % 5 == 0) v.assign(n, 0), v.back() = 1 + rng() % 3;  // a small top word over zeros
    if (iter % 7 == 0) v.assign(n, top_limb), v.back() = 1;        // a small top word over nines
    if (iter % 9 == 0) u.assign(m, top_limb);
    if (v.back() == 0) v.back() = 1;
    SCOPED_TRACE("sizes " + std::to_string(m) + "/" + std::to_string(n));
    limb_vector q(m - n + 1), r(n), q2(m - n + 1), r2(n);
    thresholds.divide_words = thresholds.divide_words_vector = size_t{1} << 30;
    limbs_divide_long(u.data(), m, v.data(), n, q.data(), r.data());
    thresholds.divide_words = thresholds.divide_words_vector = 9;
    limbs_divide_long(u.data(), m, v.data(), n, q2.data(), r2.data());
    EXPECT_EQ(q2, q);
    EXPECT_EQ(r2, r);
    limbs_divide_long(u.data(), m, v.data(), n, q2.data(), nullptr);
    EXPECT_EQ(q2, q) << "without remainder";
    thresholds.divide_words = thresholds.divide_words_vector = n + rng() % 2;  // the edge: on words, or one limb short
    thresholds.divide_recursive = 4 + rng() % 8;
    limbs_divide_recursive(u.data(), m, v.data(), n, q2.data(), r2.data());
    EXPECT_EQ(q2, q) << "recursive on " << thresholds.divide_words;
    EXPECT_EQ(r2, r) << "recursive on " << thresholds.divide_words;
    thresholds = guard.saved;
  }
}

TEST(kernels, random_divisions_satisfy_the_identity) {
  settings_guard guard;
  std::mt19937_64 rng(19);
  for (int iter = 0; iter < 1500; ++iter) {
    vector_kernels = iter % 2 == 0;
    size_t n = 1 + rng() % 60, m = n + rng() % 120;
    limb_vector u = pattern(rng, m, decimal_limb_base, static_cast<int>(rng() % 8));
    limb_vector v = pattern(rng, n, decimal_limb_base, static_cast<int>(rng() % 8));
    if (iter % 9 == 0) u.assign(m, top_limb);  // all nines by anything
    if (iter % 7 == 0) v.assign(n, top_limb);
    SCOPED_TRACE("sizes " + std::to_string(m) + "/" + std::to_string(n));
    limb_vector q(m - n + 1), r(n);
    limbs_divide_long(u.data(), m, v.data(), n, q.data(), r.data());
    // Only one pair q, r satisfies the identity with r below v. Once the long division has passed,
    // plain equality with its result is enough for the other algorithms.
    expect_identity(u, v, q, r);
    limb_vector q2(m - n + 1), r2(n);
    thresholds.newton = 3 + rng() % 8;
    thresholds.reciprocal = 3 + rng() % 8;
    limbs_divide(u.data(), m, v.data(), n, q2.data(), r2.data());
    EXPECT_EQ(q2, q);
    EXPECT_EQ(r2, r);
    thresholds.divide_recursive = 4 + rng() % 8;
    limbs_divide_recursive(u.data(), m, v.data(), n, q2.data(), r2.data());
    EXPECT_EQ(q2, q) << "recursive";
    EXPECT_EQ(r2, r) << "recursive";
    thresholds = guard.saved;
  }
}

TEST(kernels, long_quotients_by_short_divisors_renormalize) {  // many deferred-carry passes
  settings_guard guard;
  std::mt19937_64 rng(23);
  for (int kind = 0; kind < 8; ++kind) {
    for (int path = 0; path < 3; ++path) {
      vector_kernels = path == 0;
      thresholds.divide_words = thresholds.divide_words_vector = path == 2 ? 9 : size_t{1} << 30;
      for (size_t n : {2, 3, 5, 9, 10, 40, 300}) {
        limb_vector u = pattern(rng, n + 700, decimal_limb_base, kind), v = pattern(rng, n, decimal_limb_base, 7 - kind);
        limb_vector q(701), r(n), q2(701), r2(n);
        limbs_divide_long(u.data(), u.size(), v.data(), n, q.data(), r.data());
        expect_identity(u, v, q, r);
        thresholds.divide_recursive = 4 + rng() % 20;
        limbs_divide_recursive(u.data(), u.size(), v.data(), n, q2.data(), r2.data());
        EXPECT_EQ(q2, q) << "recursive " << n;
        EXPECT_EQ(r2, r) << "recursive " << n;
        thresholds.divide_recursive = guard.saved.divide_recursive;
      }
    }
  }
}

}  // namespace
}  // namespace number
