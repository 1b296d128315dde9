// Microbenchmarks of the limb kernels at 10 to 10^6 decimal digits: each
// product algorithm on its own (to place the thresholds) and as dispatched,
// the two divisions, and conversion to base 16.

#include <benchmark/benchmark.h>

#include <random>

#include "number/limbs.h"

namespace number {
namespace {

limb_vector random_limbs(size_t digits, uint64_t seed) {
  std::mt19937_64 rng(seed);
  limb_vector v((digits + decimal_limb_digits - 1) / decimal_limb_digits);
  for (limb &x : v) x = static_cast<limb>(rng() % decimal_limb_base);
  if (v.back() == 0) v.back() = 1;
  return v;
}

// state.range(0) is the operand's decimal digit count.
void product(benchmark::State &state, void (*multiply)(const limb_vector &, const limb_vector &, limb *)) {
  limb_vector a = random_limbs(state.range(0), 1), b = random_limbs(state.range(0), 2);
  limb_vector r(a.size() + b.size());
  for (auto _ : state) {
    multiply(a, b, r.data());
    benchmark::DoNotOptimize(r.data());
  }
  state.SetComplexityN(state.range(0));
}

void bm_multiply(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
}
void bm_schoolbook(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_schoolbook(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
}
void bm_karatsuba(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_karatsuba(a.data(), b.data(), a.size(), r, decimal_radix);
  });
}
void bm_ntt(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_ntt(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
}

// A 2n-digit dividend by an n-digit divisor.
void quotient(benchmark::State &state, void (*divide)(const limb *, size_t, const limb *, size_t, limb *, limb *)) {
  limb_vector u = random_limbs(2 * state.range(0), 3), v = random_limbs(state.range(0), 4);
  limb_vector q(u.size() - v.size() + 1), r(v.size());
  for (auto _ : state) {
    divide(u.data(), u.size(), v.data(), v.size(), q.data(), r.data());
    benchmark::DoNotOptimize(q.data());
  }
}
void bm_divide(benchmark::State &state) { quotient(state, limbs_divide); }
void bm_divide_long(benchmark::State &state) { quotient(state, limbs_divide_long); }
void bm_divide_newton(benchmark::State &state) { quotient(state, limbs_divide_newton); }

void bm_to_base16(benchmark::State &state) {
  std::vector<unsigned char> digits(state.range(0));
  std::mt19937_64 rng(5);
  for (unsigned char &d : digits) d = static_cast<unsigned char>(rng() % 10);
  digits[0] = 7;
  limb_vector x = digits_to_limbs(digits.data(), digits.size());
  for (auto _ : state) benchmark::DoNotOptimize(integer_to_base(x, 16));
}

void bm_pack(benchmark::State &state) {
  std::vector<unsigned char> digits(state.range(0), 7);
  for (auto _ : state) {
    limb_vector l = digits_to_limbs(digits.data(), digits.size());
    limbs_to_digits(l.data(), l.size(), digits.data(), digits.size());
    benchmark::DoNotOptimize(digits.data());
  }
}

BENCHMARK(bm_multiply)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_schoolbook)->RangeMultiplier(2)->Range(64, 32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_karatsuba)->RangeMultiplier(2)->Range(64, 65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_ntt)->RangeMultiplier(2)->Range(64, 65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_long)->RangeMultiplier(2)->Range(64, 32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_newton)->RangeMultiplier(2)->Range(64, 32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_to_base16)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_pack)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace number

BENCHMARK_MAIN();
