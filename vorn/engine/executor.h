#pragma once
// The executor: runs the main program's stored code, with calls and returns
// through the return stack, and the interrupt handling of interactive mode.

#include <csignal>
#include <cstdint>

namespace vorn::engine {

// Where the run stands: the function being executed and the address of its
// next code byte, which by the time of a report has moved past the failing
// instruction and its operands. Written by the executor; the console's
// runtime_error and runtime_warning print function_names[position.function]
// and position.address as "(func=%s, adr=%d)".
struct code_position {
  int32_t function = 0;
  int32_t address = 0;
};
extern code_position position;

// Set by the console's runtime_error; the run ends before the next
// instruction. Cleared at the start of every run.
extern bool stop_flag;

// Set by the executor's interrupt handler, which is installed only during a
// run in interactive mode; tested before every instruction.
extern volatile std::sig_atomic_t interrupt_signal_flag;

// Tells the executor whether vorn is interactive: then each run installs its
// own interrupt handler (putting the previous one back afterwards) and
// standard output is flushed after every print. Call once at start-up.
void executor_init(bool interactive);

// Runs the main program from address 0 until its code ends, a run-time error
// sets stop_flag or an interrupt arrives; then unwinds every active call and
// empties the evaluation stack. After an interrupt it writes
// "Interruption completed.\n" to standard output. "h" ends the program.
void run_main();

// The byte at the current position; advances the address by one.
unsigned char next_code_byte();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: puts storage and the executor back to their
// state before start-up, wherever the last input stopped; the front then
// resets the loader.
void reset_for_harness();
// Fuzz harness builds only: defined by the harness, called before every
// instruction, so that it can cap the instructions an input may use.
void harness_step();
#endif

}  // namespace vorn::engine
