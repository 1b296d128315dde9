#pragma once
// The inputs in turn: the file operands in command-line order, then
// standard input, which is always the last.

#include <cstdio>

namespace vorn::front {

// The stream the scanner reads, or nullptr before the first input. Written
// by open_next_input.
extern std::FILE *current_input;

// True while standard input is the current input. Written by
// open_next_input.
extern bool reading_stdin;

// Remembers the file operands, count of them from files on, for
// open_next_input. Called by parse_options.
void set_input_files(char **files, int count);

// Makes the next input current: the next file operand, then standard input;
// sets the console's input_name and line_count to 1. Returns false when
// none is left. A file that cannot be opened ends vorn with status 1 after
// "File %s is unavailable.".
bool open_next_input();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: no input opened, no file operands.
void reset_inputs_for_harness();
#endif

}  // namespace vorn::front
