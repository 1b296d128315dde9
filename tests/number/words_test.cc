// The decimal products on 64-bit words and the small column products against
// the plain row-by-row product: every word algorithm at sizes around each
// threshold and column width, on the digit patterns that break carries.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "number/kernels/limbs.h"
#include "number/kernels/words.h"
#include "tests/number/limb_cases.h"

namespace number {
namespace {

using limb_cases::random_limbs;
using limb_cases::reference_product;
using limb_cases::seed_for;
using limb_cases::threshold_guard;

// The product into exactly its count limbs (na + nb, or one fewer when the
// top one is zero), into a room of its own and over a copy of a: the
// limbs, the returned top one, and nothing stored beside them. b may be a
// itself: a square.
constexpr limb mark = 0xdeadbeef;  // the limbs around a product's room

// The product's limbs from a room of count limbs between two marks, or
// nothing when a mark was overwritten.
limb_vector inside_marks(const limb_vector &room) {
  if (room.front() != mark || room.back() != mark) return {};
  return limb_vector(room.begin() + 1, room.end() - 1);
}

void expect_exact_products(const limb_vector &a, const limb_vector &b, const limb_vector &want) {
  const size_t n = a.size() + b.size();
  for (size_t count : {n, n - 1}) {
    if (count < n && want[n - 1] != 0) continue;
    for (bool over_a : {false, true}) {
      limb_vector room(count + 2, mark);
      limb *r = room.data() + 1;
      if (over_a) std::copy(a.begin(), a.end(), r);
      const limb *x = over_a ? r : a.data();
      limb top = limbs_multiply_columns_exact(x, a.size(), &b == &a ? x : b.data(), b.size(), r, count);
      ASSERT_EQ(inside_marks(room), limb_vector(want.begin(), want.begin() + static_cast<ptrdiff_t>(count)))
          << a.size() << "x" << b.size() << " into " << count << (over_a ? " over a" : "");
      ASSERT_EQ(top, want[count - 1]);
    }
  }
}

// Every product of small sizes, all-max operands included (the columns hold
// their largest sums there), on the 512-bit kernel where the processor has
// it and on the portable one.
TEST(limbs_multiply_columns, gives_the_plain_product_at_every_small_size) {
  std::mt19937_64 rng(seed_for("columns"));
  struct wide_guard {
    ~wide_guard() { wide_vector_kernels = true; }
  } restore;
  for (bool wide : {true, false}) {
    wide_vector_kernels = wide;
    for (size_t na = 1; na <= 2 * max_column_terms; ++na) {
      for (size_t nb = 1; nb <= na; ++nb) {
        for (int k = 0; k < 24; ++k) {
          limb_vector a = random_limbs(&rng, na, decimal_limb_base), b = random_limbs(&rng, nb, decimal_limb_base);
          if (k == 0) a.assign(na, decimal_limb_base - 1), b.assign(nb, decimal_limb_base - 1);
          if (k == 1) b.assign(nb, 0), b[0] = 1;  // a itself: sums below the base, estimates below 0
          limb_vector got(na + nb + 2, mark), got_swapped(na + nb + 2, mark);
          limbs_multiply_columns(a.data(), na, b.data(), nb, got.data() + 1);
          limbs_multiply_columns(b.data(), nb, a.data(), na, got_swapped.data() + 1);
          limb_vector want = reference_product(a, b, decimal_limb_base);
          ASSERT_EQ(inside_marks(got), want) << na << "x" << nb << (wide ? " wide" : "");
          ASSERT_EQ(inside_marks(got_swapped), want) << nb << "x" << na << (wide ? " wide" : "");
          if (na + nb > 3 * max_column_terms) continue;
          expect_exact_products(a, b, want);
          if (nb == na) expect_exact_products(a, a, reference_product(a, a, decimal_limb_base));
        }
      }
    }
  }
}

#ifdef NUMBER_WIDE_WORDS

TEST(word_split, is_the_quotient_and_remainder_by_the_base) {
  const wide_word B = decimal_word_base, top = B << 64;  // the contract: x < B 2^64
  std::mt19937_64 rng(seed_for("word_split"));
  std::vector<wide_word> xs = {0, 1, B - 1, B, B + 1, top - 1, top - B, top - B - 1, (B - 1) * (B - 1),
                               wide_word{~word{0}}, wide_word{1} << 64};
  for (int i = 0; i < 100000; ++i) {
    wide_word x = (wide_word{rng()} << 64 | rng()) % top;
    xs.push_back(i % 3 == 0 ? x - x % B - (i % 2) : x);  // next to multiples of B too
  }
  for (wide_word x : xs) {
    if (x >= top) continue;
    word rem = 0;
    word q = word_split(x, &rem);
    ASSERT_TRUE(q == x / B && rem == x % B) << static_cast<word>(x >> 64) << ":" << static_cast<word>(x);
  }
}

// Through the limbs (odd limb counts leave a half word at the top), with the
// Karatsuba thresholds low, and sizes across the unrolled kernels (up to 8
// words), the narrow columns (up to 17) and the blocks of 256 words.
TEST(limbs_multiply_words, every_word_algorithm_gives_the_plain_product) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("words"));
  const size_t sizes[] = {1, 2, 3, 7, 8, 15, 16, 17, 33, 34, 35, 36, 37, 60, 100, 511, 512, 513, 530};
  for (int iter = 0; iter < 400; ++iter) {
    size_t na = sizes[rng() % std::size(sizes)] + rng() % 2, nb = iter % 3 == 0 ? na : sizes[rng() % std::size(sizes)];
    limb_vector a = random_limbs(&rng, na, decimal_limb_base), b = random_limbs(&rng, nb, decimal_limb_base);
    if (iter % 7 == 0) a.assign(na, decimal_limb_base - 1), b.assign(nb, decimal_limb_base - 1);
    thresholds.word_karatsuba = iter % 4 == 0 ? size_t{1} << 30 : 2 + rng() % 40;
    thresholds.word_karatsuba_square = iter % 4 == 0 ? size_t{1} << 30 : 2 + rng() % 40;
    SCOPED_TRACE(std::to_string(na) + "x" + std::to_string(nb) + " karatsuba " +
                 std::to_string(thresholds.word_karatsuba) + " square " + std::to_string(thresholds.word_karatsuba_square));
    limb_vector got(na + nb), square(2 * na);
    limbs_multiply_words(a.data(), na, b.data(), nb, got.data());
    EXPECT_EQ(got, reference_product(a, b, decimal_limb_base)) << "product";
    limbs_multiply_words(a.data(), na, a.data(), na, square.data());
    EXPECT_EQ(square, reference_product(a, a, decimal_limb_base)) << "square";
  }
}

// Without the vector kernels the dispatcher takes the words below Toom-3's
// threshold and the limbs' Toom-3 above it, over word pieces.
TEST(limbs_multiply_words, serve_the_dispatcher_without_the_vector_kernels) {
  threshold_guard guard;
  bool vector = vector_kernels;
  vector_kernels = false;
  std::mt19937_64 rng(seed_for("words_dispatch"));
  for (int iter = 0; iter < 60; ++iter) {
    size_t na = 1 + rng() % 400, nb = iter % 2 == 0 ? na : 1 + rng() % 400;
    limb_vector a = random_limbs(&rng, na, decimal_limb_base), b = random_limbs(&rng, nb, decimal_limb_base);
    thresholds.toom3 = thresholds.toom3_square = 5 + rng() % 100;
    thresholds.word_karatsuba = 2 + rng() % 20;
    limb_vector got(na + nb);
    limbs_multiply(a.data(), na, b.data(), nb, got.data(), decimal_radix);
    EXPECT_EQ(got, reference_product(a, b, decimal_limb_base)) << na << "x" << nb << " toom3 " << thresholds.toom3;
  }
  vector_kernels = vector;
}

#endif

}  // namespace
}  // namespace number
