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

// One row of a command-line table.
struct cli_case {
  const char *input;
  const char *out;
  const char *err;
  int status;
};

}  // namespace test_support
