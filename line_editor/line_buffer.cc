// The edits of the line, each keeping the cursor on a cluster boundary.

#include "line_editor/line_buffer.h"

#include "line_editor/text_width.h"

namespace line_editor {
namespace {

// Words are letters, digits, underscores and every character beyond ASCII.
bool word_at(const line_buffer &line, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(line.text[i]);
  // Setting bit 0x20 folds capitals onto small letters ('A' 0x41 becomes 0x61), so one range test
  // covers both cases.
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') ||
         ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// Skips what is not a word, then the word itself, a cluster at a time: in "ab cd  " with the
// cursor at 7 it gives 3. At the line's start it gives 0.
std::size_t word_start_before(const line_buffer &line) {
  std::size_t i = line.cursor;
  while (i > 0 && !word_at(line, cluster_prev(line.text, i))) i = cluster_prev(line.text, i);
  while (i > 0 && word_at(line, cluster_prev(line.text, i))) i = cluster_prev(line.text, i);
  return i;
}

// The mirror of word_start_before: in "ab cd" it gives 2 from 0, and 5 from 2.
std::size_t word_end_after(const line_buffer &line) {
  std::size_t i = line.cursor, n = line.text.size();
  while (i < n && !word_at(line, i)) i = cluster_next(line.text, i);
  while (i < n && word_at(line, i)) i = cluster_next(line.text, i);
  return i;
}

// Needs from <= to, both on cluster boundaries; the cursor ends where the gap closes.
void erase_range(line_buffer *line, std::size_t from, std::size_t to) {
  line->text.erase(from, to - from);
  line->cursor = from;
}

}  // namespace

bool line_insert(line_buffer *line, char32_t code) {
  // Drawn, such a mark would join the prompt's last character or a tab's last blank. Testing for
  // cursor 0 first keeps the index from wrapping below zero.
  if (char_width(code) == 0 && (line->cursor == 0 || line->text[line->cursor - 1] == '\t'))
    return false;
  std::string bytes;
  utf8_append(code, &bytes);
  line->text.insert(line->cursor, bytes);
  // The cursor counts bytes, so a two-byte character moves it by 2.
  line->cursor += bytes.size();
  return true;
}

void line_set(line_buffer *line, std::string_view text) {
  line->text = text;
  line->cursor = text.size();
}

void line_left(line_buffer *line) {
  if (line->cursor > 0) line->cursor = cluster_prev(line->text, line->cursor);
}

void line_right(line_buffer *line) {
  if (line->cursor < line->text.size()) line->cursor = cluster_next(line->text, line->cursor);
}

void line_word_left(line_buffer *line) {
  line->cursor = word_start_before(*line);
}
void line_word_right(line_buffer *line) {
  line->cursor = word_end_after(*line);
}
void line_home(line_buffer *line) {
  line->cursor = 0;
}
void line_end(line_buffer *line) {
  line->cursor = line->text.size();
}

void line_delete_back(line_buffer *line) {
  if (line->cursor > 0) erase_range(line, cluster_prev(line->text, line->cursor), line->cursor);
}

void line_delete_forward(line_buffer *line) {
  if (line->cursor < line->text.size())
    erase_range(line, line->cursor, cluster_next(line->text, line->cursor));
}

void line_delete_word_back(line_buffer *line) {
  // At the line's start the range is empty and nothing changes.
  erase_range(line, word_start_before(*line), line->cursor);
}
void line_delete_word_forward(line_buffer *line) {
  erase_range(line, line->cursor, word_end_after(*line));
}
void line_kill_to_end(line_buffer *line) {
  // With the cursor at the end this erases nothing; the cursor stays valid either way.
  line->text.erase(line->cursor);
}
void line_clear(line_buffer *line) {
  line_set(line, "");
}

}  // namespace line_editor
