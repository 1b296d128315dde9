#pragma once
// The letters of the intermediate code, named once: the instruction letters
// as the loader stores them and the executor dispatches on them, and the
// marks that frame operands, directives and definitions in the text.

namespace vorn::engine {

enum code_letter : unsigned char {
  // Pushing values.
  CODE_ZERO = '0',      // pushes 0
  CODE_ONE = '1',       // pushes 1
  CODE_CONSTANT = 'K',  // K digits ":" pushes a constant in the base that applies
  // Simple variables; a name number follows.
  CODE_LOAD = 'l',       // pushes the variable
  CODE_STORE = 's',      // assigns the top, which stays
  CODE_INCREMENT = 'i',  // variable + 1, stack untouched
  CODE_DECREMENT = 'd',  // variable - 1, stack untouched
  // Array elements; a name number follows, the subscript is on the stack.
  CODE_ELEMENT_LOAD = 'L',       // subscript -> element
  CODE_ELEMENT_STORE = 'S',      // subscript value -> value
  CODE_ELEMENT_INCREMENT = 'A',  // subscript ->, element + 1
  CODE_ELEMENT_DECREMENT = 'M',  // subscript ->, element - 1
  // Stack shuffling.
  CODE_POP = 'p',        // drops the top, if any
  CODE_DUPLICATE = 'D',  // second reference to the top
  CODE_EXCHANGE = 'x',   // swaps the top two
  CODE_NEGATE = 'n',     // top := 0 - top
  // Arithmetic, a b -> r.
  CODE_ADD = '+',
  CODE_SUBTRACT = '-',
  CODE_MULTIPLY = '*',
  CODE_DIVIDE = '/',
  CODE_MODULO = '%',
  CODE_POWER = '^',
  // Comparisons and logic, giving 1 or 0.
  CODE_EQUAL = '=',
  CODE_NOT_EQUAL = '#',
  CODE_LESS = '<',
  CODE_LESS_EQUAL = '{',
  CODE_GREATER = '>',
  CODE_GREATER_EQUAL = '}',
  CODE_AND = '&',
  CODE_OR = '|',
  CODE_NOT = '!',   // 1 when the top is zero
  CODE_TEST = 'T',  // the same as CODE_NOT
  // Control; a label number follows the jumps.
  CODE_JUMP = 'J',
  CODE_BRANCH_TRUE = 'B',   // pops; jumps when not zero
  CODE_BRANCH_FALSE = 'Z',  // pops; jumps when zero
  CODE_CALL = 'C',          // function number, then the argument kinds up to ":"
  CODE_RETURN = 'R',
  CODE_HALT = 'h',          // ends the program with status 0
  // Output.
  CODE_PRINT = 'P',           // prints the top, no newline; sets last
  CODE_WRITE = 'W',           // prints the top and a newline; sets last
  CODE_STRING = 'w',          // writes the string verbatim
  CODE_ESCAPED_STRING = 'O',  // writes the string, escapes translated
  CODE_BUILTIN = 'c',         // one builtin_letter follows
  // Marks that only the loader sees or that end stored operands.
  CODE_LABEL = 'N',       // N label ":" defines a label
  CODE_DEFINE = 'F',      // F number "," params "." autos "["
  CODE_DEFINE_END = ']',  // ends a definition
  CODE_DIRECTIVE = '@',   // one directive_letter follows
  CODE_QUOTE = '"',       // opens a string in the text, ends it when stored
  CODE_END = ':',         // ends a numeric operand, a constant or the kinds
  CODE_POINT = '.',       // the point of a constant
  CODE_SEPARATOR = ',',   // between list entries and before call kinds
  CODE_BODY = '[',        // ends a definition header
  CODE_NEWLINE = '\n',    // ignored outside strings
};

// The letter after CODE_BUILTIN.
enum builtin_letter : unsigned char {
  BUILTIN_LENGTH = 'L',  // v -> its digit count
  BUILTIN_SCALE = 'S',   // v -> its fraction digit count
  BUILTIN_SQRT = 'R',    // v -> its square root
  BUILTIN_READ = 'I',    // -> a number read from standard input
};

// The letter after CODE_DIRECTIVE.
enum directive_letter : unsigned char {
  DIRECTIVE_INIT = 'i',  // empties the main program
  DIRECTIVE_RUN = 'r',   // runs the main program as loaded so far
};

// The kind characters of a call.
enum argument_kind : unsigned char {
  ARGUMENT_VALUE = '0',
  ARGUMENT_ARRAY = '1',
};

}  // namespace vorn::engine
