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

// The contract of limbs_divide_long on words, for divisors of n >= 9 limbs.
void words_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);

}  // namespace number

#endif
