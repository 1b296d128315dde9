// The driver: options, the inputs in turn, the reports of translation and
// run time, and vorn's hooks of the number library.

#include "vorn/front/driver.h"

#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <memory>

#include "number/number.h"
#include "vorn/engine/executor.h"
#include "vorn/engine/loader.h"
#include "vorn/engine/math_library.h"
#include "vorn/engine/storage.h"
#include "vorn/front/codegen.h"
#include "vorn/front/names.h"
#include "vorn/front/parser.h"
#include "vorn/front/scanner.h"
#include "vorn/front/texts.h"

namespace vorn::front {

mode_flags mode;
int line_count = 1;
std::FILE *current_input = nullptr;
bool reading_stdin = false;

namespace {

struct file_closer {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

struct input_list {
  char **args = nullptr;   // the file operands
  int count = 0;
  int next = 0;            // the next operand to open
  bool no_input_yet = true;
  std::unique_ptr<std::FILE, file_closer> file;  // the open file operand
  const char *name = "";   // the current file's name as given
};
input_list inputs;

// Binds e, l, s, a, c and j to the functions 1 to 6 and loads the library.
void load_math_library() {
  for (const char *name : {"e", "l", "s", "a", "c", "j"}) lookup_name(name, kind_function);
  engine::load_text(engine::math_library_text);
}

// Closes the current file, if any, and makes stream current.
void switch_input(std::FILE *stream) {
  inputs.file.reset(stream == stdin ? nullptr : stream);
  current_input = stream;
  inputs.no_input_yet = false;
}

const char *location_name() { return reading_stdin ? "(standard_in)" : inputs.name; }

void report(const char *prefix, const char *format, std::va_list values) {
  std::fprintf(stderr, "%s %d: %s", location_name(), line_count, prefix);
  std::vfprintf(stderr, format, values);
  std::fputc('\n', stderr);
}

const char *function_name() {
  return engine::function_names[engine::position.function].c_str();
}

}  // namespace

void parse_options(int argc, char **argv) {
  mode.interactive = isatty(0) && isatty(1);
  opterr = 0;
  int c;
  while ((c = getopt(argc, argv, "+lcisvw")) != -1) {
    switch (c) {
      case 'l': mode.load_library = true; break;
      case 'c': mode.emit_code_only = true; break;
      case 'i': mode.interactive = true; break;
      case 's': mode.std_only = true; break;
      case 'v': std::printf("%.*s\n", static_cast<int>(version_banner.size()), version_banner.data()); break;
      case 'w': mode.posix_warnings = true; break;
      default: std::fprintf(stderr, "%s: illegal option -- %c\n", argv[0], optopt); break;
    }
  }
  inputs.args = argv + optind;
  inputs.count = argc - optind;
}

bool open_next_input() {
  if (reading_stdin) return false;
  line_count = 1;
  if (mode.load_library && inputs.no_input_yet) load_math_library();
  if (inputs.next < inputs.count) {
    const char *name = inputs.args[inputs.next++];
    std::FILE *file = std::fopen(name, "r");
    if (file == nullptr) {
      std::fprintf(stderr, "File %s is unavailable.\n", name);
      std::exit(1);
    }
    switch_input(file);
    inputs.name = name;
    return true;
  }
  switch_input(stdin);
  reading_stdin = true;
  return true;
}

void yyerror(const char *format, ...) {
  std::va_list values;
  va_start(values, format);
  report("", format, values);
  va_end(values);
  compile_error_flag = true;
}

void report_nonstandard(const char *format, ...) {
  if (!mode.std_only && !mode.posix_warnings) return;
  std::va_list values;
  va_start(values, format);
  report(mode.std_only ? "" : "(Warning) ", format, values);
  va_end(values);
  if (mode.std_only) compile_error_flag = true;
}

void interrupt_notice(int signal_number) {
  static constexpr char notice[] = "\n(interrupt) use quit to exit.\n";
  ssize_t written = write(1, notice, sizeof notice - 1);
  (void)written;  // nothing to do about a failed notice
  std::signal(signal_number, interrupt_notice);
}

#ifdef HARNESS_BUILD
void reset_for_harness() {
  mode = mode_flags{};
  line_count = 1;
  current_input = nullptr;
  reading_stdin = false;
  inputs = input_list{};
  optind = 0;  // the option parser starts afresh
  init_names();
  reset_scanner_for_harness();
  reset_parser_for_harness();
  reset_codegen_for_harness();
  engine::reset_for_harness();
}
#endif

}  // namespace vorn::front

namespace number {

void runtime_error(const char *message) {
  std::fprintf(stderr, "Runtime error (func=%s, adr=%d): %s\n", vorn::front::function_name(),
               vorn::engine::position.address, message);
  vorn::engine::stop_flag = true;
}

void runtime_warning(const char *message) {
  std::fprintf(stderr, "Runtime warning (func=%s, adr=%d): %s\n", vorn::front::function_name(),
               vorn::engine::position.address, message);
}

void out_of_memory() {
  std::fputs("Fatal error: Out of memory for malloc.\n", stderr);
  std::exit(1);
}

}  // namespace number
