#pragma once
// Decimal words of eighteen digits, two limbs each, for the kernels that
// multiply 64 x 64 -> 128 bits. Operands are packed once on entry to such a
// kernel and unpacked once on exit; the records keep their nine-digit limbs.
// Only where the compiler has a 128-bit integer type (NUMBER_WIDE_WORDS);
// elsewhere the nine-digit kernels serve alone.

#include "number/kernels/limbs.h"

#if defined(__SIZEOF_INT128__)
#define NUMBER_WIDE_WORDS 1

namespace number {

using word = uint64_t;
using wide_word = unsigned __int128;

constexpr word decimal_word_base = 1000000000000000000u;  // 10^18
constexpr int decimal_word_digits = 18;

// Words for n limbs.
constexpr size_t words_for_limbs(size_t n) { return (n + 1) / 2; }

// w[0..words_for_limbs(n)) := the value of the limbs l[0..n).
inline void words_pack(const limb *l, size_t n, word *w) {
  size_t i = 0;
  for (; i + 1 < n; i += 2) w[i / 2] = word{l[i + 1]} * decimal_limb_base + l[i];
  if (i < n) w[i / 2] = l[i];
}

// l[0..n) := the low n limbs of the words w[0..words_for_limbs(n)).
inline void words_unpack(const word *w, size_t n, limb *l) {
  size_t i = 0;
  for (; i + 1 < n; i += 2) {
    word x = w[i / 2];
    word hi = x / decimal_limb_base;
    l[i] = static_cast<limb>(x - hi * decimal_limb_base);
    l[i + 1] = static_cast<limb>(hi);
  }
  if (i < n) l[i] = static_cast<limb>(w[i / 2] % decimal_limb_base);
}

// x / 10^18 with *rem := x mod 10^18, for x < 10^18 2^64, without a
// hardware divide: a two-by-one division by the divisor shifted to its top
// bit, with the precomputed reciprocal floor((2^128 - 1) / d) - 2^64.
inline word word_split(wide_word x, word *rem) {
  constexpr int shift = 4;  // 10^18 < 2^60
  constexpr word d = decimal_word_base << shift;
  constexpr word v = static_cast<word>(~wide_word{0} / d);  // the reciprocal less 2^64
  wide_word u = x << shift;
  word u1 = static_cast<word>(u >> 64), u0 = static_cast<word>(u);
  wide_word q = static_cast<wide_word>(v) * u1 + u;
  word q1 = static_cast<word>(q >> 64) + 1, q0 = static_cast<word>(q);
  word r = u0 - q1 * d;
  word over = 0 - static_cast<word>(r > q0);  // often: no branch
  q1 += over;
  r += over & d;
  if (r >= d) [[unlikely]] {
    ++q1;
    r -= d;
  }
  *rem = r >> shift;
  return q1;
}

// r[0..na) := a + b in base 10^18, nb <= na; returns the carry out. r may
// be a.
inline word words_add(const word *a, size_t na, const word *b, size_t nb, word *r) {
  word carry = 0;
  for (size_t i = 0; i < nb; ++i) {
    word s = a[i] + b[i] + carry;
    carry = s >= decimal_word_base;
    r[i] = carry ? s - decimal_word_base : s;
  }
  size_t i = nb;
  for (; carry != 0 && i < na; ++i) {
    word s = a[i] + 1;
    carry = s == decimal_word_base;
    r[i] = carry ? 0 : s;
  }
  if (r != a) std::memcpy(r + i, a + i, (na - i) * sizeof(word));
  return carry;
}

// r[0..na) := a - b, a >= b, nb <= na; returns the borrow out. r may be a.
inline word words_sub(const word *a, size_t na, const word *b, size_t nb, word *r) {
  word borrow = 0;
  for (size_t i = 0; i < nb; ++i) {
    word s = a[i] - b[i] - borrow;  // wraps when negative
    borrow = s >> 63;
    r[i] = borrow ? s + decimal_word_base : s;
  }
  size_t i = nb;
  for (; borrow != 0 && i < na; ++i) {
    borrow = a[i] == 0;
    r[i] = borrow ? decimal_word_base - 1 : a[i] - 1;
  }
  if (r != a) std::memcpy(r + i, a + i, (na - i) * sizeof(word));
  return borrow;
}

// --- Products on words (all sizes in words; results do not overlap inputs) --

// r[0..na+nb) := a * b, by size: schoolbook, Karatsuba or Toom-3 (the
// transform stays on limbs). r[0..2n) := a * a likewise.
void words_multiply(const word *a, size_t na, const word *b, size_t nb, word *r);
void words_square(const word *a, size_t n, word *r);

// The algorithms, for the dispatcher and the tests.
void words_multiply_schoolbook(const word *a, size_t na, const word *b, size_t nb, word *r);
void words_square_schoolbook(const word *a, size_t n, word *r);
void words_multiply_karatsuba(const word *a, const word *b, size_t n, word *r);  // both n words
void words_square_karatsuba(const word *a, size_t n, word *r);

// Decimal limbs through words: r[0..na+nb) := a * b with a and b packed
// once, multiplied by words_multiply (words_square when a is b) and the
// product unpacked once.
void limbs_multiply_words(const limb *a, size_t na, const limb *b, size_t nb, limb *r);

// The contract of limbs_divide_long on words, for divisors of n >= 9 limbs.
void words_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);

}  // namespace number

#endif
