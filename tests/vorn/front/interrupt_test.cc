// Interactive mode on pipes: the interrupt notice between runs, and each
// line run as soon as it has been read.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Reads from fd until text ends with tail, or the stream ends.
std::string read_until(int fd, const std::string &tail) {
  std::string text;
  char c;
  while (!text.ends_with(tail) && read(fd, &c, 1) == 1) text.push_back(c);
  return text;
}

bool send(int fd, const std::string &text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(interrupt, notice_between_runs_and_vorn_goes_on) {
  int to_vorn[2], from_vorn[2];
  ASSERT_EQ(pipe(to_vorn), 0);
  ASSERT_EQ(pipe(from_vorn), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(to_vorn[0], 0);
    dup2(from_vorn[1], 1);
    close(to_vorn[1]);
    close(from_vorn[0]);
    execl(VORN_PATH, VORN_PATH, "-i", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(to_vorn[0]);
  close(from_vorn[1]);
  // The welcome is flushed before vorn reads: then it waits for a line.
  EXPECT_TRUE(read_until(from_vorn[0], "quit to leave.\n").ends_with("quit to leave.\n"));
  kill(pid, SIGINT);
  EXPECT_EQ(read_until(from_vorn[0], "exit.\n"), "\n(interrupt) use quit to exit.\n");
  kill(pid, SIGINT);  // the handler is installed again
  EXPECT_EQ(read_until(from_vorn[0], "exit.\n"), "\n(interrupt) use quit to exit.\n");
  // A line runs as soon as it is read, before the next one arrives.
  ASSERT_TRUE(send(to_vorn[1], "1 + 1\n"));
  EXPECT_EQ(read_until(from_vorn[0], "2\n"), "2\n");
  ASSERT_TRUE(send(to_vorn[1], "define f() {\n"));
  ASSERT_TRUE(send(to_vorn[1], "return (3)\n}\nf()\n"));
  EXPECT_EQ(read_until(from_vorn[0], "3\n"), "3\n");
  close(to_vorn[1]);
  EXPECT_EQ(read_until(from_vorn[0], "\x04"), "");
  close(from_vorn[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
