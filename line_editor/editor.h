#pragma once
// Editing one line at the terminal: the keys and what each does.

#include <string>

#include "line_editor/line_editor.h"

namespace line_editor {

enum edit_result : int {
  EDIT_LINE,         // Enter ended the line
  EDIT_END,          // Ctrl-D on an empty line, or the terminal went away
  EDIT_INTERRUPTED,  // the program's interrupt handler ran; the line is gone
  EDIT_UNAVAILABLE,  // the terminal's mode cannot be set: read the stream instead
};

// Edits a line after the text the program has left on the terminal's
// current line, and stores it in *line without its newline.
edit_result edit_line(const editor_options &options, std::string *line);

}  // namespace line_editor
