// The grammar of vorn, statements, definitions and expressions, with the
// actions that translate each input item into intermediate code while it is
// parsed and run it as it ends. Bison makes an LALR(1) parser of it:
//   - its default reductions read no lookahead, so the reductions that end an
//     item (at its NEWLINE or at the "}" of a definition) run the item before
//     the next token is read, and quit, warranty and limits act as they are
//     read;
//   - a syntax error is reported as "parse error" unless fewer than three
//     tokens have been shifted since the previous one; the parser then drops
//     states down to one where error may be shifted (the start of an item,
//     after a ";" of the top level, after "{", after a newline inside braces,
//     at the start of a function body) and tokens up to one that can follow;
//   - its stacks have a fixed size, so nesting cannot exhaust the native
//     stack: deeper nesting is reported as "nesting too deep" and the rest of
//     its line is dropped with the item.

%code {
#include "vorn/front/parser.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorn/console/output.h"
#include "vorn/console/report.h"
#include "vorn/engine/storage.h"
#include "vorn/front/codegen.h"
#include "vorn/front/names.h"
#include "vorn/front/texts.h"

// The parser's stacks, in states. They start at their full size inside
// yyparse's frame (about 50 KB), so they never move and nothing is left to
// release when a run ends inside the parser. Each level of nesting takes
// one to five states.
#define YYINITDEPTH 10000
#define YYMAXDEPTH YYINITDEPTH

namespace front = vorn::front;

namespace vorn::front {
namespace {

// The token kinds of parser.h are the grammar's token codes: Bison numbers
// the tokens from 258 in the order of their declarations below.
constexpr bool same_token(int grammar_code, int scanner_kind) { return grammar_code == scanner_kind; }
static_assert(same_token(TOK_YYEOF, TOKEN_END));
static_assert(same_token(TOK_NEWLINE, NEWLINE));
static_assert(same_token(TOK_AND, AND));
static_assert(same_token(TOK_OR, OR));
static_assert(same_token(TOK_NOT, NOT));
static_assert(same_token(TOK_STRING, STRING));
static_assert(same_token(TOK_NAME, NAME));
static_assert(same_token(TOK_NUMBER, NUMBER));
static_assert(same_token(TOK_MUL_OP, MUL_OP));
static_assert(same_token(TOK_ASSIGN_OP, ASSIGN_OP));
static_assert(same_token(TOK_REL_OP, REL_OP));
static_assert(same_token(TOK_INCR_DECR, INCR_DECR));
static_assert(same_token(TOK_Define, Define));
static_assert(same_token(TOK_Break, Break));
static_assert(same_token(TOK_Quit, Quit));
static_assert(same_token(TOK_Length, Length));
static_assert(same_token(TOK_Return, Return));
static_assert(same_token(TOK_For, For));
static_assert(same_token(TOK_If, If));
static_assert(same_token(TOK_While, While));
static_assert(same_token(TOK_Sqrt, Sqrt));
static_assert(same_token(TOK_Else, Else));
static_assert(same_token(TOK_Scale, Scale));
static_assert(same_token(TOK_Ibase, Ibase));
static_assert(same_token(TOK_Obase, Obase));
static_assert(same_token(TOK_Auto, Auto));
static_assert(same_token(TOK_Read, Read));
static_assert(same_token(TOK_Warranty, Warranty));
static_assert(same_token(TOK_Halt, Halt));
static_assert(same_token(TOK_Last, Last));
static_assert(same_token(TOK_Continue, Continue));
static_assert(same_token(TOK_Print, Print));
static_assert(same_token(TOK_Limits, Limits));

// The expr_flags of an expression.
constexpr int EXPR_PRINTS = 1;    // as a statement its value is printed
constexpr int EXPR_COMPARES = 2;  // it holds a comparison
constexpr int CLAUSE_EMPTY = -1;  // the value of an empty for clause

constexpr int PARSE_STACK_FULL = 2;  // yyparse's result when its stacks are full

// The token texts and lists of the item being parsed, which the parser's
// stack refers to by index. Recovery may drop a symbol anywhere, so they
// are released together when the item ends.
struct parser_state {
  std::vector<std::string> texts;  // token texts; an action moves its text out
  std::vector<name_list> lists;    // parameter, auto and argument lists
  bool started = false;            // the banner has been written
  int last_token = TOKEN_END;      // the kind of the token read last
  token_source next_token = nullptr;  // the scanner, given by parse_program
};
parser_state parser;

// --- Values -------------------------------------------------------------------

// Keeps a token's text for the action that uses it; returns its index.
int keep_text(std::string text) {
  parser.texts.push_back(std::move(text));
  return static_cast<int>(parser.texts.size() - 1);
}

// The text at index text, which is left empty.
std::string take_text(int text) { return std::move(parser.texts[text]); }

// A new empty list; returns its index.
int new_list() {
  parser.lists.emplace_back();
  return static_cast<int>(parser.lists.size() - 1);
}

int list_add(int list, int32_t item) {
  parser.lists[list].push_back(item);
  return list;
}

void release_item_values() {
  parser.texts.clear();
  parser.lists.clear();
}

// --- Code ---------------------------------------------------------------------

// Formats one short piece of code and generates it.
void emit(const char *format, ...) __attribute__((format(printf, 1, 2)));
void emit(const char *format, ...) {
  char piece[64];  // most pieces fit; a call's kinds text has no bound
  std::va_list values;
  va_start(values, format);
  int length = std::vsnprintf(piece, sizeof piece, format, values);
  va_end(values);
  if (length < static_cast<int>(sizeof piece)) {
    generate(std::string_view(piece, static_cast<std::size_t>(length)));
    return;
  }
  std::string long_piece(static_cast<std::size_t>(length), '\0');
  va_start(values, format);
  std::vsnprintf(long_piece.data(), long_piece.size() + 1, format, values);
  va_end(values);
  generate(long_piece);
}

// A reference is a variable number, or a negated array number whose
// subscript is on the stack.
void emit_load(int32_t ref) {
  if (ref < 0) {
    emit("L%d:", -ref);
  } else {
    emit("l%d:", ref);
  }
}

void emit_store(int32_t ref) {
  if (ref < 0) {
    emit("S%d:", -ref);
  } else {
    emit("s%d:", ref);
  }
}

// --- Items --------------------------------------------------------------------

// Before the first token; not again when the parse restarts.
void start_program() {
  if (parser.started) return;
  parser.started = true;
  if (!console::mode.interactive) return;
  std::printf("%.*s\n", static_cast<int>(version_banner.size()), version_banner.data());
  welcome();
}

void end_item() {
  run_code();
  release_item_values();
}

void abandon_item() {
  init_gen();
  release_item_values();
}

// --- Statements ---------------------------------------------------------------

void expression_statement(int flags) {
  if (flags & EXPR_COMPARES) console::report_nonstandard("comparison in expression");
  generate(flags & EXPR_PRINTS ? "W" : "p");
}

void string_statement(int text) {
  generate("w");
  generate(take_text(text));
}

void break_statement() {
  if (labels.break_label == 0) {
    console::yyerror("Break outside a for/while");
  } else {
    emit("J%d:", labels.break_label);
  }
}

void continue_statement() {
  console::report_nonstandard("Continue statement");
  if (labels.for_continue_label == 0) {
    console::yyerror("Continue outside a for");
  } else {
    emit("J%d:", labels.for_continue_label);
  }
}

void check_return(int flags) {
  if (flags & EXPR_COMPARES) console::report_nonstandard("comparison in return expresion");
}

void print_string(int text) {
  generate("O");
  generate(take_text(text));
}

// --- Loops and conditionals -----------------------------------------------------

bool compares(int clause) { return clause != CLAUSE_EMPTY && (clause & EXPR_COMPARES); }

// After For: a new exit label. Returns the saved break_label.
int start_for() {
  int saved = labels.break_label;
  labels.break_label = new_label();
  return saved;
}

// After the first clause and its ";": the test label, which it returns.
int start_for_test(int first) {
  if (compares(first)) console::report_nonstandard("Comparison in first for expression");
  int test = new_label();
  emit(first != CLAUSE_EMPTY ? "pN%d:" : "N%d:", test);
  return test;
}

// After the second clause and its ";": the body label, which it returns.
int start_for_body(int second) {
  if (second == CLAUSE_EMPTY) generate("1");
  int body = new_label();
  emit("B%d:J%d:", body, labels.break_label);
  return body;
}

// Then a new step label. Returns the saved for_continue_label.
int start_for_step() {
  int saved = labels.for_continue_label;
  labels.for_continue_label = new_label();
  emit("N%d:", labels.for_continue_label);
  return saved;
}

// After the third clause and the ")".
void end_for_step(int third, int test, int body) {
  if (compares(third)) console::report_nonstandard("Comparison in third for expression");
  emit(third != CLAUSE_EMPTY ? "pJ%d:N%d:" : "J%d:N%d:", test, body);
}

void end_for(int saved_break, int saved_continue) {
  emit("J%d:N%d:", labels.for_continue_label, labels.break_label);
  labels.break_label = saved_break;
  labels.for_continue_label = saved_continue;
}

int empty_for_clause() {
  console::report_nonstandard("Missing expression in for statement");
  return CLAUSE_EMPTY;
}

// After While: the top label, which it returns.
int start_while() {
  int top = new_label();
  emit("N%d:", top);
  return top;
}

// After the condition: a new exit label. Returns the saved break_label.
int start_while_body() {
  int saved = labels.break_label;
  labels.break_label = new_label();
  emit("Z%d:", labels.break_label);
  return saved;
}

void end_while(int top, int saved_break) {
  emit("J%d:N%d:", top, labels.break_label);
  labels.break_label = saved_break;
}

// After the condition and its ")": a new false label. Returns the saved
// if_end_label.
int start_if() {
  int saved = labels.if_end_label;
  labels.if_end_label = new_label();
  emit("Z%d:", labels.if_end_label);
  return saved;
}

// After Else: the end label replaces the false label as the if's end.
void start_else() {
  console::report_nonstandard("else clause in if statement");
  int end = new_label();
  emit("J%d:N%d:", end, labels.if_end_label);
  labels.if_end_label = end;
}

void end_if(int saved_end) {
  emit("N%d:", labels.if_end_label);
  labels.if_end_label = saved_end;
}

// --- Definitions ----------------------------------------------------------------

int define_name(int list, int name, name_kind kind) {
  return list_add(list, lookup_name(take_text(name), kind));
}

// After the parameter and auto lists: the header, and the definition's own
// label numbering. Returns the saved label counter.
int start_function(int name, int params, int autos) {
  check_definition_lists(parser.lists[params], parser.lists[autos]);
  int32_t f = lookup_name(take_text(name), kind_function_def);
  std::string header = "F";
  header += std::to_string(f);
  header += ',';
  header += name_list_text(parser.lists[params]);
  header += '.';
  header += name_list_text(parser.lists[autos]);
  header += '[';
  generate(header);
  int saved = labels.counter;
  labels.counter = 1;
  return saved;
}

void end_function(int saved_counter) {
  generate("0R]");
  labels.counter = saved_counter;
}

// --- Expressions ----------------------------------------------------------------

int load_named(int32_t ref) {
  emit_load(ref);
  return EXPR_PRINTS;
}

int load_number(int text) {
  std::string digits = take_text(text);
  if (digits == "0" || digits == "1") {
    generate(digits);
    return EXPR_PRINTS;
  }
  generate("K");
  generate(digits);
  generate(":");
  return EXPR_PRINTS;
}

int binary(char code, int left, int right) {
  generate(std::string_view(&code, 1));
  return left | right;
}

int negate(int flags) {
  generate("n");
  return flags;
}

int logical_not(int flags) {
  console::report_nonstandard("! operator");
  generate("!");
  return flags;
}

const char *relation_code(const std::string &op) {
  if (op == "==") return "=";
  if (op == "!=") return "#";
  if (op == "<=") return "{";
  if (op == ">=") return "}";
  return op == "<" ? "<" : ">";
}

int relation(int op) {
  generate(relation_code(take_text(op)));
  return EXPR_PRINTS | EXPR_COMPARES;
}

// After &&: a new label, which it returns.
int start_and() {
  console::report_nonstandard("&& operator");
  int label = new_label();
  emit("DZ%d:p", label);
  return label;
}

int end_and(int label, int left, int right) {
  emit("DZ%d:p1N%d:", label, label);
  return left | right;
}

// After the OR: a new label, which it returns.
int start_or() {
  console::report_nonstandard("|| operator");
  int label = new_label();
  emit("B%d:", label);
  return label;
}

int end_or(int label, int left, int right) {
  int end = new_label();
  emit("B%d:0J%d:N%d:1N%d:", label, end, label, end);
  return left | right;
}

// After the operator: the old value for a compound assignment.
void start_assignment(int32_t ref, char op) {
  if (op == '=') return;
  if (ref < 0) {
    emit("DL%d:", -ref);
  } else {
    emit("l%d:", ref);
  }
}

int end_assignment(int32_t ref, char op, int value) {
  if (value & EXPR_COMPARES) console::report_nonstandard("comparison in assignment");
  if (op != '=') generate(std::string_view(&op, 1));
  emit_store(ref);
  return 0;
}

// INCR_DECR named_expression: the new value stays.
int prefix_step(char op, int32_t ref) {
  if (ref < 0) {
    emit(op == '+' ? "DA%d:L%d:" : "DM%d:L%d:", -ref, -ref);
  } else {
    emit(op == '+' ? "i%d:l%d:" : "d%d:l%d:", ref, ref);
  }
  return EXPR_PRINTS;
}

// named_expression INCR_DECR: the old value stays.
int postfix_step(int32_t ref, char op) {
  if (ref < 0) {
    emit("DL%d:x", -ref);
    emit(op == '+' ? "A%d:" : "M%d:", -ref);
  } else {
    emit("l%d:", ref);
    emit(op == '+' ? "i%d:" : "d%d:", ref);
  }
  return EXPR_PRINTS;
}

int call(int name, int args) {
  int32_t f = lookup_name(take_text(name), kind_function);
  if (parser.lists[args].empty()) {
    emit("C%d:", f);
  } else {
    emit("C%d,%s:", f, argument_kinds(parser.lists[args]).c_str());
  }
  return EXPR_PRINTS;
}

int builtin(const char *code) {
  generate(code);
  return EXPR_PRINTS;
}

int read_call() {
  console::report_nonstandard("read function");
  generate("cI");
  return EXPR_PRINTS;
}

int value_argument(int list, int flags) {
  if (flags & EXPR_COMPARES) console::report_nonstandard("comparison in argument");
  return list_add(list, 0);
}

int array_argument(int list, int name) {
  emit("K%d:", -lookup_name(take_text(name), kind_array));
  return list_add(list, 1);
}

int32_t variable(int name) { return lookup_name(take_text(name), kind_variable); }

int32_t element(int name, int subscript) {
  if (subscript & EXPR_COMPARES) console::report_nonstandard("comparison in subscript");
  return lookup_name(take_text(name), kind_array);
}

int32_t last_variable() {
  console::report_nonstandard("Last variable");
  return engine::VAR_LAST;
}

// After "nesting too deep" the rest of its line goes with the item.
void drop_rest_of_line() {
  for (int kind = parser.last_token; kind != NEWLINE && kind != TOKEN_END;) kind = parser.next_token().kind;
  abandon_item();
}

}  // namespace
}  // namespace vorn::front

// Bison's report of a syntax error, or of its full stacks.
static void yyerror(const char *message) {
  if (std::strcmp(message, "memory exhausted") == 0) {
    vorn::console::yyerror("nesting too deep");
  } else {
    vorn::console::yyerror("parse error");
  }
}

static int yylex() {
  front::token t = front::parser.next_token();
  front::parser.last_token = t.kind;
  switch (t.kind) {
    case front::STRING:
    case front::NAME:
    case front::NUMBER:
    case front::REL_OP:
      yylval.text_value = front::keep_text(std::move(t.text_value));
      break;
    default:
      yylval.char_value = t.char_value;
      break;
  }
  return t.kind;
}
}

