#pragma once
// The name table, which numbers the names of a program for each of the
// three kinds, and the lists of definitions and calls.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::front {

enum name_kind : int {
  kind_variable,      // a simple variable
  kind_array,         // an array; its number is given negated
  kind_function,      // a call, or a library binding
  kind_function_def,  // a definition
};

// Parameters or autos of a definition (a variable number, or the negated
// number of an array), or the kinds of a call's arguments (0 a value, 1 an
// array). Held in source order; "list order" below is the reverse.
using name_list = std::vector<int32_t>;

// Empties the table; the next numbers are variable 4, array 1, function 1.
void init_names();

// Gives the number of name for kind, handing out the next one of that kind
// on first use and recording the name in storage's table. Arrays come back
// negated. Reports "multiple letter name - %s" as non-standard. Past the
// limits (32767 variables, 32766 arrays or functions) it reports and ends
// vorn with status 1. Under -l a definition of a library function gets a
// new number, and the library keeps the old one.
int32_t lookup_name(const std::string &name, name_kind kind);

// Appends every name of the table that begins with word to *matches, in
// byte order: the names used so far as variables, arrays or functions.
void names_with_prefix(std::string_view word, std::vector<std::string> *matches);

// The items in source order, separated by ",": "4,-1,5".
std::string name_list_text(const name_list &list);

// One "0" or "1" per argument, the last argument first.
std::string argument_kinds(const name_list &list);

// Reports duplicate parameters, duplicate autos and names in both lists
// (through yyerror), and array parameters as non-standard.
void check_definition_lists(const name_list &params, const name_list &autos);

}  // namespace vorn::front
