// Storage of a running program: the tables, the instances that give dynamic
// scope, the sparse array trees, the evaluation stack and the settings.

#include "vorn/engine/storage.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "vorn/engine/code.h"

namespace vorn::engine {

using namespace number;

std::vector<function_record> functions;
std::vector<std::string> function_names;
std::vector<std::string> variable_names;
std::vector<std::string> array_names;
settings_record settings;
std::vector<eval_entry> eval_stack;
std::vector<std::vector<arbnum>> variables;

namespace {

constexpr int NODE_SLOTS = 16;  // an array node splits on one hexadecimal digit

// A node of an array tree: at depth 1 a leaf of elements, above it links to
// children. An element never stored is an empty handle and reads as 0.
struct array_node {
  std::array<std::unique_ptr<array_node>, NODE_SLOTS> children;
  std::array<arbnum, NODE_SLOTS> elements;
};

struct array_tree {
  std::unique_ptr<array_node> root;
  int depth = 0;  // levels below and including the root; at most 4
};

// One scope's binding of an array. An owner holds its tree in own_tree; an
// array parameter shares the tree of the instance it was passed (never
// released through it, and alive as long as the parameter, since instances
// come and go in stack order).
struct array_instance {
  std::unique_ptr<array_tree> own_tree;
  array_tree *tree = nullptr;  // own_tree, the shared tree, or none
  bool by_reference = false;
};

// The instances of each array, the innermost last.
std::vector<std::vector<array_instance>> arrays;

// The parameters that the running bind_arguments has bound, to undo them.
name_list bound_params;

void report_number(const char *format, int32_t value) {
  char message[128];
  std::snprintf(message, sizeof message, format, value);
  runtime_warning(message);
}

// The candidate value for a setting from the number assigned; *too_large
// when the number is positive and either below one or beyond a machine
// integer. A negative number warns with its own message and gives low.
int32_t setting_candidate(const arbnum &n, const char *negative_warning, int32_t low,
                          bool *too_large) {
  *too_large = false;
  if (num_is_neg(n)) {
    runtime_warning(negative_warning);
    return low;
  }
  int32_t candidate = num_to_int(n);
  *too_large = candidate == 0 && !num_is_zero(n);
  return candidate;
}

void store_ibase(const arbnum &n) {
  bool too_large;
  int32_t candidate = setting_candidate(n, "negative ibase, set to 2", 2, &too_large);
  if (candidate < 2 && !too_large) {
    runtime_warning("ibase too small, set to 2");
    candidate = 2;
  } else if (candidate > 16 || too_large) {
    runtime_warning("ibase too large, set to 16");
    candidate = 16;
  }
  settings.ibase = candidate;
}

void store_obase(const arbnum &n) {
  bool too_large;
  int32_t candidate = setting_candidate(n, "negative obase, set to 2", 2, &too_large);
  if (candidate < 2 && !too_large) {
    runtime_warning("obase too small, set to 2");
    candidate = 2;
  } else if (too_large) {
    report_number("obase too large, set to %d", SETTING_MAX);
    candidate = SETTING_MAX;
  }
  settings.obase = candidate;
}

void store_scale(const arbnum &n) {
  bool too_large;
  int32_t candidate = setting_candidate(n, "negative scale, set to 0", 0, &too_large);
  if (too_large) {
    report_number("scale too large, set to %d", SETTING_MAX);
    candidate = SETTING_MAX;
  }
  settings.scale = candidate;
}

// Steps a setting by delta within [low, high], or warns at the edge.
void step_setting(int32_t *setting, int delta, int32_t low, int32_t high, const char *warning) {
  if ((delta > 0 && *setting < high) || (delta < 0 && *setting > low)) {
    *setting += delta;
  } else {
    runtime_warning(warning);
  }
}

void step_value(arbnum *value, int delta) {
  arbnum result;
  if (delta > 0) {
    num_add(*value, num_one, &result);
  } else {
    num_sub(*value, num_one, &result);
  }
  *value = std::move(result);
}

std::unique_ptr<array_node> new_node() {
  return std::make_unique<array_node>();
}

// Number of hexadecimal digits the index needs, at least one.
int index_digits(int32_t index) {
  int count = 1;
  while (index >= NODE_SLOTS) {
    index /= NODE_SLOTS;
    ++count;
  }
  return count;
}

array_instance *array_innermost(int32_t a) {
  std::vector<array_instance> &chain = arrays[a];
  if (chain.empty()) chain.emplace_back();
  return &chain.back();
}

// The slot of element index of a tree, made with every node on its path.
// The tree deepens by new roots whose first link is the old root, so every
// element keeps its index.
arbnum *tree_slot(array_tree *tree, int32_t index) {
  int digits = std::max(index_digits(index), tree->depth);
  while (tree->depth < digits) {
    std::unique_ptr<array_node> root = new_node();
    root->children[0] = std::move(tree->root);
    tree->root = std::move(root);
    ++tree->depth;
  }
  array_node *node = tree->root.get();
  for (int level = tree->depth; level > 1; --level) {
    int shift = 4 * (level - 1);
    std::unique_ptr<array_node> &child = node->children[(index >> shift) & 15];
    if (!child) child = new_node();
    node = child.get();
  }
  return &node->elements[index & 15];
}

arbnum *element_slot(int32_t a, int32_t index) {
  array_instance *instance = array_innermost(a);
  if (instance->tree == nullptr) {
    instance->own_tree = std::make_unique<array_tree>();
    instance->tree = instance->own_tree.get();
  }
  return tree_slot(instance->tree, index);
}

// Checks the subscript x for array a: its integer part in 0 to 65535, and
// not a positive number below one (which num_to_int also gives as 0).
bool subscript_of(int32_t a, const arbnum &x, int32_t *index) {
  int32_t i = num_to_int(x);
  if (i < 0 || i > SUBSCRIPT_MAX || (i == 0 && !num_is_zero(x))) {
    report_named("Array %s subscript out of bounds.", array_names[a]);
    return false;
  }
  *index = i;
  return true;
}

void element_step(int32_t a, int delta) {
  int32_t index;
  if (!eval_require(1) || !subscript_of(a, eval_stack.back().value, &index)) return;
  arbnum *slot = element_slot(a, index);
  eval_pop();
  if (!*slot) num_init(slot);
  step_value(slot, delta);
}

void instance_push(int32_t entry) {
  if (entry > 0) {
    variables[entry].push_back(num_copy(num_zero));
  } else {
    arrays[-entry].emplace_back();
  }
}

void instance_pop(int32_t entry) {
  if (entry > 0) {
    if (!variables[entry].empty()) variables[entry].pop_back();
  } else if (!arrays[-entry].empty()) {
    arrays[-entry].pop_back();  // an owner's tree goes with it
  }
}

void report_type_mismatch(int32_t p) {
  if (p < 0) {
    report_named("Parameter type mismatch parameter %s.", array_names[-p]);
  } else {
    report_named("Parameter type mismatch, parameter %s.", variable_names[p]);
  }
}

// Binds the value on top to variable parameter p.
void bind_value(int32_t p) {
  variables[p].push_back(std::move(eval_stack.back().value));
  eval_stack.pop_back();
}

// Binds the array named by the number on top to array parameter p (< 0),
// sharing its tree. The number is read in decimal whatever ibase was; a
// number that names no array is a mismatch.
bool bind_array(int32_t p) {
  const eval_entry &top = eval_stack.back();
  int32_t k = top.array_number >= 0 ? top.array_number : num_to_int(top.value);
  if (k < 1 || k >= static_cast<int32_t>(arrays.size())) {
    report_type_mismatch(p);
    eval_pop();
    return false;
  }
  element_slot(k, 0);  // array k has an instance and a tree
  instance_push(p);
  std::vector<array_instance> &source_chain = arrays[k];
  // When k is the parameter's own array, the source is the instance just hidden.
  const array_instance &source = source_chain[source_chain.size() - (k == -p ? 2 : 1)];
  array_instance &bound = arrays[-p].back();
  bound.tree = source.tree;
  bound.by_reference = true;
  eval_pop();
  return true;
}

// Binds the argument on top for one kind character to parameter p; a pairing
// of different kinds is reported and the argument dropped.
bool bind_one(unsigned char kind, int32_t p) {
  bool bound = false;
  if (kind == ARGUMENT_VALUE && p > 0) {
    bind_value(p);
    bound = true;
  } else if (kind == ARGUMENT_ARRAY && p < 0) {
    bound = bind_array(p);
  } else {
    report_type_mismatch(p);
    eval_pop();
  }
  if (bound) bound_params.push_back(p);
  return bound;
}

void unbind_params() {
  for (auto it = bound_params.rbegin(); it != bound_params.rend(); ++it) instance_pop(*it);
  bound_params.clear();
}

}  // namespace

void report_named(const char *format, const std::string &name) {
  std::string message(std::string_view(format).size() + name.size(), '\0');
  int length = std::snprintf(message.data(), message.size() + 1, format, name.c_str());
  message.resize(static_cast<size_t>(std::max(length, 0)));
  runtime_error(message.c_str());
}

void storage_init() {
  num_init_constants();
  functions.clear();
  functions.resize(TABLE_STEP);
  function_names.assign(TABLE_STEP, std::string());
  function_names[0] = "(main)";
  variables.clear();
  variables.resize(TABLE_STEP);
  variable_names.assign(TABLE_STEP, std::string());
  arrays.clear();
  arrays.resize(TABLE_STEP);
  array_names.assign(TABLE_STEP, std::string());
  eval_stack.clear();
  settings = settings_record{};
}

void grow_function_table() {
  functions.resize(functions.size() + TABLE_STEP);
  function_names.resize(functions.size());
}

void grow_variable_table() {
  variables.resize(variables.size() + TABLE_STEP);
  variable_names.resize(variables.size());
}

void grow_array_table() {
  arrays.resize(arrays.size() + TABLE_STEP);
  array_names.resize(arrays.size());
}

void reset_function(int32_t f) {
  function_record &record = functions[f];
  record.defined = false;
  record.code.clear();
  record.labels.clear();
  record.constants.clear();
  record.params.clear();
  record.autos.clear();
}

void report_stack_error() {
  runtime_error("Stack error.");
}

void eval_push_int(int32_t value) {
  arbnum n;
  num_from_int(&n, value);
  eval_push(std::move(n));
}

void setting_load(int32_t v) {
  switch (v) {
    case VAR_IBASE: return eval_push_int(settings.ibase);
    case VAR_OBASE: return eval_push_int(settings.obase);
    default: return eval_push_int(settings.scale);
  }
}

void setting_store(int32_t v, const arbnum &n) {
  switch (v) {
    case VAR_IBASE: return store_ibase(n);
    case VAR_OBASE: return store_obase(n);
    default: return store_scale(n);
  }
}

void setting_increment(int32_t v) {
  switch (v) {
    case VAR_IBASE: return step_setting(&settings.ibase, 1, 2, 16, "ibase too big in ++");
    case VAR_OBASE: return step_setting(&settings.obase, 1, 2, SETTING_MAX, "obase too big in ++");
    default: return step_setting(&settings.scale, 1, 0, SETTING_MAX, "Scale too big in ++");
  }
}

void setting_decrement(int32_t v) {
  switch (v) {
    case VAR_IBASE: return step_setting(&settings.ibase, -1, 2, 16, "ibase too small in --");
    case VAR_OBASE:
      return step_setting(&settings.obase, -1, 2, SETTING_MAX, "obase too small in --");
    default:
      return step_setting(&settings.scale, -1, 0, SETTING_MAX,
                          "scale can not be negative in -- ");
  }
}

void element_load(int32_t a) {
  int32_t index;
  if (!eval_require(1) || !subscript_of(a, eval_stack.back().value, &index)) return;
  const arbnum *slot = element_slot(a, index);
  eval_entry &top = eval_stack.back();
  top.value = num_copy(*slot ? *slot : num_zero);
  top.array_number = -1;
}

void element_store(int32_t a) {
  int32_t index;
  if (!eval_require(2)) return;
  eval_entry &subscript = eval_stack[eval_stack.size() - 2];
  if (!subscript_of(a, subscript.value, &index)) return;
  *element_slot(a, index) = num_copy(eval_stack.back().value);
  subscript = std::move(eval_stack.back());
  eval_stack.pop_back();
}

void element_increment(int32_t a) {
  element_step(a, 1);
}

void element_decrement(int32_t a) {
  element_step(a, -1);
}

bool bind_arguments(int32_t f, unsigned char (*next_byte)()) {
  const name_list &params = functions[f].params;
  bool ok = true;
  size_t next = 0;
  bound_params.clear();
  unsigned char kind = next_byte();
  for (; kind != CODE_END && next < params.size(); kind = next_byte()) {
    if (!eval_require(1)) {
      unbind_params();
      return false;
    }
    ok = bind_one(kind, params[next++]) && ok;
  }
  // An argument without parameter ends the binding at once.
  if (kind != CODE_END || next < params.size()) {
    runtime_error("Parameter number mismatch");
    ok = false;
  }
  if (!ok) unbind_params();
  return ok;
}

void instance_push_list(const name_list &list) {
  for (int32_t entry : list) instance_push(entry);
}

void instance_pop_list(const name_list &list) {
  for (int32_t entry : list) instance_pop(entry);
}

void fit_variable_table(int32_t v) {
  while (v >= static_cast<int32_t>(variables.size())) grow_variable_table();
}

void fit_array_table(int32_t a) {
  while (a >= static_cast<int32_t>(arrays.size())) grow_array_table();
}

void fit_function_table(int32_t f) {
  while (f >= static_cast<int32_t>(functions.size())) grow_function_table();
}

}  // namespace vorn::engine
