// Fuzz harness of pilk: the input is pilk's standard input, run in-process
// through pilk's own main. "!" runs no command (system is wrapped), a run
// may take 3000 commands and make number records of up to 16 KiB and
// containers of up to 1 MiB, and every diagnostic must have one of pilk's
// forms.

#include <cstddef>
#include <cstdint>
#include <string>

#include "pilk/commands.h"
#include "tests/fuzz/harness_support.h"

int pilk_main(int argc, char **argv);  // pilk/main.cc, compiled with main renamed

namespace pilk {
void harness_step() { fuzz_support::count_step(); }
}  // namespace pilk

// The fuzzer itself runs commands too (to merge corpora): only the
// program's "!" is turned off.
extern "C" int __real_system(const char *command);
extern "C" int __wrap_system(const char *command) {
  return fuzz_support::in_run() ? 0 : __real_system(command);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char name[] = "pilk";
  static char *argv[] = {name, nullptr};
  static const char *const forms[] = {"pilk: ", "Runtime error: ", "Runtime warning: ", nullptr};
  pilk::reset_for_harness();
  std::string err =
      fuzz_support::run_program_main(pilk_main, 1, argv, data, size, {.steps = 3000, .malloc_bytes = 16384, .new_bytes = 1 << 20});
  // Everything the run kept is released before the fuzzer counts blocks.
  pilk::reset_for_harness();
  fuzz_support::check_diagnostics(err, forms);
  return 0;
}
