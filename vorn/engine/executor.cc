// The executor: the instruction loop over stored code, constant conversion,
// calls and returns through the return stack, printing and the interrupt
// handling of interactive mode. Calls never recurse natively: a vorn call
// pushes a frame and the loop goes on in the callee, so recursion depth is
// bounded by memory only.

#include "vorn/engine/executor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "number/number.h"
#include "vorn/console/input.h"
#include "vorn/console/output.h"
#include "vorn/engine/code.h"
#include "vorn/engine/storage.h"

namespace vorn::engine {

using namespace number;

code_position position;
bool stop_flag = false;
volatile std::sig_atomic_t interrupt_signal_flag = 0;

namespace {

// One active call: where the caller goes on, and the ibase its callee's
// constants use.
struct call_frame {
  int32_t function;
  int32_t address;  // just after the call's ":"
  int32_t ibase;    // ibase when the call was made
};

std::vector<call_frame> return_stack;  // back() is the running call
const unsigned char *code_bytes = nullptr;  // the running function's code
int32_t code_size = 0;
const std::vector<label_group> *code_labels = nullptr;  // the running function's labels
std::vector<cached_constant> *code_constants = nullptr;  // and its converted constants
bool interactive_flag = false;
bool interrupted_flag = false;  // an interrupt ended the current run
struct sigaction saved_interrupt_action;

// Gives a digit value 0 to 15, or a mark: "." the point, "+" and "-" signs,
// " " white space, any other value above 15 the end of the number.
using digit_source = int (*)();
constexpr int MARK_SPACE = ' ';

void on_interrupt(int) {
  interrupt_signal_flag = 1;
}

void enter_position(int32_t f, int32_t address) {
  position = code_position{.function = f, .address = address};
  const std::vector<unsigned char> &code = functions[f].code;
  code_bytes = code.data();
  code_size = static_cast<int32_t>(code.size());
  code_labels = &functions[f].labels;
  code_constants = &functions[f].constants;
}

void flush_if_interactive() {
  if (interactive_flag) std::fflush(stdout);
}

int32_t name_operand() {
  int32_t b = next_code_byte();
  if (b < 128) return b;
  return (b - 128) * 256 + next_code_byte();
}

// The name operand stored at address at without reading it: its number,
// or -1 when the code ends inside it; *after := the address past it.
int32_t name_at(int32_t at, int32_t *after) {
  if (at >= code_size) return -1;
  int32_t b = code_bytes[at];
  if (b < 128) {
    *after = at + 1;
    return b;
  }
  if (at + 1 >= code_size) return -1;
  *after = at + 2;
  return (b - 128) * 256 + code_bytes[at + 1];
}

int32_t label_operand() {
  int32_t low = next_code_byte();
  return low + 256 * next_code_byte();
}

void jump_to(int32_t label) {
  const std::vector<label_group> &labels = *code_labels;
  size_t group = static_cast<size_t>(label / LABEL_GROUP_SIZE);
  int32_t address = LABEL_UNDEFINED;
  if (group < labels.size()) address = labels[group].addresses[label % LABEL_GROUP_SIZE];
  if (address == LABEL_UNDEFINED) {
    char message[64];
    std::snprintf(message, sizeof message, "Jump to undefined label %d.", label);
    runtime_error(message);
    return;
  }
  position.address = address;
}

const arbnum &stack_top() {
  return eval_stack.back().value;
}

const arbnum &stack_below_top() {
  return eval_stack[eval_stack.size() - 2].value;
}

void replace_top(arbnum value) {
  eval_entry &top = eval_stack.back();
  top.value = std::move(value);
  top.array_number = -1;
}

void replace_with_truth(bool truth) {
  replace_top(num_copy(truth ? num_one : num_zero));
}

// --- Arithmetic ----------------------------------------------------------------

// A two-operand operation: *result from a and b, or a non-zero status, after
// its report, when both operands are to stay.
using binary_op = int (*)(const arbnum &a, const arbnum &b, arbnum *result);

int op_add(const arbnum &a, const arbnum &b, arbnum *result) {
  num_add(a, b, result);
  return 0;
}

int op_subtract(const arbnum &a, const arbnum &b, arbnum *result) {
  num_sub(a, b, result);
  return 0;
}

int op_multiply(const arbnum &a, const arbnum &b, arbnum *result) {
  num_multiply(a, b, result, settings.scale);
  return 0;
}

int op_divide(const arbnum &a, const arbnum &b, arbnum *result) {
  if (num_divide(a, b, result, settings.scale) == 0) return 0;
  runtime_error("Divide by zero");
  return -1;
}

int op_modulo(const arbnum &a, const arbnum &b, arbnum *result) {
  if (num_is_zero(b) || num_modulo(a, b, result, settings.scale) != 0) {
    runtime_error("Modulo by zero");
    return -1;
  }
  return 0;
}

// A zero base with a negative exponent leaves the result at zero, reported.
int op_power(const arbnum &a, const arbnum &b, arbnum *result) {
  num_init(result);
  num_raise(a, b, result, settings.scale);
  if (num_is_zero(a) && num_is_neg(b)) runtime_error("divide by zero");
  return 0;
}

void apply_binary(binary_op op) {
  if (!eval_require(2)) return;
  arbnum result;
  if (op(stack_below_top(), stack_top(), &result) != 0) return;
  eval_stack.pop_back();
  replace_top(std::move(result));
}

bool comparison_truth(unsigned char letter, int order) {
  switch (letter) {
    case CODE_EQUAL: return order == 0;
    case CODE_NOT_EQUAL: return order != 0;
    case CODE_LESS: return order < 0;
    case CODE_LESS_EQUAL: return order <= 0;
    case CODE_GREATER: return order > 0;
    default: return order >= 0;  // CODE_GREATER_EQUAL
  }
}

bool is_comparison(unsigned char letter) {
  switch (letter) {
    case CODE_EQUAL:
    case CODE_NOT_EQUAL:
    case CODE_LESS:
    case CODE_LESS_EQUAL:
    case CODE_GREATER:
    case CODE_GREATER_EQUAL: return true;
    default: return false;
  }
}

bool is_branch_at(int32_t at) {
  return at < code_size && (code_bytes[at] == CODE_BRANCH_TRUE || code_bytes[at] == CODE_BRANCH_FALSE);
}

// The branch at the position, its truth value already known: reads the
// label and jumps when truth is what the branch jumps on.
void branch_on(bool truth) {
  bool when_true = code_bytes[position.address++] == CODE_BRANCH_TRUE;
  int32_t label = label_operand();
  if (truth == when_true) jump_to(label);
}

// Pops the top and jumps when its being zero is when_zero.
void branch(bool when_zero) {
  if (!eval_require(1)) return;
  bool zero = num_is_zero(stack_top());
  eval_stack.pop_back();
  int32_t label = label_operand();
  if (zero == when_zero) jump_to(label);
}

// A comparison followed by a branch, as in every loop condition, jumps on
// its truth at once: the branch would pop the truth value the comparison
// pushed, and nothing between the two can fail or look at the stack.
void apply_comparison(unsigned char letter) {
  if (!eval_require(2)) return;
  bool truth = comparison_truth(letter, num_compare(stack_below_top(), stack_top()));
  if (is_branch_at(position.address)) {
#ifdef HARNESS_BUILD
    harness_step();  // the branch's own step
#endif
    eval_stack.pop_back();
    eval_stack.pop_back();
    return branch_on(truth);
  }
  eval_stack.pop_back();
  replace_with_truth(truth);
}

void apply_logic(bool need_both) {
  if (!eval_require(2)) return;
  bool a = !num_is_zero(stack_below_top());
  bool b = !num_is_zero(stack_top());
  eval_stack.pop_back();
  replace_with_truth(need_both ? a && b : a || b);
}

void negate_top() {
  if (!eval_require(1)) return;
  arbnum result;
  num_sub(num_zero, stack_top(), &result);
  replace_top(std::move(result));
}

void test_top() {
  if (eval_require(1)) replace_with_truth(num_is_zero(stack_top()));
}

void duplicate_top() {
  if (eval_require(1)) eval_push(num_copy(stack_top()));
}

void exchange_top() {
  if (eval_require(2)) std::swap(eval_stack.back(), eval_stack[eval_stack.size() - 2]);
}

// A step as a statement (v++ or v-- on its own, as in every for loop) is
// stored as load, step, pop of the same variable: that leaves the stack as
// it was, so it runs as the step alone. operand is the address of the
// load's name, which has been read.
bool step_statement(int32_t v, int32_t operand) {
  int32_t width = position.address - operand;
  int32_t step = position.address;
  int32_t pop = step + 1 + width;
  if (pop >= code_size || code_bytes[pop] != CODE_POP ||
      (code_bytes[step] != CODE_INCREMENT && code_bytes[step] != CODE_DECREMENT) ||
      code_bytes[step + 1] != code_bytes[operand] ||
      (width == 2 && code_bytes[step + 2] != code_bytes[operand + 1])) {
    return false;
  }
#ifdef HARNESS_BUILD
  harness_step();  // the step's and the pop's own steps
  harness_step();
#endif
  position.address = pop + 1;
  if (code_bytes[step] == CODE_INCREMENT) {
    var_increment(v);
  } else {
    var_decrement(v);
  }
  return true;
}

// The variable that a store and a pop at the position assign (an
// assignment as a statement), or -1 when none does or it is a setting; if
// there is one the position moves past them.
int32_t store_statement_target() {
  int32_t at = position.address, pop = 0;
  if (at >= code_size || code_bytes[at] != CODE_STORE) return -1;
  int32_t c = name_at(at + 1, &pop);
  if (c <= VAR_SCALE || pop >= code_size || code_bytes[pop] != CODE_POP) return -1;
#ifdef HARNESS_BUILD
  harness_step();  // the store's and the pop's own steps
  harness_step();
#endif
  position.address = pop + 1;
  return c;
}

// *result := x op y for one of the operations that operation_on_variables
// runs; y is not zero for the quotient and the remainder.
void operate(unsigned char op, const arbnum &x, const arbnum &y, arbnum *result) {
  switch (op) {
    case CODE_ADD: return num_add(x, y, result);
    case CODE_SUBTRACT: return num_sub(x, y, result);
    case CODE_MULTIPLY: return num_multiply(x, y, result, settings.scale);
    case CODE_DIVIDE: static_cast<void>(num_divide(x, y, result, settings.scale)); return;
    default: static_cast<void>(num_modulo(x, y, result, settings.scale)); return;  // CODE_MODULO
  }
}

// Two loads and then "+", "-", "*", "/" or "%" (as s + i): the operation
// reads the two variables' values where they are instead of pushing and
// popping them. It runs only when it cannot fail (no zero divisor), so
// nothing else can tell the difference. Followed by a statement's store of
// a variable c and its pop (c = a * b, s += i), the result goes straight to
// c, whose record the operation may then reuse when c holds it alone.
bool operation_on_variables(int32_t a) {
  int32_t op_at = 0;
  if (position.address >= code_size || code_bytes[position.address] != CODE_LOAD) return false;
  int32_t b = name_at(position.address + 1, &op_at);
  if (b <= VAR_SCALE || op_at >= code_size) return false;
  unsigned char op = code_bytes[op_at];
  if (op != CODE_ADD && op != CODE_SUBTRACT && op != CODE_MULTIPLY && op != CODE_DIVIDE && op != CODE_MODULO) {
    return false;
  }
  if ((op == CODE_DIVIDE || op == CODE_MODULO) && num_is_zero(var_value(b))) return false;
#ifdef HARNESS_BUILD
  harness_step();  // the second load's and the operation's own steps
  harness_step();
#endif
  position.address = op_at + 1;
  int32_t c = store_statement_target();
  // A sum or a difference may be written over its first operand's record;
  // the other operations get a record of their own when c is an operand.
  if (c >= 0 && c != b && (c != a || op == CODE_ADD || op == CODE_SUBTRACT)) {
    arbnum *slot = var_slot(c);  // before a's value: it may make c's instance
    operate(op, var_value(a), var_value(b), slot);
    return true;
  }
  arbnum result;
  operate(op, var_value(a), var_value(b), &result);
  if (c >= 0) {
    *var_slot(c) = std::move(result);
  } else {
    eval_push(std::move(result));
  }
  return true;
}

// The base the running code's constants are read in.
int32_t constant_base() {
  return position.function == 0 ? settings.ibase : return_stack.back().ibase;
}

// The converted decimal constant whose digits start at address start, or
// null when it has not run yet or constants are not read in base ten. A
// table by address rather than a map: the lookup runs on every turn of a
// loop, and code is at most CODE_MAX bytes.
const cached_constant *cached_decimal_constant(int32_t start) {
  const std::vector<cached_constant> &cache = *code_constants;
  if (constant_base() != 10 || static_cast<size_t>(start) >= cache.size() || cache[start].end == 0) return nullptr;
  return &cache[start];
}

// A load, then a load or a converted constant, a comparison and a branch
// (i <= n as a loop's condition): the comparison reads both values where
// they are and the branch jumps on its truth, with nothing pushed.
bool comparison_on_variable(int32_t a) {
  int32_t at = position.address, after = 0;
  if (at >= code_size) return false;
  const arbnum *right = nullptr;
  if (code_bytes[at] == CODE_LOAD) {
    int32_t b = name_at(at + 1, &after);
    if (b <= VAR_SCALE) return false;
    right = &var_value(b);
  } else if (const cached_constant *k = code_bytes[at] == CODE_CONSTANT ? cached_decimal_constant(at + 1) : nullptr) {
    right = &k->value;
    after = k->end;
  } else {
    return false;
  }
  if (after >= code_size || !is_comparison(code_bytes[after]) || !is_branch_at(after + 1)) return false;
#ifdef HARNESS_BUILD
  harness_step();  // the second operand's, the comparison's and the branch's own steps
  harness_step();
  harness_step();
#endif
  bool truth = comparison_truth(code_bytes[after], num_compare(var_value(a), *right));
  position.address = after + 1;
  branch_on(truth);
  return true;
}

void load_variable() {
  int32_t operand = position.address;
  int32_t v = name_operand();
  if (v > VAR_SCALE &&
      (step_statement(v, operand) || operation_on_variables(v) || comparison_on_variable(v))) {
    return;
  }
  var_load(v);
}

// An assignment statement stores its value and then pops it: the handle
// moves into the variable in place of a second reference made and dropped.
void store_variable() {
  int32_t v = name_operand();
  int32_t next = position.address;
  if (v > VAR_SCALE && next < code_size && code_bytes[next] == CODE_POP && !eval_stack.empty()) {
#ifdef HARNESS_BUILD
    harness_step();  // the pop's own step
#endif
    position.address = next + 1;
    *var_slot(v) = std::move(eval_stack.back().value);
    eval_stack.pop_back();
    return;
  }
  var_store(v);
}

// --- Constants and read ----------------------------------------------------------

int code_digit_source() {
  return next_code_byte();
}

int next_input_char() {
  int c = console::input_char();
  // The run's interrupt handler does not restart reads, so the interrupt key
  // ends a waiting read() as the end of input does.
  return c < 0 ? EOF : c;
}

int input_char() {
  int c = next_input_char();
  while (c == '\\') {
    c = next_input_char();
    if (c != '\n') return c;  // the backslash stands for the next character
    c = next_input_char();     // a continued line
  }
  return c;
}

// End of input is the end of a number, so read() never waits at the end.
int input_digit_source() {
  int c = input_char();
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c == '.' || c == '+' || c == '-') return c;
  if (c == EOF) return CODE_END;
  if (c <= ' ' || c > 127) return MARK_SPACE;
  return CODE_END;
}

// The digits of the number being converted, kept between conversions so
// that a constant costs no allocation beyond its number.
std::vector<unsigned char> integer_digits;
std::vector<unsigned char> fraction_digits;

// Reads a number in base 2 to 16 from source and pushes it: an optional
// sign, integer digits, then fraction digits kept to as many decimal places
// as they have digits (value := value * base + digit per integer digit, plus
// the fraction F / base^k cut at k places). A digit not below the base counts
// as base - 1, except a lone integer digit, which keeps its value. Returns
// the mark that ended the number, which has been consumed.
int convert_constant(digit_source source, int32_t base) {
  int c = source();
  while (c == MARK_SPACE) c = source();
  bool negative = c == '-';
  if (c == '+' || c == '-') c = source();
  integer_digits.clear();
  fraction_digits.clear();
  for (; c < 16; c = source()) integer_digits.push_back(static_cast<unsigned char>(c));
  if (c == CODE_POINT) {
    for (c = source(); c < 16; c = source()) {
      fraction_digits.push_back(static_cast<unsigned char>(std::min(c, base - 1)));
    }
  }
  int lone_digit = -1;
  if (integer_digits.size() == 1 && integer_digits[0] >= base) {
    lone_digit = integer_digits[0];
    integer_digits.clear();
  }
  for (unsigned char &d : integer_digits) d = static_cast<unsigned char>(std::min<int>(d, base - 1));
  arbnum value = num_from_digits(integer_digits.data(), static_cast<int32_t>(integer_digits.size()),
                                 fraction_digits.data(), static_cast<int32_t>(fraction_digits.size()),
                                 base);
  if (lone_digit >= 0) {
    arbnum whole, sum;
    num_from_int(&whole, lone_digit);
    num_add(whole, value, &sum);
    value = std::move(sum);
  }
  if (negative) {
    arbnum negated;
    num_sub(num_zero, value, &negated);
    value = std::move(negated);
  }
  eval_push(std::move(value));
  return c;
}

// The stored constant at the position read as a decimal integer of at most
// 32767, or -1: what an array argument names whatever the input base.
int32_t constant_as_array_number() {
  int32_t value = 0;
  int32_t a = position.address;
  for (; a < code_size && code_bytes[a] != CODE_END; ++a) {
    if (code_bytes[a] > 9 || value > 3276) return -1;
    value = value * 10 + code_bytes[a];
  }
  return a > position.address && value <= 32767 ? value : -1;
}

// Pushes the stored constant at the position in base ten: its digit bytes
// are copied, a digit above 9 counting as 9, except a lone digit, which
// keeps its value. The position moves past the ":".
// A constant of the running code is converted the first time it runs; code
// stays as it is until its function is reset, which drops the cache too.
void convert_decimal_constant() {
  std::vector<cached_constant> &cache = *code_constants;
  int32_t start = position.address;
  if (const cached_constant *k = cached_decimal_constant(start)) {
    position.address = k->end;
    return eval_push(num_copy(k->value));
  }
  int32_t a = start;
  while (a < code_size && code_bytes[a] != CODE_POINT && code_bytes[a] != CODE_END) ++a;
  int32_t integer_count = a - start;
  int32_t fraction_start = a + 1;
  if (a < code_size && code_bytes[a] == CODE_POINT) {
    for (++a; a < code_size && code_bytes[a] != CODE_END; ++a) {}
  }
  int32_t fraction_count = std::max(a - fraction_start, 0);
  position.address = a + 1;
  if (integer_count == 1 && fraction_count == 0 && code_bytes[start] <= 15) {
    return eval_push_int(code_bytes[start]);
  }
  // Digits above 9 in base 10 count as 9.
  std::size_t count = static_cast<std::size_t>(integer_count) + static_cast<std::size_t>(fraction_count);
  unsigned char small[64];
  std::vector<unsigned char> large(count > sizeof small ? count : 0);
  unsigned char *values = count > sizeof small ? large.data() : small;
  for (int32_t i = 0; i < integer_count; ++i) values[i] = std::min<unsigned char>(code_bytes[start + i], 9);
  for (int32_t i = 0; i < fraction_count; ++i) {
    values[integer_count + i] = std::min<unsigned char>(code_bytes[fraction_start + i], 9);
  }
  arbnum n = num_from_digits(values, integer_count, values + integer_count, fraction_count, 10);
  if (cache.size() < static_cast<size_t>(code_size)) cache.resize(static_cast<size_t>(code_size));
  cache[start] = cached_constant{.value = num_copy(n), .end = position.address};
  eval_push(std::move(n));
}

void execute_constant() {
  int32_t base = constant_base();
  if (base == 10) return convert_decimal_constant();
  int32_t array_number = constant_as_array_number();
  // A constant broken off by a stray mark is skipped to its ":".
  for (int end = convert_constant(code_digit_source, base); end != CODE_END;) {
    end = next_code_byte();
  }
  eval_stack.back().array_number = array_number;
}

// --- Built-in functions and output ------------------------------------------------

// Digits of a number: a lone integer 0 does not count when there are fraction
// digits, so 0.00123 has 5.
int32_t number_length(const arbnum &n) {
  if (n->length == 1 && num_digit(n, 0) == 0 && n->scale > 0) return n->scale;
  return n->length + n->scale;
}

void execute_builtin(unsigned char which) {
  if (which == BUILTIN_READ) {
    convert_constant(input_digit_source, settings.ibase);
    return;
  }
  if (which != BUILTIN_LENGTH && which != BUILTIN_SCALE && which != BUILTIN_SQRT) return;
  if (!eval_require(1)) return;
  eval_entry &top = eval_stack.back();
  top.array_number = -1;
  switch (which) {
    case BUILTIN_LENGTH: return num_from_int(&top.value, number_length(top.value));
    case BUILTIN_SCALE: return num_from_int(&top.value, top.value->scale);
    default:  // BUILTIN_SQRT
      if (num_sqrt(&top.value, settings.scale) == 0) {
        runtime_error("Square root of a negative number");
      }
  }
}

void execute_print(bool newline) {
  if (!eval_require(1)) return;
  num_out(stack_top(), settings.obase, console::vorn_out_char);
  if (newline) console::vorn_out_char('\n');
  var_store(VAR_LAST);
  flush_if_interactive();
}

// The character an escape letter stands for, or -1 for none.
int escape_char(unsigned char letter) {
  switch (letter) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'q': return '"';
    case 'r': return '\r';
    case 't': return '\t';
    case '\\': return '\\';
    default: return -1;
  }
}

