#pragma once
// The prime fields of the number-theoretic transform, for its portable and
// vector kernels.

#include <cstdint>

namespace number {

// A prime p = c 2^k + 1 below 2^31 with Montgomery arithmetic (R = 2^32);
// values stay in [0, p).
struct prime_field {
  uint32_t p;
  uint32_t generator;  // a primitive root modulo p
  uint32_t neg_inv;    // -p^-1 mod 2^32
  uint32_t r2;         // R^2 mod p
};

}  // namespace number
