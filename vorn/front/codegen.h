#pragma once
// The code buffer: takes the pieces of intermediate code that the parser
// makes, hands them to the loader (or prints them under -c), runs each input
// item at its end, and the character writer of program output.

#include <string_view>

namespace vorn::front {

// Set while the current input item has a reported error; the item is then
// not run and the loader ignores its text. Written by yyerror,
// report_nonstandard under -s, init_gen and run_code.
extern bool compile_error_flag;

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
// empties the loader's main program, and clears compile_error_flag.
void init_gen();

// Passes one piece of code on: under -c to standard output, broken into
// lines of about 60 columns, otherwise to the loader.
void generate(std::string_view text);

// Ends an input item: runs it (under -c writes "@r") when it produced code
// without error, then starts the next item.
void run_code();

// Writes one character of program output to standard output, breaking a
// line after 69 characters with a backslash and a newline. At a newline,
// when standard output has failed, ends vorn with status 1.
void vorn_out_char(int c);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the code buffer, labels and output column as
// before start-up.
void reset_codegen_for_harness();
#endif

}  // namespace vorn::front