%define api.token.prefix {TOK_}

%union {
  int i_value;      // expr_flags, a variable reference or a saved label
  int a_value;      // a name_list, by its index in the parser's lists
  int text_value;   // a token text, by its index in the parser's texts
  char char_value;  // the operator of MUL_OP, ASSIGN_OP and INCR_DECR
}

// In the order of the scanner's token kinds.
%token NEWLINE AND OR NOT
%token <text_value> STRING NAME NUMBER
%token <char_value> MUL_OP ASSIGN_OP
%token <text_value> REL_OP
%token <char_value> INCR_DECR
%token Define Break Quit Length Return For If While Sqrt Else Scale Ibase Obase Auto Read Warranty
%token Halt Last Continue Print Limits

%type <i_value> expression named_expression for_clause
%type <a_value> opt_parameter_list opt_auto_define_list define_list opt_argument_list argument_list

// Loosest first.
%left OR
%left AND
%nonassoc NOT
%left REL_OP
%right ASSIGN_OP
%left '+' '-'
%left MUL_OP
%right '^'
%nonassoc UNARY_MINUS
%nonassoc INCR_DECR

// The dangling else, shifted: an else belongs to the nearest if.
%expect 1

%%

// Input items: a line, or a function definition. The banner comes before
// the first token is read.
program:
    %empty { front::start_program(); }
  | program input_item
  ;

