// The counting build's reach counts and their file, written at exit with
// system calls only: a program may be exiting because the allocator failed.

#include "number/kernels/kernel_counts.h"

#include "number/kernels/words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace number {

namespace {

constexpr std::array<const char *, KERNEL_ENTRY_COUNT> entry_names = {
    "multiply_columns",       "multiply_schoolbook",   "multiply_karatsuba", "multiply_toom3",
    "multiply_ntt",           "multiply_pieces",       "multiply_cyclic",    "square_schoolbook",
    "square_karatsuba",       "square_toom3",          "square_ntt",         "twiddles_unkept",
    "multiply_high",          "short_product",         "divide_long",        "divide_recursive",
    "divide_newton",          "divide_newton_blocks",  "divide_cut",         "reciprocal_newton",
    "reciprocal_cyclic",      "correct_cyclic",        "radix_split",        "words_schoolbook",
    "words_karatsuba",        "words_square_schoolbook", "words_square_karatsuba", "words_divide_long"};
static_assert(entry_names.back() != nullptr, "a name for every kernel entry");

// The entries this build has: the word kernels only with NUMBER_WIDE_WORDS.
bool built(int entry) {
#ifdef NUMBER_WIDE_WORDS
  (void)entry;
  return true;
#else
  return entry < KERNEL_WORDS_SCHOOLBOOK || entry > KERNEL_WORDS_DIVIDE_LONG;
#endif
}

std::array<uint64_t, KERNEL_ENTRY_COUNT> counts;
bool dump_registered = false;

// One "name count" line per entry into a new file of the counts directory.
void write_counts() {
  char path[] = NUMBER_KERNEL_COUNTS "/counts.XXXXXX";
  mkdir(NUMBER_KERNEL_COUNTS, 0777);  // the first process of a run makes it
  int fd = mkstemp(path);
  if (fd < 0) return;
  for (int e = 0; e < KERNEL_ENTRY_COUNT; ++e) {
    if (!built(e)) continue;
    char line[96];
    int n = std::snprintf(line, sizeof line, "%s %llu\n", entry_names[e],
                          static_cast<unsigned long long>(counts[e]));
    if (write(fd, line, static_cast<size_t>(n)) != n) break;
  }
  close(fd);
}

}  // namespace

void kernel_reached(kernel_entry entry) {
  if (!dump_registered) {
    dump_registered = true;
    std::atexit(write_counts);
  }
  ++counts[entry];
}

}  // namespace number
