// The entry point of pilk: the command line, the start-up order, the usage
// text.

#include <cstdio>
#include <cstring>
#include <new>

#include "line_editor/line_editor.h"
#include "number/number.h"
#include "pilk/commands.h"
#include "pilk/line_text.h"
#include "pilk/numeric.h"
#include "pilk/values.h"

namespace {

// The part of path after its last '/'.
const char *strip_directory(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

void print_usage(std::FILE *stream) {
  std::fprintf(stream,
               "Usage: %s [OPTION]\n"
               "  --help      display this help and exit\n"
               "  --version   output version information and exit\n",
               pilk::program_name);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 0 && argv[0] != nullptr) pilk::program_name = strip_directory(argv[0]);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("pilk 1.0\n");
    pilk::exit_flushed();
  }
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    print_usage(stdout);
    pilk::exit_flushed();
  }
  if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "--") != 0)) {
    print_usage(stderr);
    return 1;
  }
  // Containers run out of memory the way every other allocation does.
  std::set_new_handler(number::out_of_memory);
  pilk::pilk_math_init();
  // At a terminal lines are edited after what pilk has printed on the line;
  // Tab is white space, inserted as typed.
  pilk::line_text_flag = line_editor::input_setup({.program_name = pilk::program_name,
                                                   .complete = nullptr,
                                                   .written = pilk::line_text,
                                                   .line_ended = pilk::line_text_end});
  pilk::execute_stream();
  pilk::exit_flushed();  // the output still buffered may fail to arrive, too
}