input_item:
    semicolon_list NEWLINE { front::end_item(); }
  | function { front::end_item(); }
  | error NEWLINE { yyerrok; front::abandon_item(); }
  ;

// At the top level statements are separated by ";"; error statement may
// follow a ";".
semicolon_list:
    %empty
  | statement_or_error
  | semicolon_list ';' statement_or_error
  | semicolon_list ';'
  ;

// Inside braces by newlines or ";"; error statement may follow a newline,
// not a ";".
statement_list:
    %empty
  | statement_or_error
  | statement_list NEWLINE
  | statement_list NEWLINE statement_or_error
  | statement_list ';'
  | statement_list ';' statement
  ;

statement_or_error:
    statement
  | error statement
  ;

// Simple statements. Quit, warranty and limits act as they are read.
statement:
    expression { front::expression_statement($1); }
  | STRING { front::string_statement($1); }
  | Break { front::break_statement(); }
  | Continue { front::continue_statement(); }
  | Halt { front::generate("h"); }
  | Return { front::generate("0R"); }
  | Return '(' return_expression ')' { front::generate("R"); }
  | '{' statement_list '}'
  | Quit { vorn::console::exit_flushed(); }
  | Warranty { front::warranty(""); }
  | Limits { front::print_limits(); }
  | for_statement
  | while_statement
  | if_statement
  | Print { vorn::console::report_nonstandard("print statement"); } print_items
  ;

