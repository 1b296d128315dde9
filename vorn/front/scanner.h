#pragma once
// The scanner: turns the characters of the inputs, one after another, into
// the tokens of the grammar, counting lines and reporting characters that
// start no token.

#include <string>
#include <string_view>
#include <vector>

#include "vorn/front/parser.h"

namespace vorn::front {

// Scans the next token of the current input. At the end of an input it asks
// open_next_input for the next one; after the last it gives TOKEN_END, and
// keeps doing so. Reports illegal characters, a NUL in a string and the end
// of the last input inside a comment. Standard input is read a line at a
// time, so a token that a newline ends never waits for the next line.
token next_token();

// Appends every keyword that begins with word to *matches.
void keywords_with_prefix(std::string_view word, std::vector<std::string> *matches);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: forgets the buffered input.
void reset_scanner_for_harness();
#endif

}  // namespace vorn::front
