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
#include <cstring>

namespace number {

namespace {

constexpr std::array<const char *, KERNEL_ENTRY_COUNT> entry_names = {
    "multiply_columns",       "multiply_schoolbook",   "multiply_karatsuba", "multiply_toom3",
    "multiply_ntt",           "multiply_pieces",       "multiply_cyclic",    "square_schoolbook",
    "square_karatsuba",       "square_toom3",          "square_ntt",         "twiddles_unkept",
    "transform_thirds",
    "multiply_high",          "short_product",         "divide_long",        "divide_recursive",
    "divide_newton",          "divide_newton_blocks",  "divide_cut",         "divide_cut_quotient", "divide_partial_block", "reciprocal_newton",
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

// The name of the running program's file, from its path read into exe.
const char *program_name(char (&exe)[512]) {
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "unknown";
  exe[n] = '\0';
  const char *slash = std::strrchr(exe, '/');
  return slash ? slash + 1 : exe;
}

// "name value" and a newline; whether it was written whole.
bool write_line(int fd, const char *name, unsigned long long value) {
  char line[96];
  int n = std::snprintf(line, sizeof line, "%s %llu\n", name, value);
  return write(fd, line, static_cast<size_t>(n)) == n;
}

// A new file counts.PROGRAM.XXXXXX in the counts directory: one line per
// entry, then "vector_path 1" or "vector_path 0" as the process ended on
// the vector kernels or not.
void write_counts() {
  char exe[512], path[sizeof NUMBER_KERNEL_COUNTS + sizeof exe + 16];
  std::snprintf(path, sizeof path, "%s/counts.%s.XXXXXX", NUMBER_KERNEL_COUNTS, program_name(exe));
  mkdir(NUMBER_KERNEL_COUNTS, 0777);  // the first process of a run makes it
  int fd = mkstemp(path);
  if (fd < 0) return;
  bool written = true;
  for (int e = 0; e < KERNEL_ENTRY_COUNT && written; ++e) {
    if (built(e)) written = write_line(fd, entry_names[e], counts[e]);
  }
  if (written) write_line(fd, "vector_path", kernels_use_avx2() ? 1 : 0);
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
