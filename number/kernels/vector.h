#pragma once
// The architecture-specific kernels that the portable ones hand work to.
// Each set is compiled only for its architecture (CMake adds its folder and
// defines its macro); elsewhere its declarations stay, its `built` is false,
// and the calls behind `if constexpr` are discarded, so no target needs the
// others' code. A portable kernel gives the same results as each of them.

#include "number/kernels/limbs.h"
#include "number/kernels/ntt.h"

namespace number {

// x86-64 with AVX2 (x86_64/), chosen at run time by kernels_use_avx2().
namespace avx2 {

#if defined(NUMBER_AVX2)
constexpr bool built = true;
#else
constexpr bool built = false;
#endif

// Whether the processor has AVX2, and AVX-512 (the foundation set, the
// doubleword and quadword one and the 256-bit forms).
bool supported();
bool supported_512();

// The first *done limbs (a multiple of eight) of limbs_add and limbs_sub
// over n common limbs, starting with carry or borrow; returns the one out.
limb add(const limb *a, const limb *b, size_t n, limb *r, limb base, limb carry, size_t *done);
limb sub(const limb *a, const limb *b, size_t n, limb *r, limb base, limb borrow, size_t *done);
// The same sixteen limbs at a time (*done a multiple of sixteen), with
// AVX-512.
limb add_512(const limb *a, const limb *b, size_t n, limb *r, limb base, limb carry, size_t *done);
limb sub_512(const limb *a, const limb *b, size_t n, limb *r, limb base, limb borrow, size_t *done);
// The first limbs (returned, a multiple of eight) of r := a m + *high with
// the carry *carry; both are updated for the next limb.
size_t mul_small(const limb *a, size_t n, limb m, limb *r, uint64_t *high, uint32_t *carry,
                 const limb_radix &radix);
// The same sixteen limbs at a time, with AVX-512.
size_t mul_small_512(const limb *a, size_t n, limb m, limb *r, uint64_t *high, uint32_t *carry,
                     const limb_radix &radix);

// limbs_multiply_columns for na >= nb >= 1, nb <= max_column_terms, na <=
// 2 max_column_terms, with AVX-512.
void columns(const limb *a, size_t na, const limb *b, size_t nb, limb *r);
// limbs_multiply_columns_exact for na + nb >= count >= 8, na <= 16.
limb columns_exact(const limb *a, size_t na, const limb *b, size_t nb, limb *r, size_t count);

// limbs_multiply_schoolbook for na >= nb >= 2, and limbs_square_schoolbook
// for n >= 1.
void schoolbook(const limb *a, size_t na, const limb *b, size_t nb, limb *r, const limb_radix &radix);
void square(const limb *a, size_t n, limb *r, const limb_radix &radix);

// The long division with deferred carries (limbs_divide_long for n >= 2).
void lazy_divide(const limb *u, size_t m, const limb *v, size_t n, limb *q, limb *rem);

// The transform's stages over n values (a multiple of 16), half a multiple
// of 8; the three smallest stages at once; pointwise products (y or c, n a
// multiple of 8); and Garner's first two steps on the first coefficients
// (returns how many).
void forward_stage(uint32_t *x, size_t n, size_t half, const uint32_t *w, const prime_field &f);
void inverse_stage(uint32_t *x, size_t n, size_t half, const uint32_t *w, const prime_field &f);
void forward_small(uint32_t *x, size_t n, const uint32_t *w, const prime_field &f);
void inverse_small(uint32_t *x, size_t n, const uint32_t *w, const prime_field &f);
void pointwise(uint32_t *x, const uint32_t *y, uint32_t c, size_t n, const prime_field &f);
// The radix-3 step of a transform of length 3m, m a multiple of 8.
void forward_thirds(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega, const prime_field &f);
void inverse_thirds(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega, const prime_field &f);
// The same on 512-bit registers (AVX-512): half and m multiples of 16, n a
// multiple of 16 for the pointwise products.
void forward_stage_512(uint32_t *x, size_t n, size_t half, const uint32_t *w, const prime_field &f);
void inverse_stage_512(uint32_t *x, size_t n, size_t half, const uint32_t *w, const prime_field &f);
void pointwise_512(uint32_t *x, const uint32_t *y, uint32_t c, size_t n, const prime_field &f);
void forward_thirds_512(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega, const prime_field &f);
void inverse_thirds_512(uint32_t *x, size_t m, const uint32_t *w, uint32_t omega, const prime_field &f);
// The transform's decimal join, its columns' parts for k in [from, to)
// (see ntt.cc; digits: Q0, P0, Q1, P1, P2 there).
void decimal_columns_512(const uint32_t *c0, const uint32_t *c1, const uint32_t *c2, size_t from, size_t to,
                         const uint64_t digits[5], uint32_t *r);
size_t garner(const uint32_t *c0, uint32_t *c1, uint32_t *c2, size_t len, uint32_t inv01, uint32_t p0m2,
              uint32_t inv012, const prime_field &f1, const prime_field &f2);

}  // namespace avx2

}  // namespace number
