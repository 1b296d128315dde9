#pragma once
// The command evaluator: the loop over standard input, the dispatcher of the
// one-character commands, and the running of strings as macros.

namespace pilk {

// Runs the commands of standard input until it ends, "q" reaches the top
// level, or a register command meets its end. Returns 0, or 2 after the
// "unexpected EOF" message.
int execute_stream();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: puts the evaluator, the stacks, registers,
// arrays and settings back to their state before start-up, wherever the last
// input stopped.
void reset_for_harness();
// Fuzz harness builds only: defined by the harness, called before every
// command, so that it can cap the commands an input may use.
void harness_step();
#endif

}  // namespace pilk
