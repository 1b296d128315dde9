#pragma once
// Drawing the edited line after the text on its row that stands for a
// prompt. With cursor addressing the line wraps over as many rows as it
// needs; without it (a dumb terminal) it scrolls sideways on one row,
// drawn with carriage returns, backspaces and text only.

#include <cstddef>
#include <string>
#include <string_view>

namespace line_editor {

struct screen_state {
  int columns = 80;
  bool dumb = false;
  int cursor_row = 0;  // rows from the line's first row down to the cursor
  int cursor_column = 0;
  int end_row = 0;  // where park leaves the cursor, counted as cursor_row is
  int end_column = 0;
  int shift = 0;     // dumb: the first column of the line shown
  int shown = 0;     // dumb: the columns written on the row
  std::string park;  // the bytes that move the cursor past the line's end
};

// The columns text takes on one endless row from column 0, tabs to their stops.
int screen_width(std::string_view text);

// Starts a line: the prompt is on the screen already, the cursor after it.
void screen_start(screen_state *screen, bool dumb, int columns, std::string_view prompt);

// Draws prompt and text again, the cursor before the byte at cursor.
void screen_draw(screen_state *screen, std::string_view prompt, std::string_view text,
                 std::size_t cursor);

// The window is now columns wide, and the terminal reports the cursor in
// reported_column (from 0; -1: no report): the next draw finds the line
// where the terminal has put it.
void screen_resize(screen_state *screen, int columns, int reported_column);

// The next draw starts on the cursor's row, as on a fresh line (after a
// list of candidates, after a stop). With clear, the screen is cleared first.
void screen_restart(screen_state *screen, bool clear);

// Moves the cursor past the line's end.
void screen_finish(screen_state *screen);

// The cursor was moved past the line's end, and nothing written after it:
// the next draw finds the line where it stands.
void screen_parked(screen_state *screen);

}  // namespace line_editor
