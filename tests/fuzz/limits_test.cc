// Resource limits and hostile input, against the built programs: nesting
// and recursion a million deep within a 1 MiB native stack (also under the
// sanitizers, whose frames are larger), unbounded growth under an
// address-space limit (plain builds only: the sanitizers reserve terabytes
// of address space), and a standard output that closes early.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using test_support::program_result;
using test_support::run_program;

// Runs program with args under a shell that first runs limit (a ulimit
// command) and then execs the program.
program_result run_limited(const std::string &limit, const std::string &program,
                           const std::vector<std::string> &args, const std::string &input) {
  std::vector<std::string> sh_args = {"-c", limit + " && exec \"$0\" \"$@\"", program};
  sh_args.insert(sh_args.end(), args.begin(), args.end());
  return run_program("/bin/sh", sh_args, input, 120);
}

struct limit_case {
  const char *program;
  std::vector<std::string> args;
  std::string input;
  const char *out;
  const char *err;
  int status;
};

void expect_runs(const std::string &limit, const std::vector<limit_case> &cases) {
  for (const limit_case &c : cases) {
    SCOPED_TRACE(c.input.substr(0, 60));
    program_result r = run_limited(limit, c.program, c.args, c.input);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

std::string repeated(const std::string &piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(one_mib_stack, recursion_a_million_deep_completes) {
  expect_runs("ulimit -s 1024",
              {
                  {VORN_PATH, {}, "define f(n) {\nif (n == 0) return (0)\nreturn (f(n - 1) + 1)\n}\nf(1000000)\n",
                   "1000000\n", "", 0},
                  {PILK_PATH, {}, "[1-d0<a1+]sa 1000000 lax p", "1000000\n", "", 0},  // not a tail call
              });
}

TEST(one_mib_stack, nesting_too_deep_is_reported_and_the_run_goes_on) {
  expect_runs("ulimit -s 1024",
              {
                  {VORN_PATH, {}, std::string(100000, '(') + "1" + std::string(100000, ')') + "\n2\n", "2\n",
                   "(standard_in) 1: nesting too deep\n", 0},
                  {VORN_PATH, {}, std::string(100000, '{') + "\n2\n", "2\n", "(standard_in) 1: nesting too deep\n", 0},
                  {VORN_PATH, {}, "define f(x) {\nreturn (x)\n}\n" + repeated("f(", 100000) + "\n2\n", "2\n",
                   "(standard_in) 4: nesting too deep\n", 0},
                  {PILK_PATH, {}, std::string(100000, '[') + std::string(100000, ']') + "x zp", "1\n", "", 0},
              });
}

#ifndef SANITIZED_BUILD
// Growth without bound ends in the out-of-memory message, not a crash.
TEST(address_space_limit, unbounded_growth_ends_with_the_message) {
  if (test_support::programs_emulated) GTEST_SKIP() << "the emulator's buffers exceed the limit";
  expect_runs("ulimit -v 200000",
              {
                  {VORN_PATH, {}, "define f(n) {\nreturn (f(n + 1))\n}\nf(1)\n", "",
                   "Fatal error: Out of memory for malloc.\n", 1},
                  {VORN_PATH, {}, "x = 2\nwhile (1) x = x * x\n", "", "Fatal error: Out of memory for malloc.\n", 1},
                  {PILK_PATH, {}, "[1lax]salax", "", "pilk: out of memory\n", 1},  // the main stack
              });
}
#endif

// A reader that stops after the first bytes: the program must end at once,
// whether SIGPIPE ends it quietly (status 141) or, ignored, the failed write
// does (status 1, with the message of lost output).
struct closed_output_case {
  const char *program;
  const char *input;
  const char *first_bytes;
};

// (tests/oracle/large_oracle.py checks every digit of 2^1000000.)
const closed_output_case closed_output_cases[] = {
    {VORN_PATH, "while (1) 1\n", "1\n1\n"},
    {VORN_PATH, "while (1) print \"x\"\n", "xxxx"},
    {VORN_PATH, "2^1000000\n", "9900"},
    {PILK_PATH, "[1plax]salax", "1\n1\n"},
    {PILK_PATH, "[[x]Plax]salax", "xxxx"},
    {PILK_PATH, "2 1000000^p", "9900"},
};

TEST(closed_output, program_ends_at_once) {
  for (const closed_output_case &c : closed_output_cases) {
    std::string lost = c.program == std::string(VORN_PATH) ? "Fatal error: cannot write standard output.\n"
                                                            : "pilk: cannot write standard output\n";
    const std::pair<std::string, std::string> dispositions[] = {
        {"", lost + "status 1\n"}, {"env --default-signal=PIPE ", "status 141\n"}};
    for (const auto &[prefix, status] : dispositions) {
      SCOPED_TRACE(prefix + c.program + " " + c.input);
      std::string script = "{ " + prefix + "\"$0\"; echo \"status $?\" >&2; } | head -c 4";
      program_result r = run_program("/bin/sh", {"-c", script, c.program}, c.input, 60);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.out, c.first_bytes);
      EXPECT_EQ(r.err, status);
    }
  }
}

}  // namespace
