#pragma once
// Storage of a running program: the function, variable and array tables with
// their names, the instances that give dynamic scope, the sparse array
// trees, the evaluation and return stacks, and the settings ibase, obase and
// scale.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "number/number.h"

namespace vorn::engine {

constexpr int32_t TABLE_STEP = 32;         // the tables start with and grow by this many entries
constexpr int32_t CODE_MAX = 16384;        // bytes of code per function
constexpr int32_t LABEL_GROUP_SIZE = 64;   // labels per label_group
constexpr int32_t LABEL_MAX = 65535;       // the largest label number
constexpr int32_t LABEL_UNDEFINED = -1;    // the address of a label never defined
constexpr int32_t SUBSCRIPT_MAX = 65535;   // the largest array index
constexpr int32_t SETTING_MAX = 2147483647;

// Fixed variable numbers.
constexpr int32_t VAR_IBASE = 0;
constexpr int32_t VAR_OBASE = 1;
constexpr int32_t VAR_SCALE = 2;
constexpr int32_t VAR_LAST = 3;

// Parameters or autos of a function, the last of the source first. A
// positive entry is a simple variable's number, a negative entry the negated
// number of an array.
using name_list = std::vector<int32_t>;

// 64 label addresses; label n of a function is entry n % 64 of its group n / 64.
struct label_group {
  std::array<int32_t, LABEL_GROUP_SIZE> addresses;  // LABEL_UNDEFINED where none
};

// A decimal constant of a function's code, converted once: the number and
// the address just after it (0 while not converted).
struct cached_constant {
  number::arbnum value;
  int32_t end = 0;
};

// A function, or the main program (number 0).
struct function_record {
  bool defined = false;             // set when a whole definition has loaded
  std::vector<unsigned char> code;  // the stored code, at most CODE_MAX bytes
  std::vector<label_group> labels;  // groups 0 up to the highest label's group
  name_list params;
  name_list autos;
  std::vector<cached_constant> constants;  // by the address of the digits, while code stays
};

// The three settings, kept as machine integers outside the variable table.
struct settings_record {
  int32_t ibase = 10;  // 2 to 16
  int32_t obase = 10;  // 2 to SETTING_MAX
  int32_t scale = 0;   // 0 to SETTING_MAX
};

// One number on the evaluation stack. array_number is the number a K
// constant's digits give when read in decimal, or -1: an array argument
// binds the array it names whatever ibase was when its K ran.
struct eval_entry {
  number::arbnum value;
  int32_t array_number = -1;
};

// The tables, indexed by number. The size of each names vector is its
// table's capacity (a multiple of TABLE_STEP); the front's lookup_name grows
// a table when the number it hands out reaches that size and then writes the
// name into the vector. function_names[0] is "(main)".
extern std::vector<function_record> functions;  // filled by the loader
extern std::vector<std::string> function_names;
extern std::vector<std::string> variable_names;
extern std::vector<std::string> array_names;

extern settings_record settings;           // written by var_store and the step operations
extern std::vector<eval_entry> eval_stack;  // back() is the top; emptied after every run

// Creates the three tables with TABLE_STEP entries, names function 0
// "(main)", empties both stacks, sets the settings to 10, 10 and 0 and makes
// the number constants. Call once at start-up, before reset_main.
void storage_init();

// Add TABLE_STEP entries to a table (record and name); existing entries and
// names keep their numbers.
void grow_function_table();
void grow_variable_table();
void grow_array_table();

// Empties function f: undefined, no code, no labels, no parameters or autos.
void reset_function(int32_t f);

// Grow a table until number n is inside it; the loader calls these for the
// numbers in the code it stores, so that stored code never names an entry
// outside the tables.
void fit_function_table(int32_t n);
void fit_variable_table(int32_t n);
void fit_array_table(int32_t n);

// --- For the executor ---------------------------------------------------------

// The instances of each variable, the innermost last. A variable without
// instance was never assigned and reads as 0.
extern std::vector<std::vector<number::arbnum>> variables;

// Reports "Stack error." through runtime_error.
void report_stack_error();
// The settings' side of the variable operations, v being VAR_IBASE,
// VAR_OBASE or VAR_SCALE.
void setting_load(int32_t v);
void setting_store(int32_t v, const number::arbnum &n);
void setting_increment(int32_t v);
void setting_decrement(int32_t v);

// The stack and variable operations below run on every instruction of a
// loop, so they are inline here rather than calls into another unit.

// Pushes a handle (the stack takes over its reference).
inline void eval_push(number::arbnum value) {
  eval_stack.push_back(eval_entry{.value = std::move(value)});
}
// Pushes value as a number of scale 0.
void eval_push_int(int32_t value);
// Removes and releases the top; nothing when the stack is empty.
inline void eval_pop() {
  if (!eval_stack.empty()) eval_stack.pop_back();
}
// True when the stack holds at least n numbers; otherwise reports
// "Stack error." through runtime_error and gives false.
[[nodiscard]] inline bool eval_require(int n) {
  if (eval_stack.size() >= static_cast<size_t>(n)) return true;
  report_stack_error();
  return false;
}

// Reports, through runtime_error, format with its one %s replaced by name.
void report_named(const char *format, const std::string &name);

// The innermost instance of variable v (v above VAR_SCALE), made reading 0
// when there is none.
inline number::arbnum *var_slot(int32_t v) {
  std::vector<number::arbnum> &chain = variables[v];
  if (chain.empty()) chain.push_back(number::num_copy(number::num_zero));
  return &chain.back();
}

// The simple variable operations; v is a variable number. var_store assigns
// the top, which stays ("Stack error." on an empty stack), and keeps the
// settings in range with the warnings of each. The steps warn at a
// setting's limit. Loading never makes an instance.
// The value of variable v (v above VAR_SCALE).
inline const number::arbnum &var_value(int32_t v) {
  const std::vector<number::arbnum> &chain = variables[v];
  return chain.empty() ? number::num_zero : chain.back();
}

inline void var_load(int32_t v) {
  if (v <= VAR_SCALE) return setting_load(v);
  eval_push(number::num_copy(var_value(v)));
}

inline void var_store(int32_t v) {
  if (!eval_require(1)) return;
  const number::arbnum &top = eval_stack.back().value;
  if (v <= VAR_SCALE) return setting_store(v, top);
  *var_slot(v) = number::num_copy(top);
}

inline void var_increment(int32_t v) {
  if (v <= VAR_SCALE) return setting_increment(v);
  number::arbnum *slot = var_slot(v);
  number::num_add(*slot, number::num_one, slot);
}

inline void var_decrement(int32_t v) {
  if (v <= VAR_SCALE) return setting_decrement(v);
  number::arbnum *slot = var_slot(v);
  number::num_sub(*slot, number::num_one, slot);
}

// The array element operations for array a; each reports "Stack error." or
// "Array %s subscript out of bounds." and then changes nothing.
void element_load(int32_t a);       // subscript -> element
void element_store(int32_t a);      // subscript value -> value
void element_increment(int32_t a);  // subscript ->
void element_decrement(int32_t a);  // subscript ->

// Binds the arguments on the stack to the parameters of function f, reading
// the call's kind characters through next_byte (the executor's
// next_code_byte) up to the ":". Returns false, after the reports, on any
// mismatch; then it has removed every instance it pushed, so the caller's
// instances are untouched.
[[nodiscard]] bool bind_arguments(int32_t f, unsigned char (*next_byte)());

// Pushes a fresh instance for each entry of list, in list order: a variable
// reading 0 or an empty array.
void instance_push_list(const name_list &list);
// Removes the innermost instance of each entry of list, in list order.
void instance_pop_list(const name_list &list);

}  // namespace vorn::engine