return_expression:
    %empty { front::generate("0"); }
  | expression { front::check_return($1); }
  ;

// for: clause 1, p, N(test), clause 2, B(body), J(exit), N(step),
// clause 3, p, J(test), N(body), body, J(step), N(exit).
for_statement:
    For <i_value>{ $$ = front::start_for(); }[saved_break]
    '(' for_clause[first] ';' <i_value>{ $$ = front::start_for_test($first); }[test]
    for_clause[second] ';' <i_value>{ $$ = front::start_for_body($second); }[body]
    <i_value>{ $$ = front::start_for_step(); }[saved_continue]
    for_clause[third] ')' { front::end_for_step($third, $test, $body); }
    statement { front::end_for($saved_break, $saved_continue); }
  ;

for_clause:
    %empty { $$ = front::empty_for_clause(); }
  | expression
  ;

// while: N(top), condition, Z(exit), body, J(top), N(exit).
while_statement:
    While <i_value>{ $$ = front::start_while(); }[top]
    '(' expression <i_value>{ $$ = front::start_while_body(); }[saved_break]
    ')' statement { front::end_while($top, $saved_break); }
  ;

// if: condition, Z(false), statement, N(false); with else: condition,
// Z(false), statement, J(end), N(false), else statement, N(end).
if_statement:
    If '(' expression ')' <i_value>{ $$ = front::start_if(); }[saved_end]
    statement else_part { front::end_if($saved_end); }
  ;

