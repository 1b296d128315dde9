// Fuzz harness of vorn, in-process through vorn's own main: the input is
// vorn's standard input. An input whose first line starts with '-' names
// options there ("-lw"; only the letters l, s and w count). Built twice:
// running the program (a run may take 10000 instructions and make number
// records of up to 16 KiB and containers of up to 1 MiB), and with
// TRANSLATE_ONLY under -c. Every diagnostic must have one of vorn's forms.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/harness_support.h"
#include "vorn/engine/executor.h"
#include "vorn/front/driver.h"

int vorn_main(int argc, char **argv);  // vorn/front/main.cc, compiled with main renamed

namespace vorn::engine {
void harness_step() { fuzz_support::count_step(); }
}  // namespace vorn::engine

namespace {

#ifdef TRANSLATE_ONLY
constexpr const char *fixed_options = "-c";
#else
constexpr const char *fixed_options = "-";
#endif

// The options of the first line, as one argument, and the count of bytes it
// takes (its newline included).
std::string options_of(const uint8_t *data, size_t size, size_t *taken) {
  std::string options = fixed_options;
  *taken = 0;
  if (size == 0 || data[0] != '-') return options;
  size_t i = 1;
  for (; i < size && data[i] != '\n'; ++i) {
    char c = static_cast<char>(data[i]);
    if ((c == 'l' || c == 's' || c == 'w') && options.find(c) == std::string::npos) options += c;
  }
  *taken = i < size ? i + 1 : i;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const char *const forms[] = {"(standard_in) ",
                                      "Runtime error (func=",
                                      "Runtime warning (func=",
                                      "Fatal error: Out of memory for malloc.",
                                      "EOF encountered in a comment.",
                                      "Program too big.",
                                      nullptr};
  size_t taken = 0;
  std::string options = options_of(data, size, &taken);
  char name[] = "vorn";
  char *argv[] = {name, options.data(), nullptr};
  int argc = options.size() > 1 ? 2 : 1;
  vorn::front::reset_for_harness();
  std::string err = fuzz_support::run_program_main(vorn_main, argc, argv, data + taken, size - taken,
                                                   {.steps = 10000, .malloc_bytes = 16384, .new_bytes = 1 << 20});
  // Everything the run kept is released before the fuzzer counts blocks.
  vorn::front::reset_for_harness();
  fuzz_support::check_diagnostics(err, forms);
  return 0;
}
