// Standard input through libedit at a terminal, or straight from the stream.
// Built without libedit (-DLINE_EDITING=OFF), only the stream path remains.

#include "line_editor/line_editor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef LINE_EDITING
#include <histedit.h>
#include <termios.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#endif

namespace line_editor {
namespace {

bool editing_flag = false;

// The stream path: a read that a signal breaks off clears the error, so that
// the stream can be read again.
int read_stream() {
  int c = std::getc(stdin);
  if (c != EOF) return c;
  if (!std::ferror(stdin)) return INPUT_END;
  bool interrupted = errno == EINTR;
  std::clearerr(stdin);
  return interrupted ? INPUT_INTERRUPTED : INPUT_END;
}

#ifdef LINE_EDITING

constexpr int HISTORY_SIZE = 1000;  // lines of this session kept for Up and Ctrl-R

struct editor_state {
  editor_options options;
  EditLine *editor = nullptr;  // made at the first read
  History *history = nullptr;
  std::string prompt;          // the text on the line before the edited part
  std::string line;            // the line being handed out, its newline included
  std::size_t pos = 0;         // the next byte of line to hand out
  bool ended = false;          // Ctrl-D, or the terminal went away
};
editor_state state;

// --- Signals that end the program while a line is edited -------------------------

// The terminal as it was before the editor took it over for the current
// line; a signal that ends the program puts it back first.
int terminal_fd = -1;
struct termios saved_terminal;

constexpr int fatal_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
bool guarded[std::size(fatal_signals)];  // the signal had its default action

void restore_terminal_and_raise(int signal_number) {
  tcsetattr(terminal_fd, TCSANOW, &saved_terminal);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);  // delivered, with its default action, on return
}

// A signal whose action is the default one (pilk's interrupt key, for
// instance) ends the program as before, but not with the terminal left in
// the editor's mode. Signals that the program handles are left alone.
void guard_fatal_signals() {
  tcgetattr(terminal_fd, &saved_terminal);
  for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
    struct sigaction old {};
    sigaction(fatal_signals[i], nullptr, &old);
    guarded[i] = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
    if (guarded[i]) std::signal(fatal_signals[i], restore_terminal_and_raise);
  }
}

void release_fatal_signals() {
  for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
    if (guarded[i]) std::signal(fatal_signals[i], SIG_DFL);
  }
}

// --- Editor functions bound to keys ------------------------------------------------

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string common_prefix(const std::vector<std::string> &words) {
  std::string prefix = words.front();
  for (const std::string &w : words) {
    auto [end, unused] = std::mismatch(prefix.begin(), prefix.end(), w.begin(), w.end());
    prefix.erase(end, prefix.end());
  }
  return prefix;
}

// Writes the candidates in columns below the line; the editor then draws
// the line again under them.
void list_matches(EditLine *editor, const std::vector<std::string> &matches) {
  int columns = 80;
  el_get(editor, EL_GETTC, "co", &columns);
  std::size_t width = 0;
  for (const std::string &m : matches) width = std::max(width, m.size() + 2);
  std::size_t per_row = std::max<std::size_t>(1, static_cast<std::size_t>(columns) / width);
  std::size_t rows = (matches.size() + per_row - 1) / per_row;
  std::fputc('\n', stdout);
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t i = r; i < matches.size(); i += rows) {
      bool last = i + rows >= matches.size();
      std::fprintf(stdout, "%-*s", last ? 0 : static_cast<int>(width), matches[i].c_str());
    }
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

// Tab: completes the word before the cursor as far as all its candidates
// agree, or lists them when they agree no further. Before anything but a
// word it inserts the tab, a blank like any other.
unsigned char complete_word(EditLine *editor, int) {
  const LineInfo *line = el_line(editor);
  const char *start = line->cursor;
  while (start > line->buffer && is_word_char(start[-1])) --start;
  std::string word(start, line->cursor);
  if (word.empty()) return el_insertstr(editor, "\t") == 0 ? CC_REFRESH : CC_ERROR;
  std::vector<std::string> matches;
  state.options.complete(word, &matches);
  std::sort(matches.begin(), matches.end());
  matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
  if (matches.empty()) return CC_ERROR;
  std::string common = common_prefix(matches);
  if (common.size() > word.size()) {
    return el_insertstr(editor, common.c_str() + word.size()) == 0 ? CC_REFRESH : CC_ERROR;
  }
  if (matches.size() == 1) return CC_NORM;  // the word is complete already
  list_matches(editor, matches);
  return CC_REDISPLAY;
}

// Ctrl-D: the end of input on an empty line, else deletes the character
// under the cursor. Unlike libedit's own binding it writes nothing.
unsigned char end_or_delete(EditLine *editor, int) {
  const LineInfo *line = el_line(editor);
  if (line->buffer == line->lastchar) return CC_EOF;
  if (line->cursor == line->lastchar) return CC_ERROR;
  el_cursor(editor, 1);
  el_deletestr(editor, 1);
  return CC_REFRESH;
}

// The editor draws its line after the prompt; the text that the program
// has left on the line stands in for one.
char *written_text(EditLine *) { return state.prompt.data(); }

