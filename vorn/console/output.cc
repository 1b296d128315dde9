// The writer of program output: the executor prints every number, string
// and newline through it.

#include "vorn/console/output.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorn::console {
namespace {

constexpr int OUT_LINE_MAX = 69;  // program output breaks its lines here

int vorn_out_column = 0;  // characters since the last newline of program output

// The characters of the current output line, and whether something else has
// ended the line since (set by a signal handler, so the text is cleared
// by the writer itself).
std::string line_text;
volatile std::sig_atomic_t line_ended_flag = 0;

void note_char(int c) {
  if (line_ended_flag) {
    line_ended_flag = 0;
    line_text.clear();
  }
  if (c == '\n') {
    line_text.clear();
  } else {
    line_text.push_back(static_cast<char>(c));
  }
}

}  // namespace

void vorn_out_char(int c) {
  if (c == '\n') {
    vorn_out_column = 0;
  } else if (vorn_out_column == OUT_LINE_MAX) {
    std::fputs("\\\n", stdout);
    vorn_out_column = 1;
    note_char('\n');
  } else {
    ++vorn_out_column;
    note_char(c);
    std::putchar(c);
    return;
  }
  note_char(c);
  // Output that can no longer be written (a reader that went away) ends
  // vorn at the next line end or break, so that a program printing forever
  // stops with its reader.
  stop_if_output_failed();
  std::putchar(c);
}

void stop_if_output_failed() {
  if (!std::ferror(stdout)) return;
  std::fputs("Fatal error: cannot write standard output.\n", stderr);
  std::exit(1);
}

void exit_flushed() {
  std::fflush(stdout);
  stop_if_output_failed();
  std::exit(0);
}

const char *unfinished_line() {
  if (line_ended_flag) {
    line_ended_flag = 0;
    line_text.clear();
  }
  return line_text.c_str();
}

void line_ended_elsewhere() { line_ended_flag = 1; }

#ifdef HARNESS_BUILD
void reset_output_for_harness() {
  vorn_out_column = 0;
  line_text.clear();
  line_ended_flag = 0;
}
#endif

}  // namespace vorn::console
