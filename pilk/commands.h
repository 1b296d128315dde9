#pragma once
// The command evaluator: the loop over standard input, the dispatcher of the
// one-character commands, and the running of strings as macros.

namespace pilk {

// Runs the commands of standard input until it ends, "q" reaches the top
// level, or a register command meets its end. Returns 0, or 2 after the
// "unexpected EOF" message.
int execute_stream();

}  // namespace pilk
