// The number record: making, sharing and releasing it, the constants 0 and 1,
// conversion to and from machine integers, comparison, zero and sign tests.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "number/internal.h"
#include "number/number.h"

namespace number {

namespace {
arbnum zero_constant;  // made by num_init_constants, never changed
arbnum one_constant;

// Sign of a comparison of magnitudes, turned round for two negative numbers.
int signed_order(int order, const arbnum &a, bool use_sign) {
  return use_sign && a->sign == sign_minus ? -order : order;
}

bool any_nonzero(const limb *l, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (l[i] != 0) return true;
  }
  return false;
}

// Small records come from large slabs and are kept for reuse when released,
// so loops over small numbers, and programs that keep many of them, do not
// go to the allocator for every record; each record is still one block. A
// record's class follows from its limb count, which only shrinks after it is
// made, so a block never lands in a class larger than itself. Kept blocks
// are never given back: the pool holds at most what the program once held.
// Off under AddressSanitizer (gcc's and clang's spelling) and with
// NUMBER_NO_POOL (for memory checkers), which must see every block's
// lifetime.
#if defined(__SANITIZE_ADDRESS__)
#define NUMBER_NO_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUMBER_NO_POOL 1
#endif
#endif
#ifdef NUMBER_NO_POOL
constexpr int pool_classes = 0;
#else
constexpr int pool_classes = 15;  // blocks of 32, 48, ... 256 bytes: up to 60 limbs
#endif
constexpr size_t pool_class_bytes = 16;
constexpr size_t slab_bytes = size_t{1} << 16;
// Past this many slabs a program keeps many small records: its slabs are
// then large ones. (They stay on small pages: asking for 2 MiB pages saved
// a little on first touches, but where the system compacts memory for them
// on demand a first touch could stall for 10 to 30 ms.)
constexpr int small_slab_count = 4;
constexpr size_t large_slab_bytes = size_t{1} << 21;

struct free_block {
  free_block *next;
};
struct record_pool {
  std::array<free_block *, 15> head{};
  unsigned char *slab = nullptr;  // the unused rest of the newest slab
  size_t slab_left = 0;
  int slab_count = 0;
};
record_pool pool;

// The class of a block for limbs, or -1 when it is not pooled.
int pool_class(size_t limbs) {
  size_t blocks = (sizeof(number_record) + limbs * sizeof(limb) + pool_class_bytes - 1) / pool_class_bytes;
  int c = static_cast<int>(blocks) - 2;
  return c < pool_classes ? (c < 0 ? 0 : c) : -1;
}

// A block of bytes (a multiple of 16) cut from the newest slab.
void *cut_from_slab(size_t bytes) {
  if (pool.slab_left < bytes) {
    size_t size = pool.slab_count < small_slab_count ? slab_bytes : large_slab_bytes;
    pool.slab = num_alloc_bytes(size);
    pool.slab_left = size;
    ++pool.slab_count;
  }
  void *b = pool.slab;
  pool.slab += bytes;
  pool.slab_left -= bytes;
  return b;
}

number_record *allocate_record(size_t limbs) {
  int c = pool_class(limbs);
  if (c < 0) return reinterpret_cast<number_record *>(num_alloc_bytes(sizeof(number_record) + limbs * sizeof(limb)));
  if (free_block *b = pool.head[c]; b != nullptr) {
    pool.head[c] = b->next;
    return reinterpret_cast<number_record *>(b);
  }
  return static_cast<number_record *>(cut_from_slab((static_cast<size_t>(c) + 2) * pool_class_bytes));
}

void release_record(number_record *r) {
  // Integers of up to four limbs, a loop's counters and sums, are of the
  // first class: no limb count to work out.
  bool first_class = pool_classes > 0 && r->scale == 0 && r->length <= 4 * num_limb_digits;
  int c = first_class ? 0 : pool_class(static_cast<size_t>(num_limb_count(r->length, r->scale)));
  if (c < 0) return std::free(r);
  auto *b = reinterpret_cast<free_block *>(r);
  b->next = pool.head[c];
  pool.head[c] = b;
}

// Digits are 32-bit counts and positions are computed in 32 bits.
void check_size(int64_t length, int64_t scale) {
  if (length + scale > INT32_MAX - 16) out_of_memory();
}

arbnum make_record(int32_t length, int32_t scale, bool zeroed = true) {
  size_t limbs = static_cast<size_t>(num_limb_count(length, scale));
  number_record *r = allocate_record(limbs);
  r->sign = sign_plus;
  r->length = length;
  r->scale = scale;
  r->refs = 1;
  if (zeroed) std::memset(record_limbs(r), 0, limbs * sizeof(limb));
  return arbnum::adopt(r);
}

// Magnitude order of a and b, which have the same length: limbs compared
// from the top at equal places; below the shorter fraction, any non-zero
// limb of the longer one decides. *first_low is set when the first
// difference lies in the lowest limb of both (equal scales).
int compare_equal_lengths(const arbnum &a, const arbnum &b, bool *first_low) {
  int32_t fa = num_fraction_limbs(a->scale), fb = num_fraction_limbs(b->scale);
  int32_t common = num_integer_limbs(a->length) + (fa < fb ? fa : fb);
  const limb *pa = a.limbs() + fa, *pb = b.limbs() + fb;  // the units limbs
  int32_t top = num_integer_limbs(a->length) - 1;
  for (int32_t i = top; i > top - common; --i) {
    if (pa[i] != pb[i]) {
      *first_low = i == top - common + 1 && fa == fb;
      return pa[i] > pb[i] ? 1 : -1;
    }
  }
  *first_low = false;
  if (fa > fb && any_nonzero(a.limbs(), fa - fb)) return 1;
  if (fb > fa && any_nonzero(b.limbs(), fb - fa)) return -1;
  return 0;
}
}  // namespace

