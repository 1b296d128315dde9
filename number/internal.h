#pragma once
// Helpers shared inside number/, and the plain byte-per-digit algorithms that
// every faster kernel must match digit for digit (its tests compare them).

#include <cstddef>
#include <cstdint>

#include "number/number.h"

namespace number {

// num_new for sizes computed in 64 bits: calls out_of_memory when
// length + scale digits do not fit a record or the allocation fails.
arbnum num_new_wide(int64_t length, int64_t scale);

// count bytes of work memory from std::malloc (released with std::free);
// calls out_of_memory when the allocation fails.
unsigned char *num_alloc_bytes(size_t count);

// --- Plain reference algorithms ----------------------------------------------
// The operations of number.h are defined by these; a faster kernel that
// replaces one must give exactly its digits, scale and sign.

arbnum add_magnitudes_plain(const arbnum &a, const arbnum &b);
arbnum sub_magnitudes_plain(const arbnum &a, const arbnum &b);
void multiply_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);
// scale at least 0 (num_divide makes it so).
[[nodiscard]] int divide_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);
void raise_plain(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);
[[nodiscard]] int sqrt_plain(arbnum *handle, int32_t scale);
void out_plain(const arbnum &n, int32_t base, out_char_fn out_char);

}  // namespace number
