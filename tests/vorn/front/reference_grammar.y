%{
// A reference LALR(1) grammar of the vorn language with the same actions as
// vorn/front/parser.cc, for its differential test; not part of vorn.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include "vorn/front/codegen.h"
#include "vorn/front/driver.h"
#include "vorn/front/names.h"
#include "vorn/front/scanner.h"
#include "vorn/front/texts.h"
#include "vorn/front/parser.h"
namespace f = vorn::front;
static int yylex();
// Token texts and lists live until the end, so that recovery leaks nothing.
static std::deque<std::string> texts;
static std::deque<vorn::front::name_list> lists;
static vorn::front::name_list *new_list() { return &lists.emplace_back(); }
static std::string *new_text(const std::string &text) { return &texts.emplace_back(text); }
static void yyerror(const char *) { f::yyerror("parse error"); }
static void emit(const char *format, ...) {
  char piece[256]; va_list v; va_start(v, format); std::vsnprintf(piece, sizeof piece, format, v); va_end(v);
  f::generate(piece);
}
static void emit_number(const std::string &t) {
  if (t == "0" || t == "1") { f::generate(t); return; }
  f::generate("K"); f::generate(t); f::generate(":");
}
static void emit_load(int r) { if (r < 0) emit("L%d:", -r); else emit("l%d:", r); }
static void emit_store(int r) { if (r < 0) emit("S%d:", -r); else emit("s%d:", r); }
static const char *rel(const std::string &op) {
  if (op == "==") return "="; if (op == "!=") return "#"; if (op == "<=") return "{"; if (op == ">=") return "}";
  return op == "<" ? "<" : ">";
}
%}
%union { int i_value; char c_value; std::string *s_value; vorn::front::name_list *a_value; }
%token T_NEWLINE T_AND T_OR T_NOT
%token <s_value> T_STRING T_NAME T_NUMBER T_REL_OP
%token <c_value> T_MUL_OP T_ASSIGN_OP T_INCR_DECR
%token T_Define T_Break T_Quit T_Length T_Return T_For T_If T_While T_Sqrt T_Else T_Scale T_Ibase T_Obase
%token T_Auto T_Read T_Warranty T_Halt T_Last T_Continue T_Print T_Limits
%token <c_value> '+' '-' ';' '(' ')' '{' '}' '[' ']' ',' '^'
%type <i_value> expression named_expression for_clause return_expression
%type <a_value> opt_parameter_list opt_auto_define_list define_list opt_argument_list argument_list
%left T_OR
%left T_AND
%nonassoc T_NOT
%left T_REL_OP
%right T_ASSIGN_OP
%left '+' '-'
%left T_MUL_OP
%right '^'
%nonassoc UNARY_MINUS
%nonassoc T_INCR_DECR
%expect 1
%%
program: %empty { if (f::mode.interactive) { std::printf("%.*s\n", (int)f::version_banner.size(), f::version_banner.data()); f::welcome(); } }
  | program input_item ;
input_item: semicolon_list T_NEWLINE { f::run_code(); }
  | function { f::run_code(); }
  | error T_NEWLINE { yyerrok; f::init_gen(); } ;
semicolon_list: %empty | statement_or_error | semicolon_list ';' statement_or_error | semicolon_list ';' ;
statement_list: %empty | statement_or_error | statement_list T_NEWLINE | statement_list T_NEWLINE statement_or_error
  | statement_list ';' | statement_list ';' statement ;
