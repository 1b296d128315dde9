// The recursive-descent parser of statements and expressions, and the code
// that each construct emits. It behaves as the LALR(1) parser of the same
// grammar with default reductions: its actions run in that parser's order,
// it reads a token only where that parser needs a lookahead (so a report
// carries the same line number, and an item runs as soon as its last token
// is read), and a syntax error recovers at that parser's error states:
//   - the start of an item, where error NEWLINE abandons the item and
//     error statement continues it (recover_item);
//   - after a ";" of the top level, after "{", after a newline inside braces
//     and at the start of a function body, where error statement continues
//     (recover_statement).
// The states where error may be shifted reduce only on the tokens that can
// follow there, so an error on any other token is caught in them.
// A report of "parse error" waits until three tokens have been shifted
// since the previous syntax error.

#include "vorn/front/parser.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/engine/storage.h"
#include "vorn/front/codegen.h"
#include "vorn/front/driver.h"
#include "vorn/front/names.h"
#include "vorn/front/scanner.h"
#include "vorn/front/texts.h"

namespace vorn::front {
namespace {

// The expr_flags of an expression.
constexpr int EXPR_PRINTS = 1;    // as a statement its value is printed
constexpr int EXPR_COMPARES = 2;  // it holds a comparison
constexpr int CLAUSE_EMPTY = -1;  // the value of an empty for clause

// Deeper nesting of statements, expressions or calls is reported and its
// line abandoned, so that no input can exhaust the native stack.
constexpr int NESTING_MAX = 500;

// Precedence of the operators, loosest first.
enum operator_level : int {
  LEVEL_NONE,    // not a binary operator
  LEVEL_OR,      // left
  LEVEL_AND,     // left
  LEVEL_NOT,     // prefix !
  LEVEL_REL,     // left
  LEVEL_ASSIGN,  // right
  LEVEL_ADD,     // + and -, left
  LEVEL_MUL,     // left
  LEVEL_POWER,   // right
  LEVEL_NEGATE,  // prefix -
};

constexpr int ERROR_SHIFTS = 3;  // shifts after an error before errors are reported again

struct parser_state {
  token look;                  // the lookahead, when have_look
  bool have_look = false;
  int error_status = 0;        // shifts left until errors are reported again
  bool error_pending = false;  // unwinding to the nearest error state
  bool aborted = false;        // the input ended while recovering
  bool too_deep = false;       // unwinding after "nesting too deep"
  int depth = 0;               // nesting of the functions below
};
parser_state parser;

// Counts one level of nesting for the scope of a parse function; refuses,
// after the report, past NESTING_MAX.
struct nesting_guard {
  nesting_guard() {
    ok = ++parser.depth <= NESTING_MAX;
    if (!ok && !parser.too_deep) {
      yyerror("nesting too deep");
      parser.too_deep = true;
    }
  }
  ~nesting_guard() { --parser.depth; }
  nesting_guard(const nesting_guard &) = delete;
  nesting_guard &operator=(const nesting_guard &) = delete;
  bool ok;
};

// --- Tokens -------------------------------------------------------------------

int peek() {
  if (!parser.have_look) {
    parser.look = next_token();
    parser.have_look = true;
  }
  return parser.look.kind;
}

token shift() {
  peek();
  parser.have_look = false;
  if (parser.error_status > 0) --parser.error_status;
  return std::move(parser.look);
}

void discard() {
  peek();
  parser.have_look = false;
}

bool unwinding() { return parser.error_pending || parser.aborted || parser.too_deep; }

void syntax_error() {
  if (parser.error_status == 0) yyerror("parse error");
  parser.error_pending = true;
}

// Shifts the lookahead when it is kind; otherwise a syntax error.
bool expect(int kind) {
  if (peek() != kind) {
    syntax_error();
    return false;
  }
  shift();
  return true;
}

bool starts_expression(int kind) {
  switch (kind) {
    case NAME: case NUMBER: case '(': case '-': case NOT: case INCR_DECR: case Length:
    case Sqrt: case Scale: case Read: case Ibase: case Obase: case Last:
      return true;
    default:
      return false;
  }
}

bool starts_statement(int kind) {
  switch (kind) {
    case Warranty: case Limits: case STRING: case Break: case Continue: case Quit: case Halt:
    case Return: case For: case If: case While: case Print: case '{':
      return true;
    default:
      return starts_expression(kind);
  }
}

// --- Code ---------------------------------------------------------------------

// Formats one short piece of code and generates it.
void emit(const char *format, ...) __attribute__((format(printf, 1, 2)));
void emit(const char *format, ...) {
  char piece[64];  // the longest piece, four numbers and nine letters, fits
  std::va_list values;
  va_start(values, format);
  int length = std::vsnprintf(piece, sizeof piece, format, values);
  va_end(values);
  generate(std::string_view(piece, static_cast<std::size_t>(length)));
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

void emit_number(const std::string &text) {
  if (text == "0" || text == "1") {
    generate(text);
    return;
  }
  generate("K");
  generate(text);
  generate(":");
}

const char *relation_code(const std::string &op) {
  if (op == "==") return "=";
  if (op == "!=") return "#";
  if (op == "<=") return "{";
  if (op == ">=") return "}";
  return op == "<" ? "<" : ">";
}

// --- Expressions --------------------------------------------------------------

int parse_expression(int min_level);

int binary_level(int kind) {
  switch (kind) {
    case OR: return LEVEL_OR;
    case AND: return LEVEL_AND;
    case REL_OP: return LEVEL_REL;
    case '+': case '-': return LEVEL_ADD;
    case MUL_OP: return LEVEL_MUL;
    case '^': return LEVEL_POWER;
    default: return LEVEL_NONE;
  }
}

// expression: expression AND expression, after the AND
int parse_and() {
  report_nonstandard("&& operator");
  int label = new_label();
  emit("DZ%d:p", label);
  int flags = parse_expression(LEVEL_AND + 1);
  if (!unwinding()) emit("DZ%d:p1N%d:", label, label);
  return flags;
}

// expression: expression OR expression, after the OR
int parse_or() {
  report_nonstandard("|| operator");
  int label = new_label();
  emit("B%d:", label);
  int flags = parse_expression(LEVEL_OR + 1);
  if (unwinding()) return flags;
  int end = new_label();
  emit("B%d:0J%d:N%d:1N%d:", label, end, label, end);
  return flags;
}

// The binary operators of at least min_level after a left operand with flags.
int parse_operators(int flags, int min_level) {
  while (!unwinding()) {
    int kind = peek();
    int level = binary_level(kind);
    if (level == LEVEL_NONE || level < min_level) break;
    token op = shift();
    if (kind == AND) {
      flags |= parse_and();
    } else if (kind == OR) {
      flags |= parse_or();
    } else if (kind == REL_OP) {
      parse_expression(level + 1);
      if (!unwinding()) generate(relation_code(op.text_value));
      flags = EXPR_PRINTS | EXPR_COMPARES;
    } else {
      flags |= parse_expression(kind == '^' ? level : level + 1);  // ^ groups to the right
      if (!unwinding()) generate(std::string(1, kind == MUL_OP ? op.char_value : static_cast<char>(kind)));
    }
  }
  return flags;
}

// named_expression ASSIGN_OP expression, after the operator
int parse_assignment(int32_t ref, char op) {
  if (op != '=') {
    if (ref < 0) {
      emit("DL%d:", -ref);
    } else {
      emit("l%d:", ref);
    }
  }
  int flags = parse_expression(LEVEL_ASSIGN);
  if (unwinding()) return 0;
  if (flags & EXPR_COMPARES) report_nonstandard("comparison in assignment");
  if (op != '=') generate(std::string(1, op));
  emit_store(ref);
  return 0;
}

// named_expression INCR_DECR
void emit_postfix(int32_t ref, char op) {
  if (ref < 0) {
    emit("DL%d:x", -ref);
    emit(op == '+' ? "A%d:" : "M%d:", -ref);
  } else {
    emit("l%d:", ref);
    emit(op == '+' ? "i%d:" : "d%d:", ref);
  }
}

// INCR_DECR named_expression
void emit_prefix(int32_t ref, char op) {
  if (ref < 0) {
    emit(op == '+' ? "DA%d:L%d:" : "DM%d:L%d:", -ref, -ref);
  } else {
    emit(op == '+' ? "i%d:l%d:" : "d%d:l%d:", ref, ref);
  }
}

// What follows a whole named_expression in an expression: an assignment, a
// postfix ++ or --, or nothing and the value is loaded.
int parse_named_tail(int32_t ref) {
  if (unwinding()) return 0;
  switch (peek()) {
    case ASSIGN_OP:
      return parse_assignment(ref, shift().char_value);
    case INCR_DECR:
      emit_postfix(ref, shift().char_value);
      return EXPR_PRINTS;
    default:
      emit_load(ref);
      return EXPR_PRINTS;
  }
}

// named_expression: NAME [ expression ], after the "["
int32_t parse_subscript(const std::string &name) {
  int flags = parse_expression(LEVEL_OR);
  if (unwinding() || !expect(']')) return 0;
  if (flags & EXPR_COMPARES) report_nonstandard("comparison in subscript");
  return lookup_name(name, kind_array);
}

// named_expression: NAME | NAME [ expression ], after the NAME
int32_t parse_name_reference(const std::string &name) {
  if (peek() != '[') return lookup_name(name, kind_variable);
  shift();
  return parse_subscript(name);
}

// named_expression, where nothing else may stand (after a prefix ++ or --)
int32_t parse_named_expression() {
  switch (peek()) {
    case NAME: {
      token name = shift();
      return parse_name_reference(name.text_value);
    }
    case Ibase:
      shift();
      return engine::VAR_IBASE;
    case Obase:
      shift();
      return engine::VAR_OBASE;
    case Scale:
      shift();
      return engine::VAR_SCALE;
    case Last:
      shift();
      report_nonstandard("Last variable");
      return engine::VAR_LAST;
    default:
      syntax_error();
      return 0;
  }
}

int parse_call(const std::string &name);

// An expression that begins with a NAME already shifted.
int parse_name_rest(const std::string &name) {
  if (peek() == '(') return parse_call(name);
  return parse_named_tail(parse_name_reference(name));
}

// argument_list: expression | NAME [ ], one argument. A NAME and "[" are
// shifted before the next token tells an array from an element.
void parse_argument(name_list *args) {
  int flags = 0;
  if (peek() != NAME) {
    flags = parse_expression(LEVEL_OR);
  } else if (token name = shift(); peek() != '[') {
    flags = parse_operators(parse_name_rest(name.text_value), LEVEL_OR);
  } else {
    shift();
    if (peek() == ']') {
      shift();
      emit("K%d:", -lookup_name(name.text_value, kind_array));
      args->push_back(1);
      return;
    }
    int32_t ref = parse_subscript(name.text_value);
    if (unwinding()) return;
    flags = parse_operators(parse_named_tail(ref), LEVEL_OR);
  }
  if (unwinding()) return;
  if (flags & EXPR_COMPARES) report_nonstandard("comparison in argument");
  args->push_back(0);
}

// expression: NAME ( opt_argument_list ), at the "("
int parse_call(const std::string &name) {
  nesting_guard guard;
  if (!guard.ok) return 0;
  shift();
  name_list args;
  if (starts_expression(peek())) {
    for (;;) {
      parse_argument(&args);
      if (unwinding()) return 0;
      if (peek() != ',') break;
      shift();
    }
  }
  if (!expect(')')) return 0;
  std::string call = "C";
  call += std::to_string(lookup_name(name, kind_function));
  if (!args.empty()) {
    call += ',';
    call += argument_kinds(args);
  }
  call += ':';
  generate(call);
  return EXPR_PRINTS;
}

// Length, Sqrt or Scale ( expression ), after the keyword
int parse_builtin(const char *code) {
  if (!expect('(')) return 0;
  parse_expression(LEVEL_OR);
  if (unwinding() || !expect(')')) return 0;
  generate(code);
  return EXPR_PRINTS;
}

// Read ( ), after the keyword
int parse_read() {
  if (!expect('(') || !expect(')')) return 0;
  report_nonstandard("read function");
  generate("cI");
  return EXPR_PRINTS;
}

// expression: NUMBER | ( expression ) | NAME ... | Length ( expression )
//   | Sqrt ( expression ) | Scale ( expression ) | Read ( ) | named_expression ...
int parse_primary() {
  switch (peek()) {
    case NUMBER:
      emit_number(shift().text_value);
      return EXPR_PRINTS;
    case '(': {
      shift();
      int flags = parse_expression(LEVEL_OR);
      if (unwinding() || !expect(')')) return 0;
      return flags | EXPR_PRINTS;
    }
    case NAME: {
      token name = shift();
      return parse_name_rest(name.text_value);
    }
    case Length:
      shift();
      return parse_builtin("cL");
    case Sqrt:
      shift();
      return parse_builtin("cR");
    case Scale:
      shift();
      if (peek() == '(') return parse_builtin("cS");
      return parse_named_tail(engine::VAR_SCALE);
    case Read:
      shift();
      return parse_read();
    case Ibase:
    case Obase:
    case Last:
      return parse_named_tail(parse_named_expression());
    default:
      syntax_error();
      return 0;
  }
}

// expression: - expression | NOT expression | INCR_DECR named_expression | ...
int parse_unary() {
  switch (peek()) {
    case '-': {
      shift();
      int flags = parse_expression(LEVEL_NEGATE + 1);
      if (!unwinding()) generate("n");
      return flags;
    }
    case NOT: {
      shift();
      int flags = parse_expression(LEVEL_NOT + 1);
      if (unwinding()) return flags;
      report_nonstandard("! operator");
      generate("!");
      return flags;
    }
    case INCR_DECR: {
      char op = shift().char_value;
      int32_t ref = parse_named_expression();
      if (unwinding()) return 0;
      emit_prefix(ref, op);
      return EXPR_PRINTS;
    }
    default:
      return parse_primary();
  }
}

// An expression whose binary operators are all of min_level or tighter;
// prefix operators take their operand at their own level.
int parse_expression(int min_level) {
  nesting_guard guard;
  if (!guard.ok) return 0;
  int flags = parse_unary();
  return parse_operators(flags, min_level);
}

// --- Statements ---------------------------------------------------------------

void parse_statement();
void parse_statement_list();

// statement: expression
void parse_expression_statement() {
  int flags = parse_expression(LEVEL_OR);
  if (unwinding()) return;
  if (flags & EXPR_COMPARES) report_nonstandard("comparison in expression");
  generate(flags & EXPR_PRINTS ? "W" : "p");
}

// statement: Return | Return ( return_expression ), after the Return
void parse_return() {
  if (peek() != '(') {
    generate("0R");
    return;
  }
  shift();
  if (starts_expression(peek())) {
    int flags = parse_expression(LEVEL_OR);
    if (unwinding()) return;
    if (flags & EXPR_COMPARES) report_nonstandard("comparison in return expresion");
  } else {
    generate("0");
  }
  if (expect(')')) generate("R");
}

// for_clause: (empty) | expression
int parse_for_clause() {
  if (starts_expression(peek())) return parse_expression(LEVEL_OR);
  report_nonstandard("Missing expression in for statement");
  return CLAUSE_EMPTY;
}

bool compares(int clause) { return clause != CLAUSE_EMPTY && (clause & EXPR_COMPARES); }

// statement: For ( for_clause ; for_clause ; for_clause ) statement
void parse_for() {
  shift();
  int saved_break = labels.break_label;
  labels.break_label = new_label();
  if (!expect('(')) return;
  int first = parse_for_clause();
  if (unwinding() || !expect(';')) return;
  if (compares(first)) report_nonstandard("Comparison in first for expression");
  int test = new_label();
  emit(first != CLAUSE_EMPTY ? "pN%d:" : "N%d:", test);
  int second = parse_for_clause();
  if (unwinding() || !expect(';')) return;
  if (second == CLAUSE_EMPTY) generate("1");
  int body = new_label();
  emit("B%d:J%d:", body, labels.break_label);
  int saved_continue = labels.for_continue_label;
  labels.for_continue_label = new_label();
  emit("N%d:", labels.for_continue_label);
  int third = parse_for_clause();
  if (unwinding() || !expect(')')) return;
  if (compares(third)) report_nonstandard("Comparison in third for expression");
  emit(third != CLAUSE_EMPTY ? "pJ%d:N%d:" : "J%d:N%d:", test, body);
  parse_statement();
  if (unwinding()) return;
  emit("J%d:N%d:", labels.for_continue_label, labels.break_label);
  labels.break_label = saved_break;
  labels.for_continue_label = saved_continue;
}

// statement: While ( expression ) statement
void parse_while() {
  shift();
  int top = new_label();
  emit("N%d:", top);
  if (!expect('(')) return;
  parse_expression(LEVEL_OR);
  if (unwinding()) return;
  int saved_break = labels.break_label;
  labels.break_label = new_label();
  emit("Z%d:", labels.break_label);
  if (!expect(')')) return;
  parse_statement();
  if (unwinding()) return;
  emit("J%d:N%d:", top, labels.break_label);
  labels.break_label = saved_break;
}

// statement: If ( expression ) statement else_part
void parse_if() {
  shift();
  if (!expect('(')) return;
  parse_expression(LEVEL_OR);
  if (unwinding() || !expect(')')) return;
  int saved_end = labels.if_end_label;
  labels.if_end_label = new_label();
  emit("Z%d:", labels.if_end_label);
  parse_statement();
  if (unwinding()) return;
  if (peek() == Else) {  // an else belongs to the nearest if
    shift();
    report_nonstandard("else clause in if statement");
    int end = new_label();
    emit("J%d:N%d:", end, labels.if_end_label);
    labels.if_end_label = end;
    parse_statement();
    if (unwinding()) return;
  }
  emit("N%d:", labels.if_end_label);
  labels.if_end_label = saved_end;
}

// statement: Print print_items
void parse_print() {
  shift();
  report_nonstandard("print statement");
  for (;;) {
    if (peek() == STRING) {
      generate("O");
      generate(shift().text_value);
    } else {
      parse_expression(LEVEL_OR);
      if (unwinding()) return;
      generate("P");
    }
    if (peek() != ',') return;
    shift();
  }
}

// statement: { statement_list }
void parse_block() {
  shift();
  parse_statement_list();
  if (!unwinding()) shift();  // the "}"
}

// statement: Warranty | Limits | STRING | Break | Continue | Quit | Halt
//   | Return ... | For ... | If ... | While ... | Print ... | { ... } | expression
void parse_statement() {
  nesting_guard guard;
  if (!guard.ok) return;
  switch (peek()) {
    case Warranty:
      shift();
      warranty("");
      return;
    case Limits:
      shift();
      print_limits();
      return;
    case STRING:
      generate("w");
      generate(shift().text_value);
      return;
    case Break:
      shift();
      if (labels.break_label == 0) {
        yyerror("Break outside a for/while");
      } else {
        emit("J%d:", labels.break_label);
      }
      return;
    case Continue:
      shift();
      report_nonstandard("Continue statement");
      if (labels.for_continue_label == 0) {
        yyerror("Continue outside a for");
      } else {
        emit("J%d:", labels.for_continue_label);
      }
      return;
    case Quit:
      shift();
      std::exit(0);
    case Halt:
      shift();
      generate("h");
      return;
    case Return:
      shift();
      parse_return();
      return;
    case For:
      parse_for();
      return;
    case If:
      parse_if();
      return;
    case While:
      parse_while();
      return;
    case Print:
      parse_print();
      return;
    case '{':
      parse_block();
      return;
    default:
      parse_expression_statement();
      return;
  }
}

// --- Lists and recovery -------------------------------------------------------

// The error state inside braces and after a ";" of the top level: error
// statement. Tokens that start no statement are dropped; the end of input
// ends parsing.
void recover_statement() {
  parser.error_pending = false;
  parser.error_status = ERROR_SHIFTS;
  for (;;) {
    int kind = peek();
    if (starts_statement(kind)) {
      parse_statement();
      return;
    }
    if (kind == TOKEN_END) {
      parser.aborted = true;
      return;
    }
    discard();
  }
}

// statement_list, in braces or a function body; returns at its "}".
void parse_statement_list() {
  if (starts_statement(peek())) parse_statement();
  for (;;) {
    if (parser.error_pending) {
      recover_statement();
      continue;
    }
    if (parser.aborted || parser.too_deep) return;
    int kind = peek();
    if (kind == '}') return;
    if (kind != NEWLINE && kind != ';') {
      syntax_error();
      continue;
    }
    shift();
    if (starts_statement(peek())) parse_statement();
  }
}

// define_list: NAME | NAME [ ] | define_list , NAME | define_list , NAME [ ]
void parse_define_list(name_list *list) {
  for (;;) {
    if (peek() != NAME) {
      syntax_error();
      return;
    }
    token name = shift();
    if (peek() == '[') {
      shift();
      if (!expect(']')) return;
      list->push_back(lookup_name(name.text_value, kind_array));
    } else {
      list->push_back(lookup_name(name.text_value, kind_variable));
    }
    if (peek() != ',') return;
    shift();
  }
}

// opt_auto_define_list: (empty) | Auto define_list NEWLINE | Auto define_list ;
void parse_auto_list(name_list *autos) {
  if (peek() != Auto) return;
  shift();
  parse_define_list(autos);
  if (unwinding()) return;
  if (peek() == NEWLINE || peek() == ';') {
    shift();
  } else {
    syntax_error();
  }
}

// function: Define NAME ( opt_parameter_list ) { NEWLINE
//           opt_auto_define_list statement_list }
void parse_function() {
  shift();
  if (peek() != NAME) {
    syntax_error();
    return;
  }
  std::string name = shift().text_value;
  if (!expect('(')) return;
  name_list params;
  if (peek() == NAME) parse_define_list(&params);
  if (unwinding() || !expect(')') || !expect('{') || !expect(NEWLINE)) return;
  name_list autos;
  parse_auto_list(&autos);
  if (unwinding()) return;
  check_definition_lists(params, autos);
  int32_t f = lookup_name(name, kind_function_def);
  std::string header = "F";
  header += std::to_string(f);
  header += ',';
  header += name_list_text(params);
  header += '.';
  header += name_list_text(autos);
  header += '[';
  generate(header);
  int saved_counter = labels.counter;
  labels.counter = 1;
  parse_statement_list();
  if (unwinding()) return;
  shift();  // the "}"
  generate("0R]");
  labels.counter = saved_counter;
}

// The error state at the start of an item: error NEWLINE abandons the item,
// error statement goes on with it. Returns true when the item is over.
bool recover_item() {
  parser.error_pending = false;
  parser.error_status = ERROR_SHIFTS;
  for (;;) {
    int kind = peek();
    if (kind == NEWLINE) {
      shift();
      parser.error_status = 0;
      init_gen();
      return true;
    }
    if (starts_statement(kind)) {
      parse_statement();
      return false;
    }
    if (kind == TOKEN_END) {
      parser.aborted = true;
      return true;
    }
    discard();
  }
}

// input_item: semicolon_list NEWLINE | function | error NEWLINE
void parse_item() {
  if (peek() == Define) {
    parse_function();
    if (!unwinding()) {
      run_code();
      return;
    }
  } else if (starts_statement(peek())) {
    parse_statement();
  }
  for (;;) {
    if (parser.aborted || parser.too_deep) return;
    if (parser.error_pending) {
      if (recover_item()) return;
      continue;
    }
    int kind = peek();
    if (kind == NEWLINE) {
      shift();
      run_code();
      return;
    }
    if (kind != ';') {
      syntax_error();
      continue;
    }
    shift();
    kind = peek();
    if (starts_statement(kind)) {
      parse_statement();
    } else if (kind != NEWLINE && kind != ';') {
      syntax_error();  // here, after the ";", where error statement may follow
    }
    while (parser.error_pending) recover_statement();
  }
}

// After "nesting too deep" the rest of the line is dropped with its item.
void abandon_line() {
  parser.too_deep = false;
  parser.error_pending = false;
  while (peek() != NEWLINE && peek() != TOKEN_END) discard();
  if (peek() == NEWLINE) discard();
  parser.error_status = 0;
  init_gen();
}

}  // namespace

void parse_program() {
  if (mode.interactive) {
    std::printf("%.*s\n", static_cast<int>(version_banner.size()), version_banner.data());
    welcome();
  }
  while (!parser.aborted && peek() != TOKEN_END) {
    parse_item();
    if (parser.too_deep) abandon_line();
  }
}

#ifdef HARNESS_BUILD
void reset_parser_for_harness() { parser = parser_state{}; }
#endif

}  // namespace vorn::front
