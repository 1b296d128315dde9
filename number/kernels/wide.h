#pragma once
// Arithmetic one word wider than a 64-bit value: the high half of a 64 x 64
// product, and quotients of 64-bit values by the decimal limb base. The
// compiler's 128-bit type serves where it has one (64-bit targets, whose
// compilers also divide by constants in a few instructions); elsewhere
// products of 32-bit halves, one instruction each on a 32-bit machine, take
// the place of the generic routines the compiler would call.

#include <cstdint>

#if defined(__SIZEOF_INT128__)
#define NUMBER_INT128 1
#endif

namespace number {

// The high 64 bits of a b, from four products of 32-bit halves.
inline uint64_t mul_high_halves(uint64_t a, uint64_t b) {
  const uint64_t a0 = static_cast<uint32_t>(a), a1 = a >> 32, b0 = static_cast<uint32_t>(b), b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + static_cast<uint32_t>(p01) + static_cast<uint32_t>(p10);  // below 2^34
  return p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

inline uint64_t mul_high(uint64_t a, uint64_t b) {
#if defined(NUMBER_INT128)
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
  return mul_high_halves(a, b);
#endif
}

// a b for 64-bit values known to fit 32 bits (signed for the int64_t form):
// a 32 x 32 -> 64 product, one instruction on a 32-bit machine where a full
// 64-bit product takes three; 64-bit machines multiply the words as they are.
inline uint64_t mul_narrow(uint64_t a, uint64_t b) {
  if constexpr (sizeof(void *) < 8) return uint64_t{static_cast<uint32_t>(a)} * static_cast<uint32_t>(b);
  return a * b;
}
inline int64_t mul_narrow(int64_t a, int64_t b) {
  if constexpr (sizeof(void *) < 8) return int64_t{static_cast<int32_t>(a)} * static_cast<int32_t>(b);
  return a * b;
}

// x / 10^9 for any 64-bit x: (x / 2^9) / 1953125 by a reciprocal scaled by
// 2^75, exact since (x / 2^9) (m 1953125 - 2^75) < 2^74.
inline uint64_t div_limb_base_halves(uint64_t x) { return mul_high_halves(x >> 9, 19342813113834067u) >> 11; }

inline uint64_t div_limb_base(uint64_t x) {
#if defined(NUMBER_INT128)
  return x / 1000000000u;
#else
  return div_limb_base_halves(x);
#endif
}

}  // namespace number
