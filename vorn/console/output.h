#pragma once
// The character writer of program output, with its line wrapping.

namespace vorn::console {

// Writes one character of program output to standard output, breaking a
// line after 69 characters with a backslash and a newline. At a newline or
// a break, when standard output has failed, ends vorn with status 1.
void vorn_out_char(int c);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the output column as before start-up.
void reset_output_for_harness();
#endif

}  // namespace vorn::console