// Writes the stored string at the position up to its closing quote.
void write_string(bool escapes) {
  while (position.address < code_size) {
    unsigned char c = code_bytes[position.address++];
    if (c == CODE_QUOTE) break;
    if (escapes && c == '\\') {
      if (position.address == code_size) break;
      c = code_bytes[position.address++];
      if (c == CODE_QUOTE) break;
      int translated = escape_char(c);
      if (translated >= 0) console::vorn_out_char(translated);
      continue;
    }
    console::vorn_out_char(c);
  }
  flush_if_interactive();
}

// --- Calls ---------------------------------------------------------------------

void execute_call() {
  int32_t f = name_operand();
  const function_record &callee = functions[f];
  if (!callee.defined) {
    report_named("Function %s not defined.", function_names[f]);
    return;
  }
  if (!bind_arguments(f, next_code_byte)) return;
  instance_push_list(callee.autos);
  return_stack.push_back(
      call_frame{.function = position.function, .address = position.address, .ibase = settings.ibase});
  enter_position(f, 0);
}

// Removes the running call's autos and parameters and goes on in its caller.
void leave_function() {
  const function_record &current = functions[position.function];
  instance_pop_list(current.autos);
  instance_pop_list(current.params);
  call_frame frame = return_stack.back();
  return_stack.pop_back();
  enter_position(frame.function, frame.address);
}