const arbnum &num_zero = zero_constant;
const arbnum &num_one = one_constant;

void num_init_constants() {
  zero_constant = make_record(1, 0);
  one_constant = make_record(1, 0);
  one_constant.limbs()[0] = 1;
}

unsigned char *num_alloc_bytes(size_t count) {
  void *p = std::malloc(count == 0 ? 1 : count);
  if (p == nullptr) out_of_memory();
  return static_cast<unsigned char *>(p);
}

arbnum num_new_wide(int64_t length, int64_t scale) {
  check_size(length, scale);
  return make_record(static_cast<int32_t>(length), static_cast<int32_t>(scale));
}

arbnum num_new_limbs(int64_t integer_limbs, int64_t scale, bool zeroed) {
  int64_t length = integer_limbs > 0 ? integer_limbs * num_limb_digits : 1;
  check_size(length, scale);
  return make_record(static_cast<int32_t>(length), static_cast<int32_t>(scale), zeroed);
}

arbnum num_new(int32_t length, int32_t scale) {
  return num_new_wide(length, scale);
}

void num_release(number_record *r) { release_record(r); }

void num_init(arbnum *handle) {
  *handle = num_copy(num_zero);
}

void num_from_int(arbnum *result, int32_t v) {
  uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  int32_t length = magnitude >= num_limb_base ? 9 + limb_digit_count(magnitude / num_limb_base)
                                              : limb_digit_count(magnitude);
  arbnum n = make_record(length, 0);
  n.limbs()[0] = magnitude % num_limb_base;
  if (magnitude >= num_limb_base) n.limbs()[1] = magnitude / num_limb_base;
  if (v < 0) n->sign = sign_minus;
  *result = std::move(n);
}

