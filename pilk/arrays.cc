// The 256 sparse arrays, kept as ordered maps: storage grows with the count
// of indexes stored, and a store or a fetch costs a logarithm of it.

#include "pilk/arrays.h"

#include <array>
#include <map>

#include "pilk/numeric.h"

namespace pilk {
namespace {

std::array<std::map<int32_t, value>, 256> arrays;  // indexed by the name byte

}  // namespace

void array_put(unsigned char r, int32_t index, value v) {
  arrays[r][index] = std::move(v);
}

value array_get(unsigned char r, int32_t index) {
  auto found = arrays[r].find(index);
  if (found == arrays[r].end()) return pilk_int_to_value(0);
  return copy_value(found->second);
}

#ifdef HARNESS_BUILD
void reset_arrays_for_harness() {
  for (std::map<int32_t, value> &a : arrays) a.clear();
}
#endif

}  // namespace pilk
