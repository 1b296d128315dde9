// The loader: stores intermediate code text as bytes in function records,
// keeping its place from piece to piece, records labels, switches to a
// function record for a definition and back, and obeys "@i" and "@r".

#include "vorn/engine/loader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vorn/console/report.h"
#include "vorn/engine/code.h"
#include "vorn/engine/executor.h"
#include "vorn/engine/storage.h"

namespace vorn::engine {

namespace {

constexpr int64_t NAME_MAX = 32767;      // the largest number two bytes can hold
constexpr int64_t SCAN_LIMIT = 1 << 30;  // scan_int stops growing here

// Where loading stands. The next byte always goes to the end of the target's
// code, so the target's code size is the loading address.
struct loader_state {
  int32_t target = 0;        // the function being loaded, 0 the main program
  int32_t saved_target = 0;  // where the current definition began
  bool in_string = false;    // between a string's quotes
  bool in_constant = false;  // between a K and its ":"
};

loader_state loader;

// A cursor over one piece of text.
struct text_cursor {
  std::string_view text;
  size_t at = 0;
};

bool at_end(const text_cursor &cursor) {
  return cursor.at >= cursor.text.size();
}

unsigned char peek(const text_cursor &cursor) {
  return at_end(cursor) ? '\0' : static_cast<unsigned char>(cursor.text[cursor.at]);
}

bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Reads a decimal integer, optionally preceded by "-", and leaves the cursor
// at the first character that is no digit. No digits give 0.
int64_t scan_int(text_cursor *cursor) {
  bool negative = peek(*cursor) == '-';
  if (negative) ++cursor->at;
  int64_t value = 0;
  for (; is_digit(peek(*cursor)); ++cursor->at) {
    value = std::min(value * 10 + (peek(*cursor) - '0'), SCAN_LIMIT);
  }
  return negative ? -value : value;
}

void skip_char(text_cursor *cursor, unsigned char c) {
  if (peek(*cursor) == c) ++cursor->at;
}

void emit_byte(unsigned char b) {
  if (console::compile_error_flag) return;
  std::vector<unsigned char> &code = functions[loader.target].code;
  if (code.size() >= static_cast<size_t>(CODE_MAX)) {
    console::yyerror("Function too big.");
    return;
  }
  code.push_back(b);
}

// A label number beyond the two stored bytes ends the program.
int32_t scan_label(text_cursor *cursor) {
  int64_t n = scan_int(cursor);
  if (n < 0 || n > LABEL_MAX) {
    std::fputs("Program too big.\n", stderr);
    std::exit(1);
  }
  return static_cast<int32_t>(n);
}

// Reads a name number and grows its table with fit to hold it; a number the
// stored form cannot hold is a translation error.
bool name_in_range(int64_t n) {
  if (n >= 0 && n <= NAME_MAX) return true;
  console::yyerror("Name number out of range.");
  return false;
}

bool scan_name(text_cursor *cursor, void (*fit)(int32_t), int32_t *name) {
  int64_t n = scan_int(cursor);
  if (!name_in_range(n)) return false;
  *name = static_cast<int32_t>(n);
  fit(*name);
  return true;
}

void emit_name(int32_t n) {
  if (n < 128) {
    emit_byte(static_cast<unsigned char>(n));
  } else {
    emit_byte(static_cast<unsigned char>(128 + n / 256));
    emit_byte(static_cast<unsigned char>(n % 256));
  }
}

void set_label(int32_t n) {
  std::vector<label_group> &labels = functions[loader.target].labels;
  size_t group = static_cast<size_t>(n / LABEL_GROUP_SIZE);
  if (labels.size() <= group) {
    label_group empty;
    empty.addresses.fill(LABEL_UNDEFINED);
    labels.resize(group + 1, empty);
  }
  labels[group].addresses[n % LABEL_GROUP_SIZE] =
      static_cast<int32_t>(functions[loader.target].code.size());
}

// A constant's digit as stored: "A" to "F" as 10 to 15, "0" to "9" as 0 to 9.
void load_constant_char(unsigned char c) {
  if (c == CODE_NEWLINE) return;
  if (c == CODE_END) loader.in_constant = false;
  if (c == CODE_END || c == CODE_POINT) return emit_byte(c);
  emit_byte(static_cast<unsigned char>(c > '@' ? c - 55 : c - 48));
}

void load_jump(text_cursor *cursor, unsigned char letter) {
  emit_byte(letter);
  int32_t n = scan_label(cursor);
  emit_byte(static_cast<unsigned char>(n % 256));
  emit_byte(static_cast<unsigned char>(n / 256));
  skip_char(cursor, CODE_END);
}

void load_named(text_cursor *cursor, unsigned char letter, void (*fit)(int32_t)) {
  emit_byte(letter);
  int32_t n;
  if (!scan_name(cursor, fit, &n)) return;
  emit_name(n);
  skip_char(cursor, CODE_END);
}

// C function "," kinds ":" or C function ":"; the kinds and the ":" are
// stored as they stand.
void load_call(text_cursor *cursor) {
  emit_byte(CODE_CALL);
  int32_t f;
  if (!scan_name(cursor, fit_function_table, &f)) return;
  emit_name(f);
  skip_char(cursor, CODE_SEPARATOR);
  while (!at_end(*cursor)) {
    unsigned char c = peek(*cursor);
    ++cursor->at;
    emit_byte(c);
    if (c == CODE_END) return;
  }
}

// One signed entry of a definition's lists (a negative one names an array),
// its table grown to hold it.
void add_list_entry(text_cursor *cursor, name_list *list) {
  int64_t n = scan_int(cursor);
  if (!name_in_range(n < 0 ? -n : n)) return;
  int32_t entry = static_cast<int32_t>(n);
  if (entry < 0) {
    fit_array_table(-entry);
  } else {
    fit_variable_table(entry);
  }
  list->push_back(entry);
}

// F function "," parameters "." autos "[": entries separated by ",".
void load_definition(text_cursor *cursor) {
  int32_t f;
  if (!scan_name(cursor, fit_function_table, &f)) return;
  reset_function(f);
  function_record &record = functions[f];
  while (!at_end(*cursor)) {
    unsigned char c = peek(*cursor);
    ++cursor->at;
    if (c == CODE_POINT) break;
    if (peek(*cursor) == CODE_POINT) {
      ++cursor->at;
      break;
    }
    add_list_entry(cursor, &record.params);
  }
  while (!at_end(*cursor) && peek(*cursor) != CODE_BODY) {
    skip_char(cursor, CODE_SEPARATOR);
    unsigned char c = peek(*cursor);
    if (is_digit(c) || c == '-') {
      add_list_entry(cursor, &record.autos);
    } else if (c != CODE_BODY) {
      ++cursor->at;  // no entry can start here
    }
  }
  skip_char(cursor, CODE_BODY);
  // Both lists hold their last entry first.
  std::reverse(record.params.begin(), record.params.end());
  std::reverse(record.autos.begin(), record.autos.end());
  loader.saved_target = loader.target;
  loader.target = f;
}

// "c" and the letter after it, stored as they stand.
void load_builtin(text_cursor *cursor) {
  emit_byte(CODE_BUILTIN);
  if (at_end(*cursor)) return;
  emit_byte(peek(*cursor));
  ++cursor->at;
}

void load_directive(text_cursor *cursor) {
  if (at_end(*cursor)) return;
  unsigned char c = peek(*cursor);
  ++cursor->at;
  if (c == DIRECTIVE_INIT) reset_main();
  if (c == DIRECTIVE_RUN) run_main();
}

void load_instruction(text_cursor *cursor, unsigned char c) {
  switch (c) {
    case CODE_QUOTE: loader.in_string = true; return;
    case CODE_LABEL: set_label(scan_label(cursor)); return skip_char(cursor, CODE_END);
    case CODE_JUMP:
    case CODE_BRANCH_TRUE:
    case CODE_BRANCH_FALSE: return load_jump(cursor, c);
    case CODE_LOAD:
    case CODE_STORE:
    case CODE_INCREMENT:
    case CODE_DECREMENT: return load_named(cursor, c, fit_variable_table);
    case CODE_ELEMENT_LOAD:
    case CODE_ELEMENT_STORE:
    case CODE_ELEMENT_INCREMENT:
    case CODE_ELEMENT_DECREMENT: return load_named(cursor, c, fit_array_table);
    case CODE_CALL: return load_call(cursor);
    case CODE_BUILTIN: return load_builtin(cursor);
    case CODE_CONSTANT: emit_byte(c); loader.in_constant = true; return;
    case CODE_DEFINE: return load_definition(cursor);
    case CODE_DEFINE_END:
      functions[loader.target].defined = true;
      loader.target = loader.saved_target;
      return;
    case CODE_DIRECTIVE: return load_directive(cursor);
    case CODE_NEWLINE: return;
    default: return emit_byte(c);
  }
}

}  // namespace

void load_text(std::string_view text) {
  text_cursor cursor{.text = text};
  while (!at_end(cursor) && !console::compile_error_flag) {
    unsigned char c = peek(cursor);
    ++cursor.at;
    if (loader.in_string) {
      emit_byte(c);  // the closing quote stays as the string's end mark
      if (c == CODE_QUOTE) loader.in_string = false;
    } else if (loader.in_constant) {
      load_constant_char(c);
    } else {
      load_instruction(&cursor, c);
    }
  }
}

void reset_main() {
  reset_function(0);
  loader = loader_state{};
}

}  // namespace vorn::engine
