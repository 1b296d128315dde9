// Microbenchmarks of the limb kernels at 10 to 10^6 decimal digits: each
// product and division algorithm on its own and with its threshold varied
// (to place the thresholds), as dispatched, the linear kernels, conversion
// to base 16, and (when GMP is installed) mpz on the same operands in the
// same run. Compare side by side on one core: taskset -c N kernels_bench.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#ifdef HAVE_GMP
#include <gmp.h>
#endif

#include "number/kernels/limbs.h"
#include "number/kernels/words.h"

namespace number {
namespace {

// Fills whole limbs, rounding the digit count up: with nine digits to a limb, 10 digits give two
// limbs, so the value may run to 18 digits. Limbs go from least to most significant. The count
// must be at least 1, since back() needs an element. A fixed seed gives the same operand to each
// benchmark that asks for it, which keeps their times comparable.
limb_vector random_limbs(size_t digits, uint64_t seed) {
  std::mt19937_64 rng(seed);
  limb_vector v((digits + decimal_limb_digits - 1) / decimal_limb_digits);
  for (limb &x : v) x = static_cast<limb>(rng() % decimal_limb_base);
  // A zero top limb would make the operand shorter than its size() says.
  if (v.back() == 0) v.back() = 1;
  return v;
}

// state.range(0) is the operand's decimal digit count.
void product(benchmark::State &state, void (*multiply)(const limb_vector &, const limb_vector &, limb *)) {
  // Both operands have the same length, so the Karatsuba callers can pass one size for the two.
  // The seeds differ so that the product is not a square.
  limb_vector a = random_limbs(state.range(0), 1), b = random_limbs(state.range(0), 2);
  // Room for the full product, allocated once and outside the timed loop.
  limb_vector r(a.size() + b.size());
  for (auto _ : state) {
    multiply(a, b, r.data());
    // Makes the buffer count as used, so that the compiler can't drop the work that fills it.
    benchmark::DoNotOptimize(r.data());
  }
  state.SetComplexityN(state.range(0));
}

// A lambda without captures converts to the function pointer that product() takes. A setting
// therefore can't travel in a capture, and the variants below set globals around the call instead.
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
// The Karatsuba product with its schoolbook threshold at range(1) limbs.
void bm_karatsuba_threshold(benchmark::State &state) {
  // The thresholds are shared by the whole process, in which the benchmarks run one after another.
  // Without the copy put back at the end, later benchmarks would run with this one's setting.
  kernel_thresholds saved = thresholds;
  // Both fields get the same value, so the cutoff is range(1) whichever of the two the kernel
  // consults.
  thresholds.karatsuba = thresholds.karatsuba_wide = state.range(1);
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_karatsuba(a.data(), b.data(), a.size(), r, decimal_radix);
  });
  thresholds = saved;
}
// The dispatched product without the vector kernels.
void bm_multiply_scalar(benchmark::State &state) {
  // The switch is set around the whole of bm_multiply, so it covers every timed iteration and
  // costs nothing inside the loop.
  vector_kernels = false;
  bm_multiply(state);
  vector_kernels = true;
}
void bm_columns(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_columns(a.data(), a.size(), b.data(), b.size(), r);
  });
}
// The same without the 512-bit kernel.
void bm_columns_256(benchmark::State &state) {
  wide_vector_kernels = false;
  bm_columns(state);
  wide_vector_kernels = true;
}
#ifdef NUMBER_WIDE_WORDS
// The products on words from limbs, packing included, with the word
// Karatsuba product from range(1) words on (0: never).
void bm_words_karatsuba_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // 2^30 stands for never: it is far above any operand here, as even 10^6 digits make only 111112
  // limbs.
  thresholds.word_karatsuba = state.range(1) > 0 ? state.range(1) : size_t{1} << 30;
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_words(a.data(), a.size(), b.data(), b.size(), r);
  });
  thresholds = saved;
}
void bm_words_karatsuba_square_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // The square has its own threshold field, so setting word_karatsuba alone would not place it.
  thresholds.word_karatsuba_square = state.range(1) > 0 ? state.range(1) : size_t{1} << 30;
  limb_vector a = random_limbs(state.range(0), 1), r(2 * a.size());
  for (auto _ : state) {
    // The square is requested by passing the same pointer and length for both operands, as there
    // is no separate square call on words here.
    limbs_multiply_words(a.data(), a.size(), a.data(), a.size(), r.data());
    benchmark::DoNotOptimize(r.data());
  }
  thresholds = saved;
}
#endif
void bm_square(benchmark::State &state) {
  // A square of n limbs needs 2n limbs of room. Seed 1 makes this the first operand of bm_multiply
  // at the same size, so the two times show what squaring saves.
  limb_vector a = random_limbs(state.range(0), 1), r(2 * a.size());
  for (auto _ : state) {
    limbs_square(a.data(), a.size(), r.data(), decimal_radix);
    benchmark::DoNotOptimize(r.data());
  }
}
void bm_schoolbook_scalar(benchmark::State &state) {
  vector_kernels = false;
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_schoolbook(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
  vector_kernels = true;
}
void bm_karatsuba(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    // The kernel takes a single length for both operands, which product() guarantees to be equal.
    limbs_multiply_karatsuba(a.data(), b.data(), a.size(), r, decimal_radix);
  });
}
void bm_ntt(benchmark::State &state) {
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply_ntt(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
}
void bm_ntt_square(benchmark::State &state) {
  limb_vector a = random_limbs(state.range(0), 1), r(2 * a.size());
  for (auto _ : state) {
    // Equal pointers and lengths ask the transform for a square; compare with bm_ntt, which has
    // two different operands.
    limbs_multiply_ntt(a.data(), a.size(), a.data(), a.size(), r.data(), decimal_radix);
    benchmark::DoNotOptimize(r.data());
  }
}
// The dispatched product and square with Toom-3 from range(1) limbs on (0:
// never), to place its thresholds against Karatsuba.
void bm_toom3_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  thresholds.toom3 = state.range(1) > 0 ? state.range(1) : size_t{1} << 30;
  // Keeps the dispatcher from choosing the transform, which would otherwise replace Toom-3 at the
  // larger sizes and hide what is measured.
  thresholds.ntt = size_t{1} << 30;
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
  thresholds = saved;
}
// The dispatched product with Karatsuba from range(1) limbs and Toom-3 from
// range(2) on, to place the leaves of the recursive products together.
void bm_leaf_thresholds(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // Thresholds count limbs while range(0) counts digits: 1000 digits are 112 limbs, so a Karatsuba
  // threshold of 128 is never reached there, and one of 100 is.
  thresholds.karatsuba = thresholds.karatsuba_wide = state.range(1);
  thresholds.toom3 = state.range(2);
  thresholds.ntt = size_t{1} << 30;
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    limbs_multiply(a.data(), a.size(), b.data(), b.size(), r, decimal_radix);
  });
  thresholds = saved;
}
void bm_leaf_thresholds_256(benchmark::State &state) {  // without the 512-bit rows
  // The two settings nest: this switch is held for the whole call, while bm_leaf_thresholds saves
  // and restores the thresholds inside it.
  wide_vector_kernels = false;
  bm_leaf_thresholds(state);
  wide_vector_kernels = true;
}
// The dispatched square with the Karatsuba square from range(1) limbs.
void bm_karatsuba_square_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // As with the product, both fields are set so that the same cutoff holds for either.
  thresholds.karatsuba_square = thresholds.karatsuba_square_wide = state.range(1);
  limb_vector a = random_limbs(state.range(0), 1), r(2 * a.size());
  for (auto _ : state) {
    limbs_square(a.data(), a.size(), r.data(), decimal_radix);
    benchmark::DoNotOptimize(r.data());
  }
  thresholds = saved;
}
void bm_toom3_square_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  thresholds.toom3_square = state.range(1) > 0 ? state.range(1) : size_t{1} << 30;
  // Squares have their own transform threshold; raising thresholds.ntt would leave the transform
  // in play here.
  thresholds.ntt_square = size_t{1} << 30;
  limb_vector a = random_limbs(state.range(0), 1), r(2 * a.size());
  for (auto _ : state) {
    limbs_square(a.data(), a.size(), r.data(), decimal_radix);
    benchmark::DoNotOptimize(r.data());
  }
  thresholds = saved;
}

