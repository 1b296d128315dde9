#pragma once
// The code buffer: takes the pieces of intermediate code that the parser
// makes, hands them to the loader (or prints them under -c), and runs each
// input item at its end.

#include <string_view>

namespace vorn::front {

// Label numbering of the item being translated. Written by the parser;
// init_gen resets it before every item.
struct label_state {
  int counter = 1;             // next label number to hand out
  int break_label = 0;         // exit of the innermost loop, 0 outside loops
  int for_continue_label = 0;  // step of the innermost for, 0 outside for loops
  int if_end_label = 0;        // end of the innermost if being translated
};
extern label_state labels;

// Takes the next label number.
int new_label();

// Starts a new item: resets the labels, then writes "@i" under -c or
// empties the loader's main program, and clears the console's
// compile_error_flag.
void init_gen();

// Passes one piece of code on: under -c to standard output, broken into
// lines of about 60 columns, otherwise to the loader.
void generate(std::string_view text);

// Ends an input item: runs it (under -c writes "@r") when it produced code
// without error, then starts the next item.
void run_code();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the code buffer and labels as before start-up.
void reset_codegen_for_harness();
#endif

}  // namespace vorn::front
