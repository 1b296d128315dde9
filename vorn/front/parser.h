#pragma once
// The parser: reads the token stream of all inputs and translates it item
// by item into intermediate code, running each item as it ends.

namespace vorn::front {

// Parses the whole input; returns at its end, or when the input ends while
// recovering from a syntax error. Under interactive mode it first writes the
// banner and the welcome lines. Nesting too deep for the parser's stacks is
// reported, and the rest of its line is dropped with its item.
void parse_program();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the parser's state as before start-up.
void reset_parser_for_harness();
#endif

}  // namespace vorn::front
