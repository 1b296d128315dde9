#pragma once
// What the in-process harnesses of pilk and vorn share: an input fed as
// standard input, exit() (see harness_exit.h) and the step budget turned
// into exceptions that end the run, number records capped in size, and the
// diagnostics collected. The harness links with
// -Wl,--wrap=malloc,--wrap=_Znwm,--wrap=_Znam (malloc, operator new and
// new[] of the product's objects).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// Limits of one run.
struct run_limits {
  int64_t steps = 0;             // commands or instructions
  std::size_t malloc_bytes = 0;  // largest single malloc (number records, work buffers)
  std::size_t new_bytes = 0;     // largest single operator new (containers)
};

// Runs program (a main of the product) over input as standard input, with
// standard output discarded, until it returns, calls exit(), or uses up
// limits.steps; on the scalar kernels when size is odd. Returns what it
// wrote to standard error.
std::string run_program_main(int (*program)(int, char **), int argc, char **argv, const uint8_t *input,
                             std::size_t size, const run_limits &limits);

// Counts one step; ends the run once the budget is spent.
void count_step();

// Whether a run is in progress.
bool in_run();

// Aborts, after printing the line and the whole text, when a line of
// diagnostics starts with none of the prefixes (a null-terminated list).
void check_diagnostics(const std::string &text, const char *const *prefixes);

}  // namespace fuzz_support
