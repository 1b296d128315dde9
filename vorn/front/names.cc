// The name table and the list helpers.

#include "vorn/front/names.h"

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "vorn/console/report.h"
#include "vorn/engine/storage.h"

namespace vorn::front {
namespace {

constexpr int32_t VARIABLE_MAX = 32767;
constexpr int32_t ARRAY_MAX = 32766;
constexpr int32_t FUNCTION_MAX = 32766;
constexpr int32_t LIBRARY_FUNCTION_MAX = 6;  // e, l, s, a, c and j

struct name_entry {
  int32_t array = 0;     // 0 until used as an array
  int32_t function = 0;  // 0 until used as a function
  int32_t variable = 0;  // 0 until used as a simple variable
};

struct name_table {
  std::map<std::string, name_entry> entries;
  int32_t next_variable = 4;  // 0 to 3 are ibase, obase, scale and last
  int32_t next_array = 1;
  int32_t next_function = 1;  // 0 is the main program
};
name_table table;

using grow_function = void (*)();

// Hands out the next number of a kind, growing storage's table for it and
// recording the name there.
int32_t assign_number(int32_t *next, int32_t max, const char *message, std::vector<std::string> *names,
                      grow_function grow, const std::string &name) {
  int32_t n = (*next)++;
  if (n > max) {
    console::yyerror("%s", message);
    std::exit(1);
  }
  if (n >= static_cast<int32_t>(names->size())) grow();
  (*names)[n] = name;
  return n;
}

bool redefines_library(const name_entry &entry, name_kind kind) {
  return console::mode.load_library && kind == kind_function_def && entry.function <= LIBRARY_FUNCTION_MAX;
}

}  // namespace

void init_names() { table = name_table{}; }

int32_t lookup_name(const std::string &name, name_kind kind) {
  if (name.size() != 1) console::report_nonstandard("multiple letter name - %s", name.c_str());
  name_entry &entry = table.entries[name];
  switch (kind) {
    case kind_variable:
      if (entry.variable == 0) {
        entry.variable = assign_number(&table.next_variable, VARIABLE_MAX, "Too many variables",
                                       &engine::variable_names, engine::grow_variable_table, name);
      }
      return entry.variable;
    case kind_array:
      if (entry.array == 0) {
        entry.array = assign_number(&table.next_array, ARRAY_MAX, "Too many array variables",
                                    &engine::array_names, engine::grow_array_table, name);
      }
      return -entry.array;
    case kind_function:
    case kind_function_def:
      if (entry.function == 0 || redefines_library(entry, kind)) {
        entry.function = assign_number(&table.next_function, FUNCTION_MAX, "Too many functions",
                                       &engine::function_names, engine::grow_function_table, name);
      }
      return entry.function;
  }
  return 0;
}

void names_with_prefix(std::string_view word, std::vector<std::string> *matches) {
  std::string prefix(word);
  for (auto e = table.entries.lower_bound(prefix); e != table.entries.end() && e->first.starts_with(word); ++e) {
    matches->push_back(e->first);
  }
}

std::string name_list_text(const name_list &list) {
  std::string text;
  for (int32_t item : list) {
    if (!text.empty()) text.push_back(',');
    text += std::to_string(item);
  }
  return text;
}

std::string argument_kinds(const name_list &list) {
  std::string text;
  for (auto item = list.rbegin(); item != list.rend(); ++item) text.push_back(*item != 0 ? '1' : '0');
  return text;
}

// Each equal pair is one report, so counting the equal items still ahead
// in list order gives the reports without comparing every pair.
void check_definition_lists(const name_list &params, const name_list &autos) {
  std::unordered_map<int32_t, int> ahead;
  for (int32_t p : params) ++ahead[p];
  for (auto p = params.rbegin(); p != params.rend(); ++p) {
    for (int n = --ahead[*p]; n > 0; --n) console::yyerror("duplicate parameter names");
    if (*p < 0) console::report_nonstandard("Array parameter");
  }
  ahead.clear();
  for (int32_t a : autos) ++ahead[a];
  for (auto a = autos.rbegin(); a != autos.rend(); ++a) {
    for (int n = --ahead[*a]; n > 0; --n) console::yyerror("duplicate auto variable names");
  }
  if (params.empty() || autos.empty()) return;
  std::unordered_map<int32_t, int> in_autos;
  for (int32_t a : autos) ++in_autos[a];
  for (auto p = params.rbegin(); p != params.rend(); ++p) {
    auto found = in_autos.find(*p);
    if (found == in_autos.end()) continue;
    for (int n = found->second; n > 0; --n) console::yyerror("variable in both parameter and auto lists");
  }
}

}  // namespace vorn::front
