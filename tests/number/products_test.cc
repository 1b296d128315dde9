// Toom-3 against the schoolbook product, and the truncated product against
// the full product cut by hand, on random operands and on values whose limbs
// at the cut force the exact fallback.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "number/kernels/limbs.h"
#include "tests/number/limb_cases.h"

namespace number {
namespace {

using limb_cases::random_limbs;
using limb_cases::seed_for;
using limb_cases::threshold_guard;

limb_vector schoolbook_product(const limb_vector &a, const limb_vector &b, const limb_radix &radix) {
  limb_vector r(a.size() + b.size());
  limbs_multiply_schoolbook(a.data(), a.size(), b.data(), b.size(), r.data(), radix);
  return r;
}

limb_vector high_product(const limb_vector &a, const limb_vector &b, size_t drop, const limb_radix &radix) {
  limb_vector r(a.size() + b.size() - drop);
  limbs_multiply_high(a.data(), a.size(), b.data(), b.size(), drop, r.data(), radix);
  return r;
}

limb_vector cut(const limb_vector &full, size_t drop) {
  return limb_vector(full.begin() + static_cast<ptrdiff_t>(drop), full.end());
}

// Sizes around the split into thirds (n mod 3, a short top third), one
// level and several, products, squares and unbalanced operands (Toom-3 on
// the pieces), in bases down to the smallest Toom-3 takes.
TEST(limbs_multiply_toom3, gives_the_schoolbook_product) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("limbs_multiply_toom3"));
  const uint32_t bases[] = {decimal_limb_base, max_limb_base, 387420489 /* 3^18 */, 8, 10};
  for (int iter = 0; iter < 800; ++iter) {
    limb_radix radix = make_radix(bases[iter % 5]);
    size_t na = 5 + rng() % (iter % 2 ? 30 : 200), nb = iter % 4 == 0 ? 1 + rng() % (2 * na) : na;
    limb_vector a = random_limbs(&rng, na, radix.base), b = random_limbs(&rng, nb, radix.base);
    thresholds.karatsuba = thresholds.karatsuba_square = thresholds.karatsuba_wide = thresholds.karatsuba_square_wide = 2 + rng() % 20;
    thresholds.toom3 = thresholds.toom3_square = 5 + rng() % 40;
    thresholds.ntt = thresholds.ntt_square = 1u << 30;
    SCOPED_TRACE("base " + std::to_string(radix.base) + " sizes " + std::to_string(na) + "x" +
                 std::to_string(nb) + " toom3 " + std::to_string(thresholds.toom3));
    limb_vector got(na + nb), square(2 * na);
    if (na == nb) {
      limbs_multiply_toom3(a.data(), b.data(), na, got.data(), radix);
      EXPECT_EQ(got, schoolbook_product(a, b, radix)) << "toom3";
      limbs_square_toom3(a.data(), na, square.data(), radix);
      EXPECT_EQ(square, schoolbook_product(a, a, radix)) << "toom3 square";
    }
    limbs_multiply(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, schoolbook_product(a, b, radix)) << "dispatched";
    limbs_multiply(a.data(), na, a.data(), na, square.data(), radix);
    EXPECT_EQ(square, schoolbook_product(a, a, radix)) << "dispatched square";
  }
}

TEST(limbs_multiply_high, gives_the_full_products_high_limbs) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("limbs_multiply_high"));
  const uint32_t bases[] = {decimal_limb_base, decimal_limb_base, max_limb_base, 7, 2};
  for (int iter = 0; iter < 1500; ++iter) {
    limb_radix radix = make_radix(bases[iter % 5]);
    size_t na = 2 + rng() % 150, nb = iter % 3 == 0 ? na + rng() % 3 : 2 + rng() % 150;
    limb_vector a = random_limbs(&rng, na, radix.base), b = iter % 7 == 0 ? a : random_limbs(&rng, nb, radix.base);
    nb = b.size();
    size_t drop = iter % 4 == 0 ? std::min(na, nb) + rng() % 3 : rng() % (na + nb);
    drop = std::min(drop, na + nb - 1);
    thresholds.short_product = 2 + rng() % 20;
    thresholds.karatsuba = thresholds.karatsuba_wide = 2 + rng() % 30;
    thresholds.toom3 = thresholds.toom3_square = 5 + rng() % 40;
    SCOPED_TRACE("base " + std::to_string(radix.base) + " sizes " + std::to_string(na) + "x" +
                 std::to_string(nb) + " drop " + std::to_string(drop));
    EXPECT_EQ(high_product(a, b, drop, radix), cut(schoolbook_product(a, b, radix), drop));
  }
}

// (B^k - 1)^2 = B^2k - 2 B^k + 1 has zero limbs below the middle and
// (B^k - 1)(B^k + 1) = B^2k - 1 all limbs at B - 1: every cut in them
// has the omitted terms reaching it, so only the exact fallback is right.
TEST(limbs_multiply_high, falls_back_where_the_cut_sits_on_a_run) {
  threshold_guard guard;
  for (size_t short_product : {2, 5, 60}) {
    thresholds.short_product = short_product;
    for (size_t k : {4, 9, 40, 130}) {
      limb_vector all_max(k, decimal_limb_base - 1), above(k + 1, 0);
      above[0] = above[k] = 1;
      limb_vector below_one = all_max;  // B^k - 2: its products with B^k + 1 sit one below a run
      below_one[0] = decimal_limb_base - 2;
      for (size_t drop = 1; drop < 2 * k; drop += 1 + drop / 8) {
        SCOPED_TRACE("k " + std::to_string(k) + " drop " + std::to_string(drop));
        EXPECT_EQ(high_product(all_max, all_max, drop, decimal_radix),
                  cut(schoolbook_product(all_max, all_max, decimal_radix), drop));
        EXPECT_EQ(high_product(all_max, above, drop, decimal_radix),
                  cut(schoolbook_product(all_max, above, decimal_radix), drop));
        EXPECT_EQ(high_product(below_one, above, drop, decimal_radix),
                  cut(schoolbook_product(below_one, above, decimal_radix), drop));
      }
    }
  }
}

}  // namespace
}  // namespace number
