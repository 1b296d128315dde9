// Every way out of vorn flushes standard output; output that could not be
// written makes the run fail with a message, and no output is no failure.

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/lost_output.h"

namespace {

TEST(vorn_command_line, lost_output_fails_on_every_way_out) {
  constexpr std::string_view lost = "Fatal error: cannot write standard output.\n";
  const test_support::lost_output_case cases[] = {
      {{}, "1\n", lost, 1},  // the end of input, with the output still buffered
      {{}, "1\nquit\n", lost, 1},
      {{}, "1\nhalt\n", lost, 1},
      {{}, "define f() {\n 1; halt\n}\nf()\n", lost, 1},
      {{}, "for (i = 0; i < 100000; i++) i\n", lost, 1},  // the buffer fills at a line end
      {{}, "x = 1\nquit\n", "", 0},
      {{}, "x = 1\nhalt\n", "", 0},
      {{}, "x = 1\n", "", 0},
      {{"-v"}, "quit\n", lost, 1},  // the banner
      {{"-v"}, "", lost, 1},
      {{"-c"}, "x = 1\n", lost, 1},  // the code
  };
  test_support::expect_lost_output_runs(VORN_PATH, cases);
}

}  // namespace
