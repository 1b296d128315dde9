#pragma once
// Runs a built program as a child process, feeding its standard input and
// collecting both output streams, for the command-line case tables.

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Whether the programs run under a user-mode emulator (a cross build's
// qemu), whose own buffers count against any address-space limit set for
// a program: its code cache alone is 128 MiB.
#ifdef PROGRAMS_EMULATED
inline constexpr bool programs_emulated = true;
#else
inline constexpr bool programs_emulated = false;
#endif

struct program_result {
  std::string out;     // everything written to standard output
  std::string err;     // everything written to standard error
  int status = -1;     // exit status, or 128 + signal number
  bool timed_out = false;
};

// Runs path with args (argv[0] is path itself) and input on standard input,
// which is closed after the input. A run longer than timeout_seconds is
// killed and reported as timed out.
program_result run_program(const std::string &path, const std::vector<std::string> &args,
                           std::string_view input, int timeout_seconds = 60);

// A program kept running on pipes, for tests that talk to it a piece at a
// time; every wait on it is bounded in time.
struct live_program {
  int pid = -1;
  int to = -1;    // the program's standard input
  int from = -1;  // its standard output; its standard error is ours
};

// Starts path with args on pipes. Aborts when the pipes cannot be made.
live_program start_program(const std::string &path, const std::vector<std::string> &args);

// Writes text to the program's input; false when it could not.
bool send_text(const live_program &program, std::string_view text);

// Reads the program's output until what was read ends with tail, the output
// ends, or timeout_seconds pass; gives what was read.
std::string read_until(const live_program &program, std::string_view tail,
                       int timeout_seconds = 20);

// Closes the program's input, reads the rest of its output into *rest and
// waits for it to end, killing it after timeout_seconds. Gives the exit
// status, or 128 + signal number.
int finish_program(live_program *program, std::string *rest, int timeout_seconds = 20);

// One row of a command-line table.
struct cli_case {
  const char *input;
  const char *out;
  const char *err;
  int status;
};

// run_program with standard output on /dev/full, where every write fails:
// out stays empty, err and status are the program's.
program_result run_program_on_full_output(const std::string &path, const std::vector<std::string> &args,
                                          std::string_view input);

}  // namespace test_support
