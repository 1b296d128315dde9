// Schoolbook products and squares on decimal words, by columns. Each
// column's sum of 64 x 64 -> 128-bit products is split by the base on its
// own, off the critical path; what runs from column to column is a carry of
// a few units only. Operands of one to eight words have kernels of their own,
// unrolled, for the record's small products.

#include "number/kernels/fixed_sizes.h"
#include "number/kernels/words.h"

#ifdef NUMBER_WIDE_WORDS

#include <algorithm>
#include <vector>

namespace number {

namespace {

constexpr word base = decimal_word_base;

// Columns of up to narrow_terms products leave sums below 10^18 2^64 and
// their quotients below 2^64 - 10^18; wider ones split their high word
// first. No column may hold more than max_terms products: below 2^128.
constexpr size_t narrow_terms = 17;
constexpr size_t max_terms = 256;

// Turns the column sums S_0, S_1, ... of a value sum S_k B^k into its words:
// word k is S_k mod B + S_(k-1) div B + the carry, each part found from its
// own column.
template <bool wide>
struct column_carry {
  wide_word high = 0;  // S_(k-1) div B
  word carry = 0;      // (the previous T) div B plus its carry bit

  [[gnu::always_inline]] word push(wide_word s) {
    word l;
    wide_word h;
    if constexpr (wide) {
      word x1 = static_cast<word>(s >> 64), a1 = x1 / base;
      h = wide_word{a1} << 64 | word_split(wide_word{x1 - a1 * base} << 64 | static_cast<word>(s), &l);
    } else {
      h = word_split(s, &l);
    }
    wide_word t = wide_word{l} + high;
    high = h;
    word tl, tq;
    if constexpr (wide) {
      tq = word_split(t, &tl);
    } else {
      word t64 = static_cast<word>(t);
      tq = t64 / base;
      tl = t64 - tq * base;
    }
    word x = tl + carry;
    word c = x >= base;
    carry = tq + c;
    return c ? x - base : x;
  }
};

// The sum of a[i] bk[-i] for i in [lo, hi), on two sums so that the
// additions of one product need not wait for the other's.
[[gnu::always_inline]] inline wide_word column(const word *a, const word *bk, size_t lo, size_t hi) {
  wide_word s0 = 0, s1 = 0;
  size_t i = lo;
  for (; i + 4 <= hi; i += 4) {
    s0 += wide_word{a[i]} * bk[-static_cast<ptrdiff_t>(i)];
    s1 += wide_word{a[i + 1]} * bk[-static_cast<ptrdiff_t>(i) - 1];
    s0 += wide_word{a[i + 2]} * bk[-static_cast<ptrdiff_t>(i) - 2];
    s1 += wide_word{a[i + 3]} * bk[-static_cast<ptrdiff_t>(i) - 3];
  }
  for (; i < hi; ++i) s0 += wide_word{a[i]} * bk[-static_cast<ptrdiff_t>(i)];
  return s0 + s1;
}

// r[0..na+nb) := a * b for na >= nb, nb <= max_terms.
template <bool wide>
[[gnu::always_inline]] inline void columns(const word *a, size_t na, const word *b, size_t nb, word *r) {
  column_carry<wide> cc;
  for (size_t k = 0; k + 1 < na + nb; ++k) {
    size_t lo = k >= nb ? k - nb + 1 : 0, hi = std::min(k, na - 1);
    r[k] = cc.push(column(a, b + k, lo, hi + 1));
  }
  r[na + nb - 1] = cc.push(0);
}

// r[0..2n) := a * a for n <= max_terms: each product a_i a_j, i < j, once,
// doubled, plus the squares.
template <bool wide>
[[gnu::always_inline]] inline void square_columns(const word *a, size_t n, word *r) {
  column_carry<wide> cc;
  for (size_t k = 0; k + 1 < 2 * n; ++k) {
    size_t lo = k >= n ? k - n + 1 : 0;
    wide_word s = 0;
    for (size_t i = lo; i < k - i; ++i) s += wide_word{a[i]} * a[k - i];
    s += s;
    if (k % 2 == 0) s += wide_word{a[k / 2]} * a[k / 2];
    r[k] = cc.push(s);
  }
  r[2 * n - 1] = cc.push(0);
}

template <size_t na, size_t nb>
struct fixed {
  static void run(const word *a, const word *b, word *r) { columns<false>(a, na, b, nb, r); }
};
constexpr size_t fixed_words = 8;
using fixed_kernel = void (*)(const word *, const word *, word *);
constexpr auto &fixed_kernels = fixed_size_table<fixed_kernel, fixed_words, fixed>::table;

// One pass of columns for nb <= max_terms.
void multiply_block(const word *a, size_t na, const word *b, size_t nb, word *r) {
  if (na <= fixed_words && nb <= fixed_words) fixed_kernels[na - 1][nb - 1](a, b, r);
  else if (nb <= narrow_terms) columns<false>(a, na, b, nb, r);
  else columns<true>(a, na, b, nb, r);
}

}  // namespace

void words_multiply_schoolbook(const word *a, size_t na, const word *b, size_t nb, word *r) {
  kernel_reached(KERNEL_WORDS_SCHOOLBOOK);
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb == 0) {
    std::fill(r, r + na, 0);
    return;
  }
  if (nb <= max_terms) {
    multiply_block(a, na, b, nb, r);
    return;
  }
  // Blocks of b, so that no column outgrows 128 bits.
  multiply_block(a, na, b, max_terms, r);
  std::fill(r + na + max_terms, r + na + nb, 0);
  std::vector<word> t(na + max_terms);
  for (size_t off = max_terms; off < nb; off += max_terms) {
    size_t len = std::min(max_terms, nb - off);
    multiply_block(a, na, b + off, len, t.data());
    words_add(r + off, na + nb - off, t.data(), na + len, r + off);
  }
}

void words_square_schoolbook(const word *a, size_t n, word *r) {
  kernel_reached(KERNEL_WORDS_SQUARE_SCHOOLBOOK);
  if (n == 0) return;
  if (n > max_terms) words_multiply_schoolbook(a, n, a, n, r);
  else if (n <= narrow_terms) square_columns<false>(a, n, r);
  else square_columns<true>(a, n, r);
}

}  // namespace number

#endif
