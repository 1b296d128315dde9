#pragma once
// The driver's state and services: mode flags from the command line, the
// inputs in turn, every report on standard error, and the number library's
// hooks.

#include <cstdio>

namespace vorn::front {

// Mode flags, set once by parse_options.
struct mode_flags {
  bool emit_code_only = false;  // -c
  bool load_library = false;    // -l
  bool interactive = false;     // -i, or both standard streams are terminals
  bool std_only = false;        // -s
  bool posix_warnings = false;  // -w
};
extern mode_flags mode;

// Number of the line being read in the current input. The scanner advances
// it; open_next_input sets it to 1.
extern int line_count;

// The stream the scanner reads, or nullptr before the first input. Written
// by open_next_input.
extern std::FILE *current_input;

// True while standard input is the current input. Written by
// open_next_input.
extern bool reading_stdin;

// Reads the options "lcisvw" into mode (-v writes the banner at once) and
// remembers the file operands for open_next_input.
void parse_options(int argc, char **argv);

// Makes the next input current: the next file operand, then standard input.
// Returns false when none is left. Before the first input it binds and
// loads the math library under -l. A file that cannot be opened ends vorn
// with status 1 after "File %s is unavailable.".
bool open_next_input();

// Reports a translation error: "%s %d: " with the input's name and
// line_count, the formatted message and a newline on standard error; sets
// compile_error_flag.
void yyerror(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reports a construct outside the POSIX language: as yyerror under -s, as
// "%s %d: (Warning) " and the message under -w, else not at all.
void report_nonstandard(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes "\n(interrupt) use quit to exit.\n" and installs itself again;
// the interrupt handler between runs in interactive mode.
void interrupt_notice(int signal_number);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: puts the whole front end, and through
// engine::reset_for_harness the engine, back to its state before start-up,
// so that main can run again.
void reset_for_harness();
#endif

}  // namespace vorn::front
