// Allocation failure, at every allocation in turn: each representative
// program runs once to count its allocations, then again with the k-th one
// failing for k = 1, 2, ... up to that count (failing_allocator.cc). Every
// such run must end with status 1 and the out-of-memory message after what
// the normal run reported up to there: no crash, no exception escaping, no
// sanitizer report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

struct program_case {
  const char *path;
  std::vector<std::string> args;
  const char *input;
};

const char pilk_message[] = "pilk: out of memory\n";
const char vorn_message[] = "Fatal error: Out of memory for malloc.\n";

const program_case pilk_programs[] = {
    {PILK_FAILING, {}, "2 3+p 1 3/ 20k 1 3/p 16o 255p [abc]p 10o"},  // arithmetic, printing
    {PILK_FAILING, {}, "[1-d0<a1+]sa 50 lax p"},                      // macro frames
    {PILK_FAILING, {}, "1 0:a 2 5:a 0;a 5;a+p [s]Sb Lbp 2vp 2 100^p 5 Q ?"},  // arrays, stacks
};

const program_case vorn_programs[] = {
    {VORN_FAILING, {},
     "define f(n) {\nauto i\nif (n < 2) return (n)\nreturn (f(n-1)+f(n-2))\n}\nf(8)\n"
     "a[3]=5; a[1000]=2; a[3]+a[1000]\nobase=16; 255\nobase=10; scale=10; sqrt(2)\n"
     "\"str\"\nprint 1/3, \"\\n\"\n"},
    {VORN_FAILING, {"-l"}, "s(1)\n"},                // the math library
    {VORN_FAILING, {}, "x = (1 +\n1/0\n2^-1\n"},    // reports on both paths
};

std::string scratch_file() {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/alloc_failure_count." + std::to_string(getpid());
}

// The allocations a normal run makes, and its diagnostics in *err.
long count_allocations(const program_case &c, std::string *err) {
  std::string file = scratch_file();
  setenv("FAIL_ALLOCATION_COUNT", file.c_str(), 1);
  test_support::program_result r = test_support::run_program(c.path, c.args, c.input);
  unsetenv("FAIL_ALLOCATION_COUNT");
  EXPECT_EQ(r.status, 0) << r.err;
  *err = r.err;
  long count = 0;
  std::ifstream(file) >> count;
  std::remove(file.c_str());
  return count;
}

void expect_every_failure_reported(const program_case &c, const char *message) {
  std::string normal_err;
  long count = count_allocations(c, &normal_err);
  ASSERT_GT(count, 0);
  for (long k = 1; k <= count; ++k) {
    setenv("FAIL_ALLOCATION_AT", std::to_string(k).c_str(), 1);
    test_support::program_result r = test_support::run_program(c.path, c.args, c.input);
    unsetenv("FAIL_ALLOCATION_AT");
    std::string before = r.err.substr(0, r.err.size() - std::min(r.err.size(), std::string(message).size()));
    ASSERT_EQ(r.err, before + message) << "allocation " << k << " of " << count;
    ASSERT_TRUE(normal_err.starts_with(before)) << "allocation " << k << " of " << count << "\n" << r.err;
    ASSERT_EQ(r.status, 1) << "allocation " << k << " of " << count;
  }
}

TEST(allocation_failure, pilk_ends_with_its_message_at_every_allocation) {
  for (const program_case &c : pilk_programs) {
    SCOPED_TRACE(c.input);
    expect_every_failure_reported(c, pilk_message);
  }
}

TEST(allocation_failure, vorn_ends_with_its_message_at_every_allocation) {
  for (const program_case &c : vorn_programs) {
    SCOPED_TRACE(c.input);
    expect_every_failure_reported(c, vorn_message);
  }
}

}  // namespace
