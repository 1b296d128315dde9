#pragma once
// The loader: turns intermediate code text into stored code in the function
// records of storage, with their label tables, and obeys "@i" and "@r".

#include <string_view>

namespace vorn::engine {

// Processes one piece of code text; pieces may be of any size, from one
// instruction to a whole program (the math library is loaded in one call).
// The loader keeps its state between pieces: a constant or a string may
// continue in the next piece, and a definition may span many pieces, but an
// instruction letter and its numeric operand, a call's kinds, the letter
// after "c", a directive and a definition header from "F" to "[" lie in one
// piece. Text is ignored from the point where the console's
// compile_error_flag is set. "@r" calls run_main. More than 16384 bytes for
// one function reports "Function too big." through the console's yyerror
// (which sets compile_error_flag); a label number above 65535 writes
// "Program too big." to standard error and ends the program with status 1.
void load_text(std::string_view text);

// Empties the main program (code and labels) and points loading at its
// address 0, outside any string or constant. Called at start-up after
// storage_init and by "@i"; the front's init_gen calls it between items.
void reset_main();

}  // namespace vorn::engine
