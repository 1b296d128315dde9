#pragma once
// The text pilk has written on the terminal's current line, which the line
// editor draws the edited line after, as after a prompt.

#include <string_view>

namespace pilk {

// Whether the text is kept: set by main when lines are edited, so that
// output to pipes and files pays nothing for it.
extern bool line_text_flag;

// Notes text written to standard output; a newline in it ends the line.
void line_text_add(std::string_view text);
inline void line_text_add_char(char c) {
  if (line_text_flag) line_text_add(std::string_view(&c, 1));
}

// Something else (the editor's Enter, a shell line) has ended the line.
void line_text_end();

// The text since the line's start: the editor's line_source.
const char *line_text();

}  // namespace pilk
