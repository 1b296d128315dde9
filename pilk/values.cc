// Values, the main stack, the register stacks and the program's services.

#include "pilk/values.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "pilk/numeric.h"

using namespace number;

namespace pilk {

// Holds the main stack and the 256 register stacks that commands move values between, along with
// the services that allocate memory, report trouble and end the program. Values travel by move, so
// a push comes before the pop that drops the emptied source slot. Operands are checked before
// anything changes, so a refused command leaves the stacks as they were.
const char *program_name = "pilk";

value_stack main_stack;
std::array<value_stack, 256> registers;

bool report_top_two_refused() {
  // The caller's check has already failed, so with two values present the remaining cause is a
  // string among them.
  if (main_stack.size() < 2) {
    report_stack_empty();
  } else {
    std::fprintf(stderr, "%s: non-numeric value\n", program_name);
  }
  return false;
}

void report_stack_empty() { std::fprintf(stderr, "%s: stack empty\n", program_name); }

void report_register_empty(unsigned char r) {
  std::fprintf(stderr, "%s: register ", program_name);
  print_register_name(stderr, r, " is empty\n");
}

void print_value(const value &v, int32_t base) {
  switch (v.kind) {
    case KIND_NUMBER: pilk_print_num(v.number, base, true); return;
    case KIND_STRING: string_print(v.text, true); return;
  }
  report_corrupt_value("in data being printed", -1);
}

int32_t tell_length(const value &v) {
  switch (v.kind) {
    case KIND_NUMBER: return pilk_num_length(v.number);
    case KIND_STRING: return string_length(v.text);
  }
  report_corrupt_value("in tell_length", -1);
}

void make_room(value_stack *s) {
  constexpr std::size_t small = 4096;
  constexpr std::size_t jump = (std::size_t{1} << 21) / sizeof(value);  // 2 MiB
  std::size_t n = s->capacity();
  // With 16-byte values jump is 131072: capacity runs 0, 16, 32 and so on to 4096, then 131072,
  // then 262144.
  s->reserve(n < 16 ? 16 : n >= small && n < jump ? jump : 2 * n);
}

void stack_clear() { main_stack.clear(); }

std::size_t stack_depth() { return main_stack.size(); }

void stack_print_all(int32_t base) {
  for (auto v = main_stack.rbegin(); v != main_stack.rend(); ++v) print_value(*v, base);
}

#ifdef HARNESS_BUILD
void reset_values_for_harness() {
  main_stack.clear();
  for (value_stack &r : registers) r.clear();
}
#endif

void register_push_from_stack(unsigned char r) {
  if (main_stack.empty()) {
    report_stack_empty();
    return;
  }
  push_value(&registers[r], std::move(main_stack.back()));
  main_stack.pop_back();
}

void register_pop_to_stack(unsigned char r) {
  value_stack &reg = registers[r];
  if (reg.empty()) {
    std::fprintf(stderr, "%s: stack register ", program_name);
    print_register_name(stderr, r, " is empty\n");
    return;
  }
  stack_push(std::move(reg.back()));
  reg.pop_back();
}

bool register_string(unsigned char r, string_ref *out) {
  if (registers[r].empty()) {
    report_register_empty(r);
    return false;
  }
  const value &top = registers[r].back();
  switch (top.kind) {
    // The caller gets its own reference, so the string outlives a change to the register while it
    // runs.
    case KIND_STRING: *out = string_share(top.text); return true;
    case KIND_NUMBER:
      std::fprintf(stderr, "%s: eval called with non-string argument\n", program_name);
      return false;
  }
  report_corrupt_value("in value being duplicated", -1);
}

bool compare_top_two(int *sign) {
  if (!top_two_are_numbers()) return false;
  std::size_t n = main_stack.size();
  *sign = pilk_compare(main_stack[n - 1].number, main_stack[n - 2].number);
  main_stack.pop_back();
  main_stack.pop_back();
  return true;
}

void *must_alloc(std::size_t size) {
  // malloc(0) may return null, which would pass for exhaustion; asking for one byte avoids that.
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) out_of_memory();
  return p;
}

void stop_if_output_failed() {
  // The stream's error flag stays set, so a check made later still catches an earlier failed
  // write.
  if (!std::ferror(stdout)) return;
  std::fprintf(stderr, "%s: cannot write standard output\n", program_name);
  std::exit(1);
}

void exit_flushed() {
  // Buffered bytes may fail only when flushed, so the flush must precede the check.
  std::fflush(stdout);
  stop_if_output_failed();
  std::exit(0);
}

void print_register_name(std::FILE *stream, int r, const char *suffix) {
  // Space and 127 fall outside the range and print in octal alone, as 10 does: 012.
  if (r > ' ' && r < 127) {
    std::fprintf(stream, "'%c' (%#o)%s", r, static_cast<unsigned>(r), suffix);
  } else {
    std::fprintf(stream, "%#o%s", static_cast<unsigned>(r), suffix);
  }
}

void report_corrupt_value(const char *description, int r) {
  if (r < 0) {
    std::fprintf(stderr, "%s: garbage %s\n", program_name, description);
  } else {
    std::fprintf(stderr, "%s:%s register ", program_name, description);
    print_register_name(stderr, r, " is garbage\n");
  }
  std::abort();
}

}  // namespace pilk

namespace number {

void out_of_memory() {
  std::fprintf(stderr, "%s: out of memory\n", pilk::program_name);
  std::exit(1);
}

}  // namespace number
