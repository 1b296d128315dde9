// The limb kernels against each other and against their defining identities:
// every product algorithm gives the schoolbook product, the transform on
// each path the plain product, every quotient q and remainder r satisfy
// q v + r = u with r < v, and base conversions invert; and which path runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "number/kernels/limbs.h"
#include "tests/number/limb_cases.h"

namespace number {
namespace {

using limb_cases::random_limbs;
using limb_cases::reference_product;
using limb_cases::seed_for;
using limb_cases::threshold_guard;


TEST(limbs, packing_round_trips_digits_and_zeros) {
  const unsigned char digits[] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};  // leading zeros skipped
  limb_vector l = digits_to_limbs(digits, 13, 3);  // 12345678901 * 1000
  // Limbs hold nine decimal digits each, the lowest first: 12345678901000 splits into 12345 and
  // 678901000. The third argument appends that many decimal zeros.
  ASSERT_EQ(l, (limb_vector{678901000, 12345}));
  unsigned char back[16];
  limbs_to_digits(l.data(), l.size(), back, 16);
  // The output fills the whole width of 16, so the 14-digit value gets two zeros in front. The
  // string is built from a list because its characters are digit values, and a zero byte would end
  // a literal.
  EXPECT_EQ(std::string(back, back + 16), std::string({0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(digits_to_limbs(digits, 2).empty());  // zero has no limbs
}

// The stand-ins for 128-bit arithmetic on machines without it, checked on
// every machine (they are what 32-bit targets run).
TEST(wide, products_and_quotients_from_32_bit_halves) {
  struct row { uint64_t a, b, high; };
  const row rows[] = {
      {18446744073709551615u, 18446744073709551615u, 18446744073709551614u},
      {1000000000000000000u, 1000000000000000000u, 54210108624275221u},
      {4294967296u, 4294967296u, 1},
      {4294967295u, 18446744069414584321u, 4294967294u},  // carries out of the middle products
      {12345678901234567890u, 9876543210987654321u, 6609981178781634653u},
      {0, 18446744073709551615u, 0},
  };
  for (const row &r : rows) EXPECT_EQ(mul_high_halves(r.a, r.b), r.high) << r.a << " " << r.b;
  std::mt19937_64 rng(seed_for("wide"));
  for (int iter = 0; iter < 100000; ++iter) {
    uint64_t x = iter < 64 ? ~uint64_t{0} >> iter : rng() >> (rng() % 64);
    if (iter % 3 == 0) x = x / 1000000000u * 1000000000u - iter % 2;  // next to a multiple
    ASSERT_EQ(div_limb_base_halves(x), x / 1000000000u) << x;
#if defined(NUMBER_INT128)
    uint64_t y = rng();
    ASSERT_EQ(mul_high_halves(x, y), static_cast<uint64_t>((static_cast<unsigned __int128>(x) * y) >> 64));
#endif
  }
}

TEST(limbs_multiply, every_algorithm_gives_the_schoolbook_product) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("limbs_multiply"));
  const uint32_t bases[] = {decimal_limb_base, 1u << 28, max_limb_base, 387420489 /* 3^18 */, 7};
  for (int iter = 0; iter < 600; ++iter) {
    uint32_t base = bases[iter % 5];
    limb_radix radix = make_radix(base);
    size_t na = 1 + rng() % 120, nb = iter % 3 == 0 ? na : 1 + rng() % 120;
    limb_vector a = random_limbs(&rng, na, base), b = random_limbs(&rng, nb, base);
    limb_vector want = reference_product(a, b, radix.base), got(na + nb);
    SCOPED_TRACE("base " + std::to_string(base) + " sizes " + std::to_string(na) + "x" + std::to_string(nb));
    limbs_multiply_ntt(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, want) << "transform";
    thresholds.karatsuba = thresholds.karatsuba_wide = 2 + rng() % 6;
    thresholds.ntt = rng() % 2 ? 3 + rng() % 40 : 1u << 30;
    limbs_multiply(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, want) << "dispatched, karatsuba " << thresholds.karatsuba << " ntt " << thresholds.ntt;
    limbs_multiply_schoolbook(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, want) << "schoolbook";
    limb_vector square_want = reference_product(a, a, radix.base), square_got(2 * na);
    limbs_multiply(a.data(), na, a.data(), na, square_got.data(), radix);  // one shared transform
    EXPECT_EQ(square_got, square_want) << "square";
  }
}

// a * b mod (B^n - 1) from the plain product, the high limbs folded onto
// the low ones; B^n - 1 itself stands for zero.
limb_vector cyclic_reference(const limb_vector &a, const limb_vector &b, size_t n) {
  limb_vector p = reference_product(a, b, decimal_limb_base), r(n, 0);
  for (size_t i = 0; i < p.size(); ++i) {
    uint64_t carry = p[i];
    for (size_t k = i % n; carry != 0; k = (k + 1) % n) {
      uint64_t t = r[k] + carry;
      carry = t / decimal_limb_base;
      r[k] = static_cast<limb>(t % decimal_limb_base);
    }
  }
  if (std::all_of(r.begin(), r.end(), [](limb x) { return x == decimal_limb_base - 1; })) r.assign(n, 0);
  return r;
}

// The transform's products, squares and cyclic products against the plain
// product, on the code vector_kernels selects: lengths from 2 to 1024,
// powers of two and three times one, so every vector stage and Garner's
// vector pass run, and each kind of carry pass (decimal, a power of two,
// another base).
void expect_transform_products_plain(const char *seed_name) {
  std::mt19937_64 rng(seed_for(seed_name));
  const uint32_t bases[] = {decimal_limb_base, 1u << 28, 387420489};
  for (int iter = 0; iter < 150; ++iter) {
    limb_radix radix = make_radix(bases[iter % 3]);
    size_t na = 1 + rng() % 300, nb = 1 + rng() % 300;
    limb_vector a = random_limbs(&rng, na, radix.base), b = random_limbs(&rng, nb, radix.base);
    limb_vector got(na + nb), square(2 * na);
    SCOPED_TRACE(std::to_string(radix.base) + ": " + std::to_string(na) + "x" + std::to_string(nb));
    limbs_multiply_ntt(a.data(), na, b.data(), nb, got.data(), radix);
    EXPECT_EQ(got, reference_product(a, b, radix.base)) << "product";
    limbs_multiply_ntt(a.data(), na, a.data(), na, square.data(), radix);
    EXPECT_EQ(square, reference_product(a, a, radix.base)) << "square";
    if (radix.base != decimal_limb_base) continue;
    size_t n = size_t{iter % 4 < 2 ? 8u : 12u} << rng() % 5;  // 8 to 192, often shorter than the operands
    limb_vector cyclic(n);
    limbs_multiply_cyclic(a.data(), std::min(na, n), b.data(), std::min(nb, n), n, cyclic.data());
    limb_vector ca(a.begin(), a.begin() + std::min(na, n)), cb(b.begin(), b.begin() + std::min(nb, n));
    limb_vector want = cyclic_reference(ca, cb, n);
    if (std::all_of(cyclic.begin(), cyclic.end(), [](limb x) { return x == decimal_limb_base - 1; }))
      cyclic.assign(n, 0);
    EXPECT_EQ(cyclic, want) << "cyclic, length " << n;
  }
}

// Restores the vector kernels after a test that changes them.
struct vector_guard {
  ~vector_guard() { vector_kernels = wide_vector_kernels = true; }
};

TEST(limbs_multiply_ntt, scalar_code_gives_the_plain_product) {
  vector_guard guard;
  vector_kernels = false;
  expect_transform_products_plain("scalar_transform");
}

TEST(limbs_multiply_ntt, vector_code_gives_the_plain_product) {
  vector_guard guard;
  vector_kernels = true;
  if (!kernels_use_avx2()) GTEST_SKIP() << "the vector kernels do not run here (no AVX2, or a build without them): "
                                      "the vector transform is not checked";
  expect_transform_products_plain("vector_transform");
  wide_vector_kernels = false;  // the 256-bit stages where the 512-bit ones would run
  expect_transform_products_plain("vector_transform_256");
}

// Which code the kernels run here, for the log; where the build has the
// vector kernels (x86-64, unless built portable only) they must be in use
// exactly when the processor has AVX2, their 512-bit linear kernels when it
// has AVX-512 too, and clearing vector_kernels must leave both.
TEST(kernels, say_which_path_runs) {
  vector_guard guard;
  bool avx2 = false;
  [[maybe_unused]] bool avx512 = false;  // read only where the vector kernels are built
#if defined(__x86_64__)
  avx2 = __builtin_cpu_supports("avx2");
  avx512 = avx2 && __builtin_cpu_supports("avx512f");
#endif
  vector_kernels = true;
  bool vector = kernels_use_avx2(), wide = kernels_use_avx512();
  std::printf("limb kernels: %s\n", wide     ? "the AVX2 vector code, AVX-512 for the linear kernels"
                                    : vector ? "the AVX2 vector code"
                                    : avx2   ? "the scalar code (built without the vector kernels)"
                                             : "the scalar code (the processor has no AVX2)");
  RecordProperty("kernel_path", wide ? "avx512" : vector ? "avx2" : "scalar");
#if defined(__x86_64__) && !defined(PORTABLE_KERNELS_ONLY)
  EXPECT_EQ(vector, avx2);
  EXPECT_EQ(wide, avx512 && wide_vector_kernels);
#else
  EXPECT_FALSE(vector);
  EXPECT_FALSE(wide);
#endif
  vector_kernels = false;
  EXPECT_FALSE(kernels_use_avx2());
  EXPECT_FALSE(kernels_use_avx512());
}

// q v + r == u and r < v.
void expect_division_identity(const limb_vector &u, const limb_vector &v, const limb_vector &q,
                              const limb_vector &r) {
  // The product takes q.size() + v.size() limbs. The zero limb above it leaves room for the carry
  // when r is added.
  limb_vector p(q.size() + v.size() + 1, 0);
  limbs_multiply(q.data(), q.size(), v.data(), v.size(), p.data(), decimal_radix);
  limbs_add(p.data(), p.size(), r.data(), r.size(), p.data(), decimal_radix);
  EXPECT_EQ(limbs_compare(p.data(), p.size(), u.data(), u.size()), 0);
  EXPECT_LT(limbs_compare(r.data(), r.size(), v.data(), v.size()), 0);
}

TEST(limbs_divide, long_and_newton_give_the_exact_quotient) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("limbs_divide"));
  for (int iter = 0; iter < 3000; ++iter) {
    size_t n = 1 + rng() % 50, m = n + (iter % 4 == 0 ? rng() % 3 : rng() % 90);
    limb_vector u = random_limbs(&rng, m, decimal_limb_base), v = random_limbs(&rng, n, decimal_limb_base);
    if (iter % 7 == 0) v.assign(n, 0), v.back() = 1 + rng() % 4;  // near a power of the base
    if (iter % 9 == 0) u = v, u.insert(u.begin(), rng() % 3, decimal_limb_base - 1);  // quotient near B^k
    m = u.size();
    SCOPED_TRACE("sizes " + std::to_string(m) + "/" + std::to_string(n));
    limb_vector q1(m - n + 1), r1(n), q2(m - n + 1), r2(n);
    limbs_divide_long(u.data(), m, v.data(), n, q1.data(), r1.data());
    expect_division_identity(u, v, q1, r1);
    thresholds.newton = 3 + rng() % 6;
    thresholds.reciprocal = 3 + rng() % 6;
    thresholds.karatsuba = thresholds.karatsuba_wide = 2 + rng() % 4;
    thresholds.ntt = rng() % 2 ? 4 : 1u << 30;
    limbs_divide_newton(u.data(), m, v.data(), n, q2.data(), r2.data());
    EXPECT_EQ(q2, q1);
    EXPECT_EQ(r2, r1);
    thresholds = guard.saved;
  }
}

