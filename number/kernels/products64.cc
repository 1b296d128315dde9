// The products on decimal words: the dispatcher by size, and the way in
// from limbs, which packs the operands once and unpacks the product once.

#include "number/kernels/words.h"

#ifdef NUMBER_WIDE_WORDS

#include <algorithm>
#include <vector>

namespace number {

namespace {

// r := a * b for na > nb, by products of nb-word pieces of a with b.
void multiply_by_pieces(const word *a, size_t na, const word *b, size_t nb, word *r) {
  std::fill(r, r + na + nb, 0);
  std::vector<word> t(2 * nb);
  for (size_t off = 0; off < na; off += nb) {
    size_t len = std::min(nb, na - off);
    words_multiply(a + off, len, b, nb, t.data());
    words_add(r + off, na + nb - off, t.data(), len + nb, r + off);
  }
}

// Words on the stack for the small products, else on the heap.
class word_buffer {
 public:
  explicit word_buffer(size_t n) : p(n <= kept ? small : (big.resize(n), big.data())) {}
  word *data() { return p; }

 private:
  static constexpr size_t kept = 256;
  word small[kept];
  std::vector<word> big;
  word *p;
};

}  // namespace

void words_multiply(const word *a, size_t na, const word *b, size_t nb, word *r) {
  if (a == b && na == nb) {
    words_square(a, na, r);
    return;
  }
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (nb < std::max<size_t>(thresholds.word_karatsuba, 2)) words_multiply_schoolbook(a, na, b, nb, r);
  else if (na == nb) words_multiply_karatsuba(a, b, na, r);
  else multiply_by_pieces(a, na, b, nb, r);
}

void words_square(const word *a, size_t n, word *r) {
  if (n < std::max<size_t>(thresholds.word_karatsuba_square, 2)) words_square_schoolbook(a, n, r);
  else words_square_karatsuba(a, n, r);
}

void limbs_multiply_words(const limb *a, size_t na, const limb *b, size_t nb, limb *r) {
  size_t wa = words_for_limbs(na), wb = words_for_limbs(nb);
  bool square = a == b && na == nb;
  word_buffer w(wa + (square ? 0 : wb) + wa + wb);
  word *x = w.data(), *y = square ? x : x + wa, *p = y + (square ? wa : wb);
  words_pack(a, na, x);
  if (!square) words_pack(b, nb, y);
  words_multiply(x, wa, y, wb, p);
  words_unpack(p, na + nb, r);
}

}  // namespace number

#endif
