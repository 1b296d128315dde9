#pragma once
// The column accumulators of the schoolbook products and squares, shared by
// the portable kernels and the vector ones: the products of four rows at a
// time are summed into 64-bit columns, which hold sixteen products of limbs
// below 2^30 before a fold moves their high parts one column up.

#include <cstdint>
#include <cstring>
#include <memory>

namespace number {

constexpr size_t rows_per_fold = 16;  // 16 (2^30 - 1)^2 plus a folded column stay below 2^64
constexpr size_t pad_left = 4, pad_right = 8;  // zero words around a widened operand

// A buffer of 64-bit words on the stack for small sizes, else on the heap.
struct column_words {
  uint64_t small[320];
  std::unique_ptr<uint64_t[]> big;
  uint64_t *p;
  explicit column_words(size_t n, bool zero = true) {
    if (n > 320) big.reset(new uint64_t[n]);  // not value-initialised: callers that zero do so below
    p = n > 320 ? big.get() : small;
    if (zero) std::memset(p, 0, n * sizeof(uint64_t));
  }
};

}  // namespace number
