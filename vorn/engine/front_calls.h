#pragma once
// The front-end services the engine calls: the output character writer,
// the compile-error flag and the translation error reporter.

namespace vorn::front {

// Writes one character of program output, breaking long lines.
void vorn_out_char(int c);

// Set while the current input item has a reported error.
extern bool compile_error_flag;

// Reports a translation error with file and line; sets compile_error_flag.
void yyerror(const char *format, ...);

}  // namespace vorn::front
