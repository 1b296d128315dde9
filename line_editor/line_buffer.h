#pragma once
// The line being edited and the cursor in it, with the edits the keys make.
// The text is valid UTF-8 of printable characters and tabs; the cursor
// always stands at the start of a cluster.

#include <cstddef>
#include <string>
#include <string_view>

namespace line_editor {

struct line_buffer {
  std::string text;
  std::size_t cursor = 0;  // a byte offset into text
};

// Inserts one character at the cursor and moves past it. A combining mark
// joins the character before the cursor; with none (or a tab) there, it is
// refused and false returned.
bool line_insert(line_buffer *line, char32_t code);

// Replaces the whole text, the cursor at its end.
void line_set(line_buffer *line, std::string_view text);

// Cursor motions: a cluster, a word, the ends of the line.
void line_left(line_buffer *line);
void line_right(line_buffer *line);
void line_word_left(line_buffer *line);
void line_word_right(line_buffer *line);
void line_home(line_buffer *line);
void line_end(line_buffer *line);

// Deletions: the cluster before or under the cursor, the word before or
// after it, the text from the cursor to the end, the whole line.
void line_delete_back(line_buffer *line);
void line_delete_forward(line_buffer *line);
void line_delete_word_back(line_buffer *line);
void line_delete_word_forward(line_buffer *line);
void line_kill_to_end(line_buffer *line);
void line_clear(line_buffer *line);

}  // namespace line_editor
