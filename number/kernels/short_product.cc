// The high part of a product, floor(a b / B^drop), from the partial products
// at and near the cut only, checked against a bound on the ones left out.
//
// Why it is exact. Write P = a b = sum of a_i b_j B^(i+j). The kernel sums a
// set S of these terms that holds every term with i + j >= t, for t = drop -
// g, and each term at most once, so 0 <= P - S = E, the sum of terms with i +
// j < t. Each diagonal i + j = s has at most m = min(na, nb) terms below
// (B - 1)^2, so
//   E <= m (B - 1)^2 (B^t - 1) / (B - 1) < m B^(t+1) <= B^(drop-1)
// when m <= B^(g-2). Then if limb drop - 1 of S is at most B - 2, S mod
// B^drop <= (B - 1) B^(drop-1) - 1, so S mod B^drop + E < B^drop and no
// carry from the omitted terms reaches the cut: floor(P / B^drop) =
// floor(S / B^drop). Otherwise (about once in B products, or always for
// values built to sit at a limb of B - 1 there) the full product decides.
//
// S itself: the limbs of a below t - (nb - 1) and of b below t - (na - 1)
// meet no term at or above t and are skipped; what remains, padded to a
// square whose lower triangle starts just below t, goes to a Mulders split
// (the top k limbs of each as one full product, the two strips beside it as
// half-size short products of the same kind), which sums every term on or
// above the square's antidiagonal and some below it, each once.

#include <algorithm>

#include "number/kernels/limbs.h"

namespace number {

namespace {

// r[0..2n) := the sum of a set of terms a_i b_j B^(i+j) that holds each
// term with i + j >= n - 1 once and no term twice. a may be b.
void short_high(const limb *a, const limb *b, size_t n, limb *r, const limb_radix &radix) {
  if (n < std::max<size_t>(thresholds.short_product, 2)) {
    limbs_multiply(a, n, b, n, r, radix);
    return;
  }
  kernel_reached(KERNEL_SHORT_PRODUCT);
  // The top block covers i, j >= m; the strips i < m (so j >= n - 1 - i >=
  // k) and j < m (so i >= k) hold the rest of the triangle, and with k >=
  // m they neither overlap each other nor the block.
  size_t k = std::max(n - n / 2, n * 7 / 10), m = n - k;
  std::fill(r, r + 2 * m, 0);
  limbs_multiply(a + m, k, b + m, k, r + 2 * m, radix);
  limb_vector t(2 * m);
  short_high(a, b + k, m, t.data(), radix);
  size_t top = 2 * m;
  while (top > 0 && t[top - 1] == 0) --top;
  limbs_add(r + k, 2 * n - k, t.data(), top, r + k, radix);
  if (a != b) {
    short_high(b, a + k, m, t.data(), radix);
    top = 2 * m;
    while (top > 0 && t[top - 1] == 0) --top;
  }
  limbs_add(r + k, 2 * n - k, t.data(), top, r + k, radix);  // a square's two strips are one
}

}  // namespace

void limbs_multiply_high(const limb *a, size_t na, const limb *b, size_t nb, size_t drop, limb *r,
                         const limb_radix &radix) {
  kernel_reached(KERNEL_MULTIPLY_HIGH);
  size_t m = std::min(na, nb), g = 2;
  for (uint64_t reach = 1; reach < m; reach *= radix.base) ++g;  // B^(g-2) >= m
  if (drop <= g) {
    limb_vector full(na + nb);
    limbs_multiply(a, na, b, nb, full.data(), radix);
    std::copy(full.begin() + static_cast<ptrdiff_t>(drop), full.end(), r);
    return;
  }
  size_t t = drop - g;
  size_t a_off = t + 1 > nb ? t + 1 - nb : 0, b_off = t + 1 > na ? t + 1 - na : 0;
  const limb *x = a + a_off, *y = b + b_off;
  size_t nx = na - a_off, ny = nb - b_off, t2 = t - a_off - b_off;  // t2 < min(nx, ny)
  size_t n = std::max(nx, ny), base = a_off + b_off;
  limb_vector work;
  limb *s;  // S / B^base
  // The transform's cost grows by steps, so that its top block alone costs
  // about as much as the whole product: there the full product it is.
  if (n >= std::max<size_t>(thresholds.short_product, 2) && n < thresholds.ntt && 4 * std::min(nx, ny) >= 3 * n &&
      2 * t2 >= n) {
    // The square of side N = n + pad with zero limbs below and above; its
    // antidiagonal N - 1 sits at t2 in x's and y's own terms.
    size_t pad = n - 1 - t2, side = n + pad;
    work.assign(4 * side, 0);
    limb *px = work.data() + 2 * side, *py = px + side;
    std::copy(x, x + nx, px + pad);
    const limb *sy = x == y && nx == ny ? px : py;
    if (sy == py) std::copy(y, y + ny, py + pad);
    short_high(px, sy, side, work.data(), radix);
    s = work.data() + 2 * pad;  // the product of the padded values is S B^(2 pad)
  } else {
    work.resize(nx + ny);
    limbs_multiply(x, nx, y, ny, work.data(), radix);
    s = work.data();
  }
  if (s[drop - 1 - base] == radix.base - 1) {  // the omitted terms may carry into the cut
    limb_vector full(na + nb);
    limbs_multiply(a, na, b, nb, full.data(), radix);
    std::copy(full.begin() + static_cast<ptrdiff_t>(drop), full.end(), r);
    return;
  }
  std::copy(s + (drop - base), s + (na + nb - base), r);
}

}  // namespace number
