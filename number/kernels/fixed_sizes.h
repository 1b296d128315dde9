#pragma once
// Tables of kernels unrolled for each pair of small operand sizes.

#include <array>
#include <cstddef>
#include <utility>

namespace number {

// table[na - 1][nb - 1] is Kernel<na, nb>::run for 1 <= nb <= na <= N, null
// above the diagonal.
template <typename Fn, size_t N, template <size_t, size_t> class Kernel>
struct fixed_size_table {
  template <size_t na, size_t... nb>
  static constexpr std::array<Fn, N> row(std::index_sequence<nb...>) {
    return {(nb < na ? Kernel<na, nb + 1>::run : nullptr)...};
  }
  template <size_t... na>
  static constexpr std::array<std::array<Fn, N>, N> make(std::index_sequence<na...>) {
    return {row<na + 1>(std::make_index_sequence<N>())...};
  }
  static constexpr std::array<std::array<Fn, N>, N> table = make(std::make_index_sequence<N>());
};

}  // namespace number
