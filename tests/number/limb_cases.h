#pragma once
// Helpers shared by the limb kernel tests: thresholds restored after a test
// that lowers them, operands whose limbs favour the values where carries and
// corrections go wrong, and a printed seed per test.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "number/kernels/limbs.h"

namespace number::limb_cases {

// Restores the default thresholds when a test that lowers them ends.
struct threshold_guard {
  kernel_thresholds saved = thresholds;
  ~threshold_guard() { thresholds = saved; }
};

// Runs of base - 1, runs of 0, and plain random limbs; the top limb is not 0.
inline limb_vector random_limbs(std::mt19937_64 *rng, size_t n, uint32_t base) {
  limb_vector v(n);
  int mode = static_cast<int>((*rng)() % 4);
  for (limb &x : v) {
    uint64_t r = (*rng)();
    switch (mode) {
      case 0: x = base - 1; break;
      case 1: x = r % 3 == 0 ? 0 : base - 1; break;
      case 2: x = r % 5 == 0 ? static_cast<limb>((r >> 8) % base) : 0; break;
      default: x = static_cast<limb>((r >> 8) % base);
    }
  }
  if (n > 0 && v.back() == 0) v.back() = 1;
  return v;
}

// A seed fixed by the test's name, printed so that a failure can be replayed.
inline uint64_t seed_for(const char *test) {
  std::seed_seq seq(test, test + std::char_traits<char>::length(test));
  uint32_t s;
  seq.generate(&s, &s + 1);
  std::printf("seed %u\n", s);
  return s;
}

// The plain row-by-row product, the reference for every algorithm.
inline limb_vector reference_product(const limb_vector &a, const limb_vector &b, uint32_t base) {
  limb_vector r(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.size(); ++j) {
      uint64_t t = uint64_t{a[i]} * b[j] + r[i + j] + carry;
      carry = t / base;
      r[i + j] = static_cast<limb>(t % base);
    }
    for (size_t k = i + b.size(); carry != 0; ++k) {
      uint64_t t = r[k] + carry;
      carry = t / base;
      r[k] = static_cast<limb>(t % base);
    }
  }
  return r;
}

}  // namespace number::limb_cases