statement_or_error: statement | error statement ;
statement: expression { if ($1 & 2) f::report_nonstandard("comparison in expression"); f::generate(($1 & 1) ? "W" : "p"); }
  | T_STRING { f::generate("w"); f::generate(*$1); }
  | T_Break { if (f::labels.break_label == 0) f::yyerror("Break outside a for/while"); else emit("J%d:", f::labels.break_label); }
  | T_Continue { f::report_nonstandard("Continue statement"); if (f::labels.for_continue_label == 0) f::yyerror("Continue outside a for"); else emit("J%d:", f::labels.for_continue_label); }
  | T_Halt { f::generate("h"); }
  | T_Return { f::generate("0R"); }
  | T_Return '(' return_expression ')' { f::generate("R"); }
  | '{' statement_list '}'
  | T_Quit { std::exit(0); }
  | T_Warranty { f::warranty(""); }
  | T_Limits { f::print_limits(); }
  | T_For { $<i_value>$ = f::labels.break_label; f::labels.break_label = f::new_label(); }
    '(' for_clause ';'
    { if ($4 != -1 && ($4 & 2)) f::report_nonstandard("Comparison in first for expression");
      $<i_value>$ = f::new_label(); if ($4 != -1) emit("pN%d:", $<i_value>$); else emit("N%d:", $<i_value>$); }
    for_clause ';'
    { if ($7 == -1) f::generate("1"); $<i_value>$ = f::new_label(); emit("B%d:J%d:", $<i_value>$, f::labels.break_label);
      $<i_value>8 = f::labels.for_continue_label; f::labels.for_continue_label = f::new_label(); emit("N%d:", f::labels.for_continue_label); }
    for_clause ')'
    { if ($10 != -1 && ($10 & 2)) f::report_nonstandard("Comparison in third for expression");
      if ($10 != -1) emit("pJ%d:N%d:", $<i_value>6, $<i_value>9); else emit("J%d:N%d:", $<i_value>6, $<i_value>9); }
    statement
    { emit("J%d:N%d:", f::labels.for_continue_label, f::labels.break_label); f::labels.break_label = $<i_value>2; f::labels.for_continue_label = $<i_value>8; }
  | T_While { $<i_value>$ = f::new_label(); emit("N%d:", $<i_value>$); }
    '(' expression { $<i_value>$ = f::labels.break_label; f::labels.break_label = f::new_label(); emit("Z%d:", f::labels.break_label); }
    ')' statement { emit("J%d:N%d:", $<i_value>2, f::labels.break_label); f::labels.break_label = $<i_value>5; }
  | T_If '(' expression ')' { $<i_value>$ = f::labels.if_end_label; f::labels.if_end_label = f::new_label(); emit("Z%d:", f::labels.if_end_label); }
    statement else_part { emit("N%d:", f::labels.if_end_label); f::labels.if_end_label = $<i_value>5; }
  | T_Print { f::report_nonstandard("print statement"); } print_items
  ;
else_part: %empty
  | T_Else { f::report_nonstandard("else clause in if statement"); int e = f::new_label(); emit("J%d:N%d:", e, f::labels.if_end_label); f::labels.if_end_label = e; } statement ;
print_items: print_item | print_item ',' print_items ;
print_item: T_STRING { f::generate("O"); f::generate(*$1); } | expression { f::generate("P"); } ;
return_expression: %empty { f::generate("0"); $$ = 0; } | expression { if ($1 & 2) f::report_nonstandard("comparison in return expresion"); $$ = $1; } ;
for_clause: %empty { $$ = -1; f::report_nonstandard("Missing expression in for statement"); } | expression { $$ = $1; } ;
function: T_Define T_NAME '(' opt_parameter_list ')' '{' T_NEWLINE opt_auto_define_list
    { f::check_definition_lists(*$4, *$8); int fn = f::lookup_name(*$2, f::kind_function_def);
      f::generate("F" + std::to_string(fn) + "," + f::name_list_text(*$4) + "." + f::name_list_text(*$8) + "[");
      $<i_value>$ = f::labels.counter; f::labels.counter = 1; }
    statement_list '}' { f::generate("0R]"); f::labels.counter = $<i_value>9; } ;
opt_parameter_list: %empty { $$ = new_list(); } | define_list ;
opt_auto_define_list: %empty { $$ = new_list(); } | T_Auto define_list T_NEWLINE { $$ = $2; } | T_Auto define_list ';' { $$ = $2; } ;
define_list: T_NAME { $$ = new_list(); $$->push_back(f::lookup_name(*$1, f::kind_variable)); }
  | T_NAME '[' ']' { $$ = new_list(); $$->push_back(f::lookup_name(*$1, f::kind_array)); }
  | define_list ',' T_NAME { $$ = $1; $$->push_back(f::lookup_name(*$3, f::kind_variable)); }
  | define_list ',' T_NAME '[' ']' { $$ = $1; $$->push_back(f::lookup_name(*$3, f::kind_array)); } ;
opt_argument_list: %empty { $$ = new_list(); } | argument_list ;
argument_list: expression { if ($1 & 2) f::report_nonstandard("comparison in argument"); $$ = new_list(); $$->push_back(0); }
  | T_NAME '[' ']' { emit("K%d:", -f::lookup_name(*$1, f::kind_array)); $$ = new_list(); $$->push_back(1); }
  | argument_list ',' expression { if ($3 & 2) f::report_nonstandard("comparison in argument"); $$ = $1; $$->push_back(0); }
  | argument_list ',' T_NAME '[' ']' { emit("K%d:", -f::lookup_name(*$3, f::kind_array)); $$ = $1; $$->push_back(1); } ;