// Exactly the integer part when it is at most 2147483647, else 0.
int32_t num_to_int(const arbnum &n) {
  if (n->length > 10) return 0;
  const limb *units = n.limbs() + num_fraction_limbs(n->scale);
  uint64_t v = units[0];
  if (n->length > 9) v += uint64_t{units[1]} * num_limb_base;
  if (v > INT32_MAX) return 0;
  return static_cast<int32_t>(n->sign == sign_minus ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

int num_digit(const arbnum &n, int32_t i) {
  // Place of the digit in the limbs, counted from the lowest digit stored.
  int64_t place = int64_t{n->length} - 1 - i + int64_t{num_fraction_limbs(n->scale)} * num_limb_digits;
  return static_cast<int>(n.limbs()[place / num_limb_digits] / power_of_ten[place % num_limb_digits] % 10);
}

int num_compare_ext(const arbnum &a, const arbnum &b, bool use_sign, bool ignore_last) {
  if (use_sign && a->sign != b->sign) return a->sign == sign_plus ? 1 : -1;
  if (a->length != b->length) return signed_order(a->length > b->length ? 1 : -1, a, use_sign);
  bool first_low = false;
  int order = compare_equal_lengths(a, b, &first_low);
  if (order != 0 && ignore_last && first_low && a->scale == b->scale) {
    // Equal but for the last digit: the lowest limbs agree above it.
    limb unit = power_of_ten[fraction_padding(a->scale) + 1 > 9 ? 9 : fraction_padding(a->scale) + 1];
    if (fraction_padding(a->scale) + 1 > 9 || a.limbs()[0] / unit == b.limbs()[0] / unit) return 0;
  }
  return signed_order(order, a, use_sign);
}

int num_compare(const arbnum &a, const arbnum &b) {
  return num_compare_ext(a, b, true, false);
}

bool num_is_zero(const arbnum &n) {
  return n.operator->() == num_zero.operator->() || !any_nonzero(n.limbs(), record_limb_count(n));
}

bool num_is_neg(const arbnum &n) {
  return n->sign == sign_minus;
}

// The integer limbs hold no leading zero limb afterwards, so dropping the
// zero top limbs is all the moving there is: limbs are stored low first.
void num_strip_leading_zeros(number_record *r) {
  const limb *units = record_limbs(r) + num_fraction_limbs(r->scale);
  int32_t top = num_integer_limbs(r->length) - 1;
  while (top > 0 && units[top] == 0) --top;
  r->length = top * num_limb_digits + limb_digit_count(units[top]);
}

namespace {
// The limbs and length of a record of scale digits holding m (aligned).
struct small_layout {
  limb limbs[3];
  int32_t length;
  int32_t count;  // limbs the record has
};
small_layout lay_out_small(uint64_t m, int32_t scale) {
  const uint64_t high = div_limb_base(m), top_limb = div_limb_base(high);
  small_layout s{.limbs = {static_cast<limb>(m - high * num_limb_base), static_cast<limb>(high - top_limb * num_limb_base),
                           static_cast<limb>(top_limb)},
                 .length = 1, .count = 0};
  int32_t f = num_fraction_limbs(scale);
  int32_t top = s.limbs[2] != 0 ? 2 : s.limbs[1] != 0 ? 1 : 0;
  if (top >= f) s.length = (top - f) * num_limb_digits + limb_digit_count(s.limbs[top]);
  s.count = num_limb_count(s.length, scale);
  return s;
}
}  // namespace

arbnum record_of_small_integer(uint64_t m, int32_t length, int32_t sign) {
  number_record *r = allocate_record(2);  // room for both limbs: the block is of the first class either way
  r->scale = 0;
  r->refs = 1;
  write_small_integer(r, m, length, sign);
  return arbnum::adopt(r);
}

arbnum record_from_small(uint64_t m, int32_t scale) {
  if (scale == 0 && m < num_limb_base) {  // the loop counter's case: one limb
    return record_of_small_integer(m, limb_digit_count(static_cast<limb>(m)), sign_plus);
  }
  small_layout s = lay_out_small(m, scale);
  number_record *r = allocate_record(static_cast<size_t>(s.count));
  *r = number_record{.sign = sign_plus, .length = s.length, .scale = scale, .refs = 1};
  std::memcpy(record_limbs(r), s.limbs, static_cast<size_t>(s.count) * sizeof(limb));
  return arbnum::adopt(r);
}

bool rewrite_small(number_record *r, uint64_t m, int32_t scale, int32_t sign) {
  small_layout s = lay_out_small(m, scale);
  if (s.count > num_limb_count(r->length, r->scale)) return false;  // a record never grows
  *r = number_record{.sign = sign, .length = s.length, .scale = scale, .refs = r->refs};
  std::memcpy(record_limbs(r), s.limbs, static_cast<size_t>(s.count) * sizeof(limb));
  return true;
}

limb_vector scaled_magnitude(const arbnum &n) {
  limb_vector m(n.limbs(), n.limbs() + significant_limbs(n));
  int32_t pad = fraction_padding(n->scale);
  if (pad > 0) limbs_div_small(m.data(), m.size(), power_of_ten[pad], m.data(), decimal_radix);
  limbs_trim(&m);
  return m;
}

arbnum record_from_scaled(const limb *q, size_t count, int64_t scale) {
  while (count > 0 && q[count - 1] == 0) --count;
  int64_t digits = count == 0 ? 0 : int64_t(count - 1) * num_limb_digits + limb_digit_count(q[count - 1]);
  arbnum r = num_new_wide(digits > scale ? digits - scale : 1, scale);
  int32_t pad = fraction_padding(r->scale);
  if (pad == 0) {
    std::copy(q, q + count, r.limbs());
  } else {
    limb carry = limbs_mul_small(q, count, power_of_ten[pad], 0, r.limbs(), decimal_radix);
    if (carry != 0) r.limbs()[count] = carry;
  }
  return r;
}

}  // namespace number