void execute_return() {
  if (position.function == 0) {
    runtime_error("Return from main program.");
    return;
  }
  leave_function();
}

void report_bad_instruction(unsigned char byte) {
  char message[32];
  std::snprintf(message, sizeof message, "bad instruction: inst=%c", byte);
  runtime_error(message);
}

void execute_instruction(unsigned char letter) {
  switch (letter) {
    case CODE_ZERO: return eval_push(num_copy(num_zero));
    case CODE_ONE: return eval_push(num_copy(num_one));
    case CODE_CONSTANT: return execute_constant();
    case CODE_LOAD: return load_variable();
    case CODE_STORE: return store_variable();
    case CODE_INCREMENT: return var_increment(name_operand());
    case CODE_DECREMENT: return var_decrement(name_operand());
    case CODE_ELEMENT_LOAD: return element_load(name_operand());
    case CODE_ELEMENT_STORE: return element_store(name_operand());
    case CODE_ELEMENT_INCREMENT: return element_increment(name_operand());
    case CODE_ELEMENT_DECREMENT: return element_decrement(name_operand());
    case CODE_POP: return eval_pop();
    case CODE_DUPLICATE: return duplicate_top();
    case CODE_EXCHANGE: return exchange_top();
    case CODE_NEGATE: return negate_top();
    case CODE_ADD: return apply_binary(op_add);
    case CODE_SUBTRACT: return apply_binary(op_subtract);
    case CODE_MULTIPLY: return apply_binary(op_multiply);
    case CODE_DIVIDE: return apply_binary(op_divide);
    case CODE_MODULO: return apply_binary(op_modulo);
    case CODE_POWER: return apply_binary(op_power);
    case CODE_EQUAL:
    case CODE_NOT_EQUAL:
    case CODE_LESS:
    case CODE_LESS_EQUAL:
    case CODE_GREATER:
    case CODE_GREATER_EQUAL: return apply_comparison(letter);
    case CODE_AND: return apply_logic(true);
    case CODE_OR: return apply_logic(false);
    case CODE_NOT:
    case CODE_TEST: return test_top();
    case CODE_JUMP: return jump_to(label_operand());
    case CODE_BRANCH_TRUE: return branch(false);
    case CODE_BRANCH_FALSE: return branch(true);
    case CODE_CALL: return execute_call();
    case CODE_RETURN: return execute_return();
    case CODE_PRINT: return execute_print(false);
    case CODE_WRITE: return execute_print(true);
    case CODE_STRING: return write_string(false);
    case CODE_ESCAPED_STRING: return write_string(true);
    case CODE_BUILTIN: return execute_builtin(next_code_byte());
    case CODE_HALT: console::exit_flushed();
    default: return report_bad_instruction(letter);
  }
}

