#pragma once
// The parser: the tokens it takes, and the parse of the token stream of all
// inputs, which translates it item by item into intermediate code, running
// each item as it ends.

#include <string>

namespace vorn::front {

// Token kinds, which are the grammar's token codes. A one-character token
// (+ - ; ( ) { } [ ] , ^) is its own character; the others follow from 258,
// in the order the grammar declares them (256 and 257 are its own).
enum token_kind : int {
  TOKEN_END = 0,  // the end of the last input
  NEWLINE = 258,
  AND,        // &&
  OR,         // two vertical bars
  NOT,        // !
  STRING,     // text_value: the whole string, both quotes included
  NAME,       // text_value: the name
  NUMBER,     // text_value: the cleaned digits
  MUL_OP,     // char_value: * / %
  ASSIGN_OP,  // char_value: = for plain assignment, else the operator
  REL_OP,     // text_value: == != < <= > >=
  INCR_DECR,  // char_value: + or -
  // Keywords.
  Define,
  Break,
  Quit,
  Length,
  Return,
  For,
  If,
  While,
  Sqrt,
  Else,
  Scale,
  Ibase,
  Obase,
  Auto,
  Read,
  Warranty,
  Halt,
  Last,  // also "." alone
  Continue,
  Print,
  Limits,
};

struct token {
  int kind = TOKEN_END;
  char char_value = 0;     // for the one-character tokens, MUL_OP, ASSIGN_OP, INCR_DECR
  std::string text_value;  // for NAME, NUMBER, STRING, REL_OP
};

// The source of the tokens: the scanner's next_token.
using token_source = token (*)();

// Parses the whole input, token by token from next; returns at its end, or
// when the input ends while recovering from a syntax error. Under interactive mode it first writes the
// banner and the welcome lines. Nesting too deep for the parser's stacks is
// reported, and the rest of its line is dropped with its item.
void parse_program(token_source next);

#ifdef HARNESS_BUILD
// Fuzz harness builds only: the parser's state as before start-up.
void reset_parser_for_harness();
#endif

}  // namespace vorn::front
