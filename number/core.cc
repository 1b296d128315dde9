// The number record: making, sharing and releasing it, the constants 0 and 1,
// conversion to and from machine integers, comparison, zero and sign tests.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "number/internal.h"
#include "number/number.h"

namespace number {

namespace {
arbnum zero_constant;  // made by num_init_constants, never changed
arbnum one_constant;

arbnum make_digit_constant(unsigned char digit) {
  arbnum n = num_new(1, 0);
  n.digits()[0] = digit;
  return n;
}

// Sign of a comparison of magnitudes, turned round for two negative numbers.
int signed_order(int order, const arbnum &a, bool use_sign) {
  return use_sign && a->sign == sign_minus ? -order : order;
}

bool any_nonzero(const unsigned char *d, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (d[i] != 0) return true;
  }
  return false;
}

// Small records are kept for reuse when released, so loops over small
// numbers do not go to the allocator for every result; each record is still
// one block. A record's class follows from its digit count, which only
// shrinks after it is made, so a block never lands in a class larger than
// itself. Off under AddressSanitizer (gcc's and clang's spelling) and with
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
constexpr int pool_classes = 4;  // blocks of 32, 48, 64 and 80 bytes
#endif
constexpr size_t pool_class_bytes = 16;
constexpr size_t pool_limit = 1024;  // kept blocks per class

struct free_block {
  free_block *next;
};
struct record_pool {
  std::array<free_block *, 4> head{};
  std::array<size_t, 4> count{};
};
record_pool pool;

// The class of a block for digits, or -1 when it is not pooled.
int pool_class(size_t digits) {
  size_t blocks = (sizeof(number_record) + digits + pool_class_bytes - 1) / pool_class_bytes;
  int c = static_cast<int>(blocks) - 2;
  return c < pool_classes ? (c < 0 ? 0 : c) : -1;
}

number_record *allocate_record(size_t digits) {
  int c = pool_class(digits);
  if (c >= 0 && pool.head[c] != nullptr) {
    free_block *b = pool.head[c];
    pool.head[c] = b->next;
    --pool.count[c];
    return reinterpret_cast<number_record *>(b);
  }
  size_t bytes = c >= 0 ? (static_cast<size_t>(c) + 2) * pool_class_bytes : sizeof(number_record) + digits;
  return reinterpret_cast<number_record *>(num_alloc_bytes(bytes));
}

void release_record(number_record *r) {
  int c = pool_class(static_cast<size_t>(r->length) + static_cast<size_t>(r->scale));
  if (c >= 0 && pool.count[c] < pool_limit) {
    auto *b = reinterpret_cast<free_block *>(r);
    b->next = pool.head[c];
    pool.head[c] = b;
    ++pool.count[c];
    return;
  }
  std::free(r);
}
}  // namespace

const arbnum &num_zero = zero_constant;
const arbnum &num_one = one_constant;

void num_init_constants() {
  zero_constant = make_digit_constant(0);
  one_constant = make_digit_constant(1);
}

unsigned char *num_alloc_bytes(size_t count) {
  void *p = std::malloc(count == 0 ? 1 : count);
  if (p == nullptr) out_of_memory();
  return static_cast<unsigned char *>(p);
}

arbnum num_new_wide(int64_t length, int64_t scale) {
  // Digit counts are 32-bit fields and positions are computed in 32 bits.
  if (length + scale > INT32_MAX - 16) out_of_memory();
  number_record *r = allocate_record(static_cast<size_t>(length + scale));
  r->sign = sign_plus;
  r->length = static_cast<int32_t>(length);
  r->scale = static_cast<int32_t>(scale);
  r->refs = 1;
  record_digits(r)[0] = 0;
  return arbnum::adopt(r);
}

arbnum num_new(int32_t length, int32_t scale) {
  return num_new_wide(length, scale);
}

void num_release(number_record *r) { release_record(r); }

void num_init(arbnum *handle) {
  *handle = num_copy(num_zero);
}

void num_from_int(arbnum *result, int32_t v) {
  bool negative = v < 0;
  uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  unsigned char low_first[10];
  int32_t count = 0;
  do {
    low_first[count++] = static_cast<unsigned char>(magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  arbnum n = num_new(count, 0);
  if (negative) n->sign = sign_minus;
  for (int32_t i = 0; i < count; ++i) n.digits()[i] = low_first[count - 1 - i];
  *result = std::move(n);
}

int32_t num_to_int(const arbnum &n) {
  const unsigned char *d = n.digits();
  int64_t v = 0;
  for (int32_t i = 0; i < n->length; ++i) {
    if (v > 214748364) return 0;
    v = v * 10 + d[i];
  }
  if (v > INT32_MAX) return 0;
  return static_cast<int32_t>(n->sign == sign_minus ? -v : v);
}

int num_compare_ext(const arbnum &a, const arbnum &b, bool use_sign, bool ignore_last) {
  if (use_sign && a->sign != b->sign) return a->sign == sign_plus ? 1 : -1;
  if (a->length != b->length) return signed_order(a->length > b->length ? 1 : -1, a, use_sign);
  int32_t min_scale = a->scale < b->scale ? a->scale : b->scale;
  int32_t count = a->length + min_scale;
  const unsigned char *da = a.digits();
  const unsigned char *db = b.digits();
  int32_t i = 0;
  while (i < count && da[i] == db[i]) ++i;
  if (i < count) {
    if (ignore_last && a->scale == b->scale && i == count - 1) return 0;
    return signed_order(da[i] > db[i] ? 1 : -1, a, use_sign);
  }
  if (a->scale > b->scale && any_nonzero(da + count, a->scale - min_scale)) {
    return signed_order(1, a, use_sign);
  }
  if (b->scale > a->scale && any_nonzero(db + count, b->scale - min_scale)) {
    return signed_order(-1, a, use_sign);
  }
  return 0;
}

int num_compare(const arbnum &a, const arbnum &b) {
  return num_compare_ext(a, b, true, false);
}

bool num_is_zero(const arbnum &n) {
  return n.operator->() == num_zero.operator->() || !any_nonzero(n.digits(), n->length + n->scale);
}

bool num_is_neg(const arbnum &n) {
  return n->sign == sign_minus;
}

void num_strip_leading_zeros(number_record *r) {
  unsigned char *d = record_digits(r);
  if (d[0] != 0) return;
  int32_t skip = 0;
  while (skip < r->length - 1 && d[skip] == 0) ++skip;
  if (skip == 0) return;
  r->length -= skip;
  int32_t count = r->length + r->scale;
  for (int32_t i = 0; i < count; ++i) d[i] = d[i + skip];
}

}  // namespace number
