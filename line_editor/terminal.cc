// The terminal's mode and the signals while a line is edited. The handlers
// do only what is safe in a handler: write bytes, set the mode, set flags,
// raise signals.

#include "line_editor/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace line_editor {

volatile std::sig_atomic_t resized_flag = 0;
volatile std::sig_atomic_t resumed_flag = 0;
volatile std::sig_atomic_t parked_flag = 0;
volatile std::sig_atomic_t interrupted_flag = 0;

namespace {

constexpr char PASTE_ON[] = "\033[?2004h";
constexpr char PASTE_OFF[] = "\033[?2004l";

struct terminal_state {
  struct termios cooked {};              // the terminal's own mode
  struct termios raw {};                 // the editor's
  bool paste = false;                    // bracketed paste is turned on with the mode
  volatile std::sig_atomic_t taken = 0;  // the editor's mode is in force
  char park[2][4096];                    // see terminal_set_park
  std::size_t park_size[2] = {0, 0};
  volatile std::sig_atomic_t park_index = 0;
  int signal_pipe[2] = {-1, -1};  // written by the handlers
};
terminal_state state;

// The signals handled while a line is edited, and the program's own actions.
constexpr int handled_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction program_actions[std::size(handled_signals)];
bool installed[std::size(handled_signals)];

std::size_t signal_index(int signal_number) {
  std::size_t i = 0;
  while (handled_signals[i] != signal_number) ++i;
  return i;
}

void write_raw(const char *bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(STDOUT_FILENO, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Leaves the line and gives the terminal back, from a handler too.
void park_and_release() {
  if (!state.taken) return;
  int i = state.park_index;
  if (state.paste) write_raw(PASTE_OFF, sizeof PASTE_OFF - 1);
  write_raw(state.park[i], state.park_size[i]);
  tcsetattr(STDIN_FILENO, TCSANOW, &state.cooked);
  state.taken = 0;
}

void take() {
  tcsetattr(STDIN_FILENO, TCSANOW, &state.raw);
  if (state.paste) write_raw(PASTE_ON, sizeof PASTE_ON - 1);
  state.taken = 1;
}

void note_signal() {
  char byte = 0;
  ssize_t n = write(state.signal_pipe[1], &byte, 1);
  (void)n;  // a full pipe has a byte for the waiter already
}

bool is_default(const struct sigaction &action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

// The interrupt, quit, termination and hang-up signals: the program's own
// action runs with the terminal given back; a handler of its own discards
// the line.
void on_ending_signal(int signal_number, siginfo_t *info, void *context) {
  int saved_errno = errno;
  park_and_release();
  const struct sigaction &program = program_actions[signal_index(signal_number)];
  if (is_default(program)) {
    sigaction(signal_number, &program, nullptr);
    raise(signal_number);  // delivered with the default action when this handler returns
  } else if (program.sa_flags & SA_SIGINFO) {
    program.sa_sigaction(signal_number, info, context);
    interrupted_flag = 1;
  } else {
    program.sa_handler(signal_number);
    interrupted_flag = 1;
  }
  note_signal();
  errno = saved_errno;
}

// Continued, after any stop: whatever the shell did to the terminal, the
// editor's mode comes back and the line is drawn again. Only a stop that
// gave the terminal back (on_stop) left the line: after one the editor did
// not see coming (SIGSTOP) the line stands where it was drawn.
void on_continue(int, siginfo_t *, void *) {
  int saved_errno = errno;
  if (!state.taken) resumed_flag = 1;
  take();
  note_signal();
  errno = saved_errno;
}

// The suspend signal: the terminal goes back before the program stops.
void on_stop(int, siginfo_t *, void *) {
  int saved_errno = errno;
  park_and_release();
  struct sigaction ours {};
  sigaction(SIGTSTP, &program_actions[signal_index(SIGTSTP)], &ours);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the program stops here, until continued
  sigaction(SIGTSTP, &ours, nullptr);
  // The stop may not have happened at all (the system discards it where no
  // shell could continue the program): the editor takes the terminal back,
  // and nothing was written after the line.
  if (!state.taken) {
    take();
    parked_flag = 1;
    note_signal();
  }
  errno = saved_errno;
}

void on_resize(int, siginfo_t *, void *) {
  int saved_errno = errno;
  resized_flag = 1;
  note_signal();
  errno = saved_errno;
}

bool open_signal_pipe() {
  if (state.signal_pipe[0] >= 0) return true;
  if (pipe(state.signal_pipe) != 0) return false;
  for (int fd : state.signal_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

using handler = void (*)(int, siginfo_t *, void *);

// Our handler for a signal, or nullptr where the program's action stays:
// an ignored signal stays ignored, a stop the program handles is its own.
handler handler_for(int signal_number, const struct sigaction &program) {
  bool ignored = !(program.sa_flags & SA_SIGINFO) && program.sa_handler == SIG_IGN;
  switch (signal_number) {
    case SIGINT:
    case SIGQUIT: return ignored ? nullptr : on_ending_signal;
    case SIGTERM:
    case SIGHUP: return is_default(program) ? on_ending_signal : nullptr;
    case SIGTSTP: return is_default(program) ? on_stop : nullptr;
    case SIGCONT: return on_continue;
    case SIGWINCH: return on_resize;
  }
  return nullptr;
}

void install_handlers() {
  for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
    sigaction(handled_signals[i], nullptr, &program_actions[i]);
    handler h = handler_for(handled_signals[i], program_actions[i]);
    installed[i] = h != nullptr;
    if (!installed[i]) continue;
    struct sigaction action {};
    action.sa_sigaction = h;
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: the wait for a key returns to look at the flags
    sigemptyset(&action.sa_mask);
    sigaction(handled_signals[i], &action, nullptr);
  }
}

void restore_handlers() {
  for (std::size_t i = 0; i < std::size(handled_signals); ++i) {
    if (installed[i]) sigaction(handled_signals[i], &program_actions[i], nullptr);
    installed[i] = false;
  }
}

}  // namespace

int terminal_signal_fd() {
  return state.signal_pipe[0];
}

void terminal_signals_seen() {
  char bytes[64];
  while (read(state.signal_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool terminal_is_dumb() {
  const char *term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

int terminal_columns() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool terminal_enter(bool bracketed_paste) {
  if (!open_signal_pipe() || tcgetattr(STDIN_FILENO, &state.cooked) != 0) return false;
  state.raw = state.cooked;
  state.raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  state.raw.c_iflag &= ~(ICRNL | INLCR | IGNCR);
  state.raw.c_oflag &= ~OPOST;  // the editor writes its carriage returns itself
  state.raw.c_cc[VMIN] = 1;
  state.raw.c_cc[VTIME] = 0;
  state.paste = bracketed_paste;
  terminal_set_park("");
  resized_flag = 0;
  resumed_flag = 0;
  parked_flag = 0;
  interrupted_flag = 0;
  install_handlers();
  if (tcsetattr(STDIN_FILENO, TCSANOW, &state.raw) != 0) {
    restore_handlers();
    return false;
  }
  if (state.paste) write_raw(PASTE_ON, sizeof PASTE_ON - 1);
  state.taken = 1;
  return true;
}

void terminal_leave(bool new_row) {
  restore_handlers();
  terminal_set_park(new_row ? "\r\n" : "");
  park_and_release();
}

void terminal_write(std::string_view bytes) {
  write_raw(bytes.data(), bytes.size());
}

void terminal_set_park(std::string_view bytes) {
  int next = 1 - state.park_index;
  std::size_t size = std::min(bytes.size(), sizeof state.park[next]);
  std::memcpy(state.park[next], bytes.data(), size);
  state.park_size[next] = size;
  state.park_index = next;
}

key_signal terminal_signal_key(unsigned char byte) {
  const struct termios &t = state.cooked;
  if (!(t.c_lflag & ISIG) || byte == _POSIX_VDISABLE) return SIGNAL_KEY_NONE;
  if (byte == t.c_cc[VINTR]) return SIGNAL_KEY_INTERRUPT;
  if (byte == t.c_cc[VQUIT]) return SIGNAL_KEY_QUIT;
  if (byte == t.c_cc[VSUSP]) return SIGNAL_KEY_SUSPEND;
  return SIGNAL_KEY_NONE;
}

void terminal_raise(key_signal key) {
  static constexpr std::array<int, SIGNAL_KEY_COUNT> signals = {0, SIGINT, SIGQUIT, SIGTSTP};
  if (key != SIGNAL_KEY_NONE) raise(signals[key]);
}

}  // namespace line_editor
