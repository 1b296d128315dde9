#pragma once
// The lines entered in this session, in memory only, for Up, Down and the
// search back.

#include <cstddef>
#include <string>
#include <string_view>

namespace line_editor {

// Keeps line, unless it is only blanks or repeats the line before it. The
// oldest lines go once there are a thousand.
void history_add(std::string_view line);

// The count of lines kept, and the line at index (0: the oldest).
std::size_t history_size();
const std::string &history_line(std::size_t index);

// The newest line at or before index that contains text, or -1.
long history_search(std::string_view text, long index);

}  // namespace line_editor
