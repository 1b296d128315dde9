// The editing loop: keys in, edits of the line, the line drawn again once
// no more keys wait. A bracketed paste is taken as typed text, its Enter
// ending a line as a typed one does, and it goes on into the next line.

#include "line_editor/editor.h"

#include <cstdio>
#include <vector>

#include "line_editor/completion.h"
#include "line_editor/history.h"
#include "line_editor/keys.h"
#include "line_editor/line_buffer.h"
#include "line_editor/screen.h"
#include "line_editor/terminal.h"
#include "line_editor/text_width.h"

namespace line_editor {
namespace {

enum key_action : int { ACTION_GO_ON, ACTION_ACCEPT, ACTION_END, ACTION_INTERRUPTED };

// How long a terminal may take to report the cursor after a resize.
constexpr int REPORT_WAIT_MS = 300;

struct search_state {
  bool active = false;
  bool failed = false;
  std::string text;    // what is searched for
  long match = -1;     // the history line shown, or -1
  line_buffer before;  // the line as it was when the search began
};

struct edit_state {
  const editor_options *options = nullptr;
  line_buffer line;
  std::string prompt;  // the program's text on the row, drawn before the line
  screen_state screen;
  std::size_t history_pos;  // the history line shown; history_size() for the new one
  std::string draft;        // the new line, while Up shows older ones
  search_state search;
  bool report_wait = false;  // the line is not drawn until the terminal reports the cursor
};

// Kept across lines: a paste goes on where the last line ended.
bool paste_flag = false;
bool paste_after_cr = false;

// The program's text on the row, when the editor can draw after it as
// after a prompt: printable, and narrower than the window. Otherwise the
// line starts on a row of its own.
std::string usable_prompt(const editor_options &options, int columns) {
  std::string text = options.written == nullptr ? "" : options.written();
  bool printable = true;
  for (unsigned char c : text) printable = printable && (c >= ' ' || c == '\t') && c != 0x7F;
  if (printable && screen_width(text) < columns) return text;
  if (!text.empty()) terminal_write("\r\n");
  return "";
}

void redraw(edit_state *s) {
  if (!s->search.active) {
    screen_draw(&s->screen, s->prompt, s->line.text, s->line.cursor);
    return;
  }
  std::string prompt =
      s->prompt + (s->search.failed ? "failed search [" : "search [") + s->search.text + "]: ";
  std::string_view shown = s->search.match >= 0
                               ? history_line(static_cast<std::size_t>(s->search.match))
                               : s->search.before.text;
  std::size_t at = s->search.match >= 0 ? shown.find(s->search.text) : shown.size();
  screen_draw(&s->screen, prompt, shown, at == std::string_view::npos ? shown.size() : at);
}

void history_move(edit_state *s, bool older) {
  std::size_t size = history_size();
  if (older ? s->history_pos == 0 : s->history_pos == size) return;
  if (s->history_pos == size) s->draft = s->line.text;
  if (older) {
    --s->history_pos;
  } else {
    ++s->history_pos;
  }
  line_set(&s->line, s->history_pos == size ? s->draft : history_line(s->history_pos));
}

void search_find(edit_state *s, long from) {
  long found = history_search(s->search.text, from);
  s->search.failed = found < 0;
  if (found >= 0) s->search.match = found;
}

void search_start(edit_state *s) {
  s->search = {.active = true, .failed = false, .text = "", .match = -1, .before = s->line};
}

// Leaves the search with the line found, or the line from before.
void search_stop(edit_state *s, bool keep) {
  s->search.active = false;
  if (!keep || s->search.match < 0) {
    s->line = s->search.before;
    return;
  }
  const std::string &found = history_line(static_cast<std::size_t>(s->search.match));
  line_set(&s->line, found);
  s->line.cursor = found.find(s->search.text);
  s->history_pos = static_cast<std::size_t>(s->search.match);
}

// A key while searching; false when the key is to act on the line found.
bool search_key(edit_state *s, key k) {
  long last = static_cast<long>(history_size()) - 1;
  if (k.kind == KEY_TEXT) {
    utf8_append(k.code, &s->search.text);
    search_find(s, s->search.match >= 0 ? s->search.match : last);
  } else if (k.kind == KEY_CONTROL && k.code == 0x12) {  // Ctrl-R: an older match
    if (s->search.match > 0) search_find(s, s->search.match - 1);
  } else if (k.kind == KEY_CONTROL && (k.code == 0x7F || k.code == 0x08)) {
    while (!s->search.text.empty() && (s->search.text.back() & 0xC0) == 0x80)
      s->search.text.pop_back();
    if (!s->search.text.empty()) s->search.text.pop_back();
    s->search.match = -1;
    search_find(s, last);
  } else if (k.kind == KEY_ESCAPE || (k.kind == KEY_CONTROL && k.code == 0x07)) {  // Ctrl-G
    search_stop(s, false);
  } else {
    search_stop(s, true);
    return false;
  }
  return true;
}

void show_candidates(edit_state *s, const std::vector<std::string> &words) {
  screen_finish(&s->screen);
  terminal_write("\r\n" + list_in_columns(words, s->screen.columns));
  screen_restart(&s->screen, false);
}

void on_tab(edit_state *s) {
  if (s->options->complete == nullptr) {
    line_insert(&s->line, '\t');
    return;
  }
  std::vector<std::string> listing;
  complete_word(s->options->complete, &s->line, &listing);
  if (!listing.empty()) show_candidates(s, listing);
}

// The keys that only edit the line or move in it.
struct line_binding {
  key_kind kind;
  char32_t code;  // of a KEY_CONTROL key
  void (*edit)(line_buffer *line);
};
constexpr line_binding line_bindings[] = {
    {KEY_CONTROL, 0x01, line_home},                // Ctrl-A
    {KEY_CONTROL, 0x02, line_left},                // Ctrl-B
    {KEY_CONTROL, 0x05, line_end},                 // Ctrl-E
    {KEY_CONTROL, 0x06, line_right},               // Ctrl-F
    {KEY_CONTROL, 0x08, line_delete_back},         // Ctrl-H
    {KEY_CONTROL, 0x7F, line_delete_back},         // Backspace
    {KEY_CONTROL, 0x0B, line_kill_to_end},         // Ctrl-K
    {KEY_CONTROL, 0x15, line_clear},               // Ctrl-U
    {KEY_CONTROL, 0x17, line_delete_word_back},    // Ctrl-W
    {KEY_LEFT, 0, line_left},
    {KEY_RIGHT, 0, line_right},
    {KEY_HOME, 0, line_home},
    {KEY_END, 0, line_end},
    {KEY_DELETE, 0, line_delete_forward},
    {KEY_WORD_LEFT, 0, line_word_left},
    {KEY_WORD_RIGHT, 0, line_word_right},
    {KEY_RUB_WORD, 0, line_delete_word_back},
    {KEY_DELETE_WORD, 0, line_delete_word_forward},
};

// The other keys that act on the line: those that end it, recall, search,
// complete or draw it again.
key_action command_key(edit_state *s, key k) {
  bool control = k.kind == KEY_CONTROL;
  if (k.kind == KEY_TEXT) {
    line_insert(&s->line, k.code);
  } else if (k.kind == KEY_UP || (control && k.code == 0x10)) {  // Ctrl-P
    history_move(s, true);
  } else if (k.kind == KEY_DOWN || (control && k.code == 0x0E)) {  // Ctrl-N
    history_move(s, false);
  } else if (control && (k.code == '\r' || k.code == '\n')) {
    return ACTION_ACCEPT;
  } else if (control && k.code == 0x04) {  // Ctrl-D
    if (s->line.text.empty()) return ACTION_END;
    line_delete_forward(&s->line);
  } else if (control && k.code == '\t') {
    on_tab(s);
  } else if (control && k.code == 0x0C) {  // Ctrl-L
    screen_restart(&s->screen, true);
  } else if (control && k.code == 0x12) {  // Ctrl-R
    search_start(s);
  }
  return ACTION_GO_ON;
}

// Pasted text goes in as typed text: a tab is inserted, a line end is
// Enter (a CR LF pair is one), other control characters are dropped.
key_action paste_key(edit_state *s, key k) {
  bool after_cr = paste_after_cr;
  paste_after_cr = false;
  if (k.kind == KEY_TEXT) line_insert(&s->line, k.code);
  if (k.kind != KEY_CONTROL) return ACTION_GO_ON;
  if (k.code == '\t') line_insert(&s->line, '\t');
  if (k.code == '\r') paste_after_cr = true;
  return k.code == '\r' || (k.code == '\n' && !after_cr) ? ACTION_ACCEPT : ACTION_GO_ON;
}

// A signal's handler has run: the window changed, the program went on
// after a stop or left the line for one that never came, or its interrupt
// handler ran.
key_action after_signal(edit_state *s) {
  if (interrupted_flag) return ACTION_INTERRUPTED;
  if (parked_flag) {
    parked_flag = 0;
    screen_parked(&s->screen);
  }
  if (resumed_flag) {  // the line was left, and the shell may have written below it
    resumed_flag = 0;
    resized_flag = 0;
    s->screen.columns = terminal_columns();
    screen_restart(&s->screen, false);
  }
  if (resized_flag) {
    resized_flag = 0;
    if (s->screen.dumb) {
      screen_resize(&s->screen, terminal_columns(), -1);
    } else {  // where the terminal has put the cursor tells how it rewrapped the line
      terminal_write("\033[6n");
      s->report_wait = true;
    }
  }
  return ACTION_GO_ON;
}

// The cursor's column after a resize (from 1), or 0 when no report came.
void on_cursor_report(edit_state *s, int column) {
  if (!s->report_wait) return;
  s->report_wait = false;
  screen_resize(&s->screen, terminal_columns(), column - 1);
}

key_action on_key(edit_state *s, key k) {
  if (interrupted_flag || resumed_flag || parked_flag || resized_flag) {
    if (key_action action = after_signal(s); action != ACTION_GO_ON) return action;
  }
  if (k.kind == KEY_INTERRUPTED) return ACTION_GO_ON;
  if (k.kind == KEY_INPUT_END) return ACTION_END;
  if (k.kind == KEY_CURSOR_REPORT || k.kind == KEY_TIMEOUT) {
    on_cursor_report(s, k.kind == KEY_CURSOR_REPORT ? static_cast<int>(k.code) : 0);
    return ACTION_GO_ON;
  }
  if (k.kind == KEY_PASTE_START || k.kind == KEY_PASTE_END) {
    paste_flag = k.kind == KEY_PASTE_START;
    paste_after_cr = false;
    return ACTION_GO_ON;
  }
  if (k.kind == KEY_CONTROL &&
      terminal_signal_key(static_cast<unsigned char>(k.code)) != SIGNAL_KEY_NONE) {
    if (s->search.active) search_stop(s, true);
    redraw(s);  // the cursor leaves the line as it stands
    terminal_raise(terminal_signal_key(static_cast<unsigned char>(k.code)));
    return after_signal(s);
  }
  if (paste_flag) return paste_key(s, k);
  if (s->search.active && search_key(s, k)) return ACTION_GO_ON;
  for (const line_binding &b : line_bindings) {
    if (b.kind == k.kind && (b.kind != KEY_CONTROL || b.code == k.code)) {
      b.edit(&s->line);
      return ACTION_GO_ON;
    }
  }
  return command_key(s, k);
}

}  // namespace

edit_result edit_line(const editor_options &options, std::string *line) {
  std::fflush(stdout);
  bool dumb = terminal_is_dumb();
  if (!terminal_enter(!dumb)) return EDIT_UNAVAILABLE;
  edit_state s;
  s.options = &options;
  s.history_pos = history_size();
  int columns = terminal_columns();
  s.prompt = usable_prompt(options, columns);
  screen_start(&s.screen, dumb, columns, s.prompt);
  key_action action;
  while ((action = on_key(&s, key_read(s.report_wait ? REPORT_WAIT_MS : -1))) == ACTION_GO_ON) {
    if (!s.report_wait && !key_waiting()) redraw(&s);
  }
  if (action == ACTION_INTERRUPTED) {
    terminal_leave(false);
    return EDIT_INTERRUPTED;
  }
  if (s.search.active) search_stop(&s, true);
  if (action == ACTION_ACCEPT) {
    redraw(&s);
    screen_finish(&s.screen);
  }
  terminal_leave(action == ACTION_ACCEPT);
  if (action == ACTION_END) return EDIT_END;
  *line = s.line.text;
  history_add(*line);
  if (options.line_ended != nullptr) options.line_ended();
  return EDIT_LINE;
}

}  // namespace line_editor
