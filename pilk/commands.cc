// The command evaluator. Standard input is read with one character of
// lookahead; strings run as macros on an explicit stack of frames, so that
// nesting is bounded by memory alone and never by the native stack.

#include "pilk/commands.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "line_editor/line_editor.h"
#include "pilk/arrays.h"
#include "pilk/line_text.h"
#include "pilk/numeric.h"
#include "pilk/values.h"

using namespace number;

namespace pilk {
namespace {

// What do_command tells the loop that called it.
enum command_result : int {
  CMD_OK = 0,         // done; the lookahead is the next command
  CMD_NEXT_USED = 1,  // done; the lookahead was the register name, consumed
  CMD_QUIT = 2,       // unwind nested strings
  CMD_NUMBER = 3,     // the command character begins a number: the loop reads it
  CMD_STRING = 4,     // "[": the loop reads a string
  CMD_SHELL = 5,      // "!": the loop reads and runs a shell line
  CMD_COMMENT = 6,    // "#": the loop skips a comment
  CMD_EOF = 7,        // a register name is needed but the source has ended
};

// --- State ---------------------------------------------------------------------

int32_t quit_levels = 0;           // string levels still to unwind after q or Q
bool quit_from_Q = false;          // the unwind in progress was started by Q
bool input_line_consumed = false;  // the lookahead is used up: the top level reads a fresh one

// A string that the last command started. Its caller runs it before the
// command's result takes effect, so that no command runs a string from
// inside the dispatcher. A "?" line sets input_line_consumed when it ends
// normally.
string_ref started_text;
bool started_line_flag = false;

// One string being run. A frame whose string's last command started another
// string is reused for it, so a macro that runs itself at its end loops in
// constant memory; levels counts the nested strings the frame stands for,
// which q and Q unwind one by one as if each had its own frame.
struct frame {
  string_ref text;
  std::size_t pos = 0;          // the next command byte
  int64_t levels = 1;           // nested strings the frame stands for
  bool advance_parent = false;  // the runner's register name follows it in the parent
  bool line_flag = false;       // the runner was "?"
};
std::vector<frame> frames;  // back() is the innermost

// Characters handed back to standard input, read again before it: the
// lookahead, and the first character of a number.
int held_chars[2];
int held_count = 0;

// The rest of the string a number is read from.
const char *source_pos = nullptr;
const char *source_end = nullptr;

// --- Character sources -----------------------------------------------------------

// Standard input, edited at a terminal; pilk handles no signal, so an
// interrupted read is the end of input, as it was before.
int stream_char_source() {
  if (held_count > 0) return held_chars[--held_count];
  int c = line_editor::read_byte();
  return c < 0 ? -1 : c;
}

void unread_char(int c) {
  if (c < 0) return;
  assert(held_count < 2);
  held_chars[held_count++] = c;
}

int string_char_source() {
  if (source_pos == source_end) return -1;
  return static_cast<unsigned char>(*source_pos++);
}

// --- Command helpers -------------------------------------------------------------

void start_string(string_ref text, bool line) {
  started_text = std::move(text);
  started_line_flag = line;
}

void report_bad_index() {
  std::fprintf(stderr, "%s: array index must be a nonnegative integer\n", program_name);
}

// The integer value of an index operand; a string gives -1.
int32_t index_value(const value &v) {
  return v.kind == KIND_NUMBER ? pilk_num_to_int(v.number) : -1;
}

// Runs the first line of text through the command processor, output so far
// flushed first so that it appears in order. Returns the count of bytes the
// line took, its newline included.
std::size_t run_shell_command(std::string_view text) {
  std::size_t end = text.find('\n');
  std::string line(text.substr(0, end));
  std::fflush(stdout);
  [[maybe_unused]] int status = std::system(line.c_str());  // not used, by design
  line_text_end();  // the shell's output is not known
  return end == std::string_view::npos ? text.size() : end + 1;
}

void duplicate_top() {
  const value *top = stack_top();
  if (top != nullptr) stack_push(copy_value(*top));
}

void print_top() {
  const value *top = stack_top();
  if (top != nullptr) print_value(*top, obase);
}

void pop_and_print() {
  value v;
  if (!stack_pop(&v)) return;
  switch (v.kind) {
    case KIND_NUMBER: pilk_print_num(v.number, obase, false); return;
    case KIND_STRING: string_print(v.text, false); return;
  }
  report_corrupt_value("at top of stack", -1);
}

void pop_into_setting(void (*set)(const value &v)) {
  value v;
  if (stack_pop(&v)) set(v);
}

void square_root() {
  value v;
  if (!stack_pop(&v)) return;
  if (v.kind != KIND_NUMBER) {
    std::fprintf(stderr, "%s: square root of nonnumeric attempted\n", program_name);
    return;
  }
  arbnum root;
  if (pilk_sqrt(v.number, scale, &root) == 0) stack_push(number_value(std::move(root)));
}

void push_fraction_digits() {
  value v;
  if (!stack_pop(&v)) return;
  stack_push(pilk_int_to_value(v.kind == KIND_NUMBER ? tell_scale(v.number) : 0));
}

void push_length() {
  value v;
  if (stack_pop(&v)) stack_push(pilk_int_to_value(tell_length(v)));
}

command_result execute_top() {
  value v;
  if (!stack_pop(&v)) return CMD_OK;
  switch (v.kind) {
    case KIND_STRING: start_string(std::move(v.text), false); return CMD_OK;
    case KIND_NUMBER: stack_push(std::move(v)); return CMD_OK;
  }
  report_corrupt_value("at top of stack", -1);
}

// "?": the lookahead is the line's first character, unless it is a newline.
command_result read_line_command(int next) {
  int c = next;
  while (c == '\n') c = stream_char_source();
  unread_char(c);
  start_string(string_read(stream_char_source, '\n', '\n'), true);
  return CMD_OK;
}

command_result quit_by_count() {
  value v;
  if (!stack_pop(&v)) return CMD_OK;
  quit_levels = v.kind == KIND_NUMBER ? pilk_num_to_int(v.number) : 0;
  quit_from_Q = true;
  if (quit_levels > 0) return CMD_QUIT;
  std::fprintf(stderr, "%s: Q command requires a positive number\n", program_name);
  return CMD_OK;
}

void array_store(unsigned char r) {
  value index, v;
  if (!stack_pop(&index) || !stack_pop(&v)) return;
  int32_t i = index_value(index);
  if (i < 0) {
    report_bad_index();
    return;
  }
  array_put(r, i, std::move(v));
}

void array_fetch(unsigned char r) {
  value index;
  if (!stack_pop(&index)) return;
  int32_t i = index_value(index);
  if (i < 0) {
    report_bad_index();
    return;
  }
  stack_push(array_get(r, i));
}

// The rest of "<", "=" and ">" once sign, the order of the top value and
// the one under it, is known.
void run_if_sign(int ch, int sign, unsigned char r) {
  bool holds = ch == '<' ? sign < 0 : ch == '=' ? sign == 0 : sign > 0;
  string_ref text;
  if (holds && register_string(r, &text)) start_string(std::move(text), false);
}

// "<", "=", ">": runs register r when the top value is below, equal to or
// above the one under it.
void run_if(int ch, unsigned char r) {
  int sign = 0;
  if (compare_top_two(&sign)) run_if_sign(ch, sign, r);
}

// --- The command table ------------------------------------------------------------

// Carries out one command: ch is the command byte, next the lookahead (-1 at
// the end of the source). A string the command runs is left in
// started_text.
using command_fn = command_result (*)(int ch, int next);

// A command followed by a register name, which is next whatever byte it is.
// At the end of the source it does nothing at all.
template <void (*op)(unsigned char r)>
command_result register_command(int, int next) {
  if (next < 0) return CMD_EOF;
  op(static_cast<unsigned char>(next));
  return CMD_NEXT_USED;
}

// "<", "=" or ">" as ch.
template <int ch>
void run_if_register(unsigned char r) {
  run_if(ch, r);
}

template <arithmetic_op op>
command_result arithmetic_command(int, int) {
  apply_arithmetic(op, scale);
  return CMD_OK;
}

// A command whose work its caller does: a number, a string, a shell line
// or a comment is read from the source; blanks do nothing.
template <command_result result>
command_result reply(int, int) {
  return result;
}

command_result unimplemented(int ch, int) {
  std::fprintf(stderr, "%s: ", program_name);
  print_register_name(stderr, ch, " unimplemented\n");
  return CMD_OK;
}

// Indexed by the command byte: one indirect call per command, so that the
// commands of a loop's body cost little more than their own work.
constexpr std::array<command_fn, 256> make_command_table() {
  std::array<command_fn, 256> t{};
  t.fill(unimplemented);
  for (int c : {' ', '\t', '\n'}) t[c] = reply<CMD_OK>;
  for (int c : std::string_view("_.0123456789ABCDEF")) t[c] = reply<CMD_NUMBER>;
  t['['] = reply<CMD_STRING>;
  t['!'] = reply<CMD_SHELL>;
  t['#'] = reply<CMD_COMMENT>;
  t['+'] = arithmetic_command<pilk_add>;
  t['-'] = arithmetic_command<pilk_sub>;
  t['*'] = arithmetic_command<pilk_mul>;
  t['/'] = arithmetic_command<pilk_div>;
  t['%'] = arithmetic_command<pilk_rem>;
  t['^'] = arithmetic_command<pilk_exp>;
  t['<'] = register_command<run_if_register<'<'>>;
  t['='] = register_command<run_if_register<'='>>;
  t['>'] = register_command<run_if_register<'>'>>;
  t['s'] = register_command<register_store>;
  t['S'] = register_command<register_push_from_stack>;
  t['l'] = register_command<register_load>;
  t['L'] = register_command<register_pop_to_stack>;
  t[':'] = register_command<array_store>;
  t[';'] = register_command<array_fetch>;
  t['?'] = [](int, int next) { return read_line_command(next); };
  t['c'] = [](int, int) { stack_clear(); return CMD_OK; };
  t['d'] = [](int, int) { duplicate_top(); return CMD_OK; };
  t['f'] = [](int, int) { stack_print_all(obase); return CMD_OK; };
  t['i'] = [](int, int) { pop_into_setting(set_input_base); return CMD_OK; };
  t['I'] = [](int, int) { stack_push(pilk_int_to_value(ibase)); return CMD_OK; };
  t['k'] = [](int, int) { pop_into_setting(set_scale); return CMD_OK; };
  t['K'] = [](int, int) { stack_push(pilk_int_to_value(scale)); return CMD_OK; };
  t['o'] = [](int, int) { pop_into_setting(set_output_base); return CMD_OK; };
  t['O'] = [](int, int) { stack_push(pilk_int_to_value(obase)); return CMD_OK; };
  t['p'] = [](int, int) { print_top(); return CMD_OK; };
  t['P'] = [](int, int) { pop_and_print(); return CMD_OK; };
  t['q'] = [](int, int) {
    quit_levels = 2;
    quit_from_Q = false;
    return CMD_QUIT;
  };
  t['Q'] = [](int, int) { return quit_by_count(); };
  t['v'] = [](int, int) { square_root(); return CMD_OK; };
  t['x'] = [](int, int) { return execute_top(); };
  t['X'] = [](int, int) { push_fraction_digits(); return CMD_OK; };
  t['z'] = [](int, int) {
    stack_push(pilk_int_to_value(static_cast<int32_t>(stack_depth())));
    return CMD_OK;
  };
  t['Z'] = [](int, int) { push_length(); return CMD_OK; };
  return t;
}

constexpr std::array<command_fn, 256> command_table = make_command_table();

// Inline in the command loops, which run it for every command.
[[gnu::always_inline]] inline command_result do_command(int ch, int next) {
#ifdef HARNESS_BUILD
  harness_step();
#endif
  // The commands of a counting loop's body are expanded here, without the
  // call through the table.
  switch (ch) {
    case ' ': return CMD_OK;
    case 'l': return register_command<register_load>(ch, next);
    case 's': return register_command<register_store>(ch, next);
    case 'd': duplicate_top(); return CMD_OK;
    case '+': return arithmetic_command<pilk_add>(ch, next);
    case '>': return register_command<run_if_register<'>'>>(ch, next);
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': return CMD_NUMBER;
    default: return command_table[static_cast<unsigned char>(ch)](ch, next);
  }
}

// --- Running strings -------------------------------------------------------------

// The top of register r when it is a number; else null.
const arbnum *register_number(unsigned char r) {
  const value_stack &reg = registers[r];
  return reg.empty() || reg.back().kind != KIND_NUMBER ? nullptr : &reg.back().number;
}

// "l r +" and "l r -" (as ls+ in a loop's body): the top, a number, and
// register r's number, read where it is rather than pushed and popped.
bool add_register(unsigned char r, bool subtract) {
  const arbnum *x = register_number(r);
  if (x == nullptr || main_stack.empty() || main_stack.back().kind != KIND_NUMBER) return false;
  arbnum &top = main_stack.back().number;  // a small sum may be written over its record
  (subtract ? pilk_sub : pilk_add)(top, *x, scale, &top);
  return true;
}

// "d s r" (as dsi): register r gets a second reference to the top, which
// stays, rather than a copy pushed and popped.
bool store_copy(unsigned char r) {
  if (main_stack.empty()) return false;
  register_set_top(r, copy_value(main_stack.back()));
  return true;
}

// Runs the two commands at t[pos - 1] (ch) and t[pos + 1] with the register
// name between or after them as one, when they are a pair above and both
// would succeed. Returns whether it ran them; else nothing has changed and
// they run one by one.
bool run_pair(int ch, std::string_view t, std::size_t pos) {
  if (pos + 1 >= t.size()) return false;
  auto name = static_cast<unsigned char>(ch == 'l' ? t[pos] : t[pos + 1]);
  bool ran = ch == 'l' ? (t[pos + 1] == '+' || t[pos + 1] == '-') && add_register(name, t[pos + 1] == '-')
                       : t[pos] == 's' && store_copy(name);
#ifdef HARNESS_BUILD
  if (ran) {
    harness_step();  // one step for each command
    harness_step();
  }
#endif
  return ran;
}

// Whether a number may begin with c (a digit of any base, the point or the
// minus sign).
bool may_begin_number(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '.' || c == '_';
}

bool is_blank_command(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The index of the first byte from i on that is not a blank command.
std::size_t skip_blank_commands(std::string_view t, std::size_t i) {
  while (i < t.size() && is_blank_command(t[i])) ++i;
  return i;
}

// The division and the remainder without their messages: nonzero, with
// *result untouched, for a zero divisor.
int divide_quietly(const arbnum &a, const arbnum &b, int32_t scale, arbnum *result) {
  return num_divide(a, b, result, scale);
}
int remainder_quietly(const arbnum &a, const arbnum &b, int32_t scale, arbnum *result) {
  return num_modulo(a, b, result, scale);
}

// The operation of an arithmetic byte that no operands but a zero divisor
// can make fail, run without a message; null for any other byte.
arithmetic_op operation_of(char ch) {
  switch (ch) {
    case '+': return pilk_add;
    case '-': return pilk_sub;
    case '*': return pilk_mul;
    case '/': return divide_quietly;
    case '%': return remainder_quietly;
    default: return nullptr;
  }
}

// "l a l b OP s c" (as la lb*sc in a loop's body), with blanks between the
// commands: register c gets a OP b with nothing pushed or popped, and a
// record of c's that it alone holds may take the result. Runs only when
// both registers hold numbers and OP succeeds, which leaves nothing else
// for anyone to tell apart; a failing OP changes nothing. t[pos - 1] is the
// first "l"; returns the index after the sequence, or 0, with nothing
// changed, when its commands run one by one.
std::size_t operate_on_registers(std::string_view t, std::size_t pos) {
  if (pos + 1 >= t.size() || (t[pos + 1] != 'l' && !is_blank_command(t[pos + 1]))) return 0;
  std::size_t load = skip_blank_commands(t, pos + 1);
  if (load + 1 >= t.size() || t[load] != 'l') return 0;
  std::size_t op_at = skip_blank_commands(t, load + 2);
  arithmetic_op op = op_at < t.size() ? operation_of(t[op_at]) : nullptr;
  std::size_t store = op != nullptr ? skip_blank_commands(t, op_at + 1) : t.size();
  if (store + 1 >= t.size() || t[store] != 's') return 0;
  auto a = static_cast<unsigned char>(t[pos]), b = static_cast<unsigned char>(t[load + 1]),
       c = static_cast<unsigned char>(t[store + 1]);
  const arbnum *x = register_number(a), *y = register_number(b);
  if (x == nullptr || y == nullptr) return 0;
  value_stack &target = registers[c];
  if (c != a && c != b && !target.empty() && target.back().kind == KIND_NUMBER) {
    if (op(*x, *y, scale, &target.back().number) != 0) return 0;
  } else {
    arbnum result;
    if (op(*x, *y, scale, &result) != 0) return 0;
    register_set_top(c, number_value(std::move(result)));
  }
#ifdef HARNESS_BUILD
  // A step for each command: the four and the blanks, one byte each.
  for (std::size_t step = 3; step < store + 2 - (pos - 1); ++step) harness_step();
#endif
  return store + 2;
}

// The innermost frame has ended normally: its runner's result takes effect
// in the frame below. Returns true when it was the outermost frame.
bool finish_frame() {
  bool advance = frames.back().advance_parent;
  bool line = frames.back().line_flag;
  frames.pop_back();
  if (frames.empty()) return true;
  if (advance) ++frames.back().pos;
  if (line) input_line_consumed = true;
  return false;
}

// A quit reaches the innermost frame. Each level it stands for either
// passes the quit on, using up one of quit_levels, or stops its string and
// ends the unwinding; the levels outside that one, in the same frame, were
// at their ends and end normally. Returns true when the outermost frame has
// ended, with *result CMD_QUIT when the quit passed it.
bool unwind_frames(command_result *result) {
  while (quit_levels >= frames.back().levels) {
    quit_levels = static_cast<int32_t>(quit_levels - frames.back().levels);
    frames.pop_back();
    if (frames.empty()) {
      *result = CMD_QUIT;
      return true;
    }
  }
  quit_levels = 0;
  *result = CMD_OK;
  return finish_frame();
}

// Runs started_text inside the innermost frame; result is what its command
// returns once the string ends normally.
void start_frame(command_result result, int next) {
  frame &f = frames.back();
  bool advance = result == CMD_NEXT_USED && next >= 0;
  bool line = std::exchange(started_line_flag, false);
  if (!line && f.pos + advance == string_text(f.text).size()) {
    // The command was the last of its string: nothing is left to return to.
    f.text = std::move(started_text);
    f.pos = 0;
    ++f.levels;
    return;
  }
  frames.push_back({.text = std::move(started_text), .advance_parent = advance, .line_flag = line});
}

// When the string started by a comparison at the end of the frame's string
// is that string itself (a loop's "li1000>m" in m), runs it again in the
// frame, as start_frame would, without leaving the command loop: true when
// it does, and the caller goes on from the string's first byte.
bool runs_itself_again(frame &f, std::size_t pos) {
  std::string_view t = string_text(f.text);
  if (pos != t.size() || started_line_flag || string_text(started_text).data() != t.data()) return false;
  started_text = string_ref{};
  ++f.levels;
  return true;
}

// Reads the number whose first character is text[start] into *out; returns
// the index of the character that ended it.
std::size_t read_number_at(std::string_view text, std::size_t start, value *out) {
  std::size_t end = start;
  if (pilk_read_simple_number(text, &end, ibase, out)) return end;
  source_pos = text.data() + start;
  source_end = text.data() + text.size();
  int after = -1;
  *out = pilk_read_number(string_char_source, ibase, &after);
  return after < 0 ? text.size() : static_cast<std::size_t>(source_pos - text.data()) - 1;
}

// A number of at most this many digits is kept with its string; a longer
// one is read again each time rather than held twice.
constexpr int32_t kept_number_digits = 64;

// A kept number k and the command at t[end] after it (as 1+ and 1000>m in
// a loop's body), run as one when the command is "+", "-", "<", "=" or ">"
// and the top is a number: k is read where it is rather than pushed and
// popped. Returns the index of the command after them, or 0, with nothing
// changed, when they run one by one.
std::size_t number_then_command(const arbnum &k, std::string_view t, std::size_t end) {
  if (end >= t.size() || main_stack.empty() || main_stack.back().kind != KIND_NUMBER) return 0;
  int ch = static_cast<unsigned char>(t[end]);
  arbnum &top = main_stack.back().number;
  switch (ch) {
    case '+':
    case '-': (ch == '-' ? pilk_sub : pilk_add)(top, k, scale, &top); break;
    case '<':
    case '=':
    case '>': {
      if (end + 1 >= t.size()) return 0;
      int sign = pilk_compare(k, top);
      main_stack.pop_back();
      run_if_sign(ch, sign, static_cast<unsigned char>(t[end + 1]));
#ifdef HARNESS_BUILD
      harness_step();  // the comparison's own step
#endif
      return end + 2;
    }
    default: return 0;
  }
#ifdef HARNESS_BUILD
  harness_step();  // the operation's own step
#endif
  return end + 1;
}

// "l r" and then a kept number k and the command after it (as li1+ and
// li1000>m in a loop's body): register r's number is read where it is, as
// number_then_command reads the top, rather than pushed and then used.
// Runs only when r holds a number, k is kept and the command is "+", "-",
// "<", "=" or ">" with its name. t[pos - 1] is the "l"; returns the index
// of the command after them, or 0, with nothing changed.
std::size_t load_then_number(const string_ref &s, std::string_view t, std::size_t pos) {
  if (pos + 1 >= t.size() || !may_begin_number(t[pos + 1])) return 0;
  const arbnum *x = register_number(static_cast<unsigned char>(t[pos]));
  string_number *kept = x != nullptr ? string_number_slot(s, pos + 1) : nullptr;
  if (kept == nullptr || kept->start != static_cast<int32_t>(pos + 1) || kept->base != ibase) return 0;
  auto end = static_cast<std::size_t>(kept->end);
  if (end >= t.size()) return 0;
  int ch = static_cast<unsigned char>(t[end]);
  std::size_t after = 0;
  switch (ch) {
    case '+':
    case '-': {
      arbnum result;
      (ch == '-' ? pilk_sub : pilk_add)(*x, kept->value, scale, &result);
      stack_push(number_value(std::move(result)));
      after = end + 1;
      break;
    }
    case '<':
    case '=':
    case '>':
      if (end + 1 >= t.size()) return 0;
      run_if_sign(ch, pilk_compare(kept->value, *x), static_cast<unsigned char>(t[end + 1]));
      after = end + 2;
      break;
    default: return 0;
  }
#ifdef HARNESS_BUILD
  for (int step = 0; step < 3; ++step) harness_step();  // the load's, the number's and the command's
#endif
  return after;
}

// Pushes the number whose first character is the one before pos in s, the
// one kept from an earlier reading in the same base if there is one;
// returns the index of the character that ended it, which runs next.
std::size_t read_number_in_string(const string_ref &s, std::size_t pos) {
  std::size_t start = pos - 1;
  string_number *kept = string_number_slot(s, start);
  if (kept->start == static_cast<int32_t>(start) && kept->base == ibase) {
    auto end = static_cast<std::size_t>(kept->end);
    if (std::size_t after = number_then_command(kept->value, string_text(s), end)) return after;
    stack_push(number_value(num_copy(kept->value)));
    return end;
  }
  value v;
  std::size_t end = read_number_at(string_text(s), start, &v);
  if (pilk_num_length(v.number) <= kept_number_digits) {
    kept->start = static_cast<int32_t>(start);
    kept->end = static_cast<int32_t>(end);
    kept->base = ibase;
    kept->value = num_copy(v.number);
  }
  stack_push(std::move(v));
  return end;
}

// "[" inside a string: the text from pos up to the balancing "]", or to the
// end. Returns the index after it.
std::size_t read_string_in_string(std::string_view text, std::size_t pos) {
  int depth = 1;
  for (std::size_t q = pos; q < text.size(); ++q) {
    if (text[q] == '[') {
      ++depth;
    } else if (text[q] == ']' && --depth == 0) {
      stack_push(string_value(string_new(text.substr(pos, q - pos))));
      return q + 1;
    }
  }
  stack_push(string_value(string_new(text.substr(pos))));
  return text.size();
}

std::size_t skip_comment_in_string(std::string_view text, std::size_t pos) {
  std::size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end + 1;
}

// Completes command result r in the string s, whose bytes are text and
// whose next command byte is at pos (next is that byte, or -1); returns the
// index of the command after it.
std::size_t continue_in_string(command_result r, const string_ref &s, std::string_view text,
                               std::size_t pos, int next) {
  switch (r) {
    case CMD_NEXT_USED: return next >= 0 ? pos + 1 : pos;
    case CMD_NUMBER: return read_number_in_string(s, pos);
    case CMD_STRING: return read_string_in_string(text, pos);
    case CMD_SHELL: return pos + run_shell_command(text.substr(pos));
    case CMD_COMMENT: return skip_comment_in_string(text, pos);
    default: return pos;
  }
}

// Runs text and every string its commands start, on the frame stack.
// Returns CMD_QUIT when a quit unwinds past it, else CMD_OK.
command_result execute_string(string_ref text) {
  frames.push_back({.text = std::move(text)});
  command_result result = CMD_OK;
  for (;;) {
    // The innermost frame's commands run from locals until one changes the
    // frames; then the frame's position is brought up to date.
    frame &f = frames.back();
    std::string_view t = string_text(f.text);
    std::size_t pos = f.pos;
    command_result r = CMD_OK;
    int next = -1;
    while (pos < t.size()) {
      int ch = static_cast<unsigned char>(t[pos++]);
      if (ch == 'l') {
        std::size_t after = operate_on_registers(t, pos);
        if (after == 0) after = load_then_number(f.text, t, pos);
        if (after != 0) {
          pos = after;
          if (started_text) {  // a comparison ran a string
            if (!runs_itself_again(f, pos)) break;
            pos = 0;
          }
          continue;
        }
      }
      if ((ch == 'l' || ch == 'd') && run_pair(ch, t, pos)) {
        pos += 2;
        continue;
      }
      next = pos < t.size() ? static_cast<unsigned char>(t[pos]) : -1;
      r = do_command(ch, next);
      if (started_text || r == CMD_QUIT || r == CMD_EOF) break;
      if (r != CMD_OK) {
        pos = continue_in_string(r, f.text, t, pos, next);
        r = CMD_OK;
        if (started_text) {  // a number and a comparison after it ran a string
          if (!runs_itself_again(f, pos)) break;
          pos = 0;
        }
      }
    }
    f.pos = pos;
    if (started_text) {
      start_frame(r, next);
      continue;
    }
    if (r == CMD_QUIT) {
      if (unwind_frames(&result)) return result;
      continue;
    }
    // The string has ended, or stops at a register command that has no name
    // left; its runner goes on.
    if (r == CMD_EOF) std::fprintf(stderr, "%s: unexpected EOS\n", program_name);
    if (finish_frame()) return CMD_OK;
  }
}

// At the top level: runs the string the command started, if any, and
// returns the command's result, or CMD_QUIT when a quit passed the string.
command_result complete_command(command_result r) {
  if (!started_text) return r;
  bool line = std::exchange(started_line_flag, false);
  bool quit = execute_string(std::move(started_text)) == CMD_QUIT;
  // The register name or the line is used up also when a Q passed the
  // string: it must not run again as the next command.
  if (line || (quit && r == CMD_NEXT_USED)) input_line_consumed = true;
  return quit ? CMD_QUIT : r;
}

// Reads the number that begins with ch (next already read after it);
// returns the character that ended it.
int read_number_in_stream(int ch, int next) {
  unread_char(next);
  unread_char(ch);
  int after = -1;
  stack_push(pilk_read_number(stream_char_source, ibase, &after));
  return after;
}

void read_string_in_stream(int next) {
  unread_char(next);
  stack_push(string_value(string_read(stream_char_source, '[', ']')));
}

void run_shell_line_in_stream(int next) {
  unread_char(next);
  string_ref line = string_read(stream_char_source, '\n', '\n');
  run_shell_command(string_text(line));
}

// Skips the comment whose first character is next; returns the character
// after it (its newline belongs to the comment).
int skip_comment_in_stream(int next) {
  while (next >= 0 && next != '\n') next = stream_char_source();
  return next == '\n' ? stream_char_source() : next;
}

}  // namespace

int execute_stream() {
  int ch = stream_char_source();
  while (ch >= 0) {
    int next = stream_char_source();
    input_line_consumed = false;
    switch (complete_command(do_command(ch, next))) {
      case CMD_OK:
        if (input_line_consumed) next = stream_char_source();
        break;
      case CMD_NEXT_USED: next = stream_char_source(); break;
      case CMD_QUIT:
        if (!quit_from_Q) return 0;
        std::fprintf(stderr, "%s: Q command argument exceeded string execution depth\n",
                     program_name);
        if (input_line_consumed) next = stream_char_source();
        break;
      case CMD_NUMBER: next = read_number_in_stream(ch, next); break;
      case CMD_STRING:
        read_string_in_stream(next);
        next = stream_char_source();
        break;
      case CMD_SHELL:
        run_shell_line_in_stream(next);
        next = stream_char_source();
        break;
      case CMD_COMMENT: next = skip_comment_in_stream(next); break;
      case CMD_EOF:
        std::fprintf(stderr, "%s: unexpected EOF\n", program_name);
        return 2;
    }
    ch = next;
  }
  return 0;
}

#ifdef HARNESS_BUILD
void reset_for_harness() {
  quit_levels = 0;
  quit_from_Q = false;
  input_line_consumed = false;
  started_text = string_ref{};
  started_line_flag = false;
  frames.clear();
  held_count = 0;
  source_pos = source_end = nullptr;
  reset_values_for_harness();
  reset_arrays_for_harness();
  ibase = obase = 10;
  scale = 0;
  out_column = 0;
}
#endif

}  // namespace pilk
