// The reporting desk: the prefixes of every report, and vorn's hooks of the
// number library.

#include "vorn/console/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "number/number.h"
#include "vorn/console/output.h"

namespace vorn::console {

// Formats diagnostics for standard error. Translation reports share one formatter, which prefixes
// the input name and line; run-time reports read the function and address through the pointers in
// run, which must be set first. Errors set a flag and return to the caller, while running out of
// memory exits.
mode_flags mode;
const char *input_name = "";
int line_count = 1;
bool compile_error_flag = false;
run_site run;

namespace {

void report(const char *prefix, const char *format, std::va_list values) {
  line_ended_elsewhere();
  std::fprintf(stderr, "%s %d: %s", input_name, line_count, prefix);
  std::vfprintf(stderr, format, values);
  std::fputc('\n', stderr);
}

// Looked up at report time through live pointers; the function number must be a valid index, since
// operator[] does not check it.
const char *running_function_name() { return (*run.function_names)[*run.function].c_str(); }

}  // namespace

void yyerror(const char *format, ...) {
  std::va_list values;
  va_start(values, format);
  report("", format, values);
  va_end(values);
  compile_error_flag = true;
}

// With both flags set, -s wins: no "(Warning) " prefix, and the item counts as failed.
void report_nonstandard(const char *format, ...) {
  if (!mode.std_only && !mode.posix_warnings) return;
  std::va_list values;
  va_start(values, format);
  report(mode.std_only ? "" : "(Warning) ", format, values);
  va_end(values);
  if (mode.std_only) compile_error_flag = true;
}

#ifdef HARNESS_BUILD
// Leaves run alone, so its pointers stay set.
void reset_report_for_harness() {
  mode = mode_flags{};
  input_name = "";
  line_count = 1;
  compile_error_flag = false;
}
#endif

}  // namespace vorn::console

namespace number {

// The executor tests the flag before its next instruction, so the current one still finishes.
void runtime_error(const char *message) {
  using vorn::console::run;
  vorn::console::line_ended_elsewhere();
  std::fprintf(stderr, "Runtime error (func=%s, adr=%d): %s\n", vorn::console::running_function_name(),
               *run.address, message);
  *run.stop_flag = true;
}

void runtime_warning(const char *message) {
  using vorn::console::run;
  vorn::console::line_ended_elsewhere();
  std::fprintf(stderr, "Runtime warning (func=%s, adr=%d): %s\n", vorn::console::running_function_name(),
               *run.address, message);
}

void out_of_memory() {
  std::fputs("Fatal error: Out of memory for malloc.\n", stderr);
  std::exit(1);
}

}  // namespace number
