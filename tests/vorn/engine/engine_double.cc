// Test doubles of the console's writer, flag and reporters, and of the
// number library's hooks, formatted as vorn's console formats them.

#include "tests/vorn/engine/engine_double.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "number/number.h"
#include "vorn/console/output.h"
#include "vorn/console/report.h"
#include "vorn/engine/executor.h"
#include "vorn/engine/loader.h"
#include "vorn/engine/storage.h"

namespace {
// Whatever the engine prints or reports gathers in this one record, characters in out and reports
// in err, and load_pieces returns a copy of it. A case starts with reset_engine, since load_pieces
// alone adds to what is already there. The interrupt character survives a reset, so a test that
// sets it must put it back to '\0'.
engine_test::run_result collected;
char interrupt_char = '\0';

void report(const char *kind, const char *message) {
  char line[4096];
  // The address is read as it stands when the report is made: in 10/W the division is at 2 and the
  // report says 3.
  std::snprintf(line, sizeof line, "Runtime %s (func=%s, adr=%d): %s\n", kind,
                vorn::engine::function_names[vorn::engine::position.function].c_str(),
                vorn::engine::position.address, message);
  collected.err += line;
}
}  // namespace

namespace number {

void runtime_error(const char *message) {
  report("error", message);
  // Unlike a warning, an error also sets the engine's stop flag.
  vorn::engine::stop_flag = true;
}

void runtime_warning(const char *message) {
  report("warning", message);
}

void out_of_memory() {
  std::fputs("Fatal error: Out of memory for malloc.\n", stderr);
  std::exit(1);
}

}  // namespace number

namespace vorn::console {

mode_flags mode;  // read by the console's input_init, which no test calls
bool compile_error_flag = false;

const char *unfinished_line() { return ""; }
void line_ended_elsewhere() {}

void vorn_out_char(int c) {
  collected.out += static_cast<char>(c);
  // The character is stored before the signal is raised, so it is collected even if the run then
  // ends.
  if (interrupt_char != '\0' && c == interrupt_char) std::raise(SIGINT);
}

void exit_flushed() { std::exit(0); }  // the double writes nothing to standard output

void yyerror(const char *format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  collected.err += "Error: ";
  collected.err += line;
  collected.err += "\n";
  compile_error_flag = true;
}

}  // namespace vorn::console

namespace engine_test {

void reset_engine() {
  namespace engine = vorn::engine;
  engine::storage_init();
  engine::reset_main();
  const char *variables[] = {"x", "y", "z", "w"};
  const char *arrays[] = {"a", "b", "c", "d"};
  const char *functions[] = {"f", "g", "h", "k"};
  for (int i = 0; i < 4; ++i) {
    // Numbers below 4 belong to the settings and the last printed value, so x is read by l4: while
    // f, from 1, is called by C1.
    engine::variable_names[4 + i] = variables[i];
    engine::array_names[1 + i] = arrays[i];
    engine::function_names[1 + i] = functions[i];
  }
  vorn::console::compile_error_flag = false;
  // Emptied last, so nothing reported during the setup reaches the case.
  collected = run_result{};
}

run_result load_pieces(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) vorn::engine::load_text(piece);
  return collected;
}

run_result run_text(std::string_view text) {
  reset_engine();
  return load_pieces({text});
}

void interrupt_after(char c) {
  interrupt_char = c;
}

}  // namespace engine_test
