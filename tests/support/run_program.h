#pragma once
// Runs a built program as a child process, feeding its standard input and
// collecting both output streams, for the command-line case tables.

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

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

// run_program with standard output on /dev/full, where every write fails:
// out stays empty, err and status are the program's.
program_result run_program_on_full_output(const std::string &path, const std::vector<std::string> &args,
                                          std::string_view input);

// A row of the tables of runs on /dev/full.
struct lost_output_case {
  std::vector<std::string> args;
  std::string_view input;
  std::string_view err;
  int status;
};

}  // namespace test_support
