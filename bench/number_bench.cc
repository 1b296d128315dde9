// Microbenchmarks of the num_ operations at 10 to 10^6 digits, against the
// byte-per-digit reference algorithms (which stop at 10^4 digits, where they
// already take seconds) and, where GMP is installed, against its binary
// integers on operands of the same decimal size.

#include <benchmark/benchmark.h>
#ifdef HAVE_GMP
#include <gmp.h>
#endif

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "number/number.h"
#include "number/reference/reference.h"

namespace number {

[[noreturn]] void out_of_memory() { std::abort(); }
void runtime_error(const char *) {}
void runtime_warning(const char *) {}

namespace {

// The library's constants, made once before the first benchmark that needs
// them, whichever runs first.
void init_constants_once() {
  static bool constants = (num_init_constants(), true);
  (void)constants;
}

// An integer of count random digits.
arbnum random_number(int64_t count, uint64_t seed) {
  init_constants_once();
  std::mt19937_64 rng(seed);
  std::vector<unsigned char> digits(static_cast<size_t>(count));
  for (unsigned char &d : digits) d = static_cast<unsigned char>(rng() % 10);
  digits[0] = 7;
  return num_from_digits(digits.data(), static_cast<int32_t>(count), digits.data(), 0, 10);
}

void bm_num_multiply(benchmark::State &state) {
  arbnum a = random_number(state.range(0), 1), b = random_number(state.range(0), 2), r;
  for (auto _ : state) num_multiply(a, b, &r, 0);
}
void bm_num_square(benchmark::State &state) {
  arbnum a = random_number(state.range(0), 1), r;
  for (auto _ : state) num_multiply(a, a, &r, 0);
}
void bm_multiply_plain(benchmark::State &state) {
  digit_number a = to_digit_number(random_number(state.range(0), 1));
  digit_number b = to_digit_number(random_number(state.range(0), 2));
  for (auto _ : state) benchmark::DoNotOptimize(plain_multiply(a, b, 0));
}
void bm_num_divide(benchmark::State &state) {  // 2n digits by n digits
  arbnum a = random_number(2 * state.range(0), 3), b = random_number(state.range(0), 4), r;
  for (auto _ : state) (void)num_divide(a, b, &r, 0);
}
void bm_num_divide_unbalanced(benchmark::State &state) {  // n digits by n/4 digits
  arbnum a = random_number(state.range(0), 6), b = random_number(state.range(0) / 4, 7), r;
  for (auto _ : state) (void)num_divide(a, b, &r, 0);
}
void bm_divide_plain(benchmark::State &state) {
  digit_number a = to_digit_number(random_number(2 * state.range(0), 3));
  digit_number b = to_digit_number(random_number(state.range(0), 4)), q;
  for (auto _ : state) (void)plain_divide(a, b, &q, 0);
}
void bm_num_sqrt(benchmark::State &state) {  // sqrt(2) at scale n
  init_constants_once();
  arbnum two;
  num_from_int(&two, 2);
  for (auto _ : state) {
    arbnum r = num_copy(two);
    (void)num_sqrt(&r, static_cast<int32_t>(state.range(0)));
  }
}
void discard(int) {}
void bm_num_out_base16(benchmark::State &state) {
  arbnum a = random_number(state.range(0), 5);
  for (auto _ : state) num_out(a, 16, discard);
}

#ifdef HAVE_GMP
// A random integer of count decimal digits, led by a 7 as above.
struct mpz_number {
  mpz_t v;
  mpz_number(int64_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string text(static_cast<size_t>(count), '0');
    for (char &c : text) c = static_cast<char>('0' + rng() % 10);
    text[0] = '7';
    mpz_init_set_str(v, text.c_str(), 10);
  }
  ~mpz_number() { mpz_clear(v); }
};
void bm_mpz_mul(benchmark::State &state) {
  mpz_number a(state.range(0), 1), b(state.range(0), 2), r(1, 0);
  for (auto _ : state) mpz_mul(r.v, a.v, b.v);
}
void bm_mpz_square(benchmark::State &state) {
  mpz_number a(state.range(0), 1), r(1, 0);
  for (auto _ : state) mpz_mul(r.v, a.v, a.v);
}
void bm_mpz_tdiv_q(benchmark::State &state) {  // 2n digits by n digits
  mpz_number a(2 * state.range(0), 3), b(state.range(0), 4), r(1, 0);
  for (auto _ : state) mpz_tdiv_q(r.v, a.v, b.v);
}
void bm_mpz_tdiv_q_unbalanced(benchmark::State &state) {  // n digits by n/4 digits
  mpz_number a(state.range(0), 6), b(state.range(0) / 4, 7), r(1, 0);
  for (auto _ : state) mpz_tdiv_q(r.v, a.v, b.v);
}
BENCHMARK(bm_mpz_mul)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mpz_square)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mpz_tdiv_q)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mpz_tdiv_q_unbalanced)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(bm_num_multiply)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_num_square)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_multiply_plain)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_num_divide)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_num_divide_unbalanced)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_plain)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_num_sqrt)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_num_out_base16)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace number

BENCHMARK_MAIN();
