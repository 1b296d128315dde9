#pragma once
// The driver: the command line, the math library's binding before the first
// input, and the names that Tab completes at the terminal.

#include <string>
#include <string_view>
#include <vector>

namespace vorn::front {

// Reads the options "lcisvw" into the console's mode flags (-v writes the
// banner at once) and hands the file operands to the inputs.
void parse_options(int argc, char **argv);

// Opens the first input; under -l it first binds e, l, s, a, c and j to the
// functions 1 to 6 and loads the math library, whose first item sets scale
// to 20. A missing file ends vorn inside open_next_input.
void open_first_input();

// Every keyword and every name the program has used so far (variables,
// arrays, functions, the library's under -l) that begins with word: the
// completions that Tab offers.
void complete_word(std::string_view word, std::vector<std::string> *matches);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: puts the whole front end, the console and,
// through engine::reset_for_harness, the engine back to their state before
// start-up, so that main can run again.
void reset_for_harness();
#endif

}  // namespace vorn::front
