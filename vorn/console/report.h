#pragma once
// The reporting desk: the mode flags of the command line, every report on
// standard error with its prefix (translation errors and warnings with the
// input and line, run-time errors and warnings with the function and code
// address), and vorn's hooks of the number library (declared in
// number/number.h: runtime_error, runtime_warning, out_of_memory).

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::console {

// Mode flags, set once by the front's parse_options.
struct mode_flags {
  bool emit_code_only = false;  // -c
  bool load_library = false;    // -l
  bool interactive = false;     // -i, or both standard streams are terminals
  bool std_only = false;        // -s
  bool posix_warnings = false;  // -w
};
extern mode_flags mode;

// Where translation stands, for the "%s %d: " prefix: the name of the
// current input as given on the command line, or "(standard_in)", and the
// number of the line being read. The front's open_next_input sets both;
// the scanner advances line_count.
extern const char *input_name;
extern int line_count;

// Set while the current input item has a reported error; the item is then
// not run and the loader ignores its text. Written by yyerror,
// report_nonstandard under -s, and the front's init_gen and run_code.
extern bool compile_error_flag;

// Where a run stands, for the run-time reports: the executor's position
// (function number and the address of its next code byte), storage's table
// of function names, and the executor's stop_flag, which runtime_error
// sets. Pointed at the engine's globals once at start-up by main.
struct run_site {
  const int32_t *function = nullptr;
  const int32_t *address = nullptr;
  const std::vector<std::string> *function_names = nullptr;
  bool *stop_flag = nullptr;
};
extern run_site run;

// Reports a translation error: "%s %d: " with input_name and line_count, the
// formatted message and a newline on standard error; sets
// compile_error_flag.
void yyerror(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Reports a construct outside the POSIX language: as yyerror under -s, as
// "%s %d: (Warning) " and the message under -w, else not at all.
void report_nonstandard(const char *format, ...) __attribute__((format(printf, 1, 2)));

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the flags and the location as before start-up.
void reset_report_for_harness();
#endif

}  // namespace vorn::console
