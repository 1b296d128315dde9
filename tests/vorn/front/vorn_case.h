#pragma once
// A row of the vorn command-line tables and the loop that runs them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"

namespace vorn_test {

// Like test_support::cli_case, but the texts may hold NUL bytes.
struct vorn_case {
  std::string_view input;
  std::string_view out;
  std::string_view err = "";
  int status = 0;
};

inline test_support::program_result run_vorn(const std::vector<std::string> &args, std::string_view input) {
  return test_support::run_program(VORN_PATH, args, input);
}

inline void expect_run(const std::vector<std::string> &args, const vorn_case &c) {
  SCOPED_TRACE(std::string(c.input));
  test_support::program_result r = run_vorn(args, c.input);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

template <std::size_t N>
void expect_runs(const std::vector<std::string> &args, const vorn_case (&cases)[N]) {
  for (const vorn_case &c : cases) expect_run(args, c);
}

}  // namespace vorn_test
