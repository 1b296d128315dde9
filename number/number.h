#pragma once
// The arbitrary-precision decimal number library: the number record, its
// handle, every num_ operation and the three hooks each program supplies.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace number {

enum num_sign : int32_t {
  sign_plus = 0,   // also the sign of every zero an operation produces
  sign_minus = 1,
};

// The record header; the magnitude follows it in the same allocation as
// limbs of 9 decimal digits (base 10^9), least significant limb first and
// aligned to the decimal point: num_fraction_limbs(scale) fraction limbs,
// the last one's unused low digits zero, then num_integer_limbs(length)
// integer limbs (a zero integer part is one zero limb). Normal form: length
// is at least 1 and the integer part has no leading zero except a lone 0.
struct number_record {
  int32_t sign;    // sign_plus or sign_minus
  int32_t length;  // integer digits
  int32_t scale;   // fraction digits, trailing zeros kept
  int32_t refs;    // handles sharing this record
};

using num_limb = uint32_t;
constexpr num_limb num_limb_base = 1000000000;
constexpr int32_t num_limb_digits = 9;

constexpr int32_t num_fraction_limbs(int32_t scale) {
  return static_cast<int32_t>((int64_t{scale} + num_limb_digits - 1) / num_limb_digits);
}
constexpr int32_t num_integer_limbs(int32_t length) {
  return static_cast<int32_t>((int64_t{length} + num_limb_digits - 1) / num_limb_digits);
}
// Every limb of a record of this length and scale.
constexpr int32_t num_limb_count(int32_t length, int32_t scale) {
  return num_integer_limbs(length) + num_fraction_limbs(scale);
}

// The limbs that follow the header.
inline num_limb *record_limbs(number_record *r) { return reinterpret_cast<num_limb *>(r + 1); }
inline const num_limb *record_limbs(const number_record *r) {
  return reinterpret_cast<const num_limb *>(r + 1);
}

class arbnum;
void num_free(arbnum *handle);

// Owns one reference to a number record, or none (empty). Move-only: a
// second reference is made only by num_copy, so every share shows.
class arbnum {
 public:
  arbnum() = default;
  arbnum(arbnum &&other) noexcept : record(std::exchange(other.record, nullptr)) {}
  arbnum &operator=(arbnum &&other) noexcept {
    if (this != &other) {
      num_free(this);
      record = std::exchange(other.record, nullptr);
    }
    return *this;
  }
  arbnum(const arbnum &) = delete;
  arbnum &operator=(const arbnum &) = delete;
  ~arbnum() { num_free(this); }

  explicit operator bool() const { return record != nullptr; }
  // The record's fields. Writing is allowed only to the operation that made
  // the record, while its handle holds the only reference.
  number_record *operator->() const { return record; }
  num_limb *limbs() const { return record_limbs(record); }

  // Takes over one reference to r (the library's own constructor).
  static arbnum adopt(number_record *r) {
    arbnum n;
    n.record = r;
    return n;
  }

 private:
  friend void num_free(arbnum *handle);
  friend arbnum num_copy(const arbnum &n);
  number_record *record = nullptr;
};

// --- Core -------------------------------------------------------------------

// The shared constants 0 and 1 (length 1, scale 0, plus). Made by
// num_init_constants and never released; hand them out with num_copy.
extern const arbnum &num_zero;
extern const arbnum &num_one;

// Makes num_zero and num_one. Call once, before any other operation.
void num_init_constants();

// A new record with refs 1, plus sign, the given length and scale, and all
// limbs zero; the caller fills them. Calls out_of_memory when the allocation
// fails.
arbnum num_new(int32_t length, int32_t scale);

// Digit i (0 to 9) of n's length + scale digits, most significant first.
int num_digit(const arbnum &n, int32_t i);

// Releases a record whose last reference was dropped (num_free's slow path).
void num_release(number_record *r);