else_part:
    %empty
  | Else { front::start_else(); } statement
  ;

// The items of print in source order, without a newline.
print_items:
    print_item
  | print_items ',' print_item
  ;

print_item:
    STRING { front::print_string($1); }
  | expression { front::generate("P"); }
  ;

// Definitions: "{" ends its line, and an auto line comes first. The
// function is numbered after its parameters and autos.
function:
    Define NAME '(' opt_parameter_list ')' '{' NEWLINE opt_auto_define_list
    <i_value>{ $$ = front::start_function($NAME, $opt_parameter_list, $opt_auto_define_list); }[saved_counter]
    statement_list '}' { front::end_function($saved_counter); }
  ;

opt_parameter_list:
    %empty { $$ = front::new_list(); }
  | define_list
  ;

opt_auto_define_list:
    %empty { $$ = front::new_list(); }
  | Auto define_list NEWLINE { $$ = $2; }
  | Auto define_list ';' { $$ = $2; }
  ;

define_list:
    NAME { $$ = front::define_name(front::new_list(), $1, front::kind_variable); }
  | NAME '[' ']' { $$ = front::define_name(front::new_list(), $1, front::kind_array); }
  | define_list ',' NAME { $$ = front::define_name($1, $3, front::kind_variable); }
  | define_list ',' NAME '[' ']' { $$ = front::define_name($1, $3, front::kind_array); }
  ;

