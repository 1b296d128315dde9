#pragma once
// The terminal under the editor: its kind and width, the mode it is put in
// while a line is edited, and the signals that come meanwhile. The interrupt,
// quit and suspend keys arrive as bytes and are raised here as signals, so
// that the cursor leaves the line before anything else is written.

#include <csignal>
#include <string_view>

namespace line_editor {

// Set by the handlers while a line is edited; the editor clears them.
extern volatile std::sig_atomic_t resized_flag;      // the window changed its size
extern volatile std::sig_atomic_t resumed_flag;      // went on after a stop that left the line
extern volatile std::sig_atomic_t parked_flag;       // left the line for a stop that never came
extern volatile std::sig_atomic_t interrupted_flag;  // the program's handler of the interrupt ran

// A descriptor that turns readable when a handler has run, so that a wait
// for a key ends even when the signal came just before it began; -1 before
// the first terminal_enter. terminal_signals_seen empties it.
int terminal_signal_fd();
void terminal_signals_seen();

// Whether the terminal lacks cursor addressing: TERM unset, empty or "dumb".
bool terminal_is_dumb();

// The window's width in columns; 80 when the terminal does not say.
int terminal_columns();

// Takes the terminal over for a line: bytes as typed without echo, signal
// keys read as keys, bracketed paste on, handlers installed for the signals
// above and for those that would stop or end the program. Returns false,
// changing nothing, when the terminal's mode cannot be read or set.
bool terminal_enter(bool bracketed_paste);

// Gives the terminal back in its own mode, after a line end when new_row,
// and puts the program's signal handling back. The mode stays as it is
// when a handler has given the terminal back already.
void terminal_leave(bool new_row);

// Writes all of bytes to the terminal, going on after a signal.
void terminal_write(std::string_view bytes);

// The bytes that move the cursor past the end of the edited line; a signal
// that stops the program or ends the line writes them first. Safe to call
// at any time: a handler sees the old or the new bytes, never a mix.
void terminal_set_park(std::string_view bytes);

// What a byte typed at the terminal stands for, by the terminal's own
// settings of its special characters.
enum key_signal : int {
  SIGNAL_KEY_NONE,
  SIGNAL_KEY_INTERRUPT,
  SIGNAL_KEY_QUIT,
  SIGNAL_KEY_SUSPEND,
  SIGNAL_KEY_COUNT
};
key_signal terminal_signal_key(unsigned char byte);

// Raises the signal of a signal key as the terminal would have: the cursor
// first goes past the line, and the mode is given back while the program's
// handler runs, the program stops, or it ends.
void terminal_raise(key_signal key);

}  // namespace line_editor
