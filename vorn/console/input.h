#pragma once
// Standard input of vorn, for the scanner and for read(): through the line
// editor when standard input and output are both terminals, with Tab
// completing names; and the interrupt notice between runs.

#include "line_editor/line_editor.h"

namespace vorn::console {

// What input_char gives besides a byte 0 to 255.
using line_editor::INPUT_END;          // standard input has ended
using line_editor::INPUT_INTERRUPTED;  // the interrupt key broke off the wait

// Makes standard input ready, complete giving the names that Tab offers.
// In interactive mode it installs interrupt_notice as the handler of the
// interrupt signal: while a line is edited the key discards the line.
// Call once at start-up, after the mode flags are set.
void input_init(line_editor::completer complete);

// The next byte of standard input, INPUT_END or INPUT_INTERRUPTED (the
// partly typed line is gone; the next call reads on).
int input_char();

// Writes "\n(interrupt) use quit to exit.\n"; the interrupt handler between
// runs in interactive mode. The executor puts it back after every run.
void interrupt_notice(int signal_number);

}  // namespace vorn::console