// Expressions, with their expr_flags as value. Operands' code comes first.
expression:
    named_expression { $$ = front::load_named($1); }
  | NUMBER { $$ = front::load_number($1); }
  | '(' expression ')' { $$ = $2 | front::EXPR_PRINTS; }
  | expression '+' expression { $$ = front::binary('+', $1, $3); }
  | expression '-' expression { $$ = front::binary('-', $1, $3); }
  | expression MUL_OP expression { $$ = front::binary($2, $1, $3); }
  | expression '^' expression { $$ = front::binary('^', $1, $3); }
  | '-' expression %prec UNARY_MINUS { $$ = front::negate($2); }
  | NOT expression { $$ = front::logical_not($2); }
  | expression REL_OP expression { $$ = front::relation($2); }
  | expression[left] AND <i_value>{ $$ = front::start_and(); }[label]
    expression[right] { $$ = front::end_and($label, $left, $right); }
  | expression[left] OR <i_value>{ $$ = front::start_or(); }[label]
    expression[right] { $$ = front::end_or($label, $left, $right); }
  | named_expression[target] ASSIGN_OP[op] { front::start_assignment($target, $op); }
    expression[value] { $$ = front::end_assignment($target, $op, $value); }
  | INCR_DECR named_expression { $$ = front::prefix_step($1, $2); }
  | named_expression INCR_DECR { $$ = front::postfix_step($1, $2); }
  | NAME '(' opt_argument_list ')' { $$ = front::call($1, $3); }
  | Length '(' expression ')' { $$ = front::builtin("cL"); }
  | Sqrt '(' expression ')' { $$ = front::builtin("cR"); }
  | Scale '(' expression ')' { $$ = front::builtin("cS"); }
  | Read '(' ')' { $$ = front::read_call(); }
  ;

// Arguments: 0 for a value, 1 for an array, whose number goes as a
// constant. The function is numbered after its arguments.
opt_argument_list:
    %empty { $$ = front::new_list(); }
  | argument_list
  ;

argument_list:
    expression { $$ = front::value_argument(front::new_list(), $1); }
  | NAME '[' ']' { $$ = front::array_argument(front::new_list(), $1); }
  | argument_list ',' expression { $$ = front::value_argument($1, $3); }
  | argument_list ',' NAME '[' ']' { $$ = front::array_argument($1, $3); }
  ;

// A variable number, or the negated number of an array whose subscript's
// code comes first.
named_expression:
    NAME { $$ = front::variable($1); }
  | NAME '[' expression ']' { $$ = front::element($1, $3); }
  | Ibase { $$ = vorn::engine::VAR_IBASE; }
  | Obase { $$ = vorn::engine::VAR_OBASE; }
  | Scale { $$ = vorn::engine::VAR_SCALE; }
  | Last { $$ = front::last_variable(); }
  ;

%%

namespace vorn::front {

void parse_program(token_source next) {
  parser.next_token = next;
  while (yyparse() == PARSE_STACK_FULL) drop_rest_of_line();
  release_item_values();
}

#ifdef HARNESS_BUILD
void reset_parser_for_harness() { parser = parser_state{}; }
#endif

}  // namespace vorn::front
