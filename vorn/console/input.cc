// Standard input of vorn and the interrupt notice between runs.

#include "vorn/console/input.h"

#include <unistd.h>

#include <csignal>

#include "vorn/console/output.h"
#include "vorn/console/report.h"

namespace vorn::console {

void input_init(line_editor::completer complete) {
  bool editing = line_editor::input_setup(
      {.program_name = "vorn", .complete = complete, .written = unfinished_line,
       .line_ended = line_ended_elsewhere});
  if (!mode.interactive) return;
  // Edited, a read must stop at the key, so that the editor can drop the
  // line; from a stream it goes on, and the terminal drops the line.
  struct sigaction action {};
  action.sa_handler = interrupt_notice;
  sigemptyset(&action.sa_mask);
  action.sa_flags = editing ? 0 : SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

int input_char() { return line_editor::read_byte(); }

void interrupt_notice(int) {
  static constexpr char notice[] = "\n(interrupt) use quit to exit.\n";
  ssize_t written = write(1, notice, sizeof notice - 1);
  (void)written;  // nothing to do about a failed notice
  line_ended_elsewhere();
}

}  // namespace vorn::console
