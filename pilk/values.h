#pragma once
// Values (a number or a string), the main stack, the 256 register stacks, the
// two-operand helpers of the command table, and the program's allocation and
// diagnostic services.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "number/number.h"
#include "pilk/shared_string.h"

namespace pilk {

// The name at the head of every diagnostic; main sets it from argv[0].
extern const char *program_name;

enum value_kind : int32_t {
  KIND_NUMBER = 1,
  KIND_STRING = 2,
};

// A number or a string; owns one reference to whichever it holds. Move-only:
// a second reference is spelled copy_value. The two handles share their
// place, so that a stack of many values, as a loop that leaves one at every
// turn builds, takes 16 bytes a value.
struct value {
  value_kind kind = KIND_NUMBER;
  union {
    number::arbnum number;  // when kind is KIND_NUMBER
    string_ref text;        // when kind is KIND_STRING
  };

  value() : number() {}
  explicit value(number::arbnum n) : number(std::move(n)) {}
  explicit value(string_ref s) : kind(KIND_STRING), text(std::move(s)) {}
  value(value &&other) noexcept : kind(other.kind) {
    if (kind == KIND_STRING) {
      new (&text) string_ref(std::move(other.text));
    } else {
      new (&number) number::arbnum(std::move(other.number));
    }
  }
  value &operator=(value &&other) noexcept {
    if (this != &other) {
      this->~value();
      new (this) value(std::move(other));
    }
    return *this;
  }
  ~value() {
    if (kind == KIND_STRING) {
      text.~string_ref();
    } else {
      number.~arbnum();
    }
  }
};

inline value number_value(number::arbnum n) { return value(std::move(n)); }
inline value string_value(string_ref s) { return value(std::move(s)); }

// Reports a value whose kind is broken (r is a register byte, or -1 for
// none) and ends the program abnormally.
[[noreturn]] void report_corrupt_value(const char *description, int r);

// A second reference to v: same kind, same record.
inline value copy_value(const value &v) {
  switch (v.kind) {
    case KIND_NUMBER: return number_value(num_copy(v.number));
    case KIND_STRING: return string_value(string_share(v.text));
  }
  report_corrupt_value("in value being duplicated", -1);
}

// Prints v in the output base (a number) or as its text (a string), then a
// newline. v stays where it was.
void print_value(const value &v, int32_t base);

// The count of stored digits of a number, or of bytes of a string.
int32_t tell_length(const value &v);

// --- Stack memory --------------------------------------------------------------

// A loop that leaves a value on the stack at every turn grows it to many
// thousands of values.
using value_stack = std::vector<value>;

// Gives a full stack room to grow: it doubles, but from a few thousand
// values goes at once to 2 MiB, so that a loop that leaves a value at
// every turn copies its stack, and touches fresh pages for it, once rather
// than at five doublings; the pages past its top are never touched.
void make_room(value_stack *s);

// Puts v on top of s; s takes over the reference.
inline void push_value(value_stack *s, value &&v) {
  if (s->size() == s->capacity()) make_room(s);
  s->push_back(std::move(v));
}

// --- Main stack ----------------------------------------------------------------

// The main stack (back() is the top) and the register stacks, indexed by the
// name byte. Written only through the functions below; declared here so that
// the command loop's pushes, loads and stores compile inline, where a
// loop's turn spends most of its time.
extern value_stack main_stack;
extern std::array<value_stack, 256> registers;

// Puts v on top; the stack takes over the reference.
inline void stack_push(value &&v) { push_value(&main_stack, std::move(v)); }

// The message "stack empty".
void report_stack_empty();

// Moves the top value into *out. Returns false, after "stack empty", when the
// stack is empty.
[[nodiscard]] inline bool stack_pop(value *out) {
  if (main_stack.empty()) {
    report_stack_empty();
    return false;
  }
  *out = std::move(main_stack.back());
  main_stack.pop_back();
  return true;
}

// The top value, which stays on the stack; null, after "stack empty", when
// the stack is empty. Valid until the stack next changes.
inline const value *stack_top() {
  if (main_stack.empty()) {
    report_stack_empty();
    return nullptr;
  }
  return &main_stack.back();
}

void stack_clear();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: empties the main stack and every register.
void reset_values_for_harness();
#endif
std::size_t stack_depth();

// print_value of every value from the top down; the stack is unchanged.
void stack_print_all(int32_t base);

// --- Registers (r is the name byte, 0 to 255) ---------------------------------

// Each register command is one call. Its failure leaves everything as it
// was, after the message: "stack empty" for an empty main stack, "register
// ... is empty" for an empty r, "stack register ... is empty" for L.

// The message of a register command whose register is empty.
void report_register_empty(unsigned char r);

// "s": the top of the main stack, popped, replaces the top of register r's
// stack (the old top is released), or becomes its only entry.
// Makes v the top of register r, replacing the top it had (an empty
// register takes it as its first value).
inline void register_set_top(unsigned char r, value &&v) {
  value_stack &reg = registers[r];
  if (reg.empty()) {
    push_value(&reg, std::move(v));
  } else {
    reg.back() = std::move(v);
  }
}

inline void register_store(unsigned char r) {
  if (main_stack.empty()) {
    report_stack_empty();
    return;
  }
  register_set_top(r, std::move(main_stack.back()));
  main_stack.pop_back();
}

// "l": pushes a second reference to the top of register r.
inline void register_load(unsigned char r) {
  const value_stack &reg = registers[r];
  if (reg.empty()) {
    report_register_empty(r);
    return;
  }
  stack_push(copy_value(reg.back()));
}

// "S": the top of the main stack, popped, goes on top of register r's stack.
void register_push_from_stack(unsigned char r);

// "L": the top of register r's stack, popped, goes on top of the main stack.
void register_pop_to_stack(unsigned char r);

// Stores a second reference to the string on top of register r in *out, for
// running it. Returns false, after the message, when r is empty ("register
// ... is empty") or a number is on top ("eval called with non-string
// argument").
[[nodiscard]] bool register_string(unsigned char r, string_ref *out);

// --- Two-operand helpers --------------------------------------------------------

// One of the six arithmetic operations: *result := a op b; 0 on success, 1
// after its own message on failure.
using arithmetic_op = int (*)(const number::arbnum &a, const number::arbnum &b, int32_t scale,
                              number::arbnum *result);

// Writes why the top two values are not two numbers: "stack empty" for
// fewer than two values, else "non-numeric value". Returns false.
bool report_top_two_refused();

// True when the top two values are numbers; else false, after the message.
inline bool top_two_are_numbers() {
  std::size_t n = main_stack.size();
  if (n < 2 || main_stack[n - 1].kind != KIND_NUMBER || main_stack[n - 2].kind != KIND_NUMBER) {
    return report_top_two_refused();
  }
  return true;
}

// Replaces the top two values a (below) and b (top) by op(a, b). With fewer
// than two values, a string among them, or a failing op, the stack stays as
// it was (after the message).
inline void apply_arithmetic(arithmetic_op op, int32_t scale) {
  if (!top_two_are_numbers()) return;
  std::size_t n = main_stack.size();
  number::arbnum result;
  // The operands stay in place while op runs, so a failure leaves the stack
  // exactly as it was.
  if (op(main_stack[n - 2].number, main_stack[n - 1].number, scale, &result) != 0) return;
  main_stack[n - 2].number = std::move(result);  // a number already: only its record changes
  main_stack.pop_back();
}

// Pops the top value b and the one under it a, and stores the sign of the
// comparison of b with a in *sign. Returns false, after the message and
// without popping, when there are fewer than two values or one is a string.
[[nodiscard]] bool compare_top_two(int *sign);

// --- Services -------------------------------------------------------------------

// New memory of size bytes, to be freed with std::free; never null: a failed
// allocation ends the program through out_of_memory (declared by the number
// library, defined here: "out of memory" and exit status 1).
void *must_alloc(std::size_t size);

// Ends pilk with exit status 1 and "pilk: cannot write standard output" on
// standard error once a write to standard output has failed (a closed pipe,
// a full disk): nothing reads what it would go on printing.
void stop_if_output_failed();

// Ends pilk after flushing standard output: exit status 0, or as
// stop_if_output_failed when the output did not all arrive.
[[noreturn]] void exit_flushed();

// Writes byte r as a register name ('a' (0141) for a printable byte, 012 for
// others) to stream, then suffix.
void print_register_name(std::FILE *stream, int r, const char *suffix);

}  // namespace pilk