// The program's text on the current line, when the editor can draw after it
// as after a prompt: printable and shorter than the terminal is wide.
std::string text_on_line(EditLine *editor) {
  if (state.options.written == nullptr) return "";
  std::string text = state.options.written();
  int columns = 80;
  el_get(editor, EL_GETTC, "co", &columns);
  bool printable = std::none_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < ' ' || c == '\177';
  });
  return printable && text.size() < static_cast<std::size_t>(columns) ? text : "";
}

// Keys that terminals send in either of their cursor modes, and the
// bindings that readline's users expect where libedit's emacs map differs.
void bind_keys(EditLine *editor) {
  struct binding {
    const char *key;
    const char *function;
  };
  static constexpr binding bindings[] = {
      {"^R", "em-inc-search-prev"},          // incremental search back
      {"^W", "ed-delete-prev-word"},         // the word before the cursor
      {"^D", "end-or-delete"},
      {"\033[H", "ed-move-to-beg"},          // Home
      {"\033OH", "ed-move-to-beg"},
      {"\033[1~", "ed-move-to-beg"},
      {"\033[7~", "ed-move-to-beg"},
      {"\033[F", "ed-move-to-end"},          // End
      {"\033OF", "ed-move-to-end"},
      {"\033[4~", "ed-move-to-end"},
      {"\033[8~", "ed-move-to-end"},
      {"\033[3~", "ed-delete-next-char"},    // Delete
      {"\033[1;5D", "ed-prev-word"},         // Ctrl-Left
      {"\033[1;5C", "em-next-word"},         // Ctrl-Right
      {"\033\177", "ed-delete-prev-word"},   // Alt-Backspace
  };
  // The wide call keeps the names as given; el_set would leak copies of them.
  el_wset(editor, EL_ADDFN, L"end-or-delete", L"end of input or delete", end_or_delete);
  for (const binding &b : bindings) el_set(editor, EL_BIND, b.key, b.function, nullptr);
  if (state.options.complete != nullptr) {
    el_wset(editor, EL_ADDFN, L"complete-word", L"complete the word", complete_word);
    el_set(editor, EL_BIND, "^I", "complete-word", nullptr);
  } else {
    el_set(editor, EL_BIND, "^I", "ed-insert", nullptr);
  }
}

// UTF-8 text typed at the terminal stays intact: the editor reads
// characters in the locale's encoding, and the plain C locale has no
// characters above 127.
void choose_character_encoding() {
  const char *name = std::setlocale(LC_CTYPE, "");
  if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

void end_editor() {
  if (state.editor != nullptr) el_end(state.editor);
  if (state.history != nullptr) history_end(state.history);
  state.editor = nullptr;
  state.history = nullptr;
}

// el_init reads no file: only el_source would read an editrc, and it is
// never called, so the terminal behaves the same for every user. Returns
// false when the editor cannot be made; the stream is then read as it is.
bool start_editor() {
  choose_character_encoding();
  terminal_fd = fileno(stdin);
  state.history = history_init();
  state.editor = el_init(state.options.program_name, stdin, stdout, stderr);
  if (state.history == nullptr || state.editor == nullptr) {
    end_editor();
    return false;
  }
  HistEvent event;
  history(state.history, &event, H_SETSIZE, HISTORY_SIZE);
  history(state.history, &event, H_SETUNIQUE, 1);
  el_set(state.editor, EL_EDITOR, "emacs");
  el_set(state.editor, EL_PROMPT, written_text);
  el_set(state.editor, EL_HIST, history, state.history);
  bind_keys(state.editor);
  std::atexit(end_editor);
  return true;
}

// Keeps a line with more than blanks for Up and Ctrl-R, without its newline.
void remember(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return;
  HistEvent event;
  history(state.history, &event, H_ENTER, std::string(line).c_str());
}

// Edits the next line into state.line. Returns 0, or the mark to give.
int edit_line() {
  state.prompt = text_on_line(state.editor);
  // The editor writes its prompt from the line's start: over the same text.
  if (!state.prompt.empty()) std::fputc('\r', stdout);
  std::fflush(stdout);
  guard_fatal_signals();
  int count = 0;
  errno = 0;
  const char *text = el_gets(state.editor, &count);
  int error = errno;
  release_fatal_signals();
  if (text == nullptr || count <= 0) {
    if (count < 0 && error == EINTR) return INPUT_INTERRUPTED;
    state.ended = true;
    return INPUT_END;
  }
  state.line.assign(text, static_cast<std::size_t>(count));
  state.pos = 0;
  if (state.options.line_ended != nullptr) state.options.line_ended();
  remember(state.line);
  return 0;
}

int read_edited() {
  if (state.editor == nullptr && !start_editor()) {
    editing_flag = false;
    return read_stream();
  }
  while (state.pos == state.line.size()) {
    if (state.ended) return INPUT_END;
    if (int mark = edit_line(); mark != 0) return mark;
  }
  return static_cast<unsigned char>(state.line[state.pos++]);
}

#endif  // LINE_EDITING

}  // namespace

bool input_setup(const editor_options &options) {
#ifdef LINE_EDITING
  state.options = options;
  int in = fileno(stdin), out = fileno(stdout);
  editing_flag = in >= 0 && out >= 0 && isatty(in) && isatty(out);
#else
  (void)options;
  editing_flag = false;
#endif
  return editing_flag;
}

int read_byte() {
#ifdef LINE_EDITING
  if (editing_flag) return read_edited();
#endif
  return read_stream();
}

}  // namespace line_editor