std::vector<unsigned char> digit_values(const std::string &text) {
  std::vector<unsigned char> d;
  for (char c : text) d.push_back(static_cast<unsigned char>(c - '0'));
  return d;
}

// The decimal text as trimmed limbs.
limb_vector limbs_of(const std::string &text) {
  std::vector<unsigned char> d = digit_values(text);
  return digits_to_limbs(d.data(), d.size());
}

TEST(integer_to_base, known_values) {
  // The expected digits stand with the most significant first, the opposite of limb order, and one
  // entry can be a digit of a large base: 1234 in base 100 is 12, 34.
  struct row { const char *digits; uint32_t base; std::vector<uint32_t> want; };
  const row rows[] = {
      {"255", 16, {15, 15}},
      {"256", 16, {1, 0, 0}},
      {"0", 16, {}},                                        // zero has no digits
      {"1000000000", 1000000000, {1, 0}},                   // the base itself
      {"1073741824", max_limb_base, {1, 0}},
      {"18446744073709551616", 16, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 2^64
      {"1234", 100, {12, 34}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::string(r.digits) + " base " + std::to_string(r.base));
    std::vector<unsigned char> d = digit_values(r.digits);
    EXPECT_EQ(integer_to_base(digits_to_limbs(d.data(), d.size()), r.base), r.want);
  }
}

TEST(integer_to_base, divide_and_conquer_inverts_base_input) {
  threshold_guard guard;
  std::mt19937_64 rng(seed_for("integer_to_base"));
  for (int iter = 0; iter < 300; ++iter) {
    const uint32_t bases[] = {2, 3, 8, 10, 16, 17, 1000, 65536};
    uint32_t base = bases[iter % 8];
    thresholds.radix_split = iter % 4 == 0 ? 16 + rng() % 30 : 1 + rng() % 5;  // long leaves: vector steps
    vector_kernels = iter % 5 != 4;
    thresholds.karatsuba = thresholds.karatsuba_wide = 2 + rng() % 4;
    thresholds.ntt = rng() % 2 ? 3 : 1u << 30;
    std::string text(1 + rng() % 300, '9');
    for (char &c : text) c = iter % 3 == 0 ? c : static_cast<char>('0' + rng() % 10);
    text[0] = '1' + rng() % 9;
    std::vector<unsigned char> d = digit_values(text);
    std::vector<uint32_t> out = integer_to_base(digits_to_limbs(d.data(), d.size()), base);
    std::vector<unsigned char> out_bytes;
    for (uint32_t x : out) out_bytes.push_back(static_cast<unsigned char>(x));
    if (base > 256) continue;  // base_to_limbs reads byte digits
    SCOPED_TRACE(text + " base " + std::to_string(base));
    EXPECT_EQ(base_to_limbs(out_bytes.data(), out_bytes.size(), base), digits_to_limbs(d.data(), d.size()));
  }
  vector_kernels = true;
}

// The fraction digits one at a time: x := x base, the digit is the part of
// x above 10^scale.
std::vector<uint32_t> fraction_digits_slowly(const std::vector<unsigned char> &digits, uint32_t base) {
  size_t scale = digits.size();
  limb_vector x = digits_to_limbs(digits.data(), scale);
  // 10^scale, the value that stands for 1 when the fraction is held as an integer.
  limb_vector limit = digits_to_limbs(digit_values("1").data(), 1, scale);
  limb_vector t{1};
  std::vector<uint32_t> out;
  // t is the base raised to the number of digits so far, and the loop stops once it reaches
  // 10^scale. For .75 in base 2 the limit is 100 and t runs 1, 2, 4 up to 128, so there are seven
  // digits: 75 doubles to 150, digit 1, leaving 50; that doubles to 100, digit 1, leaving 0; five
  // zeros follow.
  while (limbs_compare(t.data(), t.size(), limit.data(), limit.size()) < 0) {
    // The new top limb receives the carry of the multiplication, which is why the returned carry
    // can be ignored. The trim drops the limb again if it stayed zero.
    x.push_back(0);
    limbs_mul_small(x.data(), x.size(), base, 0, x.data(), decimal_radix);
    limbs_trim(&x);
    uint32_t d = 0;
    // The digit is found by repeated subtraction. Since x was below the limit before the
    // multiplication, this takes at most base - 1 rounds.
    while (limbs_compare(x.data(), x.size(), limit.data(), limit.size()) >= 0) {
      limbs_sub(x.data(), x.size(), limit.data(), limit.size(), x.data(), decimal_radix);
      ++d;
    }
    out.push_back(d);
    t.push_back(0);
    limbs_mul_small(t.data(), t.size(), base, 0, t.data(), decimal_radix);
    limbs_trim(&t);
  }
  return out;
}

TEST(fraction_to_base, gives_the_truncated_leading_digits) {
  threshold_guard guard;
  EXPECT_EQ(fraction_to_base(limbs_of("75"), 2, 2), (std::vector<uint32_t>{1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fraction_to_base(limbs_of("5"), 1, 16), (std::vector<uint32_t>{8}));
  // The limit is 1000 and t runs 1, 100, 10000, so two digits come out. 500 * 100 holds the limit
  // 50 times with nothing left, hence 50 and then 0.
  EXPECT_EQ(fraction_to_base(limbs_of("500"), 3, 100), (std::vector<uint32_t>{50, 0}));
  std::mt19937_64 rng(seed_for("fraction_to_base"));
  for (int iter = 0; iter < 200; ++iter) {
    const uint32_t bases[] = {2, 3, 7, 16, 17, 100, 1000};
    uint32_t base = bases[iter % 7];
    thresholds.radix_split = 1 + rng() % 5;
    thresholds.ntt = rng() % 2 ? 3 : 1u << 30;
    std::string text(1 + rng() % 60, '9');
    for (char &c : text) c = iter % 3 == 0 ? c : static_cast<char>('0' + rng() % 10);
    std::vector<unsigned char> d = digit_values(text);
    SCOPED_TRACE("." + text + " base " + std::to_string(base));
    // The digit count is passed separately because limbs do not keep leading zeros: .05 and .5
    // both have the single limb 5 and differ only in the scale.
    EXPECT_EQ(fraction_to_base(limbs_of(text), d.size(), base), fraction_digits_slowly(d, base));
  }
}

}  // namespace
}  // namespace number