// The high half of the product (drop half the product's limbs), with the
// short product's full-product base at range(1) limbs (0: the default).
void bm_multiply_high(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // With 0 the current default stays in force, so the same function also measures the high product
  // as normally tuned.
  if (state.range(1) > 0) thresholds.short_product = state.range(1);
  product(state, [](const limb_vector &a, const limb_vector &b, limb *r) {
    // The sixth argument is the number of low limbs to drop. Operands of n limbs have a product of
    // 2n, so a.size() drops half of it.
    limbs_multiply_high(a.data(), a.size(), b.data(), b.size(), a.size(), r, decimal_radix);
  });
  thresholds = saved;
}

// A 2n-digit dividend by an n-digit divisor, the quotient only (as
// mpz_tdiv_q).
void quotient(benchmark::State &state, void (*divide)(const limb *, size_t, const limb *, size_t, limb *, limb *)) {
  // The dividend must have at least as many limbs as the divisor, or the unsigned subtraction
  // below would wrap. Twice the digits ensures that.
  limb_vector u = random_limbs(2 * state.range(0), 3), v = random_limbs(state.range(0), 4);
  // The quotient of m limbs by n takes at most m - n + 1 limbs: for range(0) = 100 the operands
  // have 23 and 12 limbs, and q gets 12.
  limb_vector q(u.size() - v.size() + 1);
  for (auto _ : state) {
    // The null last argument stands for the remainder, which is not wanted.
    divide(u.data(), u.size(), v.data(), v.size(), q.data(), nullptr);
    benchmark::DoNotOptimize(q.data());
  }
}
void bm_divide(benchmark::State &state) { quotient(state, limbs_divide); }
void bm_divide_long(benchmark::State &state) { quotient(state, limbs_divide_long); }
void bm_divide_newton(benchmark::State &state) { quotient(state, limbs_divide_newton); }
// Long division on 18-digit words from range(1) divisor limbs on (so on
// words, or on limbs when above the size), the limbs' vector kernels used
// when range(2) is 1.
void bm_divide_long_words(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // A setting of 9 against 100 digits, or 12 limbs, selects words; against 50 digits, or 6 limbs,
  // it still leaves the division on limbs.
  thresholds.divide_words = thresholds.divide_words_vector = state.range(1);
  vector_kernels = state.range(2) != 0;
  quotient(state, limbs_divide_long);
  thresholds = saved;
  vector_kernels = true;
}
// Newton division with the reciprocal's recursion stopping at range(1)
// limbs.
void bm_divide_newton_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // This moves only the point where the reciprocal's recursion stops. Newton's division is called
  // directly, so the dispatcher's own threshold plays no part.
  thresholds.reciprocal = state.range(1);
  quotient(state, limbs_divide_newton);
  thresholds = saved;
}
// A dividend of range(0) digits by one of range(1) digits, the quotient
// only, by the dispatcher with Newton's division from range(2) limbs:
// long quotients (from half of it) and divisors longer than the quotient.
void bm_divide_shape(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // A value of 2^30 rules Newton's division out, which gives the time of the dispatcher's other
  // choices for the same shape.
  thresholds.newton = state.range(2);
  limb_vector u = random_limbs(state.range(0), 3), v = random_limbs(state.range(1), 4);
  limb_vector q(u.size() - v.size() + 1);
  for (auto _ : state) {
    limbs_divide(u.data(), u.size(), v.data(), v.size(), q.data(), nullptr);
    benchmark::DoNotOptimize(q.data());
  }
  thresholds = saved;
}
// Quotients of range(1) limbs alone by range(0)-digit divisors, cut to the
// quotient's length from range(2) limbs beyond it and two.
void bm_divide_cut_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // A value of 2^30 turns the cut off, for the time to compare with.
  thresholds.divide_cut = state.range(2);
  limb_vector v = random_limbs(state.range(0), 4);
  // Nine digits more add exactly one limb, whatever range(0) is, so the quotient gets range(1)
  // limbs. For a 90-digit divisor and range(1) = 4, u has 117 digits or 13 limbs, v has 10, and q
  // has 13 - 10 + 1 = 4. range(1) must be at least 1.
  limb_vector u = random_limbs(state.range(0) + decimal_limb_digits * (state.range(1) - 1), 3);
  limb_vector q(u.size() - v.size() + 1);
  for (auto _ : state) {
    limbs_divide(u.data(), u.size(), v.data(), v.size(), q.data(), nullptr);
    benchmark::DoNotOptimize(q.data());
  }
  thresholds = saved;
}
void bm_divide_recursive(benchmark::State &state) { quotient(state, limbs_divide_recursive); }
// Recursive division with its long-division threshold at range(1) limbs.
void bm_divide_recursive_threshold(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // The recursion hands over to long division at this size, so the setting trades depth of
  // recursion against longer base cases.
  thresholds.divide_recursive = state.range(1);
  quotient(state, limbs_divide_recursive);
  thresholds = saved;
}