void report_interrupt() {
  interrupt_signal_flag = 0;
  interrupted_flag = true;
  console::vorn_out_char('\n');
  runtime_error("interrupted execution");
}

void execute_code() {
  while (position.address < code_size && !stop_flag) {
    if (interrupt_signal_flag) return report_interrupt();
#ifdef HARNESS_BUILD
    harness_step();
#endif
    execute_instruction(code_bytes[position.address++]);  // in range: checked above
  }
}

void install_interrupt_handler() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &saved_interrupt_action);
}

}  // namespace

unsigned char next_code_byte() {
  int32_t a = position.address++;
  // Past the end every operand ends, so a cut-off constant or call stops.
  return a < code_size ? code_bytes[a] : static_cast<unsigned char>(CODE_END);
}

void executor_init(bool interactive) {
  interactive_flag = interactive;
}

void run_main() {
  enter_position(0, 0);
  stop_flag = false;
  if (interactive_flag) {
    interrupted_flag = false;
    interrupt_signal_flag = 0;
    install_interrupt_handler();
  }
  execute_code();
  while (!return_stack.empty()) leave_function();
  eval_stack.clear();
  if (interactive_flag) {
    sigaction(SIGINT, &saved_interrupt_action, nullptr);
    if (interrupted_flag) std::fputs("Interruption completed.\n", stdout);
    std::fflush(stdout);
  }
}

#ifdef HARNESS_BUILD
void reset_for_harness() {
  storage_init();
  return_stack.clear();
  position = code_position{};
  code_bytes = nullptr;
  code_size = 0;
  stop_flag = false;
  interrupt_signal_flag = 0;
  interrupted_flag = false;
  interactive_flag = false;
}
#endif

}  // namespace vorn::engine
