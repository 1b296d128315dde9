// Child process plumbing for the command-line tests: pipes on all three
// standard streams, polled together so that no pipe fills up and blocks;
// and programs kept running on pipes, read under a deadline.

#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace test_support {
namespace {

// Runs a program as a child process and gives back what it wrote and how it ended. One way does it
// in a single call, feeding the whole input while collecting both outputs; the other keeps the
// child running between calls, and its finishing step must come last because it closes the pipes
// and reaps the child. Deadlines are seconds on the monotonic clock, so setting the wall clock
// does not move them.
double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

[[noreturn]] void exec_child(const std::string &path, const std::vector<std::string> &args,
                             int in_fd, int out_fd, int err_fd) {
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(path.c_str()));
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // parent, which must not run or be flushed twice.
  _exit(127);
}

// Appends what fd has to *text; returns false at its end.
bool drain(int fd, std::string *text) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    text->append(buffer, n);
    return true;
  }
  // An interrupted read leaves the stream open for another poll; end of file and other errors end
  // it.
  return n < 0 && errno == EINTR;
}

// Reads fd until the text read ends with tail (with an empty tail, until
// the end), or the deadline passes; gives the text.
std::string read_before(int fd, std::string_view tail, double deadline) {
  std::string text;
  while (tail.empty() || !text.ends_with(tail)) {
    int left_ms = static_cast<int>((deadline - now_seconds()) * 1000);
    pollfd ready = {fd, POLLIN, 0};
    if (left_ms <= 0 || poll(&ready, 1, left_ms) == 0) break;
    char c;
    ssize_t n = read(fd, &c, 1);  // a byte at a time: nothing past tail is taken
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    if (n == 1) text.push_back(c);
  }
  return text;
}

// The exit status of a child that has ended: its code, or 128 + signal.
int status_of(int status) {
  // A child killed by SIGKILL (9) gives 137, as in a shell.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

program_result run_program(const std::string &path, const std::vector<std::string> &args,
                           std::string_view input, int timeout_seconds) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
  // Writing to a child that has closed its input then fails with EPIPE instead of killing the
  // tests. The setting is process-wide and passes through fork and exec to the child.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    exec_child(path, args, in[0], out[1], err[1]);
  }
  // While the parent held a write end of out or err, their end of file would never come.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A blocking write of a long input could stall here while the child waits for its output to be
  // drained.
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  program_result result;
  size_t written = 0;
  int in_fd = in[1];
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  double deadline = now_seconds() + timeout_seconds;
  while (out_open || err_open) {
    if (now_seconds() > deadline) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    // poll skips an entry whose descriptor is negative and sets its revents to 0.
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0},
                     {err_open ? err[0] : -1, POLLIN, 0},
                     {in_fd, POLLOUT, 0}};
    // The 100 ms limit brings the loop back to the deadline check even when the child is silent.
    if (poll(fds, 3, 100) < 0) continue;
    if (fds[0].revents) out_open = drain(out[0], &result.out);
    if (fds[1].revents) err_open = drain(err[0], &result.err);
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += n;
      // The child takes no more input: counting it all as written closes the pipe, and its output
      // is still collected.
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
      if (written == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = status_of(status);
  return result;
}

live_program start_program(const std::string &path, const std::vector<std::string> &args) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::abort();
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    close(in[1]);
    close(out[0]);
    exec_child(path, args, in[0], out[1], 2);
  }
  close(in[0]);
  close(out[1]);
  return {.pid = pid, .to = in[1], .from = out[0]};
}

bool send_text(const live_program &program, std::string_view text) {
  return write(program.to, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string read_until(const live_program &program, std::string_view tail, int timeout_seconds) {
  return read_before(program.from, tail, now_seconds() + timeout_seconds);
}

// Closing the input first lets a program that reads to end of file finish by itself. One deadline
// covers both the reading and the wait.
int finish_program(live_program *program, std::string *rest, int timeout_seconds) {
  close(program->to);
  double deadline = now_seconds() + timeout_seconds;
  *rest = read_before(program->from, "", deadline);
  close(program->from);
  int status = 0;
  while (waitpid(program->pid, &status, WNOHANG) == 0) {
    if (now_seconds() > deadline) {
      kill(program->pid, SIGKILL);
      waitpid(program->pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  return status_of(status);
}

program_result run_program_on_full_output(const std::string &path, const std::vector<std::string> &args,
                                          std::string_view input) {
  // The shell takes path as $0 and args as "$@", so neither needs quoting; exec makes the status
  // the program's own.
  std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" > /dev/full", path};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return run_program("/bin/sh", shell_args, input);
}

}  // namespace test_support
