#pragma once
// UTF-8 characters of the edited line: decoding, the columns each takes on
// a terminal, and the clusters (a character with the combining marks after
// it) that the cursor steps over as one.

#include <cstddef>
#include <string>
#include <string_view>

namespace line_editor {

// Decodes the character at text[i] of valid UTF-8 into *code; returns its
// length in bytes.
std::size_t utf8_decode(std::string_view text, std::size_t i, char32_t *code);

// Appends code in UTF-8 to *out.
void utf8_append(char32_t code, std::string *out);

// The columns a printable character takes: 0 for a combining mark or
// another zero-width character, 2 for a wide one, 1 for the rest.
int char_width(char32_t code);

// The start of the cluster after the one at i (i < text.size()), and the
// start of the cluster before i (i > 0). Text is valid UTF-8.
std::size_t cluster_next(std::string_view text, std::size_t i);
std::size_t cluster_prev(std::string_view text, std::size_t i);

}  // namespace line_editor
