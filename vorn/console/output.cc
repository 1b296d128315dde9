// The writer of program output: the executor prints every number, string
// and newline through it.

#include "vorn/console/output.h"

#include <cstdio>
#include <cstdlib>

namespace vorn::console {
namespace {

constexpr int OUT_LINE_MAX = 69;  // program output breaks its lines here

int vorn_out_column = 0;  // characters since the last newline of program output

}  // namespace

void vorn_out_char(int c) {
  if (c == '\n') {
    vorn_out_column = 0;
  } else if (vorn_out_column == OUT_LINE_MAX) {
    std::fputs("\\\n", stdout);
    vorn_out_column = 1;
  } else {
    ++vorn_out_column;
    std::putchar(c);
    return;
  }
  // Output that can no longer be written (a reader that went away) ends
  // vorn at the next line end or break, so that a program printing forever
  // stops with its reader.
  if (std::ferror(stdout)) std::exit(1);
  std::putchar(c);
}

#ifdef HARNESS_BUILD
void reset_output_for_harness() { vorn_out_column = 0; }
#endif

}  // namespace vorn::console
