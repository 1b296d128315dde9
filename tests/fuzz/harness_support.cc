// The shared machinery of the program harnesses. The product's exit() is
// harness_exit() (harness_exit.h): inside a run it throws, so the product's
// own stack unwinds (every destructor runs, nothing leaks) back to
// run_program_main; outside a run it exits.

#include "tests/fuzz/harness_support.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "number/kernels/limbs.h"

// operator new and new[] by their mangled names, which end in size_t's
// letter (SIZE_CODE, from the build).
extern "C" void *__real_malloc(std::size_t size);
void *real_new(std::size_t size) __asm__("__real__Znw" SIZE_CODE);
void *real_new_array(std::size_t size) __asm__("__real__Zna" SIZE_CODE);
void *wrap_new(std::size_t size) __asm__("__wrap__Znw" SIZE_CODE);
void *wrap_new_array(std::size_t size) __asm__("__wrap__Zna" SIZE_CODE);

namespace fuzz_support {
namespace {

struct run_ended {
  int status;
};

bool running_flag = false;
run_limits limits_now;
int64_t steps_left = 0;
std::FILE *null_output = nullptr;

// Whether a block of size bytes may be had in this run (any block outside
// one); a large one costs steps.
bool allow_block(std::size_t size, std::size_t cap) {
  if (!running_flag) return true;
  steps_left -= static_cast<int64_t>(size / 256);
  return size <= cap;
}

// The product's containers: over the cap, the new handler (the product's
// out_of_memory) runs as for a failed allocation.
void *new_block(std::size_t size, void *(*real_new)(std::size_t)) {
  if (allow_block(size, limits_now.new_bytes)) return real_new(size);
  for (;;) {
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

std::string run_program_main(int (*program)(int, char **), int argc, char **argv, const uint8_t *input,
                             std::size_t size, const run_limits &limits) {
  if (null_output == nullptr) null_output = std::fopen("/dev/null", "w");
  static const uint8_t empty = 0;
  std::FILE *saved_in = stdin, *saved_out = stdout, *saved_err = stderr;
  // fmemopen refuses a size of 0; an empty input is one byte of which none is read.
  stdin = fmemopen(const_cast<uint8_t *>(size == 0 ? &empty : input), size == 0 ? 1 : size, "r");
  if (size == 0) std::fgetc(stdin);
  char *err_text = nullptr;
  std::size_t err_size = 0;
  if (std::getenv("FUZZ_SHOW_OUTPUT") == nullptr) stdout = null_output;
  stderr = open_memstream(&err_text, &err_size);
  limits_now = limits;
  steps_left = limits.steps;
  // Inputs of odd length run the scalar kernels (and the word kernels where
  // they exist), the others the vector kernels where the processor has
  // them: the same results either way, and both paths under the programs.
  number::vector_kernels = size % 2 == 0;
  running_flag = true;
  try {
    program(argc, argv);
  } catch (const run_ended &) {
  }
  running_flag = false;
  number::vector_kernels = true;
  std::fflush(stdout);
  std::clearerr(stdout);
  std::fclose(stderr);
  std::fclose(stdin);
  stdin = saved_in;
  stdout = saved_out;
  stderr = saved_err;
  std::string err(err_text, err_size);
  std::free(err_text);
  if (std::getenv("FUZZ_SHOW_DIAGNOSTICS") != nullptr) std::fputs(err.c_str(), stderr);
  return err;
}

bool in_run() { return running_flag; }

void count_step() {
  if (running_flag && --steps_left < 0) throw run_ended{-1};
}

void check_diagnostics(const std::string &text, const char *const *prefixes) {
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size() < rest.size() ? line.size() + 1 : line.size());
    bool known = false;
    for (const char *const *p = prefixes; *p != nullptr && !known; ++p) known = line.starts_with(*p);
    if (!known) {
      std::fprintf(stderr, "fuzz: diagnostic of unknown form: \"%.*s\"\nall of them:\n%s\n",
                   static_cast<int>(line.size()), line.data(), text.c_str());
      std::abort();
    }
  }
}

}  // namespace fuzz_support

[[noreturn]] void harness_exit(int status) {
  if (fuzz_support::running_flag) throw fuzz_support::run_ended{status};
  std::exit(status);
}

extern "C" {

// A number too large for the run's cap fails like memory running out. Large
// blocks also cost steps (one per 256 bytes), so that a run of a few
// thousand commands on the largest numbers stays short too.
void *__wrap_malloc(std::size_t size) {
  return fuzz_support::allow_block(size, fuzz_support::limits_now.malloc_bytes) ? __real_malloc(size) : nullptr;
}

}  // extern "C"

void *wrap_new(std::size_t size) { return fuzz_support::new_block(size, real_new); }
void *wrap_new_array(std::size_t size) { return fuzz_support::new_block(size, real_new_array); }
