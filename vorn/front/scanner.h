#pragma once
// The scanner: turns the characters of the inputs, one after another, into
// the tokens of the grammar, counting lines and reporting characters that
// start no token.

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

// Scans the next token of the current input. At the end of an input it asks
// open_next_input for the next one; after the last it gives TOKEN_END, and
// keeps doing so. Reports illegal characters, a NUL in a string and the end
// of the last input inside a comment. Standard input is read a line at a
// time, so a token that a newline ends never waits for the next line.
token next_token();

#ifdef HARNESS_BUILD
// Fuzz harness builds only: forgets the buffered input.
void reset_scanner_for_harness();
#endif

}  // namespace vorn::front
