// Karatsuba products and squares on decimal words, subtractive form, on one
// scratch buffer: with a = a1 B^h + a0 and b = b1 B^h + b0,
// a0 b1 + a1 b0 = a0 b0 + a1 b1 - (a1 - a0)(b1 - b0).

#include "number/kernels/words.h"

#ifdef NUMBER_WIDE_WORDS

#include <algorithm>
#include <vector>

namespace number {

namespace {

// |a1 - a0| of l words, for a0 of h words and a1 of l >= h words; returns
// whether a1 >= a0.
bool half_difference(const word *a0, size_t h, const word *a1, size_t l, word *r) {
  if (compare_digits(a1, l, a0, h) >= 0) {
    words_sub(a1, l, a0, h, r);
    return true;
  }
  words_sub(a0, h, a1, h, r);  // a1 < a0 < B^h: a1's top words are zero
  std::fill(r + h, r + l, 0);
  return false;
}

size_t trimmed(const word *x, size_t n) {
  while (n > 0 && x[n - 1] == 0) --n;
  return n;
}

// r[h ..) += r_low + r_high +- m, with r_low = r[0, 2h), r_high = r[2h,
// 2n), m of 2l words, t of 2l + 1.
void combine(word *r, size_t n, size_t h, const word *m, bool add_m, word *t) {
  size_t l = n - h;
  std::copy(r + 2 * h, r + 2 * n, t);
  t[2 * l] = 0;
  words_add(t, 2 * l + 1, r, 2 * h, t);
  if (add_m) words_add(t, 2 * l + 1, m, 2 * l, t);
  else words_sub(t, 2 * l + 1, m, 2 * l, t);
  words_add(r + h, 2 * n - h, t, trimmed(t, 2 * l + 1), r + h);
}

void karatsuba(const word *a, const word *b, size_t n, word *r, word *scratch) {
  if (n < std::max<size_t>(thresholds.word_karatsuba, 2)) {
    words_multiply_schoolbook(a, n, b, n, r);
    return;
  }
  size_t h = n / 2, l = n - h;
  word *da = scratch, *db = da + l, *m = db + l, *t = m + 2 * l, *next = t + 2 * l + 2;
  bool a_up = half_difference(a, h, a + h, l, da);
  bool b_up = half_difference(b, h, b + h, l, db);
  karatsuba(da, db, l, m, next);
  karatsuba(a, b, h, r, next);
  karatsuba(a + h, b + h, l, r + 2 * h, next);
  combine(r, n, h, m, a_up != b_up, t);
}

void karatsuba_square(const word *a, size_t n, word *r, word *scratch) {
  if (n < std::max<size_t>(thresholds.word_karatsuba_square, 2)) {
    words_square_schoolbook(a, n, r);
    return;
  }
  size_t h = n / 2, l = n - h;
  word *da = scratch, *m = da + l, *t = m + 2 * l, *next = t + 2 * l + 2;
  half_difference(a, h, a + h, l, da);
  karatsuba_square(da, l, m, next);
  karatsuba_square(a, h, r, next);
  karatsuba_square(a + h, l, r + 2 * h, next);
  combine(r, n, h, m, false, t);
}

}  // namespace

void words_multiply_karatsuba(const word *a, const word *b, size_t n, word *r) {
  kernel_reached(KERNEL_WORDS_KARATSUBA);
  std::vector<word> scratch(karatsuba_scratch(n));
  karatsuba(a, b, n, r, scratch.data());
}

void words_square_karatsuba(const word *a, size_t n, word *r) {
  kernel_reached(KERNEL_WORDS_SQUARE_KARATSUBA);
  std::vector<word> scratch(karatsuba_scratch(n));
  karatsuba_square(a, n, r, scratch.data());
}

}  // namespace number

#endif
