#pragma once
// Reach counts of the kernel entries, for the counting test build
// (NUMBER_KERNEL_COUNTS, the sanitizer preset's): each entry calls
// kernel_reached with its enumerator, and every process that reached one
// writes its counts at exit to a file of its own, named after the program,
// in the directory the macro names (tests/kernel_reach sums them). In every
// other build kernel_reached is empty and nothing is counted.

namespace number {

// One per algorithm chosen by size or by a threshold. A new kernel adds its
// enumerator here, its name in kernel_counts.cc and a kernel_reached call
// at its entry. Instruction-set variants are not entries: a processor may
// lack them.
enum kernel_entry : int {
  KERNEL_MULTIPLY_COLUMNS,     // operands of a few limbs
  KERNEL_MULTIPLY_SCHOOLBOOK,  // two rows or more
  KERNEL_MULTIPLY_KARATSUBA,
  KERNEL_MULTIPLY_TOOM3,
  KERNEL_MULTIPLY_NTT,
  KERNEL_MULTIPLY_PIECES,      // unbalanced operands, by pieces of the shorter one's size
  KERNEL_MULTIPLY_CYCLIC,      // a product modulo B^n - 1
  KERNEL_SQUARE_SCHOOLBOOK,
  KERNEL_SQUARE_KARATSUBA,
  KERNEL_SQUARE_TOOM3,
  KERNEL_SQUARE_NTT,
  KERNEL_TWIDDLES_UNKEPT,      // transform tables made for one product only
  KERNEL_TRANSFORM_THIRDS,     // a transform of three times a power of two
  KERNEL_MULTIPLY_HIGH,        // truncated products without the low part
  KERNEL_SHORT_PRODUCT,        // a Mulders split step
  KERNEL_DIVIDE_LONG,
  KERNEL_DIVIDE_RECURSIVE,
  KERNEL_DIVIDE_NEWTON,
  KERNEL_DIVIDE_NEWTON_BLOCKS, // a quotient longer than the divisor, by blocks on one reciprocal
  KERNEL_DIVIDE_CUT,           // a divisor over twice the quotient, cut to its top limbs
  KERNEL_DIVIDE_CUT_QUOTIENT,  // the quotient alone of a longer divisor, from its top limbs
  KERNEL_DIVIDE_PARTIAL_BLOCK, // a recursive division's short top block, by the divisor's top part
  KERNEL_RECIPROCAL_NEWTON,    // a Newton step of the reciprocal, by full products
  KERNEL_RECIPROCAL_CYCLIC,    // the same by a cyclic product
  KERNEL_CORRECT_CYCLIC,       // a Newton quotient made exact by a cyclic product
  KERNEL_RADIX_SPLIT,          // a divide-and-conquer step of base conversion
  // The decimal products and long division on 64-bit words
  // (NUMBER_WIDE_WORDS only).
  KERNEL_WORDS_SCHOOLBOOK,
  KERNEL_WORDS_KARATSUBA,
  KERNEL_WORDS_SQUARE_SCHOOLBOOK,
  KERNEL_WORDS_SQUARE_KARATSUBA,
  KERNEL_WORDS_DIVIDE_LONG,
  KERNEL_ENTRY_COUNT
};

#ifdef NUMBER_KERNEL_COUNTS
void kernel_reached(kernel_entry entry);
#else
inline void kernel_reached(kernel_entry) {}
#endif

}  // namespace number