// Drops the reference *handle holds (releasing the record at refs 0) and
// leaves the handle empty. An empty handle stays as it is. Inline: every
// handle's destructor runs it.
inline void num_free(arbnum *handle) {
  number_record *r = std::exchange(handle->record, nullptr);
  if (r != nullptr && --r->refs == 0) num_release(r);
}

// A second reference to n's record.
inline arbnum num_copy(const arbnum &n) {
  ++n.record->refs;
  return arbnum::adopt(n.record);
}

// Stores a new reference to num_zero in *handle, which must be empty.
void num_init(arbnum *handle);

// *result := v as a number of scale 0.
void num_from_int(arbnum *result, int32_t v);

// The integer part of n, truncated towards zero; 0 when it does not fit a
// 32-bit signed integer (-2147483648 included).
int32_t num_to_int(const arbnum &n);

// -1, 0 or 1 as a is below, equal to or above b.
int num_compare(const arbnum &a, const arbnum &b);

// The general comparison: magnitudes only unless use_sign; with ignore_last,
// equal lengths and scales that differ only in the last digit compare equal.
int num_compare_ext(const arbnum &a, const arbnum &b, bool use_sign, bool ignore_last);

bool num_is_zero(const arbnum &n);  // any scale: 0.000 is zero
bool num_is_neg(const arbnum &n);   // the sign is minus

// Brings a record under construction into normal form, in place: drops the
// integer part's leading zero digits (and so its zero top limbs).
void num_strip_leading_zeros(number_record *r);

// --- Addition and subtraction (exact; scale = the greater operand scale) ----

void num_add(const arbnum &a, const arbnum &b, arbnum *result);
void num_sub(const arbnum &a, const arbnum &b, arbnum *result);
arbnum num_add_magnitudes(const arbnum &a, const arbnum &b);  // |a| + |b|
arbnum num_sub_magnitudes(const arbnum &a, const arbnum &b);  // |a| - |b|, |a| > |b|

// --- Multiplication, division and remainder (truncating) ---------------------

// *result := a * b, keeping min(sa + sb, max(scale, sa, sb)) fraction digits.
void num_multiply(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// *result := a / b truncated to scale digits (a negative scale counts as 0).
// Returns -1, with *result untouched, when b is zero; else 0.
[[nodiscard]] int num_divide(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// *result := a - (a / b at scale) * b. Returns -1, *result untouched, when b
// is zero; else 0.
[[nodiscard]] int num_modulo(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// --- Power and square root ---------------------------------------------------

// *result := a to the integer part of b, every product truncated at the
// working scale. May call runtime_warning and runtime_error.
void num_raise(const arbnum &a, const arbnum &b, arbnum *result, int32_t scale);

// Replaces *handle by its square root at max(scale, its scale) digits.
// Returns 1, or 0 for a negative number (then *handle is untouched).
[[nodiscard]] int num_sqrt(arbnum *handle, int32_t scale);

// --- Input -------------------------------------------------------------------

// The magnitude with the integer digit values integer[0..integer_count) and
// the fraction digit values fraction[0..fraction_count), each below base (2
// to 16): the integer part exactly, plus F / base^k cut at k = fraction_count
// fraction digits, so the scale is k. The same number as value := value *
// base + digit per digit, in linear time for base 10 and by divide and
// conquer in the other bases.
arbnum num_from_digits(const unsigned char *integer, int32_t integer_count,
                       const unsigned char *fraction, int32_t fraction_count, int32_t base);

// --- Output ------------------------------------------------------------------

using out_char_fn = void (*)(int c);

// Prints n in base (at least 2) through out_char; no line end.
void num_out(const arbnum &n, int32_t base, out_char_fn out_char);

// One digit of a base above 16: an optional space, then value in decimal,
// zero-padded on the left to width.
void num_out_group(long value, int width, bool leading_space, out_char_fn out_char);

// --- Hooks: each program defines these ---------------------------------------

[[noreturn]] void out_of_memory();       // an allocation failed; ends the program
void runtime_error(const char *message);   // returns; the operation completes
void runtime_warning(const char *message); // returns; the operation goes on

}  // namespace number
