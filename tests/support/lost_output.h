#pragma once
// The tables of runs whose standard output is /dev/full: what each way out
// of a program writes to standard error, and its exit status.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"

namespace test_support {

struct lost_output_case {
  std::vector<std::string> args;
  std::string_view input;
  std::string_view err;
  int status;
};

template <std::size_t N>
void expect_lost_output_runs(const std::string &path, const lost_output_case (&cases)[N]) {
  for (const lost_output_case &c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.args.empty() ? "" : c.args[0]));
    program_result r = run_program_on_full_output(path, c.args, c.input);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

}  // namespace test_support
