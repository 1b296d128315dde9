#pragma once
// Sparse arrays that share the register names: each of the 256 maps a
// non-negative index to a value.

#include <cstdint>

#include "pilk/values.h"

namespace pilk {

// Stores v at index (0 or more) of array r, replacing what was there; the
// array takes over the reference.
void array_put(unsigned char r, int32_t index, value v);

// A second reference to the element at index of array r, which stays; the
// number 0 when nothing is stored there.
value array_get(unsigned char r, int32_t index);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: empties every array.
void reset_arrays_for_harness();
#endif

}  // namespace pilk
