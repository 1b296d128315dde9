// The layout of the line on the terminal, and the bytes that draw it.
//
// With cursor addressing, every draw writes the prompt and the line in
// full from the line's first row, then clears what is left below: the
// rows of a wrapped line are always whole, so nothing older remains. A
// wide character that would start in the last column is pushed to the
// next row after a blank, as terminals do, and a line that ends at the
// right margin is followed by a blank and a carriage return, so that the
// cursor stands on the next row and nothing waits for a wrap.

#include "line_editor/screen.h"

#include <algorithm>
#include <vector>

#include "line_editor/terminal.h"
#include "line_editor/text_width.h"

namespace line_editor {
namespace {

constexpr int TAB_WIDTH = 8;

// One character as drawn: its bytes and the cells it takes from column
// start (of the line as if it were one endless row).
struct glyph {
  std::string bytes;
  int start = 0;
  int width = 0;
};

// Lays out prompt and text as one row; tabs become blanks to the next stop.
// *cursor_glyph is the index of the glyph the cursor stands before.
std::vector<glyph> lay_out(std::string_view prompt, std::string_view text, std::size_t cursor,
                           std::size_t *cursor_glyph) {
  std::vector<glyph> glyphs;
  std::string all = std::string(prompt) + std::string(text);
  std::size_t cursor_byte = prompt.size() + cursor;
  *cursor_glyph = std::string::npos;
  int column = 0;
  for (std::size_t i = 0; i < all.size();) {
    if (i == cursor_byte) *cursor_glyph = glyphs.size();
    char32_t code;
    std::size_t length = utf8_decode(all, i, &code);
    if (code == '\t') {
      int stop = (column / TAB_WIDTH + 1) * TAB_WIDTH;
      for (; column < stop; ++column) glyphs.push_back({" ", column, 1});
    } else {
      int width = char_width(code);
      if (width == 0 && !glyphs.empty()) {
        glyphs.back().bytes.append(all, i, length);
      } else if (width > 0) {
        glyphs.push_back({all.substr(i, length), column, width});
        column += width;
      }
    }
    i += length;
  }
  if (*cursor_glyph == std::string::npos) *cursor_glyph = glyphs.size();
  return glyphs;
}

std::string move_up(int rows) {
  return rows > 0 ? "\033[" + std::to_string(rows) + "A" : "";
}
std::string move_down(int rows) {
  return rows > 0 ? "\033[" + std::to_string(rows) + "B" : "";
}
std::string to_column(int column) {
  return column > 0 ? "\r\033[" + std::to_string(column) + "C" : "\r";
}

void draw_wrapped(screen_state *screen, const std::vector<glyph> &glyphs,
                  std::size_t cursor_glyph) {
  const int columns = screen->columns;
  std::string out(1, '\r');
  out += move_up(screen->cursor_row);
  int row = 0, column = 0, cursor_row = 0, cursor_column = 0;
  for (std::size_t g = 0; g <= glyphs.size(); ++g) {
    int width = g < glyphs.size() ? glyphs[g].width : 1;
    if (column + width > columns && column < columns) {  // a wide character at the margin
      out += ' ';
      ++column;
    }
    if (column == columns) {  // the terminal wraps before this character
      ++row;
      column = 0;
      if (g == glyphs.size()) out += " \r";
    }
    if (g == cursor_glyph) cursor_row = row, cursor_column = column;
    if (g == glyphs.size()) break;
    out += glyphs[g].bytes;
    column += width;
  }
  out += "\033[J" + move_up(row - cursor_row) + to_column(cursor_column);
  terminal_write(out);
  screen->cursor_row = cursor_row;
  screen->cursor_column = cursor_column;
  screen->end_row = row;
  screen->end_column = column;
  screen->park = move_down(row - cursor_row) + to_column(column);
}

// Dumb: the row shows columns - 1 cells from shift, so the cursor never
// reaches the margin; it keeps the cursor in view.
void draw_scrolled(screen_state *screen, const std::vector<glyph> &glyphs,
                   std::size_t cursor_glyph) {
  const int view = std::max(1, screen->columns - 1);
  int cursor_column = cursor_glyph < glyphs.size() ? glyphs[cursor_glyph].start
                      : glyphs.empty()             ? 0
                                                   : glyphs.back().start + glyphs.back().width;
  if (cursor_column < screen->shift) screen->shift = std::max(0, cursor_column - view / 2);
  if (cursor_column >= screen->shift + view) screen->shift = cursor_column - view + 1 + view / 4;
  screen->shift = std::max(0, std::min(screen->shift, cursor_column));
  std::string row;
  int shown = 0;  // cells written from the row's start
  for (const glyph &g : glyphs) {
    int from = g.start - screen->shift, to = from + g.width;
    if (to <= 0 || from >= view) continue;
    if (from < 0 || to > view) {
      int blanks = std::min(to, view) - std::max(from, 0);
      row.append(static_cast<std::size_t>(blanks), ' ');
    } else {
      row += g.bytes;
    }
    shown = std::min(to, view);
  }
  std::string out = "\r" + row;
  int end = shown;
  if (screen->shown > shown) {
    out.append(static_cast<std::size_t>(screen->shown - shown), ' ');
    end = screen->shown;
  }
  out.append(static_cast<std::size_t>(end - (cursor_column - screen->shift)), '\b');
  terminal_write(out);
  screen->shown = shown;
  screen->park = "\r" + row;
}

}  // namespace

int screen_width(std::string_view text) {
  std::size_t end;
  std::vector<glyph> glyphs = lay_out(text, "", 0, &end);
  return glyphs.empty() ? 0 : glyphs.back().start + glyphs.back().width;
}

void screen_start(screen_state *screen, bool dumb, int columns, std::string_view prompt) {
  int width = screen_width(prompt);
  *screen = {.columns = columns,
             .dumb = dumb,
             .cursor_row = 0,
             .cursor_column = width,
             .end_row = 0,
             .end_column = width,
             .shift = 0,
             .shown = width,
             .park = ""};
  terminal_set_park("");
}

void screen_draw(screen_state *screen, std::string_view prompt, std::string_view text,
                 std::size_t cursor) {
  std::size_t cursor_glyph;
  std::vector<glyph> glyphs = lay_out(prompt, text, cursor, &cursor_glyph);
  if (screen->dumb) {
    draw_scrolled(screen, glyphs, cursor_glyph);
  } else {
    draw_wrapped(screen, glyphs, cursor_glyph);
  }
  terminal_set_park(screen->park);
}

// A terminal that keeps its rows as they were has the cursor on the same
// row of the line and column (or the last one); one that wraps its rows
// again to the new width has it as many cells from the line's start as
// before. The column the terminal reports tells which; when it cannot, the
// draw starts from the higher of the two rows, so that no old row of the
// line stays on the screen.
void screen_resize(screen_state *screen, int columns, int reported_column) {
  columns = std::max(1, columns);
  int cells = screen->cursor_row * screen->columns + screen->cursor_column;
  int kept_row = screen->cursor_row, flowed_row = cells / columns;
  int flowed_column = cells % columns;
  bool kept = reported_column == screen->cursor_column ||
              reported_column == std::min(screen->cursor_column, columns - 1);
  bool flowed = reported_column == flowed_column;
  if (screen->dumb) {  // blanks over the old row's end must not run past the new margin
    screen->shown = std::min(screen->shown, std::max(1, columns - 1));
  } else {
    screen->cursor_row = kept && !flowed   ? kept_row
                         : flowed && !kept ? flowed_row
                                           : std::max(kept_row, flowed_row);
  }
  screen->columns = columns;
}

void screen_restart(screen_state *screen, bool clear) {
  if (clear) terminal_write(screen->dumb ? "\r\n" : "\033[H\033[2J");
  screen->cursor_row = 0;
  screen->shown = 0;
}

void screen_finish(screen_state *screen) {
  terminal_write(screen->park);
  terminal_set_park("");
}

void screen_parked(screen_state *screen) {
  screen->cursor_row = screen->end_row;
  screen->cursor_column = screen->end_column;
}

}  // namespace line_editor