// Linear kernels: times and by a limb-sized number.
void bm_mul_small(benchmark::State &state) {
  // The output has as many limbs as the input; whatever the kernel returns is consumed apart from
  // it.
  limb_vector a = random_limbs(state.range(0), 6), r(a.size());
  for (auto _ : state) {
    // The factor has nine digits and so stays below the limb base, as a limb-sized number must.
    benchmark::DoNotOptimize(limbs_mul_small(a.data(), a.size(), 123456789, 0, r.data(), decimal_radix));
    benchmark::DoNotOptimize(r.data());
  }
}
void bm_mul_small_256(benchmark::State &state) {  // without the 512-bit lanes
  wide_vector_kernels = false;
  bm_mul_small(state);
  wide_vector_kernels = true;
}
void bm_div_small(benchmark::State &state) {
  limb_vector a = random_limbs(state.range(0), 6), r(a.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(limbs_div_small(a.data(), a.size(), 123456789, r.data(), decimal_radix));
    benchmark::DoNotOptimize(r.data());
  }
}

void bm_to_base16(benchmark::State &state) {
  // One digit value per byte, not characters. The count must be at least 1 for the write to
  // digits[0].
  std::vector<unsigned char> digits(state.range(0));
  std::mt19937_64 rng(5);
  for (unsigned char &d : digits) d = static_cast<unsigned char>(rng() % 10);
  // A nonzero first digit fixes the length at exactly range(0) digits, unlike random_limbs, which
  // rounds up to whole limbs.
  digits[0] = 7;
  // Packing happens before the loop, so only the change of base is timed.
  limb_vector x = digits_to_limbs(digits.data(), digits.size());
  for (auto _ : state) benchmark::DoNotOptimize(integer_to_base(x, 16));
}