expression: named_expression { emit_load($1); $$ = 1; }
  | T_NUMBER { emit_number(*$1); $$ = 1; }
  | '(' expression ')' { $$ = $2 | 1; }
  | expression '+' expression { f::generate("+"); $$ = $1 | $3; }
  | expression '-' expression { f::generate("-"); $$ = $1 | $3; }
  | expression T_MUL_OP expression { f::generate(std::string(1, $2)); $$ = $1 | $3; }
  | expression '^' expression { f::generate("^"); $$ = $1 | $3; }
  | '-' expression %prec UNARY_MINUS { f::generate("n"); $$ = $2; }
  | T_NOT expression { f::report_nonstandard("! operator"); f::generate("!"); $$ = $2; }
  | expression T_REL_OP expression { f::generate(rel(*$2)); $$ = 3; }
  | expression T_AND { f::report_nonstandard("&& operator"); $<i_value>$ = f::new_label(); emit("DZ%d:p", $<i_value>$); }
    expression { emit("DZ%d:p1N%d:", $<i_value>3, $<i_value>3); $$ = $1 | $4; }
  | expression T_OR { f::report_nonstandard("|| operator"); $<i_value>$ = f::new_label(); emit("B%d:", $<i_value>$); }
    expression { int m = f::new_label(); emit("B%d:0J%d:N%d:1N%d:", $<i_value>3, m, $<i_value>3, m); $$ = $1 | $4; }
  | named_expression T_ASSIGN_OP { if ($2 != '=') { if ($1 < 0) emit("DL%d:", -$1); else emit("l%d:", $1); } }
    expression { if ($4 & 2) f::report_nonstandard("comparison in assignment"); if ($2 != '=') f::generate(std::string(1, $2)); emit_store($1); $$ = 0; }
  | T_INCR_DECR named_expression { if ($2 < 0) emit($1 == '+' ? "DA%d:L%d:" : "DM%d:L%d:", -$2, -$2); else emit($1 == '+' ? "i%d:l%d:" : "d%d:l%d:", $2, $2); $$ = 1; }
  | named_expression T_INCR_DECR { if ($1 < 0) { emit("DL%d:x", -$1); emit($2 == '+' ? "A%d:" : "M%d:", -$1); } else { emit("l%d:", $1); emit($2 == '+' ? "i%d:" : "d%d:", $1); } $$ = 1; }
  | T_NAME '(' opt_argument_list ')' { int fn = f::lookup_name(*$1, f::kind_function); if ($3->empty()) emit("C%d:", fn); else emit("C%d,%s:", fn, f::argument_kinds(*$3).c_str()); $$ = 1; }
  | T_Length '(' expression ')' { f::generate("cL"); $$ = 1; }
  | T_Sqrt '(' expression ')' { f::generate("cR"); $$ = 1; }
  | T_Scale '(' expression ')' { f::generate("cS"); $$ = 1; }
  | T_Read '(' ')' { f::report_nonstandard("read function"); f::generate("cI"); $$ = 1; }
  ;
named_expression: T_NAME { $$ = f::lookup_name(*$1, f::kind_variable); }
  | T_NAME '[' expression ']' { if ($3 & 2) f::report_nonstandard("comparison in subscript"); $$ = f::lookup_name(*$1, f::kind_array); }
  | T_Ibase { $$ = 0; } | T_Obase { $$ = 1; } | T_Scale { $$ = 2; } | T_Last { f::report_nonstandard("Last variable"); $$ = 3; } ;
%%
static int yylex() {
  f::token t = f::next_token();
  switch (t.kind) {
    case f::TOKEN_END: return 0;
    case f::NEWLINE: return T_NEWLINE; case f::AND: return T_AND; case f::OR: return T_OR; case f::NOT: return T_NOT;
    case f::STRING: yylval.s_value = new_text(t.text_value); return T_STRING;
    case f::NAME: yylval.s_value = new_text(t.text_value); return T_NAME;
    case f::NUMBER: yylval.s_value = new_text(t.text_value); return T_NUMBER;
    case f::REL_OP: yylval.s_value = new_text(t.text_value); return T_REL_OP;
    case f::MUL_OP: yylval.c_value = t.char_value; return T_MUL_OP;
    case f::ASSIGN_OP: yylval.c_value = t.char_value; return T_ASSIGN_OP;
    case f::INCR_DECR: yylval.c_value = t.char_value; return T_INCR_DECR;
    case f::Define: return T_Define; case f::Break: return T_Break; case f::Quit: return T_Quit; case f::Length: return T_Length;
    case f::Return: return T_Return; case f::For: return T_For; case f::If: return T_If; case f::While: return T_While;
    case f::Sqrt: return T_Sqrt; case f::Else: return T_Else; case f::Scale: return T_Scale; case f::Ibase: return T_Ibase;
    case f::Obase: return T_Obase; case f::Auto: return T_Auto; case f::Read: return T_Read; case f::Warranty: return T_Warranty;
    case f::Halt: return T_Halt; case f::Last: return T_Last; case f::Continue: return T_Continue; case f::Print: return T_Print;
    case f::Limits: return T_Limits;
    default: yylval.c_value = (char)t.kind; return t.kind;
  }
}
void vorn::front::parse_program() { yyparse(); }
