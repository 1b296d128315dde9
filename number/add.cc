// Exact addition and subtraction, built on the two magnitude operations.

#include <cstdint>

#include "number/internal.h"
#include "number/number.h"

namespace number {

namespace {
// a with the sign of the given handle (a fresh record, so it may be written).
arbnum with_sign(arbnum n, int32_t sign) {
  n->sign = sign;
  return n;
}

int32_t opposite(int32_t sign) {
  return sign == sign_plus ? sign_minus : sign_plus;
}

// |a| - |b| or |b| - |a|, whichever is not negative, with the sign the larger
// one calls for; the zero constant when they cancel.
arbnum difference(const arbnum &a, const arbnum &b, int32_t sign_if_a, int32_t sign_if_b) {
  int order = num_compare_ext(a, b, false, false);
  if (order == 0) return num_copy(num_zero);
  if (order < 0) return with_sign(num_sub_magnitudes(b, a), sign_if_b);
  return with_sign(num_sub_magnitudes(a, b), sign_if_a);
}
}  // namespace

// Walks both operands from the least significant digit: first the surplus
// fraction digits of the longer fraction, then the shared digits with carry,
// then the surplus integer digits, and a last carry into the extra top digit.
arbnum add_magnitudes_plain(const arbnum &a, const arbnum &b) {
  int32_t scale = a->scale > b->scale ? a->scale : b->scale;
  int32_t length = (a->length > b->length ? a->length : b->length) + 1;
  arbnum sum = num_new(length, scale);
  unsigned char *out = sum.digits() + length + scale;  // one past the last digit
  const unsigned char *pa = a.digits() + a->length + a->scale;
  const unsigned char *pb = b.digits() + b->length + b->scale;
  for (int32_t i = a->scale; i > b->scale; --i) *--out = *--pa;
  for (int32_t i = b->scale; i > a->scale; --i) *--out = *--pb;
  int32_t shared =
      (a->length < b->length ? a->length : b->length) + (a->scale < b->scale ? a->scale : b->scale);
  int carry = 0;
  for (int32_t i = 0; i < shared; ++i) {
    int digit = *--pa + *--pb + carry;
    carry = digit > 9;
    *--out = static_cast<unsigned char>(carry ? digit - 10 : digit);
  }
  const unsigned char *rest = a->length > b->length ? pa : pb;
  for (int32_t i = a->length > b->length ? a->length - b->length : b->length - a->length; i > 0;
       --i) {
    int digit = *--rest + carry;
    carry = digit > 9;
    *--out = static_cast<unsigned char>(carry ? digit - 10 : digit);
  }
  *--out = static_cast<unsigned char>(carry);
  num_strip_leading_zeros(sum.operator->());
  return sum;
}

// |a| > |b|: the same walk with borrow; the borrow cannot leave the top.
arbnum sub_magnitudes_plain(const arbnum &a, const arbnum &b) {
  int32_t scale = a->scale > b->scale ? a->scale : b->scale;
  int32_t length = a->length > b->length ? a->length : b->length;
  arbnum diff = num_new(length, scale);
  unsigned char *out = diff.digits() + length + scale;
  const unsigned char *pa = a.digits() + a->length + a->scale;
  const unsigned char *pb = b.digits() + b->length + b->scale;
  int borrow = 0;
  for (int32_t i = a->scale; i > b->scale; --i) *--out = *--pa;
  for (int32_t i = b->scale; i > a->scale; --i) {
    int digit = 0 - *--pb - borrow;
    borrow = digit < 0;
    *--out = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  int32_t shared =
      (a->length < b->length ? a->length : b->length) + (a->scale < b->scale ? a->scale : b->scale);
  for (int32_t i = 0; i < shared; ++i) {
    int digit = *--pa - *--pb - borrow;
    borrow = digit < 0;
    *--out = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  for (int32_t i = a->length - b->length; i > 0; --i) {
    int digit = *--pa - borrow;
    borrow = digit < 0;
    *--out = static_cast<unsigned char>(borrow ? digit + 10 : digit);
  }
  num_strip_leading_zeros(diff.operator->());
  return diff;
}

arbnum num_add_magnitudes(const arbnum &a, const arbnum &b) {
  return add_magnitudes_plain(a, b);
}

arbnum num_sub_magnitudes(const arbnum &a, const arbnum &b) {
  return sub_magnitudes_plain(a, b);
}

void num_add(const arbnum &a, const arbnum &b, arbnum *result) {
  if (a->sign == b->sign) {
    *result = with_sign(num_add_magnitudes(a, b), a->sign);
  } else {
    *result = difference(a, b, a->sign, b->sign);
  }
}

void num_sub(const arbnum &a, const arbnum &b, arbnum *result) {
  if (a->sign != b->sign) {
    *result = with_sign(num_add_magnitudes(a, b), a->sign);
  } else {
    *result = difference(a, b, a->sign, opposite(b->sign));
  }
}

}  // namespace number
