// The driver: options, the math library before the first input, and Tab's
// completions.

#include "vorn/front/driver.h"

#include <unistd.h>

#include <cstdio>

#include "vorn/console/report.h"
#include "vorn/engine/loader.h"
#include "vorn/engine/math_library.h"
#include "vorn/front/codegen.h"
#include "vorn/front/inputs.h"
#include "vorn/front/names.h"
#include "vorn/front/parser.h"
#include "vorn/front/scanner.h"
#include "vorn/front/texts.h"

#ifdef HARNESS_BUILD
#include "vorn/console/output.h"
#include "vorn/engine/executor.h"
#endif

namespace vorn::front {

void parse_options(int argc, char **argv) {
  console::mode_flags &mode = console::mode;
  // Set before the option loop, so that -i can still turn interactive mode on when input or output
  // is not a terminal.
  mode.interactive = isatty(0) && isatty(1);
  // Silences getopt's own message; the default case below prints the one for an unknown letter,
  // and parsing goes on.
  opterr = 0;
  int c;
  // The leading + ends option parsing at the first operand: in "vorn a.b -l" the -l counts as a
  // second file name.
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
  set_input_files(argv + optind, argc - optind);
}

void open_first_input() {
  if (console::mode.load_library) {
    // The order is the binding: the library's code calls functions by number, so s must be third
    // and a fourth.
    for (const char *name : {"e", "l", "s", "a", "c", "j"}) lookup_name(name, kind_function);
    // Goes straight to the loader, not through generate, so -c does not print the library.
    engine::load_text(engine::math_library_text);
  }
  open_next_input();
}

void complete_word(std::string_view word, std::vector<std::string> *matches) {
  keywords_with_prefix(word, matches);
  names_with_prefix(word, matches);
}

#ifdef HARNESS_BUILD
void reset_for_harness() {
  optind = 0;  // the option parser starts afresh
  console::reset_report_for_harness();
  console::reset_output_for_harness();
  reset_inputs_for_harness();
  init_names();
  reset_scanner_for_harness();
  reset_parser_for_harness();
  reset_codegen_for_harness();
  engine::reset_for_harness();
  // Follows the engine's reset because it prepares function 0 in the tables just put back.
  engine::reset_main();
}
#endif

}  // namespace vorn::front
