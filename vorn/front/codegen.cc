// The code buffer between the parser and the loader.

#include "vorn/front/codegen.h"

#include <cstdio>
#include <cstdlib>

#include "vorn/console/report.h"
#include "vorn/engine/executor.h"
#include "vorn/engine/loader.h"

namespace vorn::front {

label_state labels;

namespace {

constexpr int CODE_LINE_MAX = 60;  // -c breaks its lines after passing this

struct code_buffer {
  bool code_generated = false;  // the current item has produced code
  int code_column = 0;          // characters on the current line of -c output
};
code_buffer buffer;

}  // namespace

int new_label() { return labels.counter++; }

void init_gen() {
  labels.break_label = 0;
  labels.for_continue_label = 0;
  labels.counter = 1;
  buffer.code_column = 2;  // the "@i"
  if (console::mode.emit_code_only) {
    std::fputs("@i", stdout);
  } else {
    engine::reset_main();
  }
  console::compile_error_flag = false;
  buffer.code_generated = false;
}

void generate(std::string_view text) {
  buffer.code_generated = true;
  if (!console::mode.emit_code_only) {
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
  if (!console::compile_error_flag && buffer.code_generated) {
    if (console::mode.emit_code_only) {
      std::fputs("@r\n", stdout);
      buffer.code_column = 0;
    } else {
      engine::run_main();
    }
  }
  if (buffer.code_generated) {
    init_gen();
  } else {
    console::compile_error_flag = false;
  }
}

#ifdef HARNESS_BUILD
void reset_codegen_for_harness() {
  labels = label_state{};
  buffer = code_buffer{};
}
#endif

}  // namespace vorn::front