// The same with the divide-and-conquer threshold at range(1) limbs.
void bm_to_base16_split(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // Set around bm_to_base16, so the operand for a given size is the same at each threshold and as
  // in the plain run.
  thresholds.radix_split = state.range(1);
  bm_to_base16(state);
  thresholds = saved;
}

// The value of range(0) hexadecimal digits in decimal limbs, as input reads it.
void bm_from_base16(benchmark::State &state) {
  // The size counts hexadecimal digits: 1000 of them are worth about 1204 decimal digits, so equal
  // arguments here and in bm_to_base16 are not equal values.
  std::vector<unsigned char> digits(state.range(0));
  std::mt19937_64 rng(5);
  for (unsigned char &d : digits) d = static_cast<unsigned char>(rng() % 16);
  digits[0] = 7;
  for (auto _ : state) benchmark::DoNotOptimize(base_to_limbs(digits.data(), digits.size(), 16));
}
void bm_from_base16_split(benchmark::State &state) {
  kernel_thresholds saved = thresholds;
  // The same field governs both directions of conversion, and each has its own benchmark because
  // the best value may differ.
  thresholds.radix_split = state.range(1);
  bm_from_base16(state);
  thresholds = saved;
}

void bm_pack(benchmark::State &state) {
  std::vector<unsigned char> digits(state.range(0), 7);
  for (auto _ : state) {
    // A round trip into the same buffer: the digits come back unchanged, so each iteration has the
    // same work. The allocation of l is part of the time.
    limb_vector l = digits_to_limbs(digits.data(), digits.size());
    limbs_to_digits(l.data(), l.size(), digits.data(), digits.size());
    benchmark::DoNotOptimize(digits.data());
  }
}

