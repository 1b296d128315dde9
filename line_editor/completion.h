#pragma once
// Tab completion of the word before the cursor through the program's
// completer.

#include <string>
#include <vector>

#include "line_editor/line_buffer.h"
#include "line_editor/line_editor.h"

namespace line_editor {

// Completes the word of letters, digits and underscores before the cursor
// as far as all its candidates agree, inserting the tab itself before
// anything but a word. When the candidates agree no further, *listing
// receives them, sorted, for the caller to show. Returns whether the line
// changed.
bool complete_word(completer complete, line_buffer *line, std::vector<std::string> *listing);

// The rows that show words in columns across a terminal so wide, each row
// ending with a carriage return and a line feed.
std::string list_in_columns(const std::vector<std::string> &words, int columns);

}  // namespace line_editor
