#pragma once
// Test doubles for the console that the engine calls, and a runner that
// loads code text into a fresh engine and collects what it writes.

#include <string>
#include <string_view>

namespace engine_test {

// What a run wrote: program output through vorn_out_char, and the reports
// of runtime_error, runtime_warning and yyerror in the order made.
struct run_result {
  std::string out;
  std::string err;
};

// Makes fresh storage and loader state, names variables 4... "x", "y", "z",
// "w", arrays 1... "a", "b", "c", "d" and functions 1... "f", "g", "h",
// "k", and empties the collected output.
void reset_engine();

// Loads each piece in turn (the code runs where it says "@r") and returns
// everything collected since reset_engine.
run_result load_pieces(std::initializer_list<std::string_view> pieces);

// reset_engine, then load_pieces of one text.
run_result run_text(std::string_view text);

// When not '\0', vorn_out_char raises the interrupt signal after writing c.
void interrupt_after(char c);

}  // namespace engine_test
