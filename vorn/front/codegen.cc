// The code buffer between the parser and the loader, and the writer of
// program output.

#include "vorn/front/codegen.h"

#include <cstdio>
#include <cstdlib>

#include "vorn/engine/executor.h"
#include "vorn/engine/loader.h"
#include "vorn/front/driver.h"

namespace vorn::front {

bool compile_error_flag = false;
label_state labels;

namespace {

constexpr int CODE_LINE_MAX = 60;  // -c breaks its lines after passing this
constexpr int OUT_LINE_MAX = 69;   // program output breaks its lines here

struct code_buffer {
  bool code_generated = false;  // the current item has produced code
  int code_column = 0;          // characters on the current line of -c output
};
code_buffer buffer;

int vorn_out_column = 0;  // characters since the last newline of program output

}  // namespace

int new_label() { return labels.counter++; }

void init_gen() {
  labels.break_label = 0;
  labels.for_continue_label = 0;
  labels.counter = 1;
  buffer.code_column = 2;  // the "@i"
  if (mode.emit_code_only) {
    std::fputs("@i", stdout);
  } else {
    engine::reset_main();
  }
  compile_error_flag = false;
  buffer.code_generated = false;
}

void generate(std::string_view text) {
  buffer.code_generated = true;
  if (!mode.emit_code_only) {
    engine::load_text(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  buffer.code_column += static_cast<int>(text.size());
  if (buffer.code_column > CODE_LINE_MAX) {
    std::putchar('\n');
    buffer.code_column = 0;
  }
}

void run_code() {
  if (!compile_error_flag && buffer.code_generated) {
    if (mode.emit_code_only) {
      std::fputs("@r\n", stdout);
      buffer.code_column = 0;
    } else {
      engine::run_main();
    }
  }
  if (buffer.code_generated) {
    init_gen();
  } else {
    compile_error_flag = false;
  }
}

void vorn_out_char(int c) {
  if (c == '\n') {
    vorn_out_column = 0;
  } else if (vorn_out_column == OUT_LINE_MAX) {
    std::fputs("\\\n", stdout);
    vorn_out_column = 1;
  } else {
    ++vorn_out_column;
    std::putchar(c);
    return;
  }
  // Output that can no longer be written (a reader that went away) ends
  // vorn at the next line end or break, so that a program printing forever
  // stops with its reader.
  if (std::ferror(stdout)) std::exit(1);
  std::putchar(c);
}

#ifdef HARNESS_BUILD
void reset_codegen_for_harness() {
  compile_error_flag = false;
  labels = label_state{};
  buffer = code_buffer{};
  vorn_out_column = 0;
}
#endif

}  // namespace vorn::front
