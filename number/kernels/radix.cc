// Base conversion for the output in other bases and for input read in other
// bases: divide and conquer on powers of the source base, so a conversion
// costs a few products of the full size instead of one division per digit.

#include <algorithm>
#include <cmath>

#include "number/kernels/limbs.h"

namespace number {

namespace {

// The largest power of base that fits a limb, and its exponent.
struct limb_power {
  uint32_t value;
  int exponent;
};
limb_power largest_limb_power(uint32_t base) {
  limb_power p{.value = base, .exponent = 1};
  while (uint64_t{p.value} * base <= max_limb_base) {
    p.value *= base;
    ++p.exponent;
  }
  return p;
}

// Horner's rule in the target base, for short sources: x := x from + s
// for each source limb from the top. Into a power of two the split of each
// sum is a shift and a mask; from a smaller base the step is a small
// multiple, whose products split independently.
limb_vector convert_short(const limb *src, size_t n, const limb_radix &from, const limb_radix &to) {
  limb_vector x;
  x.reserve(n + 2);
  if ((to.base & (to.base - 1)) == 0) {
    const int shift = __builtin_ctz(to.base);
    const uint64_t mask = to.base - 1;
    for (size_t i = n; i-- > 0;) {
      uint64_t carry = src[i];
      for (limb &y : x) {
        carry += uint64_t{y} * from.base;
        y = static_cast<limb>(carry & mask);
        carry >>= shift;
      }
      for (; carry > 0; carry >>= shift) x.push_back(static_cast<limb>(carry & mask));
    }
    return x;
  }
  for (size_t i = n; i-- > 0;) {
    uint64_t carry = src[i];
    if (from.base < to.base && carry < to.base) {
      carry = limbs_mul_small(x.data(), x.size(), from.base, static_cast<limb>(carry), x.data(), to);
    } else {
      for (limb &y : x) carry = radix_divmod(uint64_t{y} * from.base + carry, to, &y);
    }
    while (carry > 0) {
      limb r;
      carry = radix_divmod(carry, to, &r);
      x.push_back(r);
    }
  }
  return x;
}

// A conversion's constants. Into a power of two 2^bits, from^h is
// odd^h 2^(twos h) for from = odd 2^twos: the product by odd^h and a shift
// in place of the product by from^h, about 30 % shorter from decimal limbs.
struct conversion {
  const limb_radix &from, &to;
  size_t chunk;
  int bits, twos;  // both 0 where the target is not a power of two
  std::vector<limb_vector> powers;  // (from / 2^twos)^(chunk 2^j) in the target base
};

conversion make_conversion(const limb_radix &from, const limb_radix &to, size_t chunk) {
  const bool binary = (to.base & (to.base - 1)) == 0;
  return {.from = from, .to = to, .chunk = chunk, .bits = binary ? __builtin_ctz(to.base) : 0,
          .twos = binary ? __builtin_ctz(from.base) : 0, .powers = {}};
}

// x := x 2^shift in the base 2^bits.
void shift_up(limb_vector *x, size_t shift, int bits) {
  const int part = static_cast<int>(shift % bits);
  if (part > 0) {
    limb carry = 0;
    for (limb &v : *x) {
      const uint64_t t = uint64_t{v} << part | carry;
      v = static_cast<limb>(t & ((uint64_t{1} << bits) - 1));
      carry = static_cast<limb>(t >> bits);
    }
    if (carry) x->push_back(carry);
  }
  x->insert(x->begin(), shift / bits, 0);
}

// src = hi from^h + lo, converted half by half; c->powers[j] holds the odd
// part of from^(chunk 2^j) in the target base.
limb_vector convert_split(const limb *src, size_t n, conversion *c) {
  const size_t chunk = c->chunk;
  if (n <= chunk) return convert_short(src, n, c->from, c->to);
  kernel_reached(KERNEL_RADIX_SPLIT);
  size_t j = 0, h = chunk;
  while (2 * h < n) {
    h *= 2;
    ++j;
  }
  std::vector<limb_vector> &powers = c->powers;
  if (powers.empty()) {
    const limb odd = c->from.base >> c->twos;  // one limb of the source base
    limb_vector unit = convert_short(&odd, 1, c->from, c->to);
    limb_vector p{1};
    for (size_t i = 0; i < chunk; ++i) p = limbs_product(p, unit, c->to);
    powers.push_back(p);
  }
  while (powers.size() <= j) powers.push_back(limbs_product(powers.back(), powers.back(), c->to));
  limb_vector lo = convert_split(src, h, c);
  limb_vector hi = convert_split(src + h, n - h, c);
  limb_vector x = limbs_product(hi, powers[j], c->to);
  if (c->twos > 0 && !x.empty()) shift_up(&x, size_t(c->twos) * h, c->bits);
  if (x.size() < lo.size()) x.resize(lo.size(), 0);
  x.push_back(0);
  limbs_add(x.data(), x.size(), lo.data(), lo.size(), x.data(), c->to);
  limbs_trim(&x);
  return x;
}

// The digits of x (trimmed limbs in base p.value) in base, most significant
// first, without leading zeros.
std::vector<uint32_t> expand_limbs(const limb_vector &x, uint32_t base, limb_power p) {
  std::vector<uint32_t> out;
  if (x.empty()) return out;
  out.resize(x.size() * p.exponent);
  limb_radix r = make_radix(base);
  size_t end = out.size();
  const bool binary = (base & (base - 1)) == 0;  // digits by shift and mask
  const int shift = __builtin_ctz(base);
  for (limb v : x) {
    for (int k = 0; k < p.exponent; ++k) {
      limb d;
      if (binary) {
        d = v & (base - 1);
        v >>= shift;
      } else {
        v = static_cast<limb>(radix_divmod(v, r, &d));
      }
      out[--end] = d;
    }
  }
  size_t lead = 0;
  while (lead + 1 < out.size() && out[lead] == 0) ++lead;
  out.erase(out.begin(), out.begin() + lead);
  return out;
}

std::vector<uint32_t> limbs_to_base(const limb_vector &dec, uint32_t base) {
  limb_power p = largest_limb_power(base);
  limb_vector x = limbs_convert(dec.data(), dec.size(), decimal_radix, make_radix(p.value));
  return expand_limbs(x, base, p);
}

}  // namespace

limb_vector limbs_convert(const limb *src, size_t n, const limb_radix &from, const limb_radix &to) {
  // The leaves' size: n / 2^k for the least k that takes it to the
  // threshold or below, so that every split is at (about) the middle and
  // the products are balanced.
  size_t split = std::max<size_t>(thresholds.radix_split, 1), chunk = n;
  for (size_t k = 1; chunk > split; k *= 2) chunk = (n + 2 * k - 1) / (2 * k);
  conversion c = make_conversion(from, to, std::max<size_t>(chunk, 1));
  return convert_split(src, n, &c);
}

limb_vector limbs_power(uint32_t base, uint64_t e) {
  limb_vector b{base % decimal_limb_base};
  if (base >= decimal_limb_base) b.push_back(base / decimal_limb_base);
  limb_vector r{1};
  if (e == 0) return r;
  // From the highest set bit: the squarings of 1 above it cost a product each.
  for (int bit = 63 - __builtin_clzll(e); bit >= 0; --bit) {
    r = limbs_product(r, r, decimal_radix);
    if ((e >> bit) & 1) r = limbs_product(r, b, decimal_radix);
  }
  return r;
}

limb_vector limbs_drop_digits(const limb_vector &x, size_t digits) {
  size_t drop = digits / decimal_limb_digits;
  if (drop >= x.size()) return {};
  limb_vector y(x.begin() + drop, x.end());
  limb d = 1;
  for (size_t i = 0; i < digits % decimal_limb_digits; ++i) d *= 10;
  limbs_div_small(y.data(), y.size(), d, y.data(), decimal_radix);
  limbs_trim(&y);
  return y;
}

std::vector<uint32_t> integer_to_base(const limb_vector &x, uint32_t base) {
  return limbs_to_base(x, base);
}

std::vector<uint32_t> fraction_to_base(const limb_vector &f, size_t scale, uint32_t base) {
  // m: the count of powers base^j below 10^scale, the least m with
  // base^m >= 10^scale; the estimate is checked exactly.
  uint64_t m = static_cast<uint64_t>(std::ceil(static_cast<double>(scale) / std::log10(double(base))));
  limb_vector p, b{base % decimal_limb_base};
  if (base >= decimal_limb_base) b.push_back(base / decimal_limb_base);
  for (;;) {
    p = limbs_power(base, m);
    limb_vector hi = limbs_drop_digits(p, scale);  // floor(base^m / 10^scale)
    if (hi.empty()) {
      ++m;  // base^m < 10^scale
    } else if (m > 1 && limbs_compare(hi.data(), hi.size(), b.data(), b.size()) >= 0) {
      --m;  // base^(m-1) >= 10^scale as well
    } else {
      break;
    }
  }
  // The fraction's digits are floor(f base^m) written with m digits.
  limb_vector y = limbs_drop_digits(limbs_product(f, p, decimal_radix), scale);
  std::vector<uint32_t> out = limbs_to_base(y, base);
  out.insert(out.begin(), m - out.size(), 0);
  return out;
}

limb_vector base_to_limbs(const unsigned char *digits, size_t count, uint32_t base) {
  limb_power p = largest_limb_power(base);
  size_t n = (count + p.exponent - 1) / p.exponent;
  limb_vector src(n, 0);
  size_t pos = 0, take = count - size_t(p.exponent) * (n - 1);
  for (size_t i = n; i-- > 0;) {
    limb v = 0;
    for (size_t k = 0; k < take; ++k) v = v * base + digits[pos++];
    src[i] = v;
    take = p.exponent;
  }
  limb_vector x = limbs_convert(src.data(), n, make_radix(p.value), decimal_radix);
  limbs_trim(&x);
  return x;
}

}  // namespace number
