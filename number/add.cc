// Exact addition and subtraction, built on the two magnitude operations.

#include <algorithm>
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

// a + b or a - b (subtract set) for two small operands with the same
// fraction limb count: the same rules in 64-bit arithmetic, one allocation.
void add_small(const arbnum &a, const arbnum &b, bool subtract, arbnum *result) {
  uint64_t ma = small_value(a), mb = small_value(b);
  int32_t scale = a->scale > b->scale ? a->scale : b->scale;
  int32_t b_sign = subtract ? opposite(b->sign) : b->sign;
  if (a->sign != b_sign && ma == mb) {
    *result = num_copy(num_zero);
    return;
  }
  uint64_t m = a->sign == b_sign ? ma + mb : ma > mb ? ma - mb : mb - ma;
  int32_t sign = a->sign == b_sign || ma > mb ? a->sign : b_sign;
  // A result handle that holds a's record alone (x := x + 1) gets it back
  // rewritten: nothing else can see the record change.
  if (result->operator->() == a.operator->() && a->refs == 1 &&
      rewrite_small(result->operator->(), m, scale, sign)) {
    return;
  }
  *result = with_sign(record_from_small(m, scale), sign);
}

// a + b or a - b for two small integers in 64-bit arithmetic, into a's
// record when the result handle holds it alone and it has room; false,
// with nothing done, when the magnitude reaches 10^18. The result has at
// least as many digits as the longer operand when the signs agree and at
// most as many when they differ, so its length is found from there in a
// step or two.
bool add_small_integers(const arbnum &a, const arbnum &b, bool subtract, arbnum *result) {
  uint64_t x = small_integer_value(a), y = small_integer_value(b);
  int32_t b_sign = subtract ? opposite(b->sign) : b->sign;
  int32_t length = a->length > b->length ? a->length : b->length;
  uint64_t m;
  int32_t sign;
  if (a->sign == b_sign) {
    m = x + y;
    if (m >= wide_power_of_ten[small_integer_digits]) return false;
    sign = a->sign;
    while (length < small_integer_digits && m >= wide_power_of_ten[length]) ++length;
  } else {
    if (x == y) {
      *result = num_copy(num_zero);
      return true;
    }
    m = x > y ? x - y : y - x;
    sign = x > y ? a->sign : b_sign;
    while (length > 1 && m < wide_power_of_ten[length - 1]) --length;
  }
  // x := x + 1 gets its own record back rewritten: nothing else can see it.
  number_record *r = result->operator->();
  if (r == a.operator->() && r->refs == 1 && (length <= num_limb_digits || r->length > num_limb_digits)) {
    write_small_integer(r, m, length, sign);
    return true;
  }
  *result = record_of_small_integer(m, length, sign);
  return true;
}

bool small_pair(const arbnum &a, const arbnum &b) {
  return is_small(a) && is_small(b) && num_fraction_limbs(a->scale) == num_fraction_limbs(b->scale);
}

// |a| - |b| or |b| - |a|, whichever is not negative, with the sign the larger
// one calls for; the zero constant when they cancel.
arbnum difference(const arbnum &a, const arbnum &b, int32_t sign_if_a, int32_t sign_if_b) {
  int order = num_compare_ext(a, b, false, false);
  if (order == 0) return num_copy(num_zero);
  if (order < 0) return with_sign(num_sub_magnitudes(b, a), sign_if_b);
  return with_sign(num_sub_magnitudes(a, b), sign_if_a);
}

// Both operands' limbs are aligned at the decimal point, so a's limbs are
// laid down at their place in the result and b's added (or subtracted) onto
// them at its own; fraction padding digits are zero on both sides.
// A zeroed record of the wider scale and integer_limbs integer limbs, with
// a's limbs copied to their place; *b_place := where b's lowest limb goes.
arbnum place_first(const arbnum &a, const arbnum &b, int64_t integer_limbs, limb **b_place) {
  int32_t scale = a->scale > b->scale ? a->scale : b->scale;
  int32_t f = num_fraction_limbs(scale);
  arbnum r = num_new_limbs(integer_limbs, scale);
  std::copy(a.limbs(), a.limbs() + record_limb_count(a), r.limbs() + (f - num_fraction_limbs(a->scale)));
  *b_place = r.limbs() + (f - num_fraction_limbs(b->scale));
  return r;
}

size_t limbs_above(const arbnum &r, const limb *place) {
  return static_cast<size_t>(r.limbs() + record_limb_count(r) - place);
}
}  // namespace

arbnum num_add_magnitudes(const arbnum &a, const arbnum &b) {
  int32_t ia = num_integer_limbs(a->length), ib = num_integer_limbs(b->length);
  limb *at = nullptr;
  arbnum sum = place_first(a, b, (ia > ib ? ia : ib) + 1, &at);  // room for the carry
  limbs_add(at, limbs_above(sum, at), b.limbs(), static_cast<size_t>(record_limb_count(b)), at, decimal_radix);
  num_strip_leading_zeros(sum.operator->());
  return sum;
}

// |a| > |b|: a has at least as many integer limbs, and no borrow leaves the top.
arbnum num_sub_magnitudes(const arbnum &a, const arbnum &b) {
  limb *at = nullptr;
  arbnum diff = place_first(a, b, num_integer_limbs(a->length), &at);
  limbs_sub(at, limbs_above(diff, at), b.limbs(), static_cast<size_t>(record_limb_count(b)), at, decimal_radix);
  num_strip_leading_zeros(diff.operator->());
  return diff;
}

namespace {
// Every sum and difference but the small integers'; kept out of line so
// that theirs, a loop's every step, stays short.
void add_general(const arbnum &a, const arbnum &b, bool subtract, arbnum *result) {
  int32_t b_sign = subtract ? opposite(b->sign) : b->sign;
  if (small_pair(a, b)) {
    add_small(a, b, subtract, result);
  } else if (a->sign == b_sign) {
    *result = with_sign(num_add_magnitudes(a, b), a->sign);
  } else {
    *result = difference(a, b, a->sign, b_sign);
  }
}
}  // namespace

void num_add(const arbnum &a, const arbnum &b, arbnum *result) {
  if (small_integer(a) && small_integer(b) && add_small_integers(a, b, false, result)) return;
  add_general(a, b, false, result);
}

void num_sub(const arbnum &a, const arbnum &b, arbnum *result) {
  if (small_integer(a) && small_integer(b) && add_small_integers(a, b, true, result)) return;
  add_general(a, b, true, result);
}

}  // namespace number
