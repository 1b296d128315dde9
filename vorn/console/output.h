#pragma once
// The character writer of program output, with its line wrapping, and what
// it has left on the terminal's current line.

namespace vorn::console {

// Writes one character of program output to standard output, breaking a
// line after 69 characters with a backslash and a newline. At a newline or
// a break, when standard output has failed, ends vorn as
// stop_if_output_failed does.
void vorn_out_char(int c);

// Ends vorn with exit status 1 and "Fatal error: cannot write standard
// output." on standard error once a write to standard output has failed.
void stop_if_output_failed();

// Ends vorn after flushing standard output: exit status 0, or as
// stop_if_output_failed when the output did not all arrive.
[[noreturn]] void exit_flushed();

// The program output written since its last newline or break ("x? " before
// a read), or "" once something else has ended the line: the text that the
// line editor finds on the line. Valid until the next output.
const char *unfinished_line();

// Tells the writer that a report or a fixed text has ended the terminal's
// line since its last character. Safe in a signal handler.
void line_ended_elsewhere();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the output column as before start-up.
void reset_output_for_harness();
#endif

}  // namespace vorn::console
