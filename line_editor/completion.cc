// Completion: the word before the cursor, its candidates, and their list.

#include "line_editor/completion.h"

#include <algorithm>

namespace line_editor {
namespace {

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The list must not be empty. Trims the first word against each other one: "print" and "prime"
// leave "pri".
std::string common_prefix(const std::vector<std::string> &words) {
  std::string prefix = words.front();
  for (const std::string &w : words) {
    auto [end, unused] = std::mismatch(prefix.begin(), prefix.end(), w.begin(), w.end());
    prefix.erase(end, prefix.end());
  }
  return prefix;
}

void insert_text(line_buffer *line, std::string_view text) {
  std::string after = line->text.substr(line->cursor);
  line->text.resize(line->cursor);
  line->text.append(text).append(after);  // insert() draws a false -Wrestrict from g++ 12
  line->cursor += text.size();
}

}  // namespace

// Returns true when the line changed. On false the line is untouched, and listing is filled only
// if several candidates remain.
bool complete_word(completer complete, line_buffer *line, std::vector<std::string> *listing) {
  std::size_t start = line->cursor;
  while (start > 0 && is_word_char(line->text[start - 1])) --start;
  std::string word = line->text.substr(start, line->cursor - start);
  if (word.empty()) {
    insert_text(line, "\t");
    return true;
  }
  std::vector<std::string> matches;
  complete(word, &matches);
  // unique() drops only neighbours, so sorting must come first; a candidate offered twice then
  // counts as one.
  std::sort(matches.begin(), matches.end());
  matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
  if (matches.empty()) return false;
  std::string common = common_prefix(matches);
  if (common.size() > word.size()) {
    // Appends only what follows the typed word, which relies on the candidates starting with it.
    insert_text(line, std::string_view(common).substr(word.size()));
    return true;
  }
  if (matches.size() > 1) *listing = std::move(matches);
  return false;
}

std::string list_in_columns(const std::vector<std::string> &words, int columns) {
  std::size_t width = 0;
  for (const std::string &w : words) width = std::max(width, w.size() + 2);
  // Gives one column when the terminal is narrower than a word. The words must not be empty, or
  // width would be 0.
  std::size_t per_row = std::max<std::size_t>(1, static_cast<std::size_t>(columns) / width);
  std::size_t rows = (words.size() + per_row - 1) / per_row;
  std::string out;
  for (std::size_t r = 0; r < rows; ++r) {
    // Fills down the columns: five words at two per row make three rows, the first holding words 0
    // and 3.
    for (std::size_t i = r; i < words.size(); i += rows) {
      out += words[i];
      if (i + rows < words.size()) out.append(width - words[i].size(), ' ');
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace line_editor
