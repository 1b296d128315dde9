#pragma once
// The fast arithmetic kernels behind the num_ operations: magnitudes as
// little-endian arrays of machine-word limbs in a base below 2^30 (10^9 for
// decimal work), with multiplication, division and base conversion chosen by
// operand size. Internal to number/ (and its tests); the byte-per-digit
// records stay the public form, and every kernel gives exactly the digits of
// the plain byte algorithms.
//
// Every algorithm picked by size has its threshold in kernel_thresholds, a
// value in window_thresholds (the sanitizer build's start, which gives it
// operand sizes of its own there) and an entry in kernel_counts.h, whose
// kernel_reached call at its start lets the counting build show that the
// whole test suite reaches it; a new kernel adds all three (and a new
// threshold joins the list in tests/fuzz/number_fuzz.cc, which reads each
// from its input).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "number/kernels/kernel_counts.h"
#include "number/kernels/wide.h"

namespace number {

using limb = uint32_t;
using limb_vector = std::vector<limb>;

// A limb base with its precomputed reciprocal, floor(2^64 / base), which
// turns every division by the base into a multiplication and a correction.
struct limb_radix {
  uint32_t base = 0;     // 2 to 2^30
  uint64_t inverse = 0;  // floor(2^64 / base)
};

constexpr uint32_t decimal_limb_base = 1000000000;  // 9 decimal digits a limb
constexpr int decimal_limb_digits = 9;
constexpr uint32_t max_limb_base = 1u << 30;  // keeps NTT coefficients in range

// The radix for base (2 to max_limb_base).
limb_radix make_radix(uint32_t base);
extern const limb_radix decimal_radix;

// x / base, with *rem := x mod base; x below 2^62. The estimate from the
// reciprocal is at most one too small.
inline uint64_t radix_divmod(uint64_t x, const limb_radix &radix, limb *rem) {
  uint64_t q = mul_high(x, radix.inverse);
  uint64_t r = x - q * radix.base;
  if (r >= radix.base) {
    r -= radix.base;
    ++q;
  }
  *rem = static_cast<limb>(r);
  return q;
}

// Products a m split into a high part q = floor(a m / base) and a low
// part a m - q base, for any base, by the constant's scaled reciprocal
// m' = floor(m 2^32 / base): floor(a m' / 2^32) is q or q - 1, and the low
// part, below 2 base, fits 32 bits, so it is exact in wrapping arithmetic.
inline uint32_t scaled_reciprocal(limb m, const limb_radix &radix) {
  return static_cast<uint32_t>((uint64_t{m} << 32) / radix.base);
}

// Operand sizes, in limbs, at which each faster algorithm takes over. The
// defaults come from bench/; tests lower them to drive every path on small
// operands (the sanitizer build starts at window_thresholds).
struct kernel_thresholds {
  size_t karatsuba = 128;        // below: schoolbook product
  size_t ntt = 1700;             // from here on: number-theoretic transform
  size_t square_schoolbook = 24; // below: squares by the product kernel
  size_t karatsuba_square = 100; // the same for squares
  size_t karatsuba_wide = 256;   // the two where the AVX-512 column products run
  size_t karatsuba_square_wide = 256;
  size_t ntt_square = 1500;      // the same for squares: below, Toom-3 (the transform's cost grows by steps)
  size_t newton = 4000;          // from here on: division by a Newton reciprocal (from half of it, quotients of twice the divisor)
  size_t reciprocal = 1500;      // below: the reciprocal's Newton iteration starts by a division
  size_t divide_recursive = 150; // from here on (quotient and divisor): recursive division
  size_t divide_cut = 16;        // from here on (divisor limbs beyond the quotient's and two): a quotient alone from the divisor's top
  size_t divide_words = 48;      // from here on (divisor limbs): long division on 18-digit words,
  size_t divide_words_vector = 8192;  // or this where the limbs' vector kernels run
  size_t radix_split = 16;       // from here on: divide-and-conquer conversion
  size_t kept_twiddles = size_t{1} << 18;  // transform lengths whose tables are kept between products
  size_t high_product = 40;      // from here on (both operands' limbs): truncated products skip the low part
  size_t short_product = 150;    // below: the short product's pieces are full products
  size_t toom3 = 400;            // from here on (below ntt): Toom-3 products, bases of at least 8
  size_t toom3_square = 400;     // the same for squares
  size_t columns = 9;  // below (both operands' limbs): decimal products by columns,
  size_t columns_vector = 33;  // or below this where their 512-bit kernel runs
  // The decimal products on 64-bit words, where the machine has them; sizes
  // in words of two limbs.
  size_t word_karatsuba = 32;        // below: schoolbook product
  size_t word_karatsuba_square = 32; // the same for squares
  // Digits of a square root's guess from which its steps run on the integer
  // form: at fewer, the plain step on small records is as fast.
  size_t root_residual = 100;
};
extern kernel_thresholds thresholds;

// Whether the kernels may use the processor's vector instructions (AVX2)
// where it has them; tests clear it to check the scalar code as well.
extern bool vector_kernels;
// Whether they do: vector_kernels and the processor has AVX2.
bool kernels_use_avx2();
// Whether the linear kernels and the transform may take 512-bit registers
// (AVX-512) where the processor has them, and whether they do; tests clear
// the flag to check the 256-bit code as well.
extern bool wide_vector_kernels;
bool kernels_use_avx512();
// The smallest values every algorithm is correct at.
constexpr kernel_thresholds minimum_thresholds{
    .karatsuba = 2, .ntt = 2, .square_schoolbook = 0, .karatsuba_square = 2, .karatsuba_wide = 2, .karatsuba_square_wide = 2, .ntt_square = 2, .newton = 3, .reciprocal = 3, .divide_recursive = 4, .divide_cut = 1, .divide_words = 9, .divide_words_vector = 9, .radix_split = 2,
    .kept_twiddles = 1, .high_product = 2, .short_product = 2, .toom3 = 5,
    .toom3_square = 5, .columns = 0, .columns_vector = 0, .word_karatsuba = 2, .word_karatsuba_square = 2,
    .root_residual = 0};
// Small values that leave every algorithm a window of sizes of its own, in
// limbs: products by columns up to 2, by schoolbook at 1 and 2 (beside a
// longer operand), Karatsuba at 3 and 4, Toom-3 at 5 to 11, the transform
// from 12 (tables kept up to length 64); squares the same with the square
// schoolbook at 2; on words, schoolbook at 1 word, Karatsuba from 2;
// truncated products from 4 limbs, by the short product below the
// transform; long division below 4 quotient or divisor limbs (on words
// from 9 divisor limbs), recursive division at 4 to 7, Newton from 8 or
// from 4 for a quotient twice the divisor (its
// reciprocal from 5, by cyclic products from 12), a quotient alone from
// the top limbs of a divisor 10 limbs longer; conversion split above 4
// limbs; square roots' steps on the integer form from 20 digits. The build
// with NUMBER_MIN_THRESHOLDS starts with them, so that the whole test suite
// goes through every kernel.
constexpr kernel_thresholds window_thresholds{
    .karatsuba = 3, .ntt = 12, .square_schoolbook = 2, .karatsuba_square = 3, .karatsuba_wide = 3, .karatsuba_square_wide = 3, .ntt_square = 12, .newton = 8,
    .reciprocal = 5, .divide_recursive = 4, .divide_cut = 8, .divide_words = 9, .divide_words_vector = 9, .radix_split = 4,
    .kept_twiddles = 64, .high_product = 4, .short_product = 4, .toom3 = 5, .toom3_square = 5,
    .columns = 3, .columns_vector = 3, .word_karatsuba = 2, .word_karatsuba_square = 2, .root_residual = 20};

// --- Packing between byte digits and decimal limbs ---------------------------

// Eight bytes as the lanes of a 64-bit word, d[0] in the low lane, and
// back, on machines of either byte order.
inline uint64_t load_lanes(const unsigned char *d) {
  uint64_t x;
  std::memcpy(&x, d, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}
inline void store_lanes(uint64_t x, unsigned char *d) {
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  std::memcpy(d, &x, 8);
}
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// Eight digit values (most significant first, as stored) to their value,
// and back, by multiplications on all lanes of a 64-bit word at once.
inline uint32_t parse_eight(const unsigned char *d) {
  uint64_t x = load_lanes(d);
  x = (x * 2561) >> 8 & 0x00ff00ff00ff00ffu;                  // pairs: 10 d[0] + d[1], ...
  x = (x * 6553601) >> 16 & 0x0000ffff0000ffffu;              // quadruples
  return static_cast<uint32_t>((x * 42949672960001u) >> 32);  // 10^4 high + low
}
inline void format_eight(uint32_t v, unsigned char *d) {
  uint64_t x = v / 10000 | uint64_t{v % 10000} << 32;          // two 4-digit lanes
  uint64_t q = (x * 5243) >> 19 & 0x0000007f0000007fu;         // lane / 100
  x = q | (x - q * 100) << 16;                                 // four 2-digit lanes
  q = (x * 103) >> 10 & 0x000f000f000f000fu;                   // lane / 10
  x = q | (x - q * 10) << 8;                                   // eight digits
  store_lanes(x, d);
}


// The decimal limbs of the digits[0..count) (most significant first) followed
// by zeros extra zero digits; the result has no leading zero limb (zero is
// empty).
limb_vector digits_to_limbs(const unsigned char *digits, size_t count, size_t zeros = 0);

// Writes the low count decimal digits of the value in l[0..n) into
// digits[0..count), most significant first, zero-padded on the left.
void limbs_to_digits(const limb *l, size_t n, unsigned char *digits, size_t count);

// --- Limb arithmetic (all sizes in limbs; results must not overlap inputs) ---

// Drops leading zero limbs.
void limbs_trim(limb_vector *v);

// -1, 0 or 1 as a[0..na) is below, equal to or above b[0..nb) (any leading
// zero limbs allowed); compare_digits for digits of any width.
template <typename digit>
int compare_digits(const digit *a, size_t na, const digit *b, size_t nb) {
  while (na > 0 && a[na - 1] == 0) --na;
  while (nb > 0 && b[nb - 1] == 0) --nb;
  if (na != nb) return na < nb ? -1 : 1;
  for (size_t i = na; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}
int limbs_compare(const limb *a, size_t na, const limb *b, size_t nb);

// r[0..na) := a + b, nb <= na; returns the carry out (0 or 1). r may be a.
limb limbs_add(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix);

// r[0..na) := a - b, a >= b, nb <= na; returns the borrow out. r may be a.
limb limbs_sub(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix);

// r[0..n) := a * m + add; returns the carry limb. m and add below the base.
// r may be a.
limb limbs_mul_small(const limb *a, size_t n, limb m, limb add, limb *r, const limb_radix &radix);

// r[0..n) := a / d; returns the remainder. d below the base. r may be a.
limb limbs_div_small(const limb *a, size_t n, limb d, limb *r, const limb_radix &radix);

// r[0..na+nb) := a * b, picking the algorithm by size.
void limbs_multiply(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                    const limb_radix &radix);

// The algorithms themselves, for the dispatcher and for tests that compare
// them with each other. r[0..na+nb) := a * b.
void limbs_multiply_schoolbook(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                               const limb_radix &radix);
// r[0..na+nb) := a * b for decimal limbs, 1 <= na, nb <= 2 max_column_terms:
// by columns in 64-bit sums (of at most max_column_terms products, b in
// two parts when both have more limbs), for operands of a few limbs.
constexpr size_t max_column_terms = 16;
void limbs_multiply_columns(const limb *a, size_t na, const limb *b, size_t nb, limb *r);
// The same product, na + nb <= 3 max_column_terms, of at most count limbs
// (na + nb or one fewer) into r[0, count) alone; returns r[count - 1].
// Nothing is stored past r[count), and a and b are read before r is
// written, so r may hold either operand.
limb limbs_multiply_columns_exact(const limb *a, size_t na, const limb *b, size_t nb, limb *r, size_t count);
// Whether the dispatcher takes a decimal product of na by nb limbs by
// columns: both below the columns' threshold for the kernels that run, in
// the columns' contract. Inline: products of a few limbs ask it first.
inline bool products_by_columns(size_t na, size_t nb) {
  size_t shorter = na < nb ? na : nb, longer = na < nb ? nb : na;
  if (shorter == 0 || longer > 2 * max_column_terms) return false;
  return longer < thresholds.columns || (longer < thresholds.columns_vector && kernels_use_avx512());
}
void limbs_multiply_karatsuba(const limb *a, const limb *b, size_t n, limb *r,
                              const limb_radix &radix);  // both n limbs
// The scratch digits a Karatsuba product of size n needs, recursion
// included (of limbs or of words alike).
size_t karatsuba_scratch(size_t n);
// Both n >= 5 limbs, in a base of at least 8.
void limbs_multiply_toom3(const limb *a, const limb *b, size_t n, limb *r, const limb_radix &radix);
void limbs_multiply_ntt(const limb *a, size_t na, const limb *b, size_t nb, limb *r,
                        const limb_radix &radix);

// r[0..2n) := a * a, picking the algorithm by size, and the algorithms.
void limbs_square(const limb *a, size_t n, limb *r, const limb_radix &radix);
void limbs_square_schoolbook(const limb *a, size_t n, limb *r, const limb_radix &radix);
void limbs_square_karatsuba(const limb *a, size_t n, limb *r, const limb_radix &radix);
void limbs_square_toom3(const limb *a, size_t n, limb *r, const limb_radix &radix);

// The transform's length for a product of len coefficients: the least
// power of two or three times one from len on; at most ntt_max_length, the
// longest the primes allow.
constexpr size_t ntt_max_length = size_t{3} << 25;
size_t ntt_length(size_t len);

// Decimal limbs: r[0..n) := a * b mod (B^n - 1) for a transform length
// n >= na, nb (B^n - 1 itself may stand for zero).
void limbs_multiply_cyclic(const limb *a, size_t na, const limb *b, size_t nb, size_t n, limb *r);

// r[0..na+nb-drop) := floor(a * b / B^drop) for drop < na + nb, mostly
// without the partial products far below the cut.
void limbs_multiply_high(const limb *a, size_t na, const limb *b, size_t nb, size_t drop, limb *r,
                         const limb_radix &radix);

// a * b as a trimmed vector.
limb_vector limbs_product(const limb_vector &a, const limb_vector &b, const limb_radix &radix);

// Decimal limbs only. q[0..m-n+1) := floor(u / v) and, when rem is not null,
// rem[0..n) := u mod v; m >= n >= 1 and v's top limb is not zero.
void limbs_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);

// The long division and the Newton division, for the same contract.
void limbs_divide_long(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);
void limbs_divide_newton(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);
void limbs_divide_recursive(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);

// --- Base conversion ---------------------------------------------------------

// The value of src[0..n) (limbs in base from) as trimmed limbs in base to.
limb_vector limbs_convert(const limb *src, size_t n, const limb_radix &from, const limb_radix &to);

// floor(x / 10^digits) for trimmed decimal limbs x, trimmed.
limb_vector limbs_drop_digits(const limb_vector &x, size_t digits);

// base to the power e as trimmed decimal limbs.
limb_vector limbs_power(uint32_t base, uint64_t e);

// The integer x (trimmed decimal limbs) written in base (2 to
// max_limb_base): its digit values, most significant first; empty for zero.
std::vector<uint32_t> integer_to_base(const limb_vector &x, uint32_t base);

// The fraction f / 10^scale (f trimmed decimal limbs, below 10^scale) in
// base: its leading digits, exactly as many as there are powers base^0,
// base^1, ... below 10^scale, truncated.
std::vector<uint32_t> fraction_to_base(const limb_vector &f, size_t scale, uint32_t base);

// The value of digits[0..count) (values below base, most significant first)
// as trimmed decimal limbs.
limb_vector base_to_limbs(const unsigned char *digits, size_t count, uint32_t base);

}  // namespace number
