// Products of a few decimal limbs by columns in plain 64-bit arithmetic:
// sixteen products below 10^18 and a carry fit one column, so each column
// is summed once and split once, with nothing to set up; operands of up to
// eight limbs have unrolled kernels of their own. The same columns sixteen
// at a time with AVX-512 in x86_64/columns_avx512.cc. A shorter operand of
// more limbs goes in two parts, two products and a sum.

#include <algorithm>

#include "number/kernels/fixed_sizes.h"
#include "number/kernels/limbs.h"
#include "number/kernels/vector.h"

namespace number {

namespace {

constexpr uint64_t base = decimal_limb_base;

[[gnu::always_inline]] inline void columns(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  uint64_t carry = 0;  // below 2^34
  for (size_t k = 0; k + 1 < na + nb; ++k) {
    size_t lo = k >= nb ? k - nb + 1 : 0, hi = std::min(k, na - 1);
    uint64_t s = carry;
    for (size_t i = lo; i <= hi; ++i) s += uint64_t{a[i]} * b[k - i];
    carry = s / base;
    r[k] = static_cast<limb>(s - carry * base);
  }
  r[na + nb - 1] = static_cast<limb>(carry);
}

template <size_t na, size_t nb>
struct fixed {
  static void run(const limb *a, const limb *b, limb *r) { columns(a, na, b, nb, r); }
};
constexpr size_t fixed_limbs = 8;
// From here on (the longer operand's limbs) the 512-bit kernel is the
// faster, where it runs.
constexpr size_t vector_from = 4;
// From here on (product limbs) the exact one, which stores whole registers.
constexpr size_t exact_from = 8;
using fixed_kernel = void (*)(const limb *, const limb *, limb *);
constexpr auto &fixed_kernels = fixed_size_table<fixed_kernel, fixed_limbs, fixed>::table;

// More terms than a column holds, na >= nb > max_column_terms: b in two
// parts, each within it. Apart, so that the small products' path keeps no
// buffer of its own.
[[gnu::noinline]] void multiply_in_parts(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  const size_t part = max_column_terms, high_limbs = na + nb - part;
  limb high[3 * max_column_terms];
  limbs_multiply_columns(a, na, b, part, r);
  limbs_multiply_columns(a, na, b + part, nb - part, high);
  std::fill(r + na + part, r + na + nb, 0);
  limbs_add(r + part, high_limbs, high, high_limbs, r + part, decimal_radix);
}

// The product on the stack, then its count limbs copied. Apart, so that
// the vector kernel's path keeps no buffer.
[[gnu::noinline]] limb multiply_columns_copied(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                                               size_t count) {
  alignas(64) limb p[3 * max_column_terms];
  limbs_multiply_columns(a, na, b, nb, p);
  std::copy(p, p + count, r);
  return p[count - 1];
}

}  // namespace

void limbs_multiply_columns(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  kernel_reached(KERNEL_MULTIPLY_COLUMNS);
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb > max_column_terms) return multiply_in_parts(a, na, b, nb, r);
  if constexpr (avx2::built) {
    if (na >= vector_from && kernels_use_avx512()) {
      if (na <= max_column_terms && na + nb >= exact_from) {  // the exact kernel's sizes: the faster there
        avx2::columns_exact(a, na, b, nb, r, na + nb);
        return;
      }
      return avx2::columns(a, na, b, nb, r);
    }
  }
  if (na <= fixed_limbs && nb >= 1) fixed_kernels[na - 1][nb - 1](a, b, r);
  else columns(a, na, b, nb, r);
}

limb limbs_multiply_columns_exact(const limb *a, size_t na, const limb *b, size_t nb, limb *r, size_t count) {
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if constexpr (avx2::built) {
    if (na <= max_column_terms && count >= exact_from && kernels_use_avx512()) {
      kernel_reached(KERNEL_MULTIPLY_COLUMNS);
      return avx2::columns_exact(a, na, b, nb, r, count);
    }
  }
  return multiply_columns_copied(a, na, b, nb, r, count);
}

}  // namespace number