#ifdef HAVE_GMP
// The same operands as GMP integers, for the limb-level targets.
struct mpz_number {
  mpz_t z;
  // Builds the value from random_limbs with the same count and seed, so GMP works on exactly the
  // number the limb benchmarks use.
  explicit mpz_number(size_t digits, uint64_t seed) {
    mpz_init(z);
    limb_vector v = random_limbs(digits, seed);
    std::string s;
    char buf[16];
    // Runs from the top limb down to index 0; testing before the decrement avoids the wrap of an
    // unsigned index.
    for (size_t i = v.size(); i-- > 0;) {
      // Lower limbs need their leading zeros, the top one must not be padded: limbs {5, 12} print
      // as 12 and 000000005, which is 12000000005.
      std::snprintf(buf, sizeof buf, i + 1 == v.size() ? "%u" : "%09u", v[i]);
      s += buf;
    }
    mpz_set_str(z, s.c_str(), 10);
  }
  // For results: the value starts at zero and GMP grows it as needed. Initialising is required, as
  // the destructor clears z in either case.
  mpz_number() { mpz_init(z); }
  // Each object owns its z, so it must not be copied: both copies would clear the same memory.
  ~mpz_number() { mpz_clear(z); }
};
void bm_mpz_mul(benchmark::State &state) {
  // Seeds 1 and 2, as in product(). The result keeps its memory between iterations, so growth is
  // paid for only at the start.
  mpz_number a(state.range(0), 1), b(state.range(0), 2), r;
  for (auto _ : state) mpz_mul(r.z, a.z, b.z);
}
void bm_mpz_tdiv_q(benchmark::State &state) {
  // Seeds 3 and 4 and the doubled dividend match quotient().
  mpz_number u(2 * state.range(0), 3), v(state.range(0), 4), q;
  for (auto _ : state) mpz_tdiv_q(q.z, u.z, v.z);
}
void bm_mpz_mul_ui(benchmark::State &state) {
  // Seed 6 and the factor below match bm_mul_small and bm_div_small.
  mpz_number a(state.range(0), 6), r;
  for (auto _ : state) mpz_mul_ui(r.z, a.z, 123456789);
}
void bm_mpz_tdiv_q_ui(benchmark::State &state) {
  mpz_number a(state.range(0), 6), r;
  for (auto _ : state) mpz_tdiv_q_ui(r.z, a.z, 123456789);
}
BENCHMARK(bm_mpz_mul_ui)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mpz_tdiv_q_ui)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mpz_mul)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mpz_tdiv_q)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(bm_multiply)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
// The step of 36 digits is four limbs; 558 and 837 digits add 62 and 93 limbs.
BENCHMARK(bm_multiply)->DenseRange(108, 288, 36)->Arg(558)->Arg(837)->Unit(benchmark::kMicrosecond);  // 12 to 32 limbs
BENCHMARK(bm_schoolbook)->RangeMultiplier(2)->Range(64, 32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_schoolbook_scalar)->RangeMultiplier(2)->Range(32, 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_karatsuba)->RangeMultiplier(2)->Range(64, 65536)->Unit(benchmark::kMicrosecond);
// ArgsProduct runs every size with every threshold, 24 runs here. The smallest operand has 223
// limbs, so even the threshold of 128 lets Karatsuba split once.
BENCHMARK(bm_karatsuba_threshold)->ArgsProduct({{2000, 5000, 10000, 30000}, {24, 32, 48, 64, 96, 128}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_multiply_high)->ArgsProduct({{1000, 3000, 10000, 30000, 100000}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_multiply_high)->ArgsProduct({{3000, 10000, 30000}, {20, 40, 60, 100, 150, 250}})->Unit(benchmark::kMicrosecond);
// The 0 rows are the baseline without Toom-3. Of the thresholds, 3000 digits or 334 limbs reach
// only 300, while 5000 digits or 556 limbs reach them all.
BENCHMARK(bm_toom3_threshold)->ArgsProduct({{3000, 4000, 5000, 10000, 16384, 20000, 32768, 36000, 45000, 54000, 65536}, {0, 300, 400, 500}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_leaf_thresholds)->ArgsProduct({{1000, 3000, 10000, 20000}, {64, 100, 128, 160, 200, 256, 320}, {200, 300, 400, 600, 800}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_leaf_thresholds_256)->ArgsProduct({{1000, 3000, 10000}, {100, 128, 256}, {400}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_karatsuba_square_threshold)->ArgsProduct({{1000, 2000, 3000, 10000, 20000}, {100, 128, 200, 256, 320}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_toom3_square_threshold)->ArgsProduct({{3000, 4000, 5000, 10000, 16384, 20000, 32768, 36000, 45000}, {0, 300, 400, 500}})->Unit(benchmark::kMicrosecond);
#ifdef NUMBER_WIDE_WORDS
BENCHMARK(bm_multiply_scalar)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
// Multiples of nine digits fill their limbs exactly: these sizes run from 1 to 16 limbs.
BENCHMARK(bm_columns)->DenseRange(9, 36, 9)->Arg(54)->Arg(72)->Arg(90)->Arg(108)->Arg(144)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_columns_256)->DenseRange(9, 36, 9)->Arg(54)->Arg(72)->Arg(90)->Arg(108)->Arg(144)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_words_karatsuba_threshold)->ArgsProduct({{9, 18, 27, 36, 54, 72, 90, 108, 144, 216, 288}, {0}})->Unit(benchmark::kMicrosecond);
// The same eleven sizes as the bm_words_karatsuba_threshold line above, so the two can be compared
// row by row.
BENCHMARK(bm_schoolbook)->DenseRange(9, 36, 9)->Arg(54)->Arg(72)->Arg(90)->Arg(108)->Arg(144)->Arg(216)->Arg(288)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_schoolbook)->Arg(297)->Arg(378)->Arg(576)->Arg(756)->Arg(1134)->Unit(benchmark::kMicrosecond);  // 33 to 126 limbs, the leaves
BENCHMARK(bm_words_karatsuba_threshold)->ArgsProduct({{20, 40, 100, 200, 400, 1000, 2000, 5000, 10000}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_words_karatsuba_threshold)->ArgsProduct({{2000, 5000, 10000, 30000}, {8, 12, 16, 24, 32, 48}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_words_karatsuba_square_threshold)->ArgsProduct({{20, 40, 100, 200, 400, 1000, 2000, 5000}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_words_karatsuba_square_threshold)->ArgsProduct({{2000, 5000, 10000}, {8, 12, 16, 24, 32, 48}})->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(bm_square)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_square)->Arg(297)->Arg(378)->Arg(576)->Arg(756)->Arg(1134)->Unit(benchmark::kMicrosecond);  // the leaves, as bm_schoolbook
BENCHMARK(bm_square)->Arg(16384)->Arg(20000)->Arg(27000)->Arg(32768)->Arg(36000)->Arg(45000)->Arg(54000)->Unit(benchmark::kMicrosecond);  // against bm_toom3_square_threshold
BENCHMARK(bm_ntt)->RangeMultiplier(2)->Range(64, 65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_ntt)->Arg(20000)->Arg(36000)->Arg(45000)->Arg(54000)->Unit(benchmark::kMicrosecond);  // against Toom-3 (bm_toom3_threshold)
// Near the transform's thresholds, against bm_toom3_threshold and bm_toom3_square_threshold.
BENCHMARK(bm_ntt)->DenseRange(9000, 36000, 1500)->Unit(benchmark::kMicrosecond);
// Same sizes as the bm_ntt line above, 1000 to 4000 limbs in steps of about 167.
BENCHMARK(bm_ntt_square)->DenseRange(9000, 36000, 1500)->Unit(benchmark::kMicrosecond);
// Sizes must stay in step with the transform's lines above. All are well beyond 400 limbs, so
// Toom-3 is in use at each.
BENCHMARK(bm_toom3_threshold)->ArgsProduct({benchmark::CreateDenseRange(9000, 36000, 1500), {400}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_toom3_square_threshold)->ArgsProduct({benchmark::CreateDenseRange(9000, 36000, 1500), {400}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_long)->RangeMultiplier(2)->Range(64, 32768)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_long_words)->ArgsProduct({{50, 100, 200, 400, 1000, 2000, 8000, 16000, 32000}, {9, 1u << 30}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_newton)->RangeMultiplier(2)->Range(64, 1 << 20)->Unit(benchmark::kMicrosecond);
// The 30000-digit divisor has 3334 limbs, so the settings of 4000 and 8000 exceed its whole
// length.
BENCHMARK(bm_divide_newton_threshold)->ArgsProduct({{30000, 100000, 1000000}, {1000, 2000, 4000, 8000}})->Unit(benchmark::kMicrosecond);
// Each ArgsProduct call adds its runs to the earlier ones, six in all. The divisors have a quarter
// of the dividend's digits, which makes the quotients about three times as long as the divisors.
BENCHMARK(bm_divide_shape)
    ->ArgsProduct({{40000}, {10000}, {4000, 1u << 30}})
    ->ArgsProduct({{100000}, {25000}, {4000, 1u << 30}})
    ->ArgsProduct({{1000000}, {250000}, {4000, 1u << 30}})
    ->Unit(benchmark::kMicrosecond);
// The cut can matter only where the divisor outgrows the quotient: 90 digits are 10 limbs, enough
// for a quotient of 4 limbs but not of 16, where both settings do the same work.
BENCHMARK(bm_divide_cut_threshold)->ArgsProduct({{90, 180, 450, 9000}, {1, 4, 16, 100}, {1, 1u << 30}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_divide_recursive)->RangeMultiplier(2)->Range(64, 1 << 20)->Unit(benchmark::kMicrosecond);
// At 1000 digits the divisor has 112 limbs, so only the threshold of 60 lets the recursion start.
BENCHMARK(bm_divide_recursive_threshold)->ArgsProduct({{1000, 3000, 10000, 30000, 100000, 1000000}, {60, 150, 250}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mul_small)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_mul_small_256)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_div_small)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_to_base16)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
// Only the length is that of the power; the digits are random as at the other sizes.
BENCHMARK(bm_to_base16)->Arg(47713)->Unit(benchmark::kMicrosecond);  // 3^100000
BENCHMARK(bm_to_base16_split)->ArgsProduct({{1000, 10000, 47713, 100000}, {4, 8, 16, 24, 32, 48, 60}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_from_base16)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_from_base16_split)->ArgsProduct({{1000, 10000, 100000}, {8, 16, 24, 32}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_pack)->RangeMultiplier(10)->Range(10, 1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace number

// Expands to main(), so it must stand outside the namespaces. The registrations above have already
// run as static initialisers by then.
BENCHMARK_MAIN();
