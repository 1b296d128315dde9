// The history of entered lines: a bounded list, newest last.

#include "line_editor/history.h"

#include <vector>

namespace line_editor {
namespace {

constexpr std::size_t HISTORY_SIZE = 1000;
std::vector<std::string> lines;  // not a deque: that would allocate before main

}  // namespace

void history_add(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return;
  if (!lines.empty() && lines.back() == line) return;
  lines.emplace_back(line);
  if (lines.size() > HISTORY_SIZE) lines.erase(lines.begin());
}

std::size_t history_size() {
  return lines.size();
}
const std::string &history_line(std::size_t index) {
  return lines[index];
}

long history_search(std::string_view text, long index) {
  for (; index >= 0; --index) {
    if (lines[static_cast<std::size_t>(index)].find(text) != std::string::npos) return index;
  }
  return -1;
}

}  // namespace line_editor
