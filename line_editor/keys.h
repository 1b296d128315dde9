#pragma once
// The keys typed at the terminal, decoded from the bytes it sends: UTF-8
// characters, control keys, and the escape sequences of the cursor and
// editing keys in either cursor mode, of Alt with a key, and of the start
// and end of a bracketed paste.

namespace line_editor {

enum key_kind : int {
  KEY_NONE,     // a sequence no key is bound to, or a broken character
  KEY_TEXT,     // a printable character, in code
  KEY_CONTROL,  // a control character (0 to 31, 127), in code
  KEY_UP,
  KEY_DOWN,
  KEY_LEFT,
  KEY_RIGHT,
  KEY_HOME,
  KEY_END,
  KEY_DELETE,
  KEY_WORD_LEFT,    // Ctrl-Left, Alt-B
  KEY_WORD_RIGHT,   // Ctrl-Right, Alt-F
  KEY_RUB_WORD,     // Alt-Backspace
  KEY_DELETE_WORD,  // Alt-D
  KEY_ESCAPE,       // Escape alone
  KEY_PASTE_START,
  KEY_PASTE_END,
  KEY_CURSOR_REPORT,  // the terminal's answer to a cursor position request: the column, from 1, in
                      // code
  KEY_TIMEOUT,        // no key came in the time given
  KEY_INTERRUPTED,    // a signal handler ran while the read waited
  KEY_INPUT_END,      // the terminal has gone away
};

struct key {
  key_kind kind = KEY_NONE;
  char32_t code = 0;
};

// Waits for the next key, up to wait_ms milliseconds (-1: for ever).
key key_read(int wait_ms);

// Whether bytes typed are waiting already, so that a redraw can wait for them.
bool key_waiting();

}  // namespace line_editor
