// Interactive mode on pipes: the interrupt notice between runs, and each
// line run as soon as it has been read.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

using test_support::read_until;
using test_support::send_text;

TEST(interrupt, notice_between_runs_and_vorn_goes_on) {
  test_support::live_program vorn = test_support::start_program(VORN_PATH, {"-i"});
  // The welcome is flushed before vorn reads: then it waits for a line.
  EXPECT_TRUE(read_until(vorn, "quit to leave.\n").ends_with("quit to leave.\n"));
  kill(vorn.pid, SIGINT);
  EXPECT_EQ(read_until(vorn, "exit.\n"), "\n(interrupt) use quit to exit.\n");
  kill(vorn.pid, SIGINT);  // the handler is installed again
  EXPECT_EQ(read_until(vorn, "exit.\n"), "\n(interrupt) use quit to exit.\n");
  // A line runs as soon as it is read, before the next one arrives.
  ASSERT_TRUE(send_text(vorn, "1 + 1\n"));
  EXPECT_EQ(read_until(vorn, "2\n"), "2\n");
  ASSERT_TRUE(send_text(vorn, "define f() {\n"));
  ASSERT_TRUE(send_text(vorn, "return (3)\n}\nf()\n"));
  EXPECT_EQ(read_until(vorn, "3\n"), "3\n");
  std::string rest;
  EXPECT_EQ(test_support::finish_program(&vorn, &rest), 0);
  EXPECT_EQ(rest, "");
}

}  // namespace
